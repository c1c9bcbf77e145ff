/*
 * Drives the host's side of a fight through the scene tick on a virtual clock and checks what
 * comes out: packets, actor slots, hero totals, trophies and songs. The fixture puts the player in
 * slot 0, tests add wolves and set the window's battle fields, and Run moves time and ticks
 * together. Sent packets pass through a tap into sent, and the state after each tick goes into
 * states. Some tests call a single step instead, such as PickNextActor or ResolveShownAction, on a
 * prepared scene. Fight state and tables are reached through global accessors, so what a test
 * writes there outlives its locals.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "combat_fixture.h"
#include "image/cdib.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/game_random.h"
#include "platform/null_backend.h"
#include "play/combat/combat.h"
#include "play/items/art_strips.h"
#include "play/items/trophy_bag.h"
#include "play/map/map_records.h"
#include "play/map/map_state.h"
#include "play/play_rules.h"
#include "play/play_windows.h"
#include "play/scene/scene_tick.h"
#include "play/script/missions.h"
#include "session/peer_packet.h"
#include "session/send_packet.h"
#include "sound/music.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/options.h"
#include "world/world_state.h"

namespace combat_test {
namespace {

// Index into MonsterTable; the text "3" in a trophy's droppedBy names the same wolf, so the two
// must change together.
constexpr int kWolf = 3;
constexpr std::uint32_t kStepMs = 50;

// A host with its own actor in slot 0, a scene window and every sent packet noted as its type and,
// for 'A', its sub-code ("A0" .. "A5").
class FightServer : public CombatTest {
protected:
    // The resets come before any actor is placed, because the fight server and the tick clock are
    // shared and would otherwise carry turns and times over from the test before. The hero's
    // figures are set before PlaceActor uses that hero for slot 0; position, handRatio and
    // abilities are written to the actor afterwards.
    FightServer() {
        TheSceneFightState().sceneWindow = &wnd;
        ResetFightServer();
        ResetSceneTickClock();
        Scene().role = kSceneHostRole;
        Scene().actionCode = -1;
        Me().attackTotal = 40;
        Me().defenceTotal = 10;
        Me().hitPoints = Me().maxHitPoints = 300;
        Me().level = 10;
        Actor& me = PlaceActor(0, Me(), 0);
        me.x = 300;
        me.y = me.destY = 200;
        me.destX = 300;
        me.handRatio = 100;
        me.abilities[0] = 50;
        MonsterRecord& m = MonsterTable()[kWolf];
        m.inUse = 1;
        m.level = 1;
        m.xp = 40;
        m.gold = 10;
        m.maxHP = 3;
        CopyFixedText(m.name, "Wolf");
        // For an 'A' packet the first byte after the header is the sub-code as a letter: 'C' gives
        // '0' + 2 and is noted as "A2". A line with nothing after the header is noted as plain
        // "A".
        PacketSendTap() = [this](const SentPacketView& v) {
            std::string type(1, v.line[kPacketTypeIndex]);
            if (type == "A" && v.line.size() > kPacketHeaderLength)
                type += char('0' + (v.line[kPacketHeaderLength] - 'A'));
            sent.push_back(type);
        };
    }
    // Both globals point into this object: the tap writes to sent, and sceneWindow is wnd. They
    // are cleared in the destructor body, while the members still exist, so a later tick or send
    // does not reach a destroyed fixture.
    ~FightServer() override {
        PacketSendTap() = nullptr;
        TheSceneFightState().sceneWindow = nullptr;
    }

    // Starts from an empty Actor, so the participation and leaving mark of a former occupant are
    // gone and the slot can serve a second battle. The returned reference stays bound to the slot:
    // another PlaceWolf on the same slot changes the object it refers to.
    Actor& PlaceWolf(int slot) {
        Actor& w = Scene().actors[slot];
        w = Actor{};
        w.state = 1;
        w.serial = kMonsterSerial;
        w.monsterId = kWolf;
        w.level = 1;
        w.hitPoints = w.maxHitPoints = 3;
        w.gold = 10;
        w.x = w.destX = 100;
        w.y = w.destY = 200;
        w.actionStatus = kActorNoAction;
        CopyFixedText(w.name, "Wolf");
        return w;
    }

    // Steps the scene tick for ms of virtual time; the local player answers every prompt with a
    // hand attack on the target slot.
    void Run(std::uint32_t ms, int target) {
        // The answer goes in before the tick, so a prompt raised in one tick is answered in the
        // next. A target of -1 keeps the player silent while time passes. One state is stored per
        // tick, so a state entered and left within a single tick is not seen by Visited.
        for (std::uint32_t t = 0; t < ms; t += kStepMs) {
            Actor& me = Scene().actors[0];
            if (me.actionStatus == kActorAwaitingChoice && target >= 0) {
                me.actionStatus = kActorTurnTaken;
                me.action = kActionHand;
                me.actionTarget = target;
                me.actionDetail = -1;
            }
            platform::null_backend::AdvanceTime(kStepMs);
            SceneTick(platform::clock::TickCount());
            states.push_back(wnd.battleState);
        }
    }

    int Count(const std::string& type) const { return int(std::count(sent.begin(), sent.end(), type)); }
    bool Visited(int state) const { return std::find(states.begin(), states.end(), state) != states.end(); }

    CSceneWnd wnd;
    std::vector<std::string> sent;
    std::vector<int> states;
};

TEST_F(FightServer, AnEncounterRunsFromPromptToRewards) {
    PlaceWolf(1);
    wnd.battle = true;  // as the FIGHT line leaves it
    wnd.battleState = kFightPrompt;
    // The option and the session flag are both on before the first tick, so that the log read at
    // the end covers the whole fight.
    StoreOption(kOptionBattleLogFile, 1);
    TheSceneSession().loggingOn = true;
    const int xpBefore = Me().experience;
    Run(30000, 1);

    EXPECT_LE(Scene().actors[1].hitPoints, 0);
    // The sub-codes follow a turn: A0 prompts, A1 shows the chosen action, A2 carries its outcome
    // and A3 a death. Prompts and blows may repeat when a blow misses, so those are lower bounds,
    // while one wolf can die just once.
    EXPECT_GE(Count("A0"), 1);
    EXPECT_GE(Count("A1"), 1);
    EXPECT_GE(Count("A2"), 1);
    EXPECT_EQ(Count("A3"), 1) << "one death";
    EXPECT_EQ(Count("R"), 1) << "the battle ends once";
    EXPECT_TRUE(Visited(kFightResolve));
    EXPECT_TRUE(Visited(kFightAfter));
    EXPECT_EQ(wnd.fightResult, kFightWon);
    EXPECT_NE(wnd.wonTick, 0u);
    EXPECT_GT(Me().experience, xpBefore) << "the win hands out the XP pool";
    EXPECT_EQ(TheFightPools().gold, 0) << "pools are emptied once handed out";
    EXPECT_EQ(wnd.battleState, kFightRunScript) << "after the fight the script runs on";
    const std::string log = BattleLogText();
    EXPECT_NE(log.find("Ysolde attacks Wolf"), std::string::npos) << log;
    EXPECT_NE(log.find("Wolf has been killed."), std::string::npos) << log;
}

// Kills go 0, 1, 3. If the first battle's count were carried along, the second would add 3 and end
// at 4. Run keeps naming slot 1 in the second battle, so the wolf in slot 2 falls because a dead
// target is replaced by a living one.
TEST_F(FightServer, EachBattleOfASceneCountsItsOwnKills) {
    Me().kills = 0;
    PlaceWolf(1);
    wnd.battle = true;  // as the FIGHT line leaves it
    wnd.battleState = kFightPrompt;
    Run(30000, 1);
    ASSERT_EQ(Count("R"), 1);
    EXPECT_EQ(Me().kills, 1);
    PlaceWolf(1);
    PlaceWolf(2);
    wnd.battle = true;
    wnd.battleState = kFightPrompt;
    Run(60000, 1);
    ASSERT_EQ(Count("R"), 2);
    EXPECT_EQ(Me().kills, 3) << "the second battle adds its two kills, not three";
}

TEST_F(FightServer, AMonsterKilledInAFightDropsItsTrophyForThePlayerWhoFought) {
    TrophyRecord& fang = TrophyTable()[9];
    fang = TrophyRecord{};
    fang.inUse = 1;
    fang.stackSize = 5;
    // A chance of 100 takes luck out of the drop, which leaves the player's share of the battle to
    // decide.
    fang.dropChance = 100;
    CopyFixedText(fang.name, "Fang");
    CopyFixedText(fang.droppedBy[0], "3");  // the wolf
    SetTrophyBagSize(4, 1);
    PlaceWolf(1);
    wnd.battle = true;
    wnd.battleState = kFightPrompt;
    Run(30000, 1);
    ASSERT_EQ(Count("R"), 1);
    EXPECT_EQ(CountTrophies(9), 1) << "the player's blows earned the whole share";

    // A wolf that dies while the player has no part in the battle leaves nothing for it.
    Actor& other = Scene().actors[2];
    // The copy makes a complete second player; the serial alone makes it somebody else. It then
    // holds all 50 points of totalShare, and the local player's share is 0 of 50.
    other = Scene().actors[0];
    other.serial = std::int32_t(kOther);
    Scene().actors[0].participation = 0;
    other.participation = Scene().totalShare = 50;
    Actor& wolf = PlaceWolf(1);
    wolf.hitPoints = 0;
    // Called directly with no ticks between, so the participation just written is what the kill
    // goes by.
    KillActor(wolf);
    EXPECT_EQ(CountTrophies(9), 1);
    SetTrophyBagSize(0, 0);
    fang = TrophyRecord{};
}

// A trophy a mission needs, found on a kill, is noted beside the trophy's picture: the note starts
// where the monster fell, flies home within two seconds, slides down in its last second and goes.
TEST_F(FightServer, AMissionTrophyFromAKillFliesFromTheMonsterToItsNote) {
    // The mission file has to be on disk before the dialog is filled. "000A" is 10 in hexadecimal,
    // the [10] section, and its 9x3 asks for three of trophy 9, which is where the "1/3" in the
    // note comes from.
    const std::string world = programDir / (std::string("worlds/") + kWorld);
    platform::fs::CreateFolderChain(world);
    test_support::WriteWholeFile(world + "/missions.ini", "[10]\r\nName=Wolf Fangs\r\nTrophies=9x3\r\n");
    CMissionsDlg missions;
    missions.FillList(2, "000A");
    missions.OnActionButton();  // accepted
    ASSERT_EQ(GetMissionStatus(10), kMissionInProgress);
    TrophyRecord& fang = TrophyTable()[9];
    fang = TrophyRecord{};
    fang.inUse = 1;
    fang.stackSize = 5;
    fang.dropChance = 100;
    CopyFixedText(fang.name, "Fang");
    CopyFixedText(fang.droppedBy[0], "3");
    // The trophy's picture, the world's "fangs" strip: cell 2 a square on the see-through colour.
    constexpr int kCell = 16;
    platform::Palette colours{};
    // The grey ramp gives each index a colour of its own, so the 77 painted below can still be
    // told from the others after saving, loading and drawing.
    for (int i = 0; i < 256; ++i)
        colours[std::size_t(i)] = {std::uint8_t(i), std::uint8_t(i), std::uint8_t(i), 0};
    const platform::LogicalPalette palette = platform::LogicalPalette::FromPalette(colours);
    CDIB strip;
    ASSERT_EQ(strip.Create(4 * kCell, kCell, 5, &palette), 1);
    // The square covers 4 to 11 both ways inside its cell, which is columns 36 to 43 of the whole
    // strip.
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x) strip.Row(y)[2 * kCell + x] = 77;
    platform::fs::CreateFolderChain(world + "/art");
    ASSERT_EQ(strip.Save(world + "/art/fangs.bmp", kDibFormatBmp), 1);
    CopyFixedText(fang.imageFile, "fangs");
    fang.imageIndex = 2;
    // Comes after the strip is saved and imageFile is set, since the slot is loaded from that
    // name.
    fang.artSlot = LoadArtStrip(fang.imageFile, 0);  // as the quest loader does
    SetTrophyBagSize(4, 1);
    Actor& wolf = PlaceWolf(1);
    // This becomes the note's starting point, which the first Moment below expects as 120, 90.
    wolf.screenX = 120;  // where the scene last painted it
    wolf.screenY = 90;
    wnd.battle = true;
    wnd.battleState = kFightPrompt;
    // Until the kill: the note lives ten seconds from there.
    for (int i = 0; i < 600 && CountTrophies(9) == 0; ++i) Run(kStepMs, 1);
    ASSERT_EQ(CountTrophies(9), 1);
    const TrophyNote& note = TheTrophyNote();
    ASSERT_NE(note.start, 0u) << "the note is showing";
    EXPECT_EQ(note.text, "Fang - 1/3");
    EXPECT_EQ(note.trophy, 9);

    constexpr int kLeft = 10, kTop = 300;  // where the note rests
    struct Moment {
        std::uint32_t ms;
        int x, y;
    };
    // The note stays at the monster for the first second and flies during the next. At 1500 ms
    // half of that flight time is gone, but it has covered about three tenths of the way, 33 of
    // 110 across and 62 of 210 down, so it starts slowly. At 9500 ms, halfway through the last
    // second, it is 32 pixels below its resting place.
    for (const Moment& m :
         {Moment{0, 120, 90}, Moment{999, 120, 90}, Moment{1500, 87, 152}, Moment{2000, kLeft, kTop},
          Moment{5000, kLeft, kTop}, Moment{9500, kLeft, kTop + 32}}) {
        // x and y go in as the resting place and come back as the place at that moment, so they
        // are set afresh on each pass.
        int x = kLeft, y = kTop;
        ASSERT_TRUE(TrophyNotePlace(note.start + m.ms, x, y)) << m.ms;
        EXPECT_EQ(x, m.x) << m.ms;
        EXPECT_EQ(y, m.y) << m.ms;
    }
    CDIB image;
    ASSERT_EQ(image.Create(320, 400, 0, &palette), 1);
    // The step computed next is unsigned: with the clock already past 5000 ms it would wrap round
    // to a huge advance.
    ASSERT_LT(platform::clock::TickCount() - note.start, 5000u);
    platform::null_backend::AdvanceTime(note.start + 5000 - platform::clock::TickCount());
    DrawTrophyNote(image, kLeft, kTop, kLeft + 200, kTop + 40);
    // The picture sits in the note's top left corner. 8, 8 from there falls inside the square,
    // while 2, 2 falls outside it and leaves the blank image showing.
    EXPECT_EQ(image.Pixel(kLeft + 8, kTop + 8), 77) << "the trophy's picture where the note rests";
    EXPECT_EQ(image.Pixel(kLeft + 2, kTop + 2), 0) << "the strip's see-through colour";
    FreeArtStrips();

    int x = kLeft, y = kTop;
    EXPECT_FALSE(TrophyNotePlace(note.start + kTrophyNoteMs, x, y)) << "gone after ten seconds";
    SetTrophyBagSize(0, 0);
    fang = TrophyRecord{};
}

TEST_F(FightServer, AFightTheMonstersWinEndsInALoss) {
    Actor& wolf = PlaceWolf(1);
    wolf.level = 6;  // acts whenever rested
    wolf.attack = 5000;
    // Hit points are kept twice, in the hero and in its actor, so both are lowered.
    Me().hitPoints = Scene().actors[0].hitPoints = 1;
    wnd.battle = true;
    wnd.battleState = kFightPrompt;
    Run(60000, -1);  // the player never answers

    EXPECT_LE(Scene().actors[0].hitPoints, 0);
    EXPECT_EQ(Count("R"), 1) << "a fight with no player standing ends";
    EXPECT_EQ(wnd.fightResult, kFightLost);
    EXPECT_EQ(wolf.leaving, 1) << "the winners leave after the fight";
}

// Prompting goes on from battleState alone, while the R packet needs wnd.battle, which is left
// unset here. 9,000 ms have room for four prompts 2,000 ms apart, and the test asks for three.
TEST_F(FightServer, AfterEndNoBattleResultIsReported) {
    PlaceWolf(1).hitPoints = 0;  // nothing left to fight, but no encounter runs
    wnd.battleState = kFightNewRound;
    Run(9000, -1);
    EXPECT_EQ(Count("R"), 0);
    EXPECT_GE(Count("A0"), 3) << "the prompt keeps coming every quiet 2,000 ms";
    EXPECT_TRUE(wnd.battleState == kFightPrompt || wnd.battleState == kFightAwaitActions);
}

TEST_F(FightServer, MonstersRestAndLevelSixAlwaysActs) {
    Actor& rested = PlaceWolf(1);
    rested.level = 6;
    rested.actionStatus = kActorAwaitingChoice;
    // A monster may act exactly at the rest time; the second wolf is one millisecond short of it.
    // The clock stands still during the loop, so it stays short for all 20 seeds.
    rested.lastActionTick = platform::clock::TickCount() - kMonsterRestMs;
    Actor& tired = PlaceWolf(2);
    tired.level = 6;
    tired.actionStatus = kActorAwaitingChoice;
    tired.lastActionTick = platform::clock::TickCount() - (kMonsterRestMs - 1);
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        platform::GameRand().Seed(seed);
        // PickNextActor can change a status and move the search, so both are put back for each
        // seed. The rested wolf must then be picked or have given up its turn with kActorNoAction.
        rested.actionStatus = tired.actionStatus = kActorAwaitingChoice;
        TheFightServer().searchStart = 0;  // the search begins at slot 1
        const int slot = PickNextActor();
        EXPECT_TRUE(slot == 1 || rested.actionStatus == kActorNoAction) << "seed " << seed;
        EXPECT_NE(slot, 2) << "seed " << seed;
        EXPECT_EQ(tired.actionStatus, kActorAwaitingChoice) << "under 2,000 ms it waits";
    }
}

TEST_F(FightServer, AGuestsAnswerActsBeforeAnyMonster) {
    Actor& wolf = PlaceWolf(1);
    wolf.actionStatus = kActorAwaitingChoice;
    wolf.lastActionTick = platform::clock::TickCount();  // it has just acted
    Actor& me = Scene().actors[0];
    // An answered turn has no rest to wait for, so slot 0 is taken although the search looks at
    // slot 1 first.
    me.actionStatus = kActorTurnTaken;
    TheFightServer().searchStart = 0;
    EXPECT_EQ(PickNextActor(), 0) << "the search wraps to the answered player";
}

// A guest gives the host an item the host already holds all it may carry of: the host's vessa
// takes its own turn to hand the item back, and keeps what it held.
TEST_F(FightServer, TheHostHandsBackAGiftItCannotCarry) {
    ItemRecord& herb = ItemTable()[8];
    const ItemRecord kept = herb;
    herb.inUse = 1;
    herb.price = 5;
    // One may be carried and one is held, so the guest's gift is one too many.
    herb.maxCarry = 1;
    Me().itemCounts[8] = 1;
    Actor& guest = PlaceActor(1, Other(), 0);
    guest.actionStatus = kActorTurnTaken;
    guest.action = kActionItem;
    guest.actionTarget = 0;
    guest.actionDetail = 8;
    wnd.battleState = kFightPrompt;
    // With -1, Run writes no hand attack into slot 0, so the action read below is the one the host
    // chose itself: the guest's gift turned around, item 8 from slot 0 to slot 1.
    Run(10000, -1);
    const Actor& me = Scene().actors[0];
    EXPECT_EQ(Count("A1"), 2) << "the gift and the gift handed back";
    EXPECT_EQ(me.action, kActionItem);
    EXPECT_EQ(me.actionTarget, 1);
    EXPECT_EQ(me.actionDetail, 8);
    EXPECT_EQ(Me().itemCounts[8], 1);
    herb = kept;
}

TEST_F(FightServer, ADeadTargetIsReplacedOrTheTurnPasses) {
    Actor& me = Scene().actors[0];
    PlaceWolf(1).hitPoints = 0;
    me.action = kActionHand;
    me.actionTarget = 1;
    EXPECT_FALSE(RetargetIfNeeded(0)) << "no living enemy is left";
    PlaceWolf(2);
    // Aimed at the dead wolf once more, so that the change to 2 can come from this call alone.
    me.actionTarget = 1;
    EXPECT_TRUE(RetargetIfNeeded(0));
    EXPECT_EQ(me.actionTarget, 2);
}

TEST_F(FightServer, LeavingMonstersGoAfterTheFight) {
    Actor& w = PlaceWolf(1);
    Actor& pet = PlaceWolf(2);
    pet.ownerSerial = std::int32_t(kMe);
    wnd.battleState = kFightAfter;
    // A single tick carries out kFightAfter. The two wolves differ in nothing but slot and
    // ownerSerial, so the owner is what keeps the pet from being sent off to kLeaveTargetX.
    Run(kStepMs, -1);
    EXPECT_EQ(w.leaving, 1);
    EXPECT_EQ(w.destX, kLeaveTargetX);
    EXPECT_EQ(pet.leaving, 0) << "pets stay with their owner";
    EXPECT_GE(Count("m"), 1);
}

TEST_F(FightServer, EncounterOfTheLinkUnderfoot) {
    SmallTables().groups[7] = MonsterGroupRecord{1, 3, {kWolf, kWolf, kWolf}};
    MapLink& link = TheMapLinks()[4];
    link.inUse = 1;
    link.monsterGroup = 7;
    link.distance = 0;  // a chance of 20 %
    TheLinkState().linkUnderfoot = 4;
    auto monsters = [&] {
        int n = 0;
        for (const Actor& a : Scene().actors) n += a.state > 0 && a.serial == kMonsterSerial;
        return n;
    };
    // The expected count of 1 hangs on these draws: code that takes another random number
    // beforehand shifts them and may let a member in by chance.
    platform::GameRand().Seed(1);  // draws 41, 67, 34: none under 20
    EXPECT_EQ(PickRandomMonster(), 1) << "one monster is forced in";
    EXPECT_EQ(monsters(), 1);
    SmallTables().wholeGroupSwitch = 1;
    // The three arrive on top of the wolf already placed, 1 + 3 = 4, so the call adds to the scene
    // and does not clear it first.
    EXPECT_EQ(PickRandomMonster(), 3);
    EXPECT_EQ(monsters(), 4);
    SmallTables().wholeGroupSwitch = 0;
    SmallTables().groups[7] = MonsterGroupRecord{};
    TheLinkState().linkUnderfoot = -1;
}

TEST_F(FightServer, PetCommands) {
    Actor& pet = PlaceWolf(2);
    pet.ownerSerial = std::int32_t(kMe);
    pet.x = 20;
    PlaceWolf(1);
    Actor& me = Scene().actors[0];
    struct Case {
        const char* text;
        bool mayAttack;
        bool targetChosen;
        int target;
    };
    // Case and leading blanks do not matter, and the number after # is an actor slot. Heeling aims
    // at slot 0, the owner, and forbids attacking. Slots 999 and -3, the owner's own slot for a
    // bite, and a word that is no command choose no target, and the flags stay as the loop set
    // them.
    const Case cases[] = {
        {"heel", false, true, 0},       {"HEEL TO me", false, true, 0},   {"bite #1", true, true, 1},
        {"  hit on #1", true, true, 1}, {"attack #999", true, false, -1}, {"attack #-3", true, false, -1},
        {"bite #0", true, false, -1},   {"sing", true, false, -1},
    };
    for (const Case& c : cases) {
        CopyFixedText(pet.petCommand, c.text);
        pet.actionTarget = -1;
        bool mayAttack = true, targetChosen = false, actionChosen = false;
        ExecutePetCommand(pet, mayAttack, targetChosen, actionChosen);
        EXPECT_EQ(mayAttack, c.mayAttack) << c.text;
        EXPECT_EQ(targetChosen, c.targetChosen) << c.text;
        // A target of -1 marks the cases that choose none; actionTarget is not looked at for them.
        if (c.target >= 0) {
            EXPECT_EQ(pet.actionTarget, c.target) << c.text;
        }
    }
    CopyFixedText(pet.petCommand, "heel");
    bool mayAttack = true, targetChosen = false, actionChosen = false;
    ExecutePetCommand(pet, mayAttack, targetChosen, actionChosen);
    EXPECT_EQ(pet.destX, me.x) << "heel walks to the owner";
    CopyFixedText(pet.petCommand, "dump");
    ExecutePetCommand(pet, mayAttack, targetChosen, actionChosen);
    EXPECT_EQ(pet.petCommand[0], '\0') << "a spell list is said once";
}

// Told to heel, a pet keeps to its owner while the fight goes on, whatever enemy stands there,
// and strikes nothing until it is told to bite.
TEST_F(FightServer, AHeeledPetKeepsToItsOwnerUntilToldToBite) {
    Actor& wolf = PlaceWolf(1);
    Actor& pet = PlaceWolf(2);
    pet.ownerSerial = std::int32_t(kMe);
    pet.x = pet.destX = 250;
    pet.hitPoints = pet.maxHitPoints = 300;
    pet.attack = 50;
    CopyFixedText(pet.petCommand, "heel");
    wnd.battle = true;
    wnd.battleState = kFightPrompt;
    // A step toward the wolf, at x 100, would take it below this; the owner stands at 300.
    constexpr int kTowardTheWolf = 225;
    int nearest = pet.destX;
    // Goes tick by tick because destX may move toward the wolf and back again. nearest keeps the
    // lowest value of all 400 ticks, where one look at the end could miss it.
    for (std::uint32_t t = 0; t < 20000; t += kStepMs) {
        Run(kStepMs, -1);
        nearest = std::min(nearest, int(pet.destX));
    }
    EXPECT_GT(nearest, kTowardTheWolf) << "a heeled pet walks with its owner";
    EXPECT_EQ(wolf.hitPoints, 3) << "and strikes nothing";
    CopyFixedText(pet.petCommand, "bite");
    // The player still gives no answer, so the wolf's three hit points have to be taken by the
    // pet.
    Run(30000, -1);
    EXPECT_LE(wolf.hitPoints, 0) << "told to bite, it goes for the wolf";
}

TEST_F(FightServer, APlayersDeathIsSentencedToEverybody) {
    Actor& wolf = PlaceWolf(1);
    wolf.attack = 200;
    wolf.nextHitTick = platform::clock::TickCount() - 10000;
    Actor& me = Scene().actors[0];
    me.hitPoints = 1;
    // Fills in the turn by hand, as if slot 1 had just shown a hand attack on slot 0, so that
    // ResolveShownAction can run without the ticks before it. A pendingCode of -1 lets the blow
    // through and 0 marks it as resisted, the same values ResistCheck returns.
    FightServerState& fs = TheFightServer();
    fs.turnAttacker = 1;
    fs.turnAction = kActionHand;
    fs.turnTarget = 0;
    fs.turnExtra = -1;
    fs.pendingCode = -1;
    EXPECT_EQ(ResolveShownAction(), kFightAwaitActions);
    // An attack of 200 against 1 hit point ends at exactly 0, not below.
    EXPECT_EQ(me.hitPoints, 0);
    EXPECT_EQ(Count("A2"), 1);
    EXPECT_EQ(Count("A3"), 1);
    EXPECT_EQ(Count("C"), 1) << "the death sentence goes to everybody";
    EXPECT_EQ(Me().deaths, 1);

    // The counts start over, so the A2 and A3 checked below belong to the second call.
    sent.clear();
    fs.pendingCode = 0;
    me.hitPoints = 50;
    EXPECT_EQ(ResolveShownAction(), kFightAwaitActions);
    EXPECT_EQ(me.hitPoints, 50) << "a resisted action is a miss";
    EXPECT_EQ(Count("A2"), 1);
    EXPECT_EQ(Count("A3"), 0);
}

// The scene's own tick starts the fight song when monsters and players face each other, and
// stops it once one side is left.
TEST_F(FightServer, TheSceneTickPlaysTheFightSongWhileBothSidesStand) {
    const std::string world = programDir / (std::string("worlds/") + kWorld);
    platform::fs::CreateFolderChain(world);
    test_support::WriteWholeFile(world + "/music.ini", "[common]\n");
    // Leaves a request that is no fight song, so the one found after OnTick must come from the
    // tick.
    PlayMidi("#silence", false, false);
    Actor& wolf = PlaceWolf(1);
    std::uint32_t now = platform::clock::TickCount();
    wnd.OnTick(now);
    const std::string song = LastRequestedSong();
    EXPECT_EQ(song.rfind("fight", 0), 0u) << song;
    wolf.hitPoints = 0;
    // The time is handed to OnTick directly, so this call is a second later although the virtual
    // clock has not moved.
    wnd.OnTick(now += 1000);
    EXPECT_EQ(LastRequestedSong(), "") << "the fight is over: its song stops";
}

TEST_F(FightServer, ScriptTimersLiveInTheSceneSession) {
    SetSceneTimer(3, 100);
    EXPECT_NE(TheSceneSession().timers[3].start, 0u);
    ResetSceneState();
    int duration = 0, remaining = 0;
    EXPECT_EQ(GetSceneTimer(3, duration, remaining), 0) << "a new scene starts without timers";
}

}  // namespace
}  // namespace combat_test
