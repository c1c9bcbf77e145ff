#pragma once
// A fixture for the library's session state: a 64-entry NetPlayer table, a controlled tick and a
// fake link installed as the TCP transport, whose inbound bytes the test feeds and whose writes
// the test reads.

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "library_state.h"
#include "qfnet_exports.h"
#include "test_support.h"

namespace netlib_test {

struct FakeLink {
    std::deque<std::string> inbound;  // each entry is returned by one read
    std::string written;
    bool refuseWrites = false;
    int reads = 0;
};

FakeLink& Link();
// The library's settings file under that config folder, with the given "Telnet Port".
void WriteTelnetPortSetting(const std::string& configHome, int port);

class LinkFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Queues bytes for the next read of the link.
    void Feed(const std::string& bytes) { Link().inbound.push_back(bytes); }
    // Takes what the library wrote so far.
    std::string TakeWritten();
    void Advance(std::uint32_t ms) { now_ += ms; }

    static std::string Sealed(const std::string& afterColon);

    // A private settings store whose "Telnet Port" 0 keeps the library off fixed ports.
    test_support::TempDir config_;
    std::unique_ptr<test_support::ScopedEnv> configEnv_;
    std::vector<NetPlayer> players_ = std::vector<NetPlayer>(64);
    std::uint32_t now_ = 1000000;
};

}  // namespace netlib_test
