// scripts/play on an X server of the test's own, with the built game folder: the client's window
// comes up in front of the server's, and Ctrl+C or the end of either program stops both.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "test_support.h"
#include "virtual_display.h"

namespace {

// Only bounds a hang; nothing depends on how fast the programs start.
constexpr auto kPatience = std::chrono::seconds(180);

template <typename Condition>
bool WaitFor(Condition condition) {
    const auto limit = std::chrono::steady_clock::now() + kPatience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

std::vector<int> ChildrenOf(int pid) {
    std::vector<int> children;
    if (FILE* p = popen(("ps -o pid= --ppid " + std::to_string(pid)).c_str(), "r")) {
        int child;
        while (std::fscanf(p, "%d", &child) == 1) children.push_back(child);
        pclose(p);
    }
    return children;
}

std::string CommandOf(int pid) {
    std::string text = test_support::ReadWholeFile("/proc/" + std::to_string(pid) + "/comm");
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

bool Running(int pid) {
    return kill(pid, 0) == 0;
}

class PlayScript : public ::testing::Test {
protected:
    void SetUp() override {
        if (!display.Ready()) GTEST_SKIP() << "Xvfb, xwininfo, xprop or python3 is not installed";
        test_support::ChildProcess::Options options;
        options.outputFile = output / "play.txt";
        options.environment = {"PLATFORM_BACKEND", "DISPLAY=" + display.Name(),
                               "XDG_CONFIG_HOME=" + config.Path(),
                               "MORVANE_GAME_FOLDER=" + test_support::GameDir(),
                               // The server chooses a free port and the client joins it.
                               "MORVANE_PLAY_PORT=0",
                               // The programs' leaks are the in-process tests' business.
                               "ASAN_OPTIONS=detect_leaks=0"};
        // Should this test die, the script still stops both programs.
        options.deathSignal = SIGTERM;
        script_ = test_support::ChildProcess({test_support::SourceDir() + "/scripts/play"}, options);
        ASSERT_TRUE(script_.Valid());

        // Both windows up with their titles, in whichever order; then the client's must be in front.
        std::vector<test_support::VirtualDisplay::TopWindow> windows;
        auto titled = [&](const std::string& start) {
            for (const auto& w : windows)
                if (w.title.rfind(start, 0) == 0) return true;
            return false;
        };
        ASSERT_TRUE(WaitFor([&] {
            windows = display.Windows();
            return windows.size() == 2 && titled("Morvane") && titled("KEP");
        })) << test_support::ReadWholeFile(options.outputFile);
        ASSERT_EQ(windows[0].title, "Morvane") << test_support::ReadWholeFile(options.outputFile);
        ASSERT_EQ(windows[1].title.find("KEP"), 0u) << windows[1].title;
        for (int child : ChildrenOf(script_.Pid())) {
            const std::string name = CommandOf(child);
            if (name == "kep") server = child;
            if (name == "vessas") client = child;
        }
        ASSERT_GT(server, 0);
        ASSERT_GT(client, 0);
    }
    // The script's exit status once it has ended by itself, -1 if it did not.
    int ScriptStatus() { return script_.WaitForExit(int(std::chrono::milliseconds(kPatience).count())); }

    test_support::VirtualDisplay display;
    test_support::TempDir config;
    test_support::TempDir output;
    // Ends, with everything it started, when the test does.
    test_support::ChildProcess script_;
    int server = -1;
    int client = -1;
};

TEST_F(PlayScript, CtrlCStopsTheServerAndTheClient) {
    script_.Signal(SIGINT);
    EXPECT_EQ(ScriptStatus(), 130);
    EXPECT_FALSE(Running(server));
    EXPECT_FALSE(Running(client));
}

TEST_F(PlayScript, TheClientsEndStopsTheServer) {
    kill(client, SIGTERM);
    EXPECT_EQ(ScriptStatus(), 0) << "the client's own status";
    EXPECT_FALSE(Running(server));
}

}  // namespace
