// The pump's line budget and the name-state machine on the virtual clock.
#include "session/network_pump.h"

#include <gtest/gtest.h>

#include <string>

#include "hero/hero_table.h"
#include "library_state.h"
#include "modal_script.h"
#include "packet_fixture.h"
#include "platform/common_dialogs.h"
#include "platform/null_backend.h"
#include "qfnet_exports.h"
#include "session/packet_dispatcher.h"
#include "session/peer_session.h"
#include "session/send_packet.h"
#include "session/server_rules.h"
#include "session/session_leave.h"
#include "session/session_services.h"
#include "session/session_start.h"
#include "sound/music.h"
#include "world/fixed_text.h"
#include "world/options.h"
#include "world/world_state.h"

namespace packet_test {
namespace {

// Drives the session either through PumpNetwork, which takes queued lines and advances the name
// state, or through Step, which advances the name state alone. The link, the world name, the
// session phase and the library's queues are global, so the constructor sets a known start and the
// destructor closes the channel, empties the queues and resets the link for the next test. A fresh
// SessionLink behaves as a solo session; tests that need other players set the network type
// themselves. Time moves only through AdvanceTime.
class NetworkPumpTest : public PacketTest {
protected:
    NetworkPumpTest() {
        TheSessionLink() = SessionLink{};
        SetCurrentWorldName("");
        ThePeerSession().phase = 0;
        // The library reads its queues only on a link.
        qfnet::Lib().networkType = kNetworkTcp;
        QFNOpenChannel(1, 0);
        frame->sessionOpen = 1;
    }
    ~NetworkPumpTest() override {
        QFNCloseChannel(1);
        qfnet::Lib().queues.Clear();
        qfnet::Lib().networkType = kNetworkNone;
        TheSessionLink() = SessionLink{};
    }
    static void Queue(int count) {
        for (int i = 0; i < count; ++i) {
            std::string line = "102junk" + std::to_string(i);
            QFNQueueChannelData(line.data(), std::int32_t(line.size()));
        }
    }
    // The type is the fourth character of a sent line. The length check comes first so that a
    // shorter line counts as 0 instead of being read past its end.
    int SentOfType(char type) const {
        int n = 0;
        for (const Sent& s : sent) n += s.line.size() > 3 && s.line[3] == type;
        return n;
    }
    void Step(int rounds = 1) {
        for (int i = 0; i < rounds; ++i) StepNameState();
    }
};

TEST_F(NetworkPumpTest, OnePumpTakesAtMost101LinesAndTheRestWait) {
    // A state that stays put while lines arrive, so only the line budget ends the burst: 150 lines
    // go as 101, then 49, then none.
    frame->nameState = kNameWorldChoice;
    Queue(150);
    PumpNetwork();
    EXPECT_EQ(LastPumpLineCount(), 101);
    PumpNetwork();
    EXPECT_EQ(LastPumpLineCount(), 49);
    PumpNetwork();
    EXPECT_EQ(LastPumpLineCount(), 0);
}

TEST_F(NetworkPumpTest, AStateChangeStopsTheBurstOneRoundLater) {
    frame->nameState = kNameWaitingForNumber;  // solo: the first round sends the hello
    // Far more lines than will be taken: the first round sends the hello and takes one, the second
    // takes another, and 18 stay queued.
    Queue(20);
    PumpNetwork();
    EXPECT_EQ(frame->nameState, kNameHelloSent);
    EXPECT_EQ(LastPumpLineCount(), 2) << "the round after the change still takes a line";
    EXPECT_EQ(SentOfType('1'), 1);
}

TEST_F(NetworkPumpTest, SoloGoesToHelloAtOnceAndChoosesTheWorldAfterTwoSeconds) {
    frame->nameState = kNameWaitingForNumber;
    Step();
    EXPECT_EQ(frame->nameState, kNameHelloSent);
    // Lands exactly on the limit, which is not yet enough because the comparison is strict; the
    // single millisecond added below tips it over.
    platform::null_backend::AdvanceTime(kSoloHelloWaitMs);
    Step();
    EXPECT_EQ(frame->nameState, kNameHelloSent) << "the wait ends only after more than 2,000 ms";
    platform::null_backend::AdvanceTime(1);
    Step();
    EXPECT_EQ(frame->nameState, kNameWorldKnown);
    const Hero& me = *LocalHero();
    EXPECT_EQ(me.state, kHeroBetweenVessas);
    EXPECT_EQ(FixedText(me.skinName), kWaitingSkin);
    EXPECT_EQ(SessionPhase(), 2);
    EXPECT_EQ(SentOfType('3'), 1);
    EXPECT_EQ(CanChooseWorld(), 1);
    Step();
    EXPECT_EQ(frame->nameState, kNameWorldChoice);
}

TEST_F(NetworkPumpTest, TheYoungerOfTwoNewcomersWaitsLongerAndThenForTheWorld) {
    TheSessionLink().networkType = kNetworkTcp;
    frame->nameState = kNameHelloSent;
    // The state was set directly to kNameHelloSent, skipping the round that would have sent the
    // hello, so the test sends it by hand.
    SendPacket('1');
    int peer = Peer(2, kMe - 1);
    // The lower serial counts as the older newcomer, so a hello from kMe - 1 takes away the right
    // to choose the world.
    Receive(Line('1', kMe - 1, ""), peer);
    EXPECT_FALSE(TheSessionStart().mayChooseWorld);
    platform::null_backend::AdvanceTime(kHelloWaitMs + 1);
    Step();
    EXPECT_EQ(frame->nameState, kNameHelloSent) << "2,000 ms more after an older newcomer's hello";
    // The older newcomer's hello has lengthened the wait, so it ends kHelloWaitMs + 2001 ms after
    // the start, and not at kHelloWaitMs + 1 as in the next test.
    platform::null_backend::AdvanceTime(2000);
    Step();
    EXPECT_EQ(frame->nameState, kNameWaitingForWorld);
    EXPECT_EQ(CanChooseWorld(), 0);
    Step(3);
    EXPECT_EQ(frame->nameState, kNameWaitingForWorld) << "waits until a name packet names the world";
    SetCurrentWorldName("evergreen");
    Step();
    EXPECT_EQ(frame->nameState, kNameWorldKnown);
}

// The mirror case: a hello from the higher serial kMe + 1 neither lengthens the wait nor takes
// away the choice, so a single step after kHelloWaitMs + 1 reaches kNameWorldKnown.
TEST_F(NetworkPumpTest, TheOlderNewcomerChooses) {
    TheSessionLink().networkType = kNetworkTcp;
    frame->nameState = kNameHelloSent;
    SendPacket('1');
    Receive(Line('1', kMe + 1, ""), Peer(2, kMe + 1));
    platform::null_backend::AdvanceTime(kHelloWaitMs + 1);
    Step();
    EXPECT_EQ(frame->nameState, kNameWorldKnown);
}

TEST_F(NetworkPumpTest, AWorldNamedByTheRulesIsTakenAtOnce) {
    ParseRulesText("world=evergreen");
    frame->nameState = kNameWaitingForNumber;
    Step();
    EXPECT_EQ(CurrentWorldName(), "evergreen");
    EXPECT_EQ(CanChooseWorld(), 0);
    platform::null_backend::AdvanceTime(kSoloHelloWaitMs + 1);
    // In the solo test a second step moves on to kNameWorldChoice. Here the rules have already
    // named the world, so the state must stay at kNameWorldKnown.
    Step(2);
    EXPECT_EQ(frame->nameState, kNameWorldKnown) << "nobody chooses, nobody waits";
    // The rules are global and the fixture's destructor does not clear them; a leftover world
    // would decide the name state of later tests.
    ClearServerRules();
}

TEST_F(NetworkPumpTest, TheBrowsersPlayerEntryNamesIconsAndMutes) {
    WriteSerNumInfo(42, "lastIncarnationName", "Ann");
    WriteSerNumInfo(43, "lastIncarnationName", "Bea");
    WriteSerNumInfo(43, "buddyID", "3");
    WriteSerNumInfo(44, "muted", "1");
    // Each entry is a label and a player name parted by a tab, and the callback's return value is
    // the icon. Bea's buddyID 3 gives (3 + 6) & 15 = 9, then 9 | 0x410 = 0x419, times 16 = 16784.
    // A serial without a stored name shows the placeholder, and 0x40000002 is labelled in hex.
    struct Case {
        std::uint32_t serial;
        const char* text;
        std::int32_t icon;
    } cases[] = {
        {42, "Vessa 42\tAnn", 256},
        {43, "Vessa 43\tBea", (((3 + 6) & 15) | 0x410) * 16},
        {44, "Vessa 44\t<Unknown Vessa> (muted)", 16656},
        {0x40000002u, "40000002\t<Unknown Vessa>", 256},
    };
    for (const Case& c : cases) {
        char buffer[128] = {};
        EXPECT_EQ(ONCallback(kSessionBrowserPlayerEntry, 0, std::int32_t(c.serial), buffer, sizeof buffer),
                  c.icon);
        EXPECT_STREQ(buffer, c.text);
    }
}

TEST_F(NetworkPumpTest, ALineNamingMeIsHeardAndShoutsFollowThePreference) {
    Hero* guest = FindOrAddHero(kGuest, nullptr, nullptr);
    guest->state = kHeroPresent;
    EXPECT_EQ(IsChatHeard(0, *guest, "ysolde, over here"), 1);
    EXPECT_EQ(LastNamerSerial(), kGuest);
    EXPECT_EQ(IsChatHeard(0, *guest, "Ysoldeish talk"), 1) << "a long name needs no separator";
    EXPECT_EQ(IsChatHeard(0, *guest, "!shout"), 1);
    Prefs().shoutMute = 1;
    EXPECT_EQ(IsChatHeard(0, *guest, "!shout"), 0);
    Prefs().shoutMute = 0;
    // An ordinary line is heard only if word 36 of the speaker matches the local hero's; a
    // difference of one is enough to silence it. It is made equal again before word 413 is tried.
    guest->SetWord(36, LocalHero()->Word(36) + 1);
    EXPECT_EQ(IsChatHeard(0, *guest, "hello"), 0) << "another map";
    guest->SetWord(36, LocalHero()->Word(36));
    guest->SetWord(413, 1);
    EXPECT_EQ(IsChatHeard(0, *guest, "hello"), 1) << "on my map view";
}

// While the password is pending, steps neither change the state nor send a line. Both server lines
// arrive through ONCallback with an explicit length, and the welcome is what clears
// passwordPending.
TEST_F(NetworkPumpTest, APasswordPromptHoldsTheNumberingUntilWelcomed) {
    TheSessionLink().networkType = kNetworkTcp;
    frame->nameState = kNameWaitingForNumber;
    std::string prompt = "QF@M///PASSWORD REQUIRED NOW: ";
    ONCallback(kSessionServerLine, 0, 0, prompt.data(), std::int32_t(prompt.size()));
    Step(3);
    EXPECT_EQ(frame->nameState, kNameWaitingForNumber);
    EXPECT_TRUE(sent.empty());
    std::string welcome = "QF@MCorrect password, welcome.";
    ONCallback(kSessionServerLine, 0, 0, welcome.data(), std::int32_t(welcome.size()));
    EXPECT_FALSE(TheSessionLink().passwordPending);
}

TEST_F(NetworkPumpTest, AGoodByeIsAnnouncedAndAnUnknownOneMakesNoSlot) {
    Hero* guest = FindOrAddHero(kGuest, nullptr, nullptr);
    ASSERT_NE(guest, nullptr);
    guest->state = kHeroPresent;
    CopyFixedText(guest->name, "Brann");
    PlayerLeft(kGuest, 0);
    EXPECT_EQ(FindHeroBySerNum(kGuest), -1);
    // This test never added kHost, so handling the good-bye must look the serial up without
    // creating a hero for it.
    PlayerLeft(kHost, 0);
    EXPECT_EQ(FindHeroBySerNum(kHost), -1) << "a good-bye from a stranger makes no slot";
}

TEST_F(NetworkPumpTest, QuittingWhileFleeingIsBlockedChangesNothing) {
    // The check is a replaceable hook. While it answers true, QuitGame leaves the session open and
    // sends nothing, and OnLeave returns 0; once it answers false, the same OnLeave call goes
    // through.
    FleeBlockedCheck() = [] { return true; };
    frame->sessionOpen = 1;
    QuitGame(1);
    EXPECT_EQ(frame->sessionOpen, 1);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(frame->OnLeave(1), 0);
    FleeBlockedCheck() = [] { return false; };
    EXPECT_EQ(frame->OnLeave(1), 1);
    EXPECT_EQ(SentOfType('5'), 1) << "leaving says good-bye once";
    EXPECT_EQ(frame->sessionOpen, 0);
}

// Quitting an Mplayer session ends the program; the network chooser is not opened behind it.
TEST_F(NetworkPumpTest, QuittingAnMplayerSessionDoesNotOpenTheNetworkAgain) {
    auto savedBox = SessionBox();
    SessionBox() = [](std::string_view, std::string_view, std::uint32_t) { return platform::IDYES; };
    const SessionLink savedLink = TheSessionLink();
    TheSessionLink().networkType = kNetworkMplayer;
    TheSessionLink().networkOpen = true;
    std::vector<std::string> dialogs;
    test_support::ModalScript script;
    // Runs only if a dialog opens after all: it records the title and cancels the dialog, so a
    // failure is reported instead of leaving the test stuck in a modal loop.
    script.Then([&](platform::Window& w) {
        dialogs.push_back(w.GetWindowText());
        w.PostMessage(platform::WM_COMMAND, platform::IDCANCEL);
    });
    QuitGame(0);
    SessionBox() = savedBox;
    TheSessionLink() = savedLink;
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(dialogs.empty()) << dialogs.front();
    EXPECT_EQ(frame->alreadyLeft, 1) << "the program ends";
    frame->alreadyLeft = 0;
}

// "Leaving so soon?" answered Yes: the music stops with the song forgotten, and the library's
// lines reach the trace once each.
TEST_F(NetworkPumpTest, LeavingStopsTheMusicAndLibraryLinesAreTracedOnce) {
    auto savedBox = SessionBox();
    std::vector<std::string> captions;
    // The box holds a reference to captions, so the saved one must be put back before this test
    // returns. That happens ahead of the ASSERT below, which can leave early.
    SessionBox() = [&](std::string_view, std::string_view caption, std::uint32_t) {
        captions.emplace_back(caption);
        return platform::IDYES;
    };
    PlayMidi("anthem", true, false);
    EXPECT_EQ(frame->OnLeave(0), 1);
    SessionBox() = savedBox;
    EXPECT_EQ(captions, std::vector<std::string>{"Leaving so soon?"});
    EXPECT_EQ(LastRequestedSong(), "") << "the music is stopped, not merely the effects";

    // The first argument decides what is kept: the line logged with 1 reaches the trace, the one
    // logged with 2 does not.
    NetLogCallback(1, "Got list of 3 KEP servers from master server");
    NetLogCallback(2, "a progress note");
    const std::string trace = TraceText();
    std::size_t first = trace.find("Got list of 3 KEP servers");
    // Must stop the test on failure: npos + 1 wraps to 0, and the next search would then start
    // from the beginning and prove nothing.
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(trace.find("Got list of 3 KEP servers", first + 1), std::string::npos) << trace;
    EXPECT_EQ(trace.find("a progress note"), std::string::npos);
}

// An ordinary serial is shown in decimal after VESSA. The others are eight hex digits with no
// prefix, so 0 keeps all its leading zeros.
TEST(VessaId, SerialsWithTheHighBitOrBelowOneAreHex) {
    EXPECT_EQ(FormatVessaId(42), "VESSA 42");
    EXPECT_EQ(FormatVessaId(0x40000001u), "40000001");
    EXPECT_EQ(FormatVessaId(0), "00000000");
}

}  // namespace
}  // namespace packet_test
