// Opening and closing sessions: mode words, what an open resets and what a close keeps.
#include <gtest/gtest.h>

#include "fake_link.h"
#include "modal_script.h"
#include "platform/clock.h"
#include "platform/ipx_socket.h"
#include "platform/message_ids.h"
#include "platform/null_backend.h"
#include "platform/profile.h"
#include "terminal_play.h"
#include "test_support.h"
#include "transports/link_box.h"

using netlib_test::LinkFixture;

namespace {

class SessionTest : public LinkFixture {};

constexpr std::uint32_t kTickStepMs = 1;

TEST_F(SessionTest, ModeWords) {
    struct Case {
        const char* mode;
        bool given;
        std::int32_t connectMode;
        std::int32_t type;
        const char* address;
        std::int32_t result;  // only the TCP choices connect here
    };
    constexpr int kWindowsToClose = 3;
    // The windows are closed from a timer, so the clock has to move.
    platform::clock::SetTickSource([this] { return now_ += kTickStepMs; });
    const Case cases[] = {
        {"/KEP", true, qfnet::kConnectBrowser, kNetworkNone, "", 2},
        {"/kEp", true, qfnet::kConnectBrowser, kNetworkNone, "", 2},
        {"/ipx", true, qfnet::kConnectNone, kNetworkIpx, "", 1},
        // The matching service's client library is not installed: its box, then cancelled.
        {"/MPLAYER", true, qfnet::kConnectNone, kNetworkMplayer, "", 2},
        {"/listen", false, qfnet::kConnectNone, kNetworkNone, "", 2},
        {"/listen 127.0.0.1:0", true, qfnet::kConnectListen, kNetworkTcp, "127.0.0.1:0", 1},
        // Port 1 is never served: the dial starts and is refused later.
        {"/Connect 127.0.0.1/1", true, qfnet::kConnectDial, kNetworkTcp, "127.0.0.1/1", 1},
        {"/kep extra", false, qfnet::kConnectNone, kNetworkNone, "", 2},
        {"", false, qfnet::kConnectNone, kNetworkNone, "", 2},
    };
    // IPX traffic stays on this machine.
    platform::SetIpxCarrier(0, "127.255.255.255");
    for (const auto& c : cases) {
        auto& lib = qfnet::Lib();
        lib.connectMode = qfnet::kConnectNone;
        lib.modeAddress.clear();
        // Whatever the failed choice left open (the browser, a box, the chooser) is closed in turn.
        test_support::ModalScript script;
        if (c.result != 1)
            for (int i = 0; i < kWindowsToClose; ++i)
                script.Then([](platform::Window& active) { active.SendMessage(platform::WM_CLOSE); });
        else  // the player presses Play Game in the terminal window
            test_support::PlayGameInTheTerminal(script);
        EXPECT_EQ(QFNOpenNetwork(1, c.mode, nullptr), c.result) << c.mode;
        // A failed attempt leaves its type for the caller's close.
        std::int32_t attempted = !c.given                                  ? kNetworkNone
                                 : c.connectMode == qfnet::kConnectBrowser ? kNetworkTcp
                                                                           : c.type;
        EXPECT_EQ(QFNGetNetworkType(), attempted) << c.mode;
        EXPECT_EQ(lib.modeGiven, c.given) << c.mode;
        EXPECT_EQ(lib.connectMode, c.connectMode) << c.mode;
        if (c.given) {
            EXPECT_EQ(lib.modeNetworkType, c.type) << c.mode;
        }
        EXPECT_EQ(lib.modeAddress, c.address) << c.mode;
        EXPECT_EQ(QFNGetNetworkState(), 1);
        QFNCloseNetwork(0);
        EXPECT_EQ(QFNGetNetworkState(), 0);
    }
    EXPECT_EQ(qfnet::LastLinkBoxCaption(), "Can't Open Mplayer");
    platform::SetIpxCarrier(0, {});
}

TEST_F(SessionTest, OpenResetsTheSessionAndCloseKeepsTheType) {
    Feed(Sealed("QF102abc") + ":QF1");
    QFNStepper();
    AddPlayer(3, 9);
    qfnet::Lib().numbering.numbered = true;
    ASSERT_EQ(qfnet::Lib().queues.Size(1), 1u);
    qfnet::Lib().storedRules = "old";

    {
        platform::clock::SetTickSource([this] { return now_ += kTickStepMs; });
        test_support::ModalScript script;  // the chooser, cancelled
        script.Then([](platform::Window& chooser) { chooser.SendMessage(platform::WM_CLOSE); });
        QFNOpenNetwork(1, "", nullptr);
    }
    NetCounters counters{};
    QFNGetNetCounters(&counters);
    EXPECT_EQ(counters.linesReceived, 0);
    EXPECT_EQ(qfnet::Lib().queues.Size(1), 0u);
    EXPECT_EQ(qfnet::Lib().assembler.State(), 0);
    EXPECT_FALSE(qfnet::Lib().numbering.numbered);
    EXPECT_EQ(players_[3].inUse, 0);
    EXPECT_EQ(qfnet::Lib().storedRules, "");

    qfnet::Lib().networkType = kNetworkTcp;  // as a chooser that connected leaves it
    QFNCloseNetwork(0);
    EXPECT_EQ(QFNGetNetworkType(), kNetworkTcp);
}

TEST_F(SessionTest, ScrambleConstantsAndAddressMaskAreSettings) {
    std::string text = "same text";
    QFNDistortString(text.data(), 7);
    test_support::WriteWholeFile(config_.Path() + "/Quill Fen/QFNET.ini",
                                 "[Network Settings]\r\nTelnet Port=0\r\naddressMask=0x0000FFFF\r\n"
                                 "scrambleStepXor=0x11\r\n");
    platform::profile::ForgetCache();
    QFNInit(1, players_.data(), 64);
    EXPECT_EQ(qfnet::Lib().wire.addressMask, 0x0000FFFFu);
    EXPECT_EQ(qfnet::Lib().wire.seedMultiplier, qfwire::kScrambleSeedMultiplier);
    std::string other = "same text";
    QFNDistortString(other.data(), 7);
    EXPECT_NE(other, text);
}

TEST_F(SessionTest, SmallExports) {
    EXPECT_EQ(QFNFriendLevel(), 20);
    EXPECT_EQ(QFNSetVeritas(42), 42);
    EXPECT_EQ(QFNSetTraceLevel(3), 3);
    QFNSetProductID("mvn", "");
    EXPECT_TRUE(qfnet::Lib().unscrambledTrace);
    qfnet::Lib().unscrambledTrace = false;
    QFNSetProductID("Other", "");
    EXPECT_FALSE(qfnet::Lib().unscrambledTrace);
    std::string longId(400, 'x');
    QFNSetProductID(longId.c_str(), nullptr);
    EXPECT_EQ(qfnet::Lib().productId.size(), qfnet::kProductIdMax);
}

}  // namespace
