// The frame's chat line sender on the virtual clock: the targets of each kind, the length cut,
// the flood control with its mute and the bleeper's lines.
#include "core/chat_sender.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chat_sending_reset.h"
#include "core/frame_actions.h"
#include "core/main_frame.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "hero/vessa_state.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/files.h"
#include "platform/null_backend.h"
#include "play/play_rules.h"
#include "play/scene_block.h"
#include "session/peer_packet.h"
#include "session/peer_session.h"
#include "session/player_identity.h"
#include "session/send_packet.h"
#include "session/server_rules.h"
#include "session/session_services.h"
#include "test_support.h"
#include "world/fixed_text.h"
#include "world/options.h"

namespace {

// These tests push lines through SendChatLine and read back what left the client from a packet
// tap, which the fixture installs to decode each chat packet into sent. Time is virtual, so flood
// windows and mutes run out when a test advances the clock. The flood count, preferences and scene
// state are globals shared by the whole program, so ResetChatSending runs at both ends of the
// fixture. The flee test goes another way: it places the player's actor in scene memory and calls
// IsFleeBlocked directly.
constexpr std::uint32_t kMe = 0x00A1B2C3;
constexpr std::uint32_t kSecond = 1000;

struct SentChat {
    char target;
    char channelKind;
    std::string text;
};

class ChatSenderTest : public ::testing::Test {
protected:
    ChatSenderTest() : config("XDG_CONFIG_HOME", configDir.Path()) {
        platform::null_backend::UseVirtualClock(500000);
        platform::fs::SetCurrentFolder(programDir.Path());
        platform::StartWindowSystem();
        frame = std::make_unique<CMainFrame>();
        SetPlayerSerial(kMe);
        Hero& me = *LocalHero();
        me.state = kHeroPresent;
        me.serial = kMe;
        CopyFixedText(me.name, "Ysolde");
        SetIncarnated(true);
        ThePeerSession() = PeerSessionState{};
        ThePeerSession().phase = 3;
        SetSessionPhase(3);
        ResetChatSending();
        PacketSendTap() = [this](const SentPacketView& v) {
            std::string line(v.line);
            // Strictly longer than the header, so payload[0] exists; packets of other types are
            // passed over.
            if (line.size() > kPacketHeaderLength && line[kPacketTypeIndex] == 'C') {
                // target and channel-kind letters, scene host and channel (8 hex each), the text
                std::string payload = line.substr(kPacketHeaderLength);
                // Two letters and two fields of eight hex digits make 2 + 8 + 8 = 18 characters
                // before the text.
                sent.push_back(SentChat{payload[0], payload[1], payload.substr(18)});
            }
        };
    }
    ~ChatSenderTest() override {
        // The tap holds this fixture's address and is global, so it has to go before the fixture
        // does.
        PacketSendTap() = nullptr;
        ResetChatSending();
        SetIncarnated(false);
        SetPlayerSerial(0);
        // Reset by hand, because the member's own destructor would run only after
        // ShutdownWindowSystem below.
        frame.reset();
        platform::ShutdownWindowSystem();
    }
    // Sends an open line of that length; true when it went out.
    bool Say(std::size_t length, int kind = kChatKindOpen) {
        std::size_t before = sent.size();
        SendChatLine(kind, std::string(length, 'a').c_str());
        return sent.size() > before;
    }
    test_support::TempDir programDir;
    test_support::TempDir configDir;
    test_support::ScopedEnv backend{"PLATFORM_BACKEND", "null"};
    // Declared after configDir, since the constructor hands it that folder's path and members are
    // built in the order of declaration.
    test_support::ScopedEnv config;
    std::unique_ptr<CMainFrame> frame;
    std::vector<SentChat> sent;
};

TEST_F(ChatSenderTest, FloodControlCountsLinesAndCharactersPerWindow) {
    EXPECT_TRUE(Say(210));
    EXPECT_TRUE(Say(210));
    // The first two lines pass with the same average of 210; it is judged only once the window
    // holds three lines.
    EXPECT_FALSE(Say(210)) << "a third long line mutes";
    EXPECT_TRUE(TheFloodState().muted);

    // Clearing the state lifts the mute, and moving on a whole window keeps the earlier lines out
    // of the next count.
    TheFloodState() = FloodState{};
    platform::null_backend::AdvanceTime(kFloodWindowMs);
    EXPECT_TRUE(Say(200));
    EXPECT_TRUE(Say(200));
    EXPECT_TRUE(Say(200)) << "an average of 200 is still allowed";
    // The average would be only 601 / 4, about 150, so this refusal comes from the number of lines
    // and not from their length.
    EXPECT_FALSE(Say(1)) << "a fourth line in the window is not";

    TheFloodState() = FloodState{};
    platform::null_backend::AdvanceTime(kFloodWindowMs);
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(Say(300, kChatKindWhisper)) << "whispers are never counted";
    EXPECT_FALSE(TheFloodState().muted);
}

TEST_F(ChatSenderTest, EveryRefusedLineProlongsTheMute) {
    Say(10);
    Say(10);
    Say(10);
    // The fourth line in one window starts the mute; 40 characters in all are far too few to
    // matter.
    EXPECT_FALSE(Say(10));
    // The four tries cover 120 s, yet 61 s of silence afterwards is enough. The mute is therefore
    // counted from the last refused line, not from the first.
    for (int i = 0; i < 4; ++i) {
        platform::null_backend::AdvanceTime(30 * kSecond);
        EXPECT_FALSE(Say(10)) << "still muted after " << (i + 1) * 30 << " s";
    }
    platform::null_backend::AdvanceTime(61 * kSecond);
    EXPECT_TRUE(Say(10));
    EXPECT_FALSE(TheFloodState().muted);
}

TEST_F(ChatSenderTest, TargetsByKindAndScene) {
    Prefs().myCommChannel = 7;
    // A window each, so that the flood control stays out of the way.
    auto Send = [](int kind, const char* text) {
        platform::null_backend::AdvanceTime(kFloodWindowMs);
        SendChatLine(kind, text);
    };
    Send(kChatKindOpen, "hello");
    Send(kChatKindChannel, "'gossip");
    Send(kChatKindWhisper, "psst");
    // With a scene showing, only open lines change their target; whispers and channel lines go
    // where they went before.
    TheSceneFightState().showsScene = true;
    TheSceneFightState().sceneMode = 9;
    Send(kChatKindOpen, "to the scene");
    Send(kChatKindWhisper, "still private");
    Send(kChatKindChannel, "still the channel");
    TheSceneFightState().scriptStopsChat = true;
    Send(kChatKindOpen, "the script keeps this one");
    // Seven lines were handed over and six went out: the one held back by the script leaves no
    // packet, though LastChatLine still keeps it.
    ASSERT_EQ(sent.size(), 6u);
    // Target and kind travel as letters counted from 'A', so a value of 0 is sent as 'A' and 2 as
    // 'C'.
    auto is = [&](int i, int target, int channelKind, const char* text) {
        EXPECT_EQ(sent[i].target, char('A' + target)) << text;
        EXPECT_EQ(sent[i].channelKind, char('A' + channelKind)) << text;
        EXPECT_EQ(sent[i].text, text);
    };
    is(0, kChatTargetEveryone, kChatChannelKindOpen, "hello");
    is(1, kChatTargetChannel, kChatChannelKindChannel, "'gossip");
    is(2, kChatTargetWhisper, kChatChannelKindOpen, "psst");
    is(3, kChatTargetScene, kChatChannelKindOpen, "to the scene");
    is(4, kChatTargetWhisper, kChatChannelKindOpen, "still private");
    is(5, kChatTargetChannel, kChatChannelKindChannel, "still the channel");
    EXPECT_EQ(LastChatLine(), "the script keeps this one");
}

TEST_F(ChatSenderTest, LongLinesAreCutAndNullTextsIgnored) {
    std::string thousand(1000, 'x');
    SendChatLine(kChatKindOpen, thousand.c_str());
    ASSERT_EQ(sent.size(), 1u);
    // The packet and the remembered last line are cut separately, each to its own limit.
    EXPECT_EQ(sent[0].text, std::string(kChatLineMaxChars, 'x'));
    EXPECT_EQ(LastChatLine(), std::string(kLastChatLineChars, 'x'));
    EXPECT_EQ(thousand.size(), 1000u) << "the caller's text stays whole";
    SendChatLine(kChatKindOpen, nullptr);
    SendChatLine(kChatKindChannel, nullptr);
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(ChatSenderTest, BleeperHasItsFiftyFiveLines) {
    EXPECT_EQ(BleepResponseText(0), "You hit your thumb with a hammer or something?");
    EXPECT_EQ(
        BleepResponseText(54),
        "Really, please, don't swear on this server.  Find a naughty server if you need to be naughty.");
    // Valid numbers run from 0 to 54; one past either end gives an empty text instead of reading
    // outside the table.
    EXPECT_TRUE(BleepResponseText(55).empty());
    EXPECT_TRUE(BleepResponseText(-1).empty());
}

TEST_F(ChatSenderTest, FleeingUsesTheTurnAndIsHeldEarlyInAFight) {
    Hero& me = *LocalHero();
    // Above zero, because a hero without hit points is let go before the turn or the fight is
    // considered, as the end of this test shows.
    me.hitPoints = 10;
    EXPECT_EQ(IsFleeBlocked(0), 0) << "no actor in the scene";
    auto* scene = reinterpret_cast<SceneBlock*>(SceneBlockMemory());
    ASSERT_NE(scene, nullptr);
    Actor& actor = scene->actors[2];
    actor.state = 1;
    // The serial ties this actor to the local hero.
    actor.serial = std::int32_t(kMe);
    actor.actionStatus = kActorNoAction;

    EXPECT_EQ(IsFleeBlocked(0), 0) << "no fight";
    // Asking is not a plain query: a flee that is allowed uses up the actor's turn, even outside a
    // fight.
    EXPECT_EQ(actor.actionStatus, kActorTurnTaken);

    SceneFightState& fight = TheSceneFightState();
    fight.fightMode = 1;
    fight.fightStartTick = platform::clock::TickCount();
    EXPECT_EQ(IsFleeBlocked(0), 1) << "the turn is used already";
    // Gives the turn back, so that the next refusal can come only from the hold at the start of
    // the fight.
    actor.actionStatus = kActorNoAction;
    EXPECT_EQ(IsFleeBlocked(0), 1) << "within 30 s of the fight's start";
    platform::null_backend::AdvanceTime(kFleeHoldMs);
    actor.actionStatus = kActorNoAction;
    EXPECT_EQ(IsFleeBlocked(0), 0);

    me.hitPoints = 0;
    actor.actionStatus = kActorTurnTaken;
    EXPECT_EQ(IsFleeBlocked(0), 0) << "the dead leave freely";
    // The slot lies in shared scene memory, so it is emptied for the tests that follow.
    actor = Actor{};
}

}  // namespace
