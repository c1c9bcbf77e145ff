#pragma once
// The client program built headless with the local vessa incarnated on a game-server session, and
// a scripted stand-in for the guild web script on loopback whose requests the test can read.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/vessas_app.h"
#include "hero/hero.h"
#include "test_support.h"

namespace community_test {

inline constexpr std::uint32_t kMe = 0x00A1B2C3;
inline constexpr std::uint32_t kBran = 0x00B0B0B0;
inline constexpr std::uint32_t kCora = 0x00C0C0C0;

class HeadlessApp : public CVessasApp {};

class CommunityTest : public ::testing::Test {
protected:
    CommunityTest();
    ~CommunityTest() override;

    // A present player in the first free slot.
    Hero& AddPlayer(std::uint32_t serial, const char* name, int map = 0);
    // Waits for every form post, then delivers what is queued.
    void Settle();
    void Pump();
    std::string Url(const std::string& path) const;
    // The peer's reply file for an action.
    void SetReply(const std::string& action, const std::string& text);
    std::string LastRequest() const;
    // Every request so far, oldest first.
    std::vector<std::string> Requests() const;
    // The payloads of the packets of that type sent so far.
    std::vector<std::string> SentOf(char type) const;
    std::string ChatLog() const;
    // The colour the chat log shows the text's first character in; 0 (black, as the log's
    // background) when the text is not there.
    std::uint32_t ChatColourOf(const std::string& text) const;
    // The local player types a cheat into the chat line: the first one alone, answered "Yes".
    void TypeCheat();
    // A peer packet from that player, read from its own peer record, as the pump hands it over.
    void ReceivePacket(std::uint32_t serial, char type, const std::string& payload);
    // What a player's client sends after its incarnation: its vessa's name, skin and class ('3'),
    // its state with the level ('s') and, asked for it, its bio text ('B').
    void ReceiveIncarnatedBio(std::uint32_t serial, const std::string& name, int classNumber, int level,
                              const std::string& bio, const std::string& skin = "ranger");
    // The body of a request (after the blank line).
    static std::string BodyOf(const std::string& request);
    static std::string RequestLine(const std::string& request);

    test_support::TempDir programDir;
    test_support::TempDir configDir;
    test_support::TempDir peerDir;
    test_support::ScopedEnv backend{"PLATFORM_BACKEND", "null"};
    test_support::ScopedEnv config;
    HeadlessApp app;
    FILE* peer = nullptr;
    int peerPort = 0;
    int peerPid = 0;
    std::vector<std::string> sent;
};

}  // namespace community_test
