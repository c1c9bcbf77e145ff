// Typed chat through a real kep on loopback: this client's library on one slot, a raw lobby-line
// peer on another that receives just the lines the flood control lets through.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../server/relay/kep_fixture.h"
#include "../session/packet_fixture.h"
#include "../session/raw_peer_lines.h"
#include "chat/chat_pane.h"
#include "chat/chat_state.h"
#include "chat_sending_reset.h"
#include "core/chat_sender.h"
#include "hero/vessa_state.h"
#include "library_state.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/event_loop.h"
#include "platform/profile.h"
#include "platform/socket_async.h"
#include "session/packet_codec.h"
#include "session/peer_packet.h"
#include "terminal_play.h"
#include "world/options.h"

namespace packet_test {
namespace {

constexpr int kPumpWaitMs = 10;
constexpr int kRounds = 1500;
constexpr std::int32_t kNumberingWaitMs = 1500;
constexpr int kQuietMs = 400;

// The chat packets' texts among everything the peer received.
std::vector<std::string> ChatTexts(kep_test::TcpPeer& peer) {
    std::vector<std::string> out;
    for (const std::string& line : packet_test::VerifiedPackets(peer.Drain(kQuietMs)))
        // target and channel-kind letters, scene host and channel (8 hex each), then the text
        if (line[kPacketTypeIndex] == 'C') out.push_back(line.substr(kPacketHeaderLength + 18));
    return out;
}

class KepChatSender : public PacketTest {
protected:
    KepChatSender() {
        platform::clock::SetTickSource({});
        std::string folder = configDir / "Quill Fen";
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/QFNET.ini") << "[Network Settings]\r\nTelnet Port=0\r\nUDP Port=0\r\n";
        platform::profile::ForgetCache();
        platform::StartWindowSystem();
        SetIncarnated(true);
        ResetChatSending();
        EXPECT_TRUE(host.CreateEx(0, "host", platform::WS_POPUP, platform::Rect{0, 0, 640, 200}, nullptr));
        pane = std::make_unique<CBottomView>();
        EXPECT_TRUE(
            pane->CreateEx(0, "", platform::WS_CHILD | platform::WS_VISIBLE, {0, 0, 640, 200}, &host, 2));
        // The frame here is no window: its 0x477 handler is called for each posted line.
        ChatPostTap() = [](int kind, std::string_view line) {
            SendChatLine(kind, std::string(line).c_str());
        };
    }
    ~KepChatSender() override {
        ChatPostTap() = nullptr;
        ResetChatSending();
        pane.reset();
        if (host.IsWindow()) host.DestroyWindow();
        QFNCloseNetwork(0);
        qfnet::Lib() = qfnet::LibraryState{};  // as a fresh process has it: no network, no peer table
        SetIncarnated(false);
        platform::ShutdownWindowSystem();
    }

    bool Connect() {
        QFNInit(1, peers, 64);
        test_support::ModalScript play;  // the player presses Play Game in the terminal
        test_support::PlayGameInTheTerminal(play);
        if (QFNOpenNetwork(1, ("/connect 127.0.0.1:" + std::to_string(kep.Port())).c_str(), nullptr) != 1)
            return false;
        QFNOpenChannel(1, 0);
        std::int32_t index = -1, tladdr = -1, hostNumber = -1;
        for (int i = 0; i < kRounds; ++i) {
            if (QFNGetMyNetworkInfo(&index, &tladdr, &hostNumber, std::int32_t(kMe), kNumberingWaitMs) == 1)
                return true;
            Pump(1);
        }
        return false;
    }

    void Pump(int rounds) {
        auto& loop = platform::EventLoop::Instance();
        for (int i = 0; i < rounds; ++i) {
            loop.Wait(kPumpWaitMs);
            platform::Message m;
            while (loop.Peek(m, true)) platform::DispatchSocketMessage(m);
            QFNStepper();
        }
    }

    void Type(const std::string& line) {
        pane->Input().SetWindowText(line);
        pane->SubmitChatInput();
    }

    kep_test::KepProcess kep{{"/listen=0"}};
    platform::Window host;
    std::unique_ptr<CBottomView> pane;
};

TEST_F(KepChatSender, APeerGetsJustTheLinesTheLimitsLetThrough) {
    ASSERT_TRUE(Connect());
    auto bran = kep_test::Join(kep, "127.0.0.3");
    Pump(20);
    bran->Drain(kQuietMs);

    Type("first");
    Type("second");
    Type("third");
    Type("fourth is one too many");
    Pump(20);
    EXPECT_EQ(ChatTexts(*bran), (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_NE(pane->Log().GetText().find("fourth is one too many"), std::string::npos)
        << "the own pane still shows the refused line";
}

}  // namespace
}  // namespace packet_test
