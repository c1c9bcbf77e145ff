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

// Runs done() until it holds, pausing between tries; false after a minute or more, which only a
// hang takes.
bool WaitUntil(const std::function<bool()>& done);
// Player processes a test forks, which stop together: each says once it has heard the others and
// plays on until told to stop, so that none goes quiet while another still waits to hear it.
class PlayersTogether {
public:
    PlayersTogether();
    ~PlayersTogether();
    PlayersTogether(const PlayersTogether&) = delete;
    PlayersTogether& operator=(const PlayersTogether&) = delete;
    // In a player, at once after the fork.
    void EnterPlayer();
    void SayHeard();
    // True once the test has told the players to stop, or has gone.
    bool StopSaid() const;
    // In the test, after the forks: waits until every player has said it heard the others or has
    // ended (bounded only to catch a hang), tells them all to stop and gives how many said it.
    int WaitThenStop(int players);

private:
    void Close(int& fd);
    int heard_[2] = {-1, -1};
    int stop_[2] = {-1, -1};
};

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
