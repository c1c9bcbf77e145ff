// Tactics battles through a real kep: a player in the world opens the Book of Tactics, hosts a
// battle in a camp of its own, adds a bot and launches; a second player joins the camp and the
// battle, both play their turns to the end, and a third peer's forged messages change nothing.
// Each side is judged by its chat log and its own tactics file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../server/relay/kep_fixture.h"
#include "minigames/minigame_services.h"
#include "minigames/tactics/tactics_game.h"
#include "raw_peer_steps.h"
#include "scenario_clients.h"
#include "session/packet_codec.h"
#include "tactics_steps.h"
#include "test_support.h"

namespace {

using namespace scenario;

constexpr const char* kBegun = "MVN Tactics Battle Begun by ME";
// Hosts and guests alike load the battle's map: the host when it hosts, a guest when the host
// welcomes it into the camp.
constexpr const char* kMapLoaded = "tactics map successfully loaded.";

bool WaitInLog(const Client& c, const std::string& text) {
    return WaitForFileText(c.programFolder / ChatLogName(), text);
}

// Hosting asks that the player be online in the world: before, the Book's main button stays
// "Join Tactics Battle" and greyed, and nothing can be hosted.
TEST(TacticsTogether, AnIncarnatedPlayerHostsAddsABotAndLaunches) {
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client a;
    const std::string script = PlayNowScript() + PickWorldScript() + IncarnateScript("Alder") +
                               OpenBookOfTacticsScript(2000) + ClickBook(4500, kBookHost) +
                               WaitInFile(ChatLogName(), "Dew hangs on every leaf.") +
                               ClickBook(1500, kBookAddBot) + ClickBook(3000, kBookLaunch);
    Launch(a, kSerialA, script, kep.Port(), kTraceDispatch, kChatLogOn);
    ASSERT_TRUE(a.child.Valid());
    const bool begun = WaitInLog(a, kBegun);
    EXPECT_EQ(Finish(a), 0);
    const std::string chat = Read(a, ChatLogName());
    const std::string trace = TraceOf(a);
    ASSERT_TRUE(begun) << chat << "\n----\n" << kep.Output();
    // The camp was hosted with the map the Book chose, and its battle began.
    EXPECT_NE(trace.find(kMapLoaded), std::string::npos) << trace;
}

// Each player's army is one Mage, soon beaten (few hit points, little defence, easy to hit): the
// bot's nine reach and beat them in a few turns.
constexpr int kMage = 4;
constexpr const char* kCampLine = "Dew hangs on every leaf.";
constexpr const char* kComplete = "Tactics Battle Complete!";
constexpr const char* kJoinSeen = "Host saw Tactics join request from 00000222";
constexpr int kBattleMs = 330000;
constexpr char kPeerName[] = "Mallory";
constexpr char kPeerNameAfter[] = "Mordred";

using packet_test::Hex8;

// A 'd' line as a client packs it: handle, target, two arguments and two texts.
std::string TacticsLine(std::uint32_t claimed, std::uint32_t handle, std::int32_t target, std::uint32_t arg1,
                        std::uint32_t arg2, const std::string& text1 = {}) {
    std::string payload = Hex8(handle) + Hex8(std::uint32_t(target)) + Hex8(arg1) + Hex8(arg2);
    AppendNameField(payload, text1);
    return RawPeerLine('d', payload, claimed);
}

// What a peer outside the battle might send: the host's results and state, an army, requests for
// pieces and slots past the board's, a join; once in its own name, once in the host's.
std::vector<std::string> ForgedTacticsLines(std::uint32_t claimed) {
    const std::uint32_t over = Handle(kMsgAnimation, (kAnimBattleOver << 12) | (3 << 8) | (2 << 4) | 1);
    const std::uint32_t beginning = std::uint32_t(kPhaseBeginning) << 23 | 511 << 9 | 511;
    return {
        TacticsLine(claimed, over, kTacticsToSceneClients, 0, 0, std::string(kPeerName) + " is victorious!"),
        TacticsLine(claimed, Handle(kMsgState), kTacticsToSceneClients, beginning, 0, "0000000000100000"),
        TacticsLine(claimed, Handle(kMsgArmy, 0), kTacticsToSceneClients, kRawPeerSerial, 0xFFFFFFFF,
                    std::string(180, 'F')),
        TacticsLine(claimed, Handle(kMsgAttack, 0xFFF0), kTacticsToSceneHost, kSerialB, 0x01000000),
        TacticsLine(claimed, Handle(kMsgEndTurn), kTacticsToSceneHost, kSerialA, 0),
        TacticsLine(claimed, Handle(kMsgJoin), kTacticsToSceneHost, 0, 0, "070707070707070707"),
    };
}

// The guest comes to the host's camp by a short walk: the host camps where both appeared.
TEST(TacticsTogether, TwoPlayersAndABotPlayToTheEndAndAForgedPeerChangesNothing) {
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client a, b;
    WriteArmyBox(a, "Alder", {kMage, 0, 0, 0, 0, 0, 0, 0, 0});
    WriteArmyBox(b, "Bryn", {kMage, 0, 0, 0, 0, 0, 0, 0, 0});
    const std::string hostScript =
        PlayNowScript() + PickWorldScript() + IncarnateScript("Alder") + WalkBy(kPaintMs, 0, 0) +
        WaitInFile(TraceFile(b), Screen(kWorldMapScreen)) + OpenBookOfTacticsScript(2000) +
        ClickBook(4500, kBookHost) + WaitInFile(ChatLogName(), kCampLine) + WaitInTrace(kJoinSeen) +
        ClickBook(1500, kBookAddBot) + ClickBook(3000, kBookLaunch) + EndTurns(5000, kBattleMs);
    const std::string guestScript =
        PlayNowScript(WaitInFile(TraceFile(a), Screen(kStoryScreen))) + PickWorldScript() +
        IncarnateScript("Bryn") + WaitInFile(a.programFolder / ChatLogName(), kCampLine) +
        WalkBy(1500, -4, 0) + JoinHostAt(4500, 4, 0) + WaitInTrace(kMapLoaded) +
        OpenBookOfTacticsScript(kPaintMs) + ClickBook(kPaintMs + 2500, kBookJoin) +
        WaitInFile(a.programFolder / ChatLogName(), kBegun) + EndTurns(5000, kBattleMs);
    Launch(a, kSerialA, hostScript, kep.Port(), kTraceDispatch, kChatLogOn);
    Launch(b, kSerialB, guestScript, kep.Port(), kTraceDispatch, kChatLogOn);
    ASSERT_TRUE(a.child.Valid() && b.child.Valid());
    // The battle takes a few of the bot's turns, each a walk and a blow for its nine pieces.
    const bool begun = BothHold(a, b, ChatLogName(), "MVN Tactics Battle Beg", kRunLimitMs);
    // A third peer on the server forges tactics lines during the battle and after its end. Lines
    // arrive in order: once its new name shows, the forged lines before it were handled.
    auto peer = kep_test::Join(kep, "127.0.0.9");
    EXPECT_NE(peer, nullptr);
    auto forge = [&](const std::string& name) {
        if (!peer) return false;
        for (std::uint32_t claimed : {kRawPeerSerial, kSerialA})
            for (const std::string& line : ForgedTacticsLines(claimed)) peer->Send(line);
        peer->Send(RawPeerLine('3', PeerNamePayload(name)));
        return BothHold(a, b, ChatLogName(), IncarnatedLine(name), kRunLimitMs);
    };
    if (peer) peer->Send(RawPeerLine('0', ""));
    const bool metDuring = begun && forge(kPeerName);
    const bool complete = begun && BothHold(a, b, ChatLogName(), kComplete, kBattleMs);
    // Each books its results a moment after the end: its own losses or wins in its tactics file.
    const bool booked = complete && WaitForFileText(ArmyFile(a, "Alder"), "00000111-") &&
                        WaitForFileText(ArmyFile(b, "Bryn"), "00000222-");
    const std::string armyA = SettledFileText(ArmyFile(a, "Alder"));
    const std::string armyB = SettledFileText(ArmyFile(b, "Bryn"));
    const bool metAfter = booked && forge(kPeerNameAfter);
    Stop(a);
    Stop(b);
    const std::string chatA = Read(a, ChatLogName()), chatB = Read(b, ChatLogName());
    const std::string seen = "\n--- host chat\n" + chatA + "\n--- guest chat\n" + chatB +
                             "\n--- host trace\n" + TraceOf(a) + "\n--- guest trace\n" + TraceOf(b) +
                             "\n--- kep\n" + kep.Output();
    ASSERT_TRUE(begun) << seen;
    ASSERT_TRUE(metDuring) << seen;
    ASSERT_TRUE(complete) << seen;
    ASSERT_TRUE(booked) << armyA << "\n----\n" << armyB << seen;
    ASSERT_TRUE(metAfter) << seen;

    // One battle, one end, and the same winner on both sides.
    for (const std::string* chat : {&chatA, &chatB}) {
        EXPECT_EQ(Count(*chat, kComplete), 1) << *chat;
        EXPECT_FALSE(Holds(*chat, std::string(kPeerName) + " is victorious!")) << *chat;
    }
    // The host launched it; the guest saw it begin once.
    EXPECT_EQ(Count(chatA, kBegun), 1) << chatA;
    EXPECT_EQ(Count(chatB, "MVN Tactics Battle Begins!"), 1) << chatB;
    const std::size_t winA = chatA.find(" is victorious!"), winB = chatB.find(" is victorious!");
    ASSERT_NE(winA, std::string::npos);
    ASSERT_NE(winB, std::string::npos);
    EXPECT_EQ(chatA.substr(chatA.rfind('\n', winA) + 1, winA - chatA.rfind('\n', winA) - 1),
              chatB.substr(chatB.rfind('\n', winB) + 1, winB - chatB.rfind('\n', winB) - 1));
    // Nobody's results moved after the end; the line in the host's name was dropped on arrival.
    EXPECT_EQ(test_support::ReadWholeFile(ArmyFile(a, "Alder")), armyA);
    EXPECT_EQ(test_support::ReadWholeFile(ArmyFile(b, "Bryn")), armyB);
    EXPECT_TRUE(Holds(TraceOf(b), "Packet claims serial 00000111")) << TraceOf(b);
}

}  // namespace
