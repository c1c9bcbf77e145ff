// Chat through a real kep on loopback: this client's library on one slot, raw lobby-line peers on
// others. Received lines print by the hearing and mute rules; dice and whispers reach the peers the
// server's filters let through.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../server/relay/kep_fixture.h"
#include "../session/packet_fixture.h"
#include "../session/raw_peer_lines.h"
#include "chat/chat_pane.h"
#include "chat/chat_state.h"
#include "chat/slash_commands.h"
#include "community/guild_results.h"
#include "community/pk_fight.h"
#include "core/app_state.h"
#include "hero/hero_table.h"
#include "hero/vessa_state.h"
#include "library_state.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/event_loop.h"
#include "platform/profile.h"
#include "platform/socket_async.h"
#include "session/packet_codec.h"
#include "session/packet_dispatcher.h"
#include "session/peer_packet.h"
#include "terminal_play.h"
#include "world/fixed_text.h"
#include "world/options.h"

namespace packet_test {
namespace {

// Each test starts a server process, connects the client library to it and lets raw peers send
// sealed packets, whose effect is read from the log, the hero table or the fight state. Nothing
// arrives at once, so the tests pump the client in bounded loops until the awaited state shows,
// and the check after the loop fails if it never does. Where Bran acts, his type '0' packet has to
// come first, since the tests wait for it to give him a hero slot. The library and game state are
// global, so the fixture resets them around every test.
constexpr int kRounds = 1500;
constexpr std::int32_t kNumberingWaitMs = 1500;
constexpr int kBranTladdr = 0x21;
constexpr int kQuietMs = 400;
constexpr std::uint32_t kBran = 0x00B0B0B0;
constexpr std::uint32_t kCora = 0x00C0C0C0;

// A chat packet's payload: kind and colour letters, scene host, channel, text.
std::string Chat(int kind, int colour, std::int32_t channel, const std::string& text) {
    // Kind 2, colour 6 and channel 3 give "CG", then 00000000 for the scene host, 00000003 for the
    // channel, and the text. The first letter is made a string because adding two chars would give
    // a number.
    return std::string(1, char('A' + kind)) + char('A' + colour) + Hex8(0) + Hex8(std::uint32_t(channel)) +
           text;
}

class KepChatTest : public PacketTest {
protected:
    KepChatTest() {
        platform::clock::SetTickSource({});
        std::string folder = configDir / "Quill Fen";
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/QFNET.ini") << "[Network Settings]\r\nTelnet Port=0\r\nUDP Port=0\r\n";
        // The ini file was written through a temporary stream, which is closed by now. Dropping
        // the cache makes the library read these settings and not ones cached earlier.
        platform::profile::ForgetCache();
        platform::StartWindowSystem();
        SetIncarnated(true);
        Prefs() = Preferences{};
        TheChatState() = ChatState{};
        EXPECT_TRUE(host.CreateEx(0, "host", platform::WS_POPUP, platform::Rect{0, 0, 640, 200}, nullptr));
        pane = std::make_unique<CBottomView>();
        EXPECT_TRUE(
            pane->CreateEx(0, "", platform::WS_CHILD | platform::WS_VISIBLE, {0, 0, 640, 200}, &host, 2));
    }
    // The order matters: the pane is a child of the host window and goes first, the network is
    // closed before the library state it uses is overwritten, and the window system shuts down
    // last, when no window is left.
    ~KepChatTest() override {
        pane.reset();
        if (host.IsWindow()) host.DestroyWindow();
        QFNCloseNetwork(0);
        qfnet::Lib() = qfnet::LibraryState{};  // as a fresh process has it: no network, no peer table
        SetIncarnated(false);
        platform::ShutdownWindowSystem();
    }

    bool Connect() {
        QFNInit(1, peers, 64);
        // The terminal waits for the player inside QFNOpenNetwork, so the key press has to be
        // scripted before that call.
        test_support::ModalScript play;  // the player presses Play Game in the terminal
        test_support::PlayGameInTheTerminal(play);
        if (QFNOpenNetwork(1, ("/connect 127.0.0.1:" + std::to_string(kep.Port())).c_str(), nullptr) != 1)
            return false;
        QFNOpenChannel(1, 0);
        std::int32_t index = -1, tladdr = -1, hostNumber = -1;
        for (int i = 0; i < kRounds; ++i) {
            // The server's numbering takes a while to arrive. A failed query is followed by a
            // pump, so that waiting messages are handled before the next try.
            if (QFNGetMyNetworkInfo(&index, &tladdr, &hostNumber, std::int32_t(kMe), kNumberingWaitMs) == 1)
                return true;
            Pump(1);
        }
        return false;
    }

    void Pump(int rounds) { PumpClient(rounds); }

    // Bran says a chat packet; pumps until the log changes or the rounds run out.
    std::string BranSays(kep_test::TcpPeer& bran, const std::string& payload) {
        // The log is emptied so that the first new text ends the wait. A line that is refused uses
        // up all 150 rounds, so an empty result means that nothing was printed in that time.
        pane->Log().Clear();
        bran.Send(DataLine(kBranTladdr, Sealed(PacketTest::Line('C', kBran, payload))));
        for (int i = 0; i < kRounds / 10 && pane->Log().GetText().empty(); ++i) Pump(1);
        std::string text = pane->Log().GetText();
        // The log ends its lines with a carriage return and a line feed; only the line feed is
        // kept for comparing.
        std::erase(text, '\r');
        return text;
    }

    // Port 0 lets the system pick a free port, which Connect then asks the process for. As the
    // first member declared here it is destroyed last, after the windows.
    kep_test::KepProcess kep{{"/listen=0"}};
    platform::Window host;
    std::unique_ptr<CBottomView> pane;
};

TEST_F(KepChatTest, LinesFromAPeerPrintByTheHearingAndMuteRules) {
    ASSERT_TRUE(Connect());
    auto bran = kep_test::Join(kep, "127.0.0.3");
    bran->Send(DataLine(kBranTladdr, Sealed(PacketTest::Line('0', kBran, ""))));
    for (int i = 0; i < kRounds && Slot(kBran) == nullptr; ++i) Pump(1);
    ASSERT_NE(Slot(kBran), nullptr);
    // Bran's opening packet has an empty payload, so his name and map are filled in by hand. Map 2
    // puts him away from the local hero.
    CopyFixedText(Slot(kBran)->name, "Bran");
    Slot(kBran)->map = 2;

    Prefs().eavesdropEnabled = 1;
    EXPECT_EQ(BranSays(*bran, Chat(0, 4, 0, "hello from afar")), "Bran:  hello from afar\n");
    SetCurrentChannel(3);
    EXPECT_EQ(BranSays(*bran, Chat(2, 6, 3, "'on three")), "Bran gossips: on three\n");
    Slot(kBran)->muted = 1;
    EXPECT_EQ(BranSays(*bran, Chat(0, 4, 0, "muted now")), "");
    // The mute is lifted before eavesdropping is switched off, so only distance can silence the
    // next line. The dice roll after it is an announcement, kind 1, and is heard from the same
    // place.
    Slot(kBran)->muted = 0;
    Prefs().eavesdropEnabled = 0;
    EXPECT_EQ(BranSays(*bran, Chat(0, 4, 0, "too far")), "") << "another map, no eavesdropping";
    EXPECT_EQ(BranSays(*bran, Chat(1, 5, 0, "*** Bran rolls 1 6-sided die for: [4]  = 4 ***")),
              "*** Bran rolls 1 6-sided die for: [4]  = 4 ***\n");
}

TEST_F(KepChatTest, DiceReachEverybodyAndAWhisperOnlyItsTarget) {
    ASSERT_TRUE(Connect());
    auto bran = kep_test::Join(kep, "127.0.0.3");
    auto cora = kep_test::Join(kep, "127.0.0.4");
    cora->Send(kep_test::KepLine('3', kCora));  // a whisper's target listens on its own group
    Pump(20);
    // Cora has sent no opening packet, so she is entered by hand and marked as present to give the
    // whisper a target in the hero table.
    Hero* c = FindOrAddHero(kCora, nullptr, nullptr);
    c->state = kHeroPresent;
    CopyFixedText(c->name, "Cora");
    // Whatever reached the peers while they joined is thrown away here, because the packets are
    // counted exactly below.
    bran->Drain(kQuietMs);
    cora->Drain(kQuietMs);

    EXPECT_EQ(DoSlashCommand(std::string_view("/dice 2d6")), 1);
    std::string line = "/w meet me at the mire";
    // Unlike the dice command, which returns 1, /w returns 0 and rewrites the line to start with a
    // semicolon. That line still has to be submitted through the input box to be sent.
    EXPECT_EQ(DoSlashCommand(line), 0);
    EXPECT_EQ(line, ";meet me at the mire");
    // The rewritten line names nobody; the receiver comes from this preference, so it must be set
    // before the line is submitted.
    Prefs().whisperSerNum = std::int32_t(kCora);
    pane->Input().SetWindowText(line);
    pane->SubmitChatInput();
    Pump(20);

    auto atBran = Packets(*bran);
    auto atCora = Packets(*cora);
    ASSERT_EQ(atBran.size(), 1u) << "the roll only";
    EXPECT_EQ(atBran[0][kPacketTypeIndex], 'C');
    EXPECT_NE(atBran[0].find("*** Ysolde rolls 2 6-sided dice for: "), std::string::npos);
    // The roll goes to everybody and was sent first, so Cora's whisper is her second packet, at
    // index 1.
    ASSERT_EQ(atCora.size(), 2u);
    EXPECT_EQ(atCora[1][kPacketTypeIndex], 'w');
    EXPECT_NE(atCora[1].find("meet me at the mire"), std::string::npos);
}

TEST_F(KepChatTest, AChallengeFromAnotherPlayerThroughTheServerIsAnnounced) {
    ASSERT_TRUE(Connect());
    auto bran = kep_test::Join(kep, "127.0.0.3");
    bran->Send(DataLine(kBranTladdr, Sealed(PacketTest::Line('0', kBran, ""))));
    for (int i = 0; i < kRounds && Slot(kBran) == nullptr; ++i) Pump(1);
    ASSERT_NE(Slot(kBran), nullptr);
    CopyFixedText(Slot(kBran)->name, "Bran");
    // Player killing is switched on and the last input set to now, so the challenge finds a player
    // who can fight and is not idle.
    LocalHero()->playerKiller = 1;
    App().lastInputTick = platform::clock::TickCount();
    // The payload is four fields of eight hexadecimal digits, the first of them the serial of the
    // player being challenged.
    const std::string challenge = Hex8(kMe) + Hex8(0) + Hex8(0) + Hex8(0);
    pane->Log().Clear();
    bran->Send(DataLine(kBranTladdr, Sealed(PacketTest::Line('k', kBran, challenge))));
    for (int i = 0; i < kRounds / 10 && ThePKFightState().mode != kPkModeChallenged; ++i) Pump(1);
    EXPECT_EQ(ThePKFightState().mode, kPkModeChallenged);
    EXPECT_EQ(ThePKFightState().challengerSerial, kBran);
    EXPECT_NE(pane->Log().GetText().find("Bran has challenged you to a PK Fight!"), std::string::npos);
    // The fight state is global; an open challenge must not carry over into the next test.
    ThePKFightState() = PKFightState{};
}

TEST_F(KepChatTest, AnotherPlayersUniformThroughTheServerSetsTheirRelation) {
    ASSERT_TRUE(Connect());
    auto bran = kep_test::Join(kep, "127.0.0.3");
    bran->Send(DataLine(kBranTladdr, Sealed(PacketTest::Line('0', kBran, ""))));
    for (int i = 0; i < kRounds && Slot(kBran) == nullptr; ++i) Pump(1);
    ASSERT_NE(Slot(kBran), nullptr);
    // The relation is judged against the local hero's guild, so that is set before any uniform
    // arrives.
    LocalHero()->guildNumber = 7;
    CopyFixedText(LocalHero()->guildName, "Owls");
    auto wear = [&](std::int32_t guild, const std::string& name, int relation) {
        // The guild number and five empty fields make 48 hexadecimal digits, and the guild name
        // follows them.
        std::string payload = Hex8(std::uint32_t(guild));
        for (int i = 0; i < 5; ++i) payload += Hex8(0);
        bran->Send(DataLine(kBranTladdr, Sealed(PacketTest::Line('U', kBran, payload + name))));
        // The wait watches only the relation. Calls in a row must therefore expect different
        // relations, or the loop would end at once and the name would be checked before the packet
        // had arrived.
        for (int i = 0; i < kRounds / 10 && Slot(kBran)->guildRelation != relation; ++i) Pump(1);
        EXPECT_EQ(Slot(kBran)->guildRelation, relation) << name;
        EXPECT_EQ(FixedText(Slot(kBran)->guildName), name);
    };
    wear(9, "Wolves", kRelationNeutral);  // a guild neither ally nor enemy
    wear(7, "Owls", kRelationSameGuild);
    wear(0, "", kRelationNeutral);  // no guild: neutral
}

}  // namespace
}  // namespace packet_test
