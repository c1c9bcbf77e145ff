// Tactics battles through a real kep: a player in the world opens the Book of Tactics, hosts a
// battle in a camp of its own, adds a bot, launches and fights it with clicks to the end; a second player
// joins the camp (a click on the host's figure on the map) and the battle from its own Book, moves a
// piece, both play their turns to the end, and a third peer's forged messages change
// nothing. Each side is judged by its chat log and its own tactics file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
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

constexpr const char* kComplete = "Tactics Battle Complete!";
constexpr const char* kAbandon = "Abandon this MVN Tactics Battle?";
// The button bar's camp button shows Exit in a scene.
constexpr const char* kExitSceneButton = "510 540";
constexpr int kSceneScreen = 7;
constexpr int kBattleMs = 330000;

bool WaitInLog(const Client& c, const std::string& text) {
    return WaitForFileText(c.programFolder / ChatLogName(), text);
}

// A battle played piece by piece takes several of the bot's long turns.
constexpr int kPlayedBattleMs = 900000;
// The player's eyes on "Your Turn!" (a drawn banner) are its own trace, which names each of its
// turns as it begins: those of the Red Camp (the seed before the host's click gives it that slot,
// and the one before the bot's the Blue Camp's: the camp's weather and the board's frames draw from
// the same generator in between, as many times as the machine found time to draw them).
constexpr const char* kMyTurn = "Your Turn! (tactics slot 0)";

// The scene pane on the headless desktop, and places in it.
constexpr int kSceneLeft = 19, kSceneTop = 19, kSceneWidth = 478, kSceneHeight = 340;

std::string InScene(int x, int y) {
    return std::to_string(kSceneLeft + x) + " " + std::to_string(kSceneTop + y);
}

// The HUD's buttons (their middles) and the army column's first row.
const std::string kHudMainButton = InScene(40, kSceneHeight - 42);
const std::string kSkipMoveButton = InScene(102, kSceneHeight - 50);
const std::string kEndTurnPress = InScene(206, kSceneHeight - 50);
const std::string kArmyRowZero = InScene(20, 50);
// The chat line under the chat log: the Book, closed, leaves the keys to nobody.
constexpr const char* kChatLine = "250 497";

struct Tile {
    int row, column;
};

// The middle of a flat tile once the view has settled on the centre tile: a row down the board lies
// half a cell down and left, a column half a cell down and right.
std::string TileOnScreen(Tile t, Tile centre) {
    const int d0 = centre.row + centre.column;
    const int x =
        kSceneWidth / 2 + (d0 % 2 ? 64 : 0) + 64 * ((t.column - t.row) - (centre.column - centre.row));
    const int y = kSceneHeight / 2 + 32 + 32 * ((t.row + t.column) - d0);
    return InScene(x, y);
}

// A press where the board (or the HUD) lit what lay under the pointer when it last drew.
std::string PressAt(int at, const std::string& place, const char* button = "click") {
    return At(at, "move " + place) + At(at + 600, std::string(button) + " " + place);
}

// One turn of the player's lone piece, standing on `from`: the army column's row selects it and
// centres the view on it; a click on the tile `to` walks it there (Skip Move when it stays). Once it
// stands the row centres on it again, a right click on the tile below moves the view clear of the
// HUD, and every tile in its weapon's reach is clicked: one with an enemy on it strikes that enemy,
// an empty one skips the attack when no enemy stands in reach. End Turn forfeits what is left.
std::string PlayTurn(Tile from, Tile to, int range) {
    std::string s = PressAt(kMenuSettleMs, kArmyRowZero);
    const bool walks = from.row != to.row || from.column != to.column;
    s += PressAt(kMenuSettleMs + 2500, walks ? TileOnScreen(to, from) : kSkipMoveButton);
    s += PressAt(kMenuSettleMs + 7000, kArmyRowZero);
    const Tile view{to.row + 1, to.column};
    s += PressAt(kMenuSettleMs + 9000, TileOnScreen(view, to), "rclick");
    int at = kMenuSettleMs + 11000;
    for (int dr = -range; dr <= range; ++dr)
        for (int dc = -range; dc <= range; ++dc) {
            if ((dr == 0 && dc == 0) || std::abs(dr) + std::abs(dc) > range) continue;
            s += PressAt(at, TileOnScreen({to.row + dr, to.column + dc}, view));
            at += 1200;
        }
    return s + PressAt(at + 500, kEndTurnPress);
}

// The player hosts in its own camp, looks at the pieces' balance, adds a bot and launches; then it
// plays each of its turns with clicks on its army, the board and the HUD until the battle is over.
TEST(TacticsTogether, APlayerHostsAndFightsABotToTheEnd) {
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client a;
    constexpr int kFootman = 1, kFootmanRange = 1;
    WriteArmyBox(a, "Alder", {kFootman, 0, 0, 0, 0, 0, 0, 0, 0});
    // The Footman steps out of the Red Camp's corner and holds there while the bot's army comes up.
    constexpr Tile kCamp{1, 1}, kHold{2, 2};
    constexpr int kTurns = 16;
    std::string turns;
    for (int k = 1; k <= kTurns; ++k) {
        turns += WaitForCue(a, TurnCue(k)) + At(0, "seed " + std::to_string(550 + k));
        turns += PlayTurn(k == 1 ? kCamp : kHold, kHold, kFootmanRange);
    }
    const std::string script =
        PlayNowScript() + PickWorldScript() + IncarnateScript("Alder") + OpenBookOfTacticsScript(2000) +
        At(4500, "seed 55") + ClickBook(4500, kBookHost) +
        WaitInFile(ChatLogName(), "Dew hangs on every leaf.") + At(3000, "seed 57") +
        ClickBook(3000, kBookAddBot) + ClickBook(4500, kBookLaunch) + WaitInFile(ChatLogName(), kBegun) +
        PressAt(kMenuSettleMs, kHudMainButton) + At(kMenuSettleMs + 1500, std::string("click ") + kChatLine) +
        Say(kMenuSettleMs + 2000, "/tacticsBalance") + turns;
    Launch(a, kSerialA, script, kep.Port(), kTraceDispatch, std::string(kChatLogOn) + "option27=1\n");
    ASSERT_TRUE(a.child.Valid());
    const bool begun = WaitInLog(a, kBegun);
    // Each of the player's turns is cued as it begins, until the battle is over.
    int cued = 0;
    const bool over = begun && Eventually(
                                   [&] {
                                       for (const int mine = Count(TraceOf(a), kMyTurn); cued < mine; ++cued)
                                           Cue(a, TurnCue(cued + 1));
                                       return Holds(Read(a, ChatLogName()), kComplete);
                                   },
                                   kPlayedBattleMs);
    // The results are booked a moment after the end.
    const bool booked = over && WaitForFileText(ArmyFile(a, "Alder"), "FFFFFFF3-l=");
    const std::string army = SettledFileText(ArmyFile(a, "Alder"));
    const int end = Stop(a);
    const std::string chat = Read(a, ChatLogName());
    const std::string trace = TraceOf(a);
    const std::string seen = chat + "\n--- trace\n" + trace + "\n--- kep\n" + kep.Output();
    ASSERT_TRUE(begun) << seen;
    ASSERT_TRUE(over) << seen;
    ASSERT_TRUE(booked) << army << seen;
    EXPECT_EQ(end, 0) << seen;
    // The camp was hosted with the map the Book chose, and its battle began.
    EXPECT_NE(trace.find(kMapLoaded), std::string::npos) << trace;
    EXPECT_EQ(Count(chat, kBegun), 1) << chat;
    // The pieces' balance as the chat command reports it, piece by piece.
    EXPECT_TRUE(Holds(chat, "Piece1: Footman")) << chat;
    EXPECT_TRUE(Holds(chat, " -- total range 4 (move 3, attack 1)")) << chat;
    EXPECT_TRUE(Holds(chat, "Piece6: Wyrm")) << chat;
    // The Footman walked out of its corner (the walk the host sent every client), then held its
    // tile, skipping its moves.
    EXPECT_EQ(Count(trace, "Queued Anim hndl: 01081010 arg1: 02020000"), 1) << trace;
    EXPECT_GE(Count(trace, "Queued Anim hndl: 01081000 arg1: 02020000"), 1) << trace;
    const std::string battle = Read(a, BattleLogName());
    // The host's draws follow the board's frames, so which blows land differs from run to run; the
    // Footman strikes whatever comes up to it (unless the first to come fells it at once), the bot's
    // nine fell it in the end, and the bot wins. The battle log keeps the blows and the loss.
    for (const char* line :
         {" attacks Alder's Footman", "Alder loses a piece!", "Alder is out of pieces!!"}) {
        EXPECT_TRUE(Holds(chat, line)) << line << "\n" << chat;
        EXPECT_TRUE(Holds(battle, line)) << line << "\n" << battle;
    }
    const char* footmansBlow = "Alder's Footman attacks Bot Blue's ";
    EXPECT_EQ(Holds(chat, footmansBlow), Holds(battle, footmansBlow)) << chat << "\n" << battle;
    // The camp hosted for the battle is left in peace: no toad comes out of the moss.
    EXPECT_FALSE(Holds(chat + battle, "Moss Toad")) << chat << "\n" << battle;
    EXPECT_EQ(Count(chat, kComplete), 1) << chat;
    EXPECT_EQ(Count(chat, "Bot Blue is victorious!"), 1) << chat;
    EXPECT_FALSE(Holds(chat, "Alder is victorious!")) << chat;
    // Every turn was handed on once: no next-turn animation follows another.
    std::vector<char> kinds;
    const std::string queued = "Queued Anim hndl: 0108";
    for (std::size_t at = trace.find(queued); at != std::string::npos; at = trace.find(queued, at + 1))
        kinds.push_back(trace[at + queued.size()]);
    ASSERT_FALSE(kinds.empty()) << trace;
    for (std::size_t k = 1; k < kinds.size(); ++k)
        EXPECT_FALSE(kinds[k] == '3' && kinds[k - 1] == '3') << trace;
    // The results in the player's own tactics file: the bot beat the player once, and the player
    // counts one army placed before it.
    EXPECT_TRUE(Holds(army, "FFFFFFF3-l=1")) << army;
    EXPECT_TRUE(Holds(army, "00000111-w=1")) << army;
    EXPECT_FALSE(Holds(army, "00000111-l=")) << army;
}

// Each player's army is one Mage, soon beaten (few hit points, little defence, easy to hit): the
// bot's nine reach and beat them in a few turns.
constexpr int kMage = 4;
constexpr const char* kCampLine = "Dew hangs on every leaf.";
constexpr const char* kJoinSeen = "Host saw Tactics join request from 00000222";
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

// On its first turn the guest moves its Mage: the army column's row selects it and centres the view
// on it, then a click on each tile beside it (for either parity of its place, which the guest does not
// know) walks it onto the first that is open; End Turn forfeits the rest. It ends each later turn.
std::string MoveOnceThenEndEachTurn(const Client& c) {
    std::string s = WaitForCue(c, TurnCue(1)) + PressAt(kMenuSettleMs, kArmyRowZero);
    int at = kMenuSettleMs + 2500;
    for (const Tile centre : {Tile{0, 0}, Tile{0, 1}})
        for (const Tile step : {Tile{1, 0}, Tile{0, 1}, Tile{-1, 0}, Tile{0, -1}}) {
            s += PressAt(at, TileOnScreen({centre.row + step.row, centre.column + step.column}, centre));
            at += 1200;
        }
    s += PressAt(at + 4000, kEndTurnPress);
    for (int k = 2; k <= kMostTurns; ++k)
        s += WaitForCue(c, TurnCue(k)) + At(1000, std::string("click ") + kEndTurnButton);
    return s;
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
        ClickBook(1500, kBookAddBot) + ClickBook(3000, kBookLaunch) + EndEachTurn(a) + WaitForCue(a, "over") +
        PressAt(kMenuSettleMs, kHudMainButton) + At(3500, std::string("click ") + kExitSceneButton) +
        WaitForWindow(kAbandon) + At(kPaintMs, "click \"Yes\"");
    const std::string guestScript =
        PlayNowScript(WaitInFile(TraceFile(a), Screen(kStoryScreen))) + PickWorldScript() +
        IncarnateScript("Bryn") + WaitInFile(a.programFolder / ChatLogName(), kCampLine) +
        WalkBy(1500, -4, 0) + JoinHostAt(4500, 4, 0) + WaitInTrace(kMapLoaded) +
        OpenBookOfTacticsScript(kPaintMs) + ClickBook(kPaintMs + 2500, kBookJoin) +
        WaitInFile(a.programFolder / ChatLogName(), kBegun) + MoveOnceThenEndEachTurn(b);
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
    TurnCues turnsA{a}, turnsB{b};
    const bool complete = begun && Eventually(
                                       [&] {
                                           turnsA.Update();
                                           turnsB.Update();
                                           return Holds(Read(a, ChatLogName()), kComplete) &&
                                                  Holds(Read(b, ChatLogName()), kComplete);
                                       },
                                       kBattleMs);
    if (complete) turnsA.Rest(), turnsB.Rest();
    // Each books its results a moment after the end: its own losses or wins in its tactics file,
    // beside the ratings the launch wrote there already.
    const auto bookedFor = [](const std::string& file, const std::string& serial) {
        return Eventually([&] {
            const std::string text = ReadLog(file);
            return Holds(text, serial + "-w=") || Holds(text, serial + "-l=");
        });
    };
    const bool booked =
        complete && bookedFor(ArmyFile(a, "Alder"), "00000111") && bookedFor(ArmyFile(b, "Bryn"), "00000222");
    const std::string armyA = SettledFileText(ArmyFile(a, "Alder"));
    const std::string armyB = SettledFileText(ArmyFile(b, "Bryn"));
    const bool metAfter = booked && forge(kPeerNameAfter);
    // The host leaves the camp, which ends the battle's scene: the guest is sent back to the map too.
    if (metAfter) Cue(a, "over");
    const auto backOnMap = [](const Client& c) {
        const std::string t = TraceOf(c);
        const std::size_t scene = t.rfind(Screen(kSceneScreen));
        return scene != std::string::npos && t.find(Screen(kWorldMapScreen), scene) != std::string::npos;
    };
    const bool sentBack = metAfter && Eventually([&] { return backOnMap(a) && backOnMap(b); });
    const int endA = Finish(a), endB = Finish(b);
    const std::string chatA = Read(a, ChatLogName()), chatB = Read(b, ChatLogName());
    const std::string seen = "\n--- host chat\n" + chatA + "\n--- guest chat\n" + chatB +
                             "\n--- host trace\n" + TraceOf(a) + "\n--- guest trace\n" + TraceOf(b) +
                             "\n--- kep\n" + kep.Output();
    ASSERT_TRUE(begun) << seen;
    ASSERT_TRUE(metDuring) << seen;
    ASSERT_TRUE(complete) << seen;
    ASSERT_TRUE(booked) << armyA << "\n----\n" << armyB << seen;
    ASSERT_TRUE(metAfter) << seen;
    ASSERT_TRUE(sentBack) << seen;

    // Both quit cleanly once back on the map.
    EXPECT_EQ(endA, 0) << seen;
    EXPECT_EQ(endB, 0) << seen;
    // One battle, one end, and the same winner on both sides.
    for (const std::string* chat : {&chatA, &chatB}) {
        EXPECT_EQ(Count(*chat, kComplete), 1) << *chat;
        EXPECT_FALSE(Holds(*chat, std::string(kPeerName) + " is victorious!")) << *chat;
    }
    // The guest's Mage walked on its first turn: the host sent every client the walk of the guest's
    // slot (kind 1, piece 0, moved).
    const std::string turnLine = "Your Turn! (tactics slot ";
    const std::size_t turnAt = TraceOf(b).find(turnLine);
    ASSERT_NE(turnAt, std::string::npos) << seen;
    const std::string walked = "Queued Anim hndl: 0108101" + TraceOf(b).substr(turnAt + turnLine.size(), 1);
    EXPECT_TRUE(Holds(TraceOf(a), walked)) << walked << seen;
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
