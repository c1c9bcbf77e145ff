#pragma once
// A fixture for the direct links: a private settings store, a fresh library state with a
// 64-entry NetPlayer table, and the pump that runs the platform's notifications.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qfnet_exports.h"
#include "test_support.h"

namespace links_test {

// Runs done() until it holds, pausing between tries; false after about ten seconds.
bool WaitUntil(const std::function<bool()>& done);
// Presses Enter so the next message box ends at once.
void AnswerNextBox();
// ":" + text + its sum + CR.
std::string SealedLine(const std::string& afterColon);

class LinksFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The library's "Network Settings" are these lines.
    void Settings(const std::string& lines);

    test_support::TempDir config_;
    std::unique_ptr<test_support::ScopedEnv> configEnv_;
    std::vector<NetPlayer> players_ = std::vector<NetPlayer>(64);
};

}  // namespace links_test
