// Serial bans as a connecting player meets them: forgiven once, banished with the reason, and
// found under the server's own name of a serial whatever form the player's text has.
#include <gtest/gtest.h>

#include <fstream>

#include "admin_support.h"

namespace kep_test {
namespace {

constexpr char kBans[] =
    "[VESSA 43981]\nbanUntil=1\nbanCount=1\nbanReason=old\n"
    "[VESSA 4660]\nbanUntil=99999999999\nbanCount=2\nbanReason=cheating\n";

class BansTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(kep.Port(), 0) << kep.Output();
        ASSERT_NE(master.Receive(), "");
    }
    UdpPeer master{"127.0.0.1"};
    KepProcess kep{PublicArgs(master), {{"banData.ini", kBans}, {"preferences.ini", "[General]\nMOTD=Hi\n"}}};
};

TEST_F(BansTest, AnExpiredBanIsForgivenOnceAndThenForgotten) {
    {
        auto p = Player(kep, "127.0.0.2", "0000ABCD");
        EXPECT_EQ(p->ReadUntil(":QF@M"), ":QF@MHi ////FORGIVEN:  You may now use this server again.\r");
    }
    auto again = Player(kep, "127.0.0.2", "0000ABCD");
    EXPECT_EQ(again->ReadUntil(":QF@M"), ":QF@MHi\r");
    EXPECT_FALSE(again->ClosedWithin(300));
}

TEST_F(BansTest, AVessaBanCatchesTheZeroPaddedHexadecimalSerial) {
    // A call with no ping before it is not known at connect; its first ping finds it.
    auto p = Join(kep, "127.0.0.3");
    UdpPeer pinger("127.0.0.3");
    pinger.SendTo(kep.Port(), "P" + PlayerInfo("00001234") + std::string(1, '\0'));
    EXPECT_EQ(
        p->ReadUntil(":QF@M"),
        ":QF@M ////BANISHED:  You are no longer privileged to use this server. ////REASON:  cheating\r");
    EXPECT_TRUE(p->ClosedWithin(kHangMs));
    EXPECT_TRUE(kep.WaitFor("*** This serial number (00001234) is banned")) << kep.Output();
    // The banned ping is not answered, but the call after it is known by it and told why at once
    // (an answered ping from elsewhere shows the first was read).
    pinger.SendTo(kep.Port(), "P" + PlayerInfo("00001234") + std::string(1, '\0'));
    UdpPeer elsewhere("127.0.0.4");
    elsewhere.SendTo(kep.Port(), "P" + PlayerInfo("00000999") + std::string(1, '\0'));
    ASSERT_NE(elsewhere.Receive(), "");
    auto again = Join(kep, "127.0.0.3");
    EXPECT_EQ(
        again->ReadUntil(":QF@M"),
        ":QF@MHi ////BANISHED:  You are no longer privileged to use this server. ////REASON:  cheating\r");
    EXPECT_TRUE(again->ClosedWithin(kHangMs));
}

// A serial banned after its ping was answered: the call that follows from that address is known by
// the ping, told why and cut off.
TEST_F(BansTest, ACallerBannedSinceItsPingIsToldWhyAndCutOff) {
    UdpPeer pinger("127.0.0.4");
    pinger.SendTo(kep.Port(), "P" + PlayerInfo("00000111") + std::string(1, '\0'));
    ASSERT_NE(pinger.Receive(), "");
    std::ofstream(kep.Folder() + "/banData.ini", std::ios::app)
        << "[00000111]\nbanUntil=99999999999\nbanCount=1\nbanReason=camping\n";
    TcpPeer p("127.0.0.4", kep.Port());
    EXPECT_EQ(
        p.ReadUntil(":QF@M"),
        ":QF@MHi ////BANISHED:  You are no longer privileged to use this server. ////REASON:  camping\r");
    EXPECT_TRUE(p.ClosedWithin(kHangMs));
}

}  // namespace
}  // namespace kep_test
