#pragma once
// Runs the client's application object inside the test program: a private program folder and
// settings folder, the headless backend with its virtual clock, and the program in the background
// so that its loop waits for the timer instead of spinning.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/vessas_app.h"
#include "platform/null_backend.h"
#include "test_support.h"

class TestApp : public CVessasApp {
public:
    // The window system starts with the display focused; these tests run the program in the background.
    bool InitInstance() override {
        platform::null_backend::SetFocused(false);
        return CVessasApp::InitInstance();
    }
    int Run() override {
        ran = true;
        return CVessasApp::Run();
    }
    bool ran = false;
};

class SpineTest : public ::testing::Test {
protected:
    SpineTest();
    ~SpineTest() override;

    // Main with the command line, running for runMs of virtual time.
    int RunApp(TestApp& app, const std::string& commandLine, int runMs);
    // Builds the program without running its loop; the window system stays up until the test ends.
    bool StartApp(TestApp& app, const std::string& commandLine = "");
    // Delivers everything queued and due now, then paints.
    void Pump();
    void WriteSetting(const std::string& section, const std::string& key, const std::string& value);
    // Quest lines holding scenes 1 and 2, which a scene session needs to start.
    void LoadTwoScenes();

    test_support::TempDir programDir;
    test_support::TempDir configDir;
    test_support::ScopedEnv backend{"PLATFORM_BACKEND", "null"};
    test_support::ScopedEnv config;
    bool windowSystemStarted = false;
};
