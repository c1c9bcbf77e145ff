#pragma once
// Loopback fixtures for the TCP transport: the message pump a window's loop would run, a private
// settings store, and plain client and server sockets made with the system's calls.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qfnet_exports.h"
#include "test_support.h"

namespace tcp_test {

constexpr int kPumpWaitMs = 10;
constexpr int kPumpRounds = 6000;  // a minute at most: only a hang takes it

// Dispatches the sockets' notifications, as the window system's loop does.
void PumpOnce(int waitMs = kPumpWaitMs);
bool PumpUntil(const std::function<bool()>& done, int rounds = kPumpRounds);

// The library's settings file in configHome with these "Network Settings" lines.
void WriteLibrarySettings(const std::string& configHome, const std::string& lines);
// A port that was free a moment ago (bound to 0 and let go).
int FreeLoopbackPort();

// Plain blocking sockets on 127.0.0.1.
int ListenLoopback(int& port);
int ConnectLoopback(int port);
int AcceptWithin(int listener, int ms);
void SendAll(int fd, const std::string& bytes);
// What arrives within ms (stops early at EOF); eof tells whether the peer closed.
std::string ReceiveFor(int fd, int ms, bool* eof = nullptr);
void CloseFd(int fd);

class LoopbackFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    test_support::TempDir config_;
    std::unique_ptr<test_support::ScopedEnv> configEnv_;
    std::vector<NetPlayer> players_ = std::vector<NetPlayer>(64);
};

// ":" + text + its sum + CR.
std::string SealedLine(const std::string& afterColon);

}  // namespace tcp_test
