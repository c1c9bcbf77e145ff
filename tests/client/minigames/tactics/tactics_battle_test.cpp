// Battles: a hosted battle of two bots played to the end, the messages a guest follows and the
// forged ones it and the host ignore, the results and the leave question.
#include <gtest/gtest.h>

#include <cstdio>

#include "hero/hero.h"
#include "minigames/minigame_services.h"
#include "minigames/tactics/tactics_files.h"
#include "minigames/tactics/tactics_game.h"
#include "minigames/tactics/tactics_rules.h"
#include "minigames/tactics/tactics_view.h"
#include "platform/clock.h"
#include "platform/null_backend.h"
#include "play/scene/scene_session.h"
#include "resources/client_resources.h"
#include "tactics_fixture.h"

namespace {

constexpr std::uint32_t kHost = 0x22222222;
constexpr std::uint32_t kForger = 0x33333333;

void Deliver(std::uint32_t sender, std::uint32_t handle, std::uint32_t arg1, std::uint32_t arg2,
             std::string_view t1 = {}, std::string_view t2 = {}) {
    OnTacticsMessage(sender, handle, std::int32_t(handle), kTacticsToSceneClients, std::int32_t(arg1),
                     std::int32_t(arg2), t1, t2);
}

TEST_F(TacticsTest, TwoBotsPlayAHostedBattleToTheEnd) {
    WriteStandardWorld();
    ASSERT_EQ(LoadTacticsMap(1), 1);
    BecomeHost();
    ResetBattle(kPhaseGathering);
    ASSERT_TRUE(CanAddBot());
    EXPECT_FALSE(CanReset());
    AddTacticsBot();
    AddTacticsBot();
    ASSERT_EQ(UsedSlots(), 2);
    for (int s = 0; s < kTacticsSlots; ++s)
        if (Battle().slots[s].serial != 0) {
            EXPECT_TRUE(IsBotSerial(Battle().slots[s].serial));
            EXPECT_EQ(Battle().slots[s].serial, BotSerial(s));
        }
    // Fallen pieces keep their tiles and bots only ever walk toward the nearest enemy, so large armies
    // can wall themselves in; three flyers each (strikes over two steps) always meet.
    for (ArmySlot& a : Battle().slots) {
        if (a.serial == 0) continue;
        ASSERT_EQ(BotFormation().size(), 18u);
        for (int i = 0; i < kArmyPieces; ++i) a.formation[i] = i < 3 ? 2 : 0;
    }
    for (int s = 0; s < kTacticsSlots; ++s) PlaceArmy(s);
    ASSERT_EQ(LivePieces(0) + LivePieces(1) + LivePieces(2) + LivePieces(3), 6);
    LaunchTacticsBattle();
    ASSERT_TRUE(IsTacticsStarted());
    EXPECT_EQ(Battle().phase, kPhaseMove);
    EXPECT_EQ(Battle().endTick - Battle().startTick, kBattleLengthMs);

    int attacks = 0, moves = 0;
    for (int i = 0; i < 200000 && Battle().phase != kPhaseOver; ++i) {
        platform::null_backend::AdvanceTime(50);
        const CurrentAnimation& a = TheTacticsLocal().anim;
        bool wasActive = a.activeTick != 0;
        RunTacticsTurn();
        if (!wasActive && a.activeTick != 0) {
            attacks += a.kind == kAnimAttack && a.d == 1;
            moves += a.kind == kAnimMove && a.b == 1;
        }
    }
    ASSERT_EQ(Battle().phase, kPhaseOver)
        << attacks << " attacks, " << moves << " moves, live " << LivePieces(0) << " " << LivePieces(1) << " "
        << LivePieces(2) << " " << LivePieces(3) << " turn " << Battle().turnSlot << " masks "
        << Battle().movableMask << " " << Battle().attackMask << " anim " << TheTacticsLocal().anim.kind
        << "/" << TheTacticsLocal().anim.stage << " active " << TheTacticsLocal().anim.activeTick << " bot "
        << TheTacticsLocal().botPiece << " moves left " << Battle().movesLeft;
    EXPECT_GT(attacks, 0);
    EXPECT_GT(moves, 0);
    // Let the battle-over animation run out.
    for (int i = 0; i < 400; ++i) {
        platform::null_backend::AdvanceTime(50);
        RunTacticsTurn();
    }
    int winner = TheTacticsLocal().winners[0];
    ASSERT_GE(winner, 0);
    EXPECT_GT(LivePieces(winner), 0);
    for (int s = 0; s < kTacticsSlots; ++s) {
        if (s != winner) {
            EXPECT_EQ(LivePieces(s), 0) << s;
        }
    }
    EXPECT_TRUE(CanReset());
}

// The move waits for the view to settle on its new centre; a view that is not painted for a while
// (a busy machine) must not leave the piece short of its tile and the host's bot waiting forever.
TEST_F(TacticsTest, AMoveThatRunsOutOfTimeStillEndsOnItsTileAndTheBattleGoesOn) {
    WriteStandardWorld();
    ASSERT_EQ(LoadTacticsMap(1), 1);
    BecomeHost();
    ResetBattle(kPhaseGathering);
    AddTacticsBot();
    AddTacticsBot();
    LaunchTacticsBattle();
    const CurrentAnimation& a = TheTacticsLocal().anim;
    auto tick = [] {
        platform::null_backend::AdvanceTime(50);
        RunTacticsTurn();
    };
    for (int i = 0; i < 2000 && !(a.activeTick != 0 && a.kind == kAnimMove && a.b == 1); ++i) tick();
    ASSERT_TRUE(a.activeTick != 0 && a.kind == kAnimMove && a.b == 1);
    const int slot = a.c, piece = a.a, row = a.d, column = a.e;
    TacticsView& v = TheTacticsView();
    v.targetColumn = v.viewColumn + 3;
    for (int i = 0; i < 400 && a.activeTick != 0; ++i) tick();
    ASSERT_EQ(a.activeTick, 0u);
    EXPECT_EQ(Battle().phase, kPhaseAttack);
    const TacticsPiece* p = SlotPiece(slot, piece);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->x, row);
    EXPECT_EQ(p->y, column);
    // Once the view settles the bot strikes or passes, and the turns go on.
    v.targetColumn = v.viewColumn;
    bool struck = false;
    for (int i = 0; i < 400 && !struck; ++i) {
        tick();
        struck = a.activeTick != 0 && a.kind == kAnimAttack;
    }
    EXPECT_TRUE(struck);
}

// The turn banner's "(%d s.)" counts from the last stamped phase change; a battle hosted after the
// program has run for an hour counts from its hosting, not from the clock's zero.
TEST_F(TacticsTest, TheWaitingSecondsOfANewBattleCountFromItsHosting) {
    WriteStandardWorld();
    ASSERT_EQ(LoadTacticsMap(1), 1);
    platform::null_backend::AdvanceTime(3600 * 1000);
    BecomeHost();
    ResetBattle(kPhaseGathering);
    AddTacticsBot();
    AddTacticsBot();
    platform::null_backend::AdvanceTime(5000);
    LaunchTacticsBattle();
    ASSERT_TRUE(IsTacticsStarted());
    const std::uint32_t waited = (platform::clock::TickCount() - Battle().phaseTick) / 1000;
    EXPECT_EQ(waited, 5u);
}

TEST_F(TacticsTest, GuestsFollowOnlyTheirHost) {
    WriteStandardWorld();
    Me().sceneHostSerial = kHost;
    TheSceneSession().tacticsBattle = true;
    ResetBattle(kPhaseNone);

    Deliver(kForger, Handle(kMsgMapChoice), 1, 0);
    EXPECT_FALSE(Tactics().map.loaded);
    Deliver(kHost, Handle(kMsgMapChoice), 1, 0);
    ASSERT_TRUE(Tactics().map.loaded);

    std::string army = "01010101010A0000000200.";
    Deliver(kForger, Handle(kMsgArmy, 2), 0x44, 0x00070320, army);
    EXPECT_EQ(Battle().slots[2].serial, 0u);
    Deliver(kHost, Handle(kMsgArmy, 2), 0x44, 0x00070320, army);
    EXPECT_EQ(Battle().slots[2].serial, 0x44u);
    EXPECT_EQ(Battle().slots[2].checksum, 7);
    EXPECT_EQ(Battle().slots[2].rating, 0x320);
    EXPECT_EQ(Battle().slots[2].pieces[0].x, 1);

    // A state message that begins the battle.
    std::uint32_t word = (std::uint32_t(kPhaseBeginning) << 23) | (2u << 18) | (511u << 9) | 511u;
    Deliver(kForger, Handle(kMsgState), word, 0, "0000000000001000");
    EXPECT_EQ(Battle().phase, kPhaseNone);
    Deliver(kHost, Handle(kMsgState), word, 2, "0000000000001000");
    EXPECT_EQ(Battle().phase, kPhaseMove);
    EXPECT_EQ(Battle().turnSlot, 2);
    EXPECT_EQ(Battle().movesLeft, 2);

    // Animations: forged ones and ones naming pieces past 8 change nothing.
    Deliver(kForger, Handle(kMsgAnimation, (kAnimMove << 12) | (0 << 8) | (1 << 4) | 2), 0x02020000, 0);
    EXPECT_TRUE(TheAnimationRing().Empty());
    Deliver(kHost, Handle(kMsgAnimation, (kAnimMove << 12) | (12 << 8) | (1 << 4) | 2), 0x02020000, 0);
    EXPECT_FALSE(TheAnimationRing().Empty());
    for (int i = 0; i < 10; ++i) {
        platform::null_backend::AdvanceTime(50);
        RunTacticsTurn();
    }
    EXPECT_EQ(Battle().slots[2].pieces[0].x, 1);
    Deliver(kHost, Handle(kMsgAnimation, (kAnimMove << 12) | (0 << 8) | (1 << 4) | 2), 0x02010000, 0);
    for (int i = 0; i < 100; ++i) {
        platform::null_backend::AdvanceTime(50);
        RunTacticsTurn();
    }
    EXPECT_EQ(Battle().slots[2].pieces[0].x, 2);
    EXPECT_EQ(Battle().slots[2].pieces[0].y, 1);
    EXPECT_EQ(Battle().slots[2].pieces[0].rest, 1);
    EXPECT_EQ(Battle().phase, kPhaseAttack);
}

TEST_F(TacticsTest, TheHostIgnoresRequestsOfOthersAndOutOfRange) {
    WriteStandardWorld();
    ASSERT_EQ(LoadTacticsMap(1), 1);
    BecomeHost();
    ResetBattle(kPhaseGathering);
    constexpr std::uint32_t kGuest = 0x44444444;
    Deliver(kGuest, Handle(kMsgJoin), 5, 900, "010101010101010101");
    int guestSlot = SlotOfSerial(kGuest);
    ASSERT_GE(guestSlot, 0);
    EXPECT_EQ(Battle().slots[guestSlot].rating, 900);
    Deliver(kGuest, Handle(kMsgNewArmy), 5, 0, "020202");
    EXPECT_EQ(Battle().slots[guestSlot].formation[0], 2);
    AddTacticsBot();
    LaunchTacticsBattle();
    ASSERT_TRUE(IsTacticsStarted());
    Battle().turnSlot = guestSlot;
    Battle().movableMask = 511;
    // Another peer names the guest as requester; then a piece past 8; then the guest itself.
    Deliver(kForger, Handle(kMsgMove, (0 << 12) | (1 << 4)), kGuest, 0x01010000);
    Deliver(kGuest, Handle(kMsgMove, (12 << 12) | (1 << 4)), kGuest, 0x01010000);
    EXPECT_TRUE(TheAnimationRing().Empty());
    EXPECT_EQ(Battle().movableMask, 511);
    Deliver(kGuest, Handle(kMsgAttack, (0 << 12) | (9 << 8) | (15 << 4)), kGuest, 0x01000000);
    EXPECT_FALSE(TheAnimationRing().Empty()) << "an attack on a slot past 3 is a skip";
    const TacticsAnimation& skip = TheAnimationRing().records[0];
    EXPECT_EQ(skip.arg1 >> 24, 0u);
}

// A second End Turn that arrives before the first one's next-turn animation has played (a press
// during the turn's last attack) must not give the next army two turns.
TEST_F(TacticsTest, AnEndTurnSentTwiceHandsTheTurnOnOnce) {
    WriteStandardWorld();
    ASSERT_EQ(LoadTacticsMap(1), 1);
    BecomeHost();
    ResetBattle(kPhaseGathering);
    constexpr std::uint32_t kGuest = 0x44444444;
    Deliver(kGuest, Handle(kMsgJoin), 5, 900, "010101010101010101");
    const int guestSlot = SlotOfSerial(kGuest);
    ASSERT_GE(guestSlot, 0);
    AddTacticsBot();
    LaunchTacticsBattle();
    ASSERT_TRUE(IsTacticsStarted());
    Battle().turnSlot = guestSlot;
    Deliver(kGuest, Handle(kMsgEndTurn), kGuest, 0);
    Deliver(kGuest, Handle(kMsgEndTurn), kGuest, 0);
    int handOvers = 0;
    const AnimationRing& r = TheAnimationRing();
    for (int i = r.tail; i != r.head; i = (i + 1) % kAnimationRingSize)
        handOvers += (r.records[i].handle >> 16) == kMsgAnimation &&
                     ((r.records[i].handle & 0xFFFF) >> 12) == kAnimNextTurn;
    EXPECT_EQ(handOvers, 1);
    // Once it has played the turn is the other army's, and the guest's next End Turn is not its own.
    for (int i = 0; i < 100 && !(r.Empty() && TheTacticsLocal().anim.activeTick == 0); ++i) {
        platform::null_backend::AdvanceTime(50);
        PumpAnimations();
    }
    EXPECT_NE(Battle().turnSlot, guestSlot);
    Deliver(kGuest, Handle(kMsgEndTurn), kGuest, 0);
    EXPECT_TRUE(r.Empty());
}

TEST_F(TacticsTest, ResultsMoveStatisticsAndRatingOnRatedMaps) {
    EXPECT_EQ(RatingChange(800, 800, true), 50000);
    EXPECT_EQ(RatingChange(800, 800, false), -50000);
    EXPECT_LT(RatingChange(800, 1200, false), 0);
    WriteStandardWorld();
    Me().sceneHostSerial = kHost;
    TheSceneSession().tacticsBattle = true;
    ResetBattle(kPhaseNone);
    Deliver(kHost, Handle(kMsgMapChoice), 1, 0);
    ASSERT_TRUE(Tactics().map.loaded);
    const std::string army = "01010101010A0000000200.";
    const std::uint32_t serials[] = {kMySerial, kHost, BotSerial(2)};
    for (std::uint32_t slot = 0; slot < 3; ++slot)
        Deliver(kHost, Handle(kMsgArmy, slot), serials[slot], 0x00070320, army);
    // The host's battle-over animation books the places once its results show.
    auto battleOver = [&](int first, int second) {
        Deliver(kHost, Handle(kMsgAnimation, (kAnimBattleOver << 12) | (first << 8) | (second << 4) | 2),
                3u << 24, 0, "over");
        for (int i = 0; i < 300 && !(TheAnimationRing().Empty() && TheTacticsLocal().anim.activeTick == 0);
             ++i) {
            platform::null_backend::AdvanceTime(50);
            PumpAnimations();
        }
    };
    battleOver(1, 0);
    ASSERT_EQ(Battle().phase, kPhaseOver);
    EXPECT_EQ(GetStat(kHost, "l"), 1) << "the other player beat me";
    EXPECT_EQ(GetStat(BotSerial(2), "w"), 1);
    EXPECT_EQ(GetStat(kMySerial, "w"), 1);
    EXPECT_EQ(GetStat(kMySerial, "l"), 1);
    // First of three: my own record books "l" for each place after mine.
    battleOver(0, 1);
    EXPECT_EQ(GetStat(kMySerial, "l"), 3);
    EXPECT_EQ(GetStat(kMySerial, "w"), 1);
    EXPECT_EQ(GetStat(kHost, "w"), 1);
    EXPECT_EQ(GetStat(kMySerial, "r"), 0) << "no rating change without map flag 16";
    EXPECT_EQ(PackChecksumRating(3, 90000), 0x0003FFFFu);
    EXPECT_EQ(PackChecksumRating(3, -5), 0x00030000u);
}

TEST_F(TacticsTest, APickedPieceGoesToTheArmyFileAndTheHostsOwnArmy) {
    WriteStandardWorld();
    ASSERT_EQ(LoadTacticsMap(1), 1);
    BecomeHost();
    ResetBattle(kPhaseGathering);
    SetArmy(0, kMySerial, ReadFormationBox(0), 0, 800);
    TheTacticsLocal().menuCell = 3;
    OnPickFormationPiece(kCmdFirstFormationPiece + 2);
    EXPECT_EQ(ReadFormationBox(0), "010203020506070809");
    EXPECT_EQ(Battle().slots[0].formation[3], 2);
    EXPECT_EQ(Battle().slots[0].pieces[3].type, 2);
    OnPickFormationPiece(kCmdLastFormationPiece);
    EXPECT_EQ(Battle().slots[0].pieces[3].inUse, 0) << "SET TO EMPTY";
}

// A fallen enemy on a tile the acting piece may strike is struck, as the host lets it be.
TEST_F(TacticsTest, AClickOnAFallenEnemyInReachAttacksIt) {
    WriteStandardWorld();
    ASSERT_EQ(LoadTacticsMap(1), 1);
    BecomeHost();
    ResetBattle(kPhaseGathering);
    SetArmy(0, kMySerial, "01", 0, 800);
    AddTacticsBot();
    for (int s = 0; s < kTacticsSlots; ++s) PlaceArmy(s);
    LaunchTacticsBattle();
    ASSERT_TRUE(IsTacticsStarted());
    const int enemySlot = Battle().slots[1].serial != 0 ? 1 : 2;
    TacticsPiece& mine = Battle().slots[0].pieces[0];
    TacticsPiece& fallen = Battle().slots[enemySlot].pieces[0];
    ASSERT_TRUE(mine.inUse && fallen.inUse);
    fallen.x = mine.x + 1;
    fallen.y = mine.y;
    fallen.hp = 0;
    // My piece has moved and may now strike: its reach is shown.
    Battle().turnSlot = 0;
    SetPhase(kPhaseAttack);
    Battle().attackMask = 1;
    TheTacticsLocal().acting = 0;
    MarkReachableTiles(0, 0, true);
    ASSERT_EQ(OverlayAt(fallen.x, fallen.y), kOverlayAttack);
    AnimationRing& ring = TheAnimationRing();
    ring.tail = ring.head;
    OnTacticsBoardClick(fallen.x, fallen.y, false);
    ASSERT_FALSE(ring.Empty());
    const TacticsAnimation& blow = ring.records[ring.tail];
    EXPECT_EQ((blow.handle & 0xFFFF) >> 12, std::uint32_t(kAnimAttack));
    EXPECT_EQ(blow.arg1 >> 24, 1u) << "an attack, not a skip";
}

TEST_F(TacticsTest, LeavingABattleAsks) {
    EXPECT_EQ(ConfirmLeaveTacticsScene(), 0) << "no tactics scene";
    WriteStandardWorld();
    ASSERT_EQ(LoadTacticsMap(1), 1);
    BecomeHost();
    ResetBattle(kPhaseGathering);
    AnswerNextBox(kIdcNo);
    EXPECT_EQ(ConfirmLeaveTacticsScene(), -1);
    AnswerNextBox(kIdcYes);
    EXPECT_EQ(ConfirmLeaveTacticsScene(), 1);
}

}  // namespace
