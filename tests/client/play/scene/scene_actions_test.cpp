/*
 * Plays the local player's turn in a scene by clicking with a chosen mode: attack, spell, item or
 * gold. The fixture adds the player's actor with its turn open and a wolf with 30 hit points, and
 * makes another player the host, so that an accepted action must go out as a packet. Tests set the
 * target and mode, click, and compare the click result, the packet types in sent and the changes
 * to hero and actor. Tables, map flags and world settings outlive a test, so the fixture or the
 * test puts back what it changed.
 */
#include "play/scene/scene_actions.h"

#include <gtest/gtest.h>

#include "core/frame_services.h"
#include "play/combat/fight_deaths.h"
#include "play/combat/progression.h"
#include "play/items/equipment_rules.h"
#include "play/items/items_window.h"
#include "play/items/possessions.h"
#include "play/map/token_bits.h"
#include "play/play_rules.h"
#include "play/play_windows.h"
#include "play/scene/scene_actors.h"
#include "play/scene/scene_window.h"
#include "play/scene_block.h"
#include "scene_fixture.h"
#include "session/session_leave.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/world_config.h"
#include "world/world_state.h"

namespace scene_test {
namespace {

constexpr int kNumbed = 6;
constexpr int kGagged = 5;
constexpr int kFireball = 7;

// Members are public, and Me and Scene are exposed again, because the setup functions in the
// refusal table are plain function pointers that reach the fixture through a reference.
class SceneActions : public SceneTest {
public:
    using SceneTest::Me;
    using SceneTest::Scene;
    SceneActions() {
        TheSceneFightState().sceneWindow = &wnd;
        mine = AddActor(int(kMe));
        wolf = AddActor(kMonsterSerial);
        Scene().actors[wolf].hitPoints = 30;
        Scene().actors[mine].actionStatus = kActorAwaitingChoice;
        // With another player as host the local player is a guest; the host test overrides this
        // together with the role.
        Scene().hostSerial = kOther;
        Scene().selectedTarget = wolf;
        SpellRecord& s = SpellTable()[kFireball];
        s = SpellRecord{};
        s.inUse = 1;
        s.element = 2;
        s.mpCost = 10;
        // -1 stands for no chosen spell, which the refusal cases count on; tests that cast set the
        // slot themselves.
        SelectedSpellSlot() = -1;
    }
    ~SceneActions() override {
        if (items.IsWindow()) items.DestroyWindow();
        // The shared fight state holds a pointer to wnd, which is a member and dies with the
        // fixture, so the pointer is cleared first.
        TheSceneFightState().sceneWindow = nullptr;
        SpellTable()[kFireball] = SpellRecord{};
        SelectedSpellSlot() = -1;
        TheWorldConfig().noGivingGP = 0;
    }
    Actor& My() { return Scene().actors[mine]; }
    // The player picks the item in the items panel, the selection every item click uses.
    void PickItem(int id) {
        if (!items.IsWindow())
            items.CreateEx(0, "", platform::WS_POPUP | platform::WS_VISIBLE, platform::Rect{0, 0, 256, 420},
                           nullptr, kItemsWindowId);
        // The list is filled again on each pick, because tests change the possessions between
        // picks and the item must be listed before it can be selected.
        items.FillList();
        ASSERT_EQ(items.SelectItem(id), id);
    }
    CWndItems items;
    // The tests that call this put their target in selectedTarget beforehand, so the fixed point
    // only has to be some place in the scene. Picking by position is tested through OnLButtonDown
    // instead.
    ClickResult Click(SceneClickMode mode) {
        wnd.clickMode = mode;
        return SceneClick(100, 100);
    }
    CSceneWnd wnd;
    int mine = -1, wolf = -1;
};

TEST_F(SceneActions, RefusalsSendNothing) {
    // Each case spoils one condition of a turn that would otherwise be accepted. kRefused and
    // kNothing are told apart in the result, but both must send no packet and leave the turn
    // untaken.
    struct Case {
        const char* what;
        SceneClickMode mode;
        void (*setup)(SceneActions&);
        ClickResult result;
    } cases[] = {
        {"numb hand", SceneClickMode::kAttack, [](SceneActions& t) { t.My().conditions[kNumbed] = 2; },
         ClickResult::kRefused},
        {"gagged", SceneClickMode::kSpell, [](SceneActions& t) { t.My().conditions[kGagged] = 2; },
         ClickResult::kRefused},
        {"no spell chosen", SceneClickMode::kSpell, [](SceneActions&) {}, ClickResult::kRefused},
        {"too little MP", SceneClickMode::kSpell,
         [](SceneActions& t) {
             // The spell costs 10, so 9 magic points is the highest amount that still fails.
             SelectedSpellSlot() = kFireball;
             t.My().magicPoints = 9;
         },
         ClickResult::kRefused},
        {"not asked yet", SceneClickMode::kAttack,
         [](SceneActions& t) { t.My().actionStatus = kActorNoAction; }, ClickResult::kNothing},
        {"no target", SceneClickMode::kAttack, [](SceneActions& t) { t.Scene().selectedTarget = -1; },
         ClickResult::kNothing},
        {"dead target", SceneClickMode::kAttack,
         [](SceneActions& t) { t.Scene().actors[t.wolf].hitPoints = 0; }, ClickResult::kNothing},
        {"attack on oneself", SceneClickMode::kAttack,
         [](SceneActions& t) { t.Scene().selectedTarget = t.mine; }, ClickResult::kNothing},
        {"more gold than owned", SceneClickMode::kGiveGold,
         [](SceneActions& t) {
             t.wnd.giveAmount = 50;
             t.Me().gold = 20;
         },
         ClickResult::kNothing},
        {"a monster where only pets fight", SceneClickMode::kAttack,
         [](SceneActions&) {
             // The flag lives in the shared map table. This case stands last, and the flags return
             // to 0 after the loop, so no other case runs under it.
             SmallTables().maps[TheWorldState().mapNumber].flags = 1024;
         },  // only pets fight
         ClickResult::kRefused},
    };
    for (const Case& c : cases) {
        // The reset empties the scene, so both actors are added again and their slots stored anew.
        // The rest of the turn is then rebuilt as the constructor made it, before the case changes
        // its one condition.
        ResetSceneState();
        mine = AddActor(int(kMe));
        wolf = AddActor(kMonsterSerial);
        Scene().actors[wolf].hitPoints = 30;
        My().actionStatus = kActorAwaitingChoice;
        Scene().hostSerial = kOther;
        Scene().selectedTarget = wolf;
        SelectedSpellSlot() = -1;
        sent.clear();
        c.setup(*this);
        EXPECT_EQ(Click(c.mode), c.result) << c.what;
        EXPECT_EQ(SentTypes(), "") << c.what;
        EXPECT_NE(My().actionStatus, kActorTurnTaken) << c.what;
    }
    SmallTables().maps[TheWorldState().mapNumber].flags = 0;
}

TEST_F(SceneActions, AGuestsAttackAndSpellGoOutAsTheActionPacket) {
    EXPECT_EQ(Click(SceneClickMode::kAttack), ClickResult::kActed);
    EXPECT_EQ(SentTypes(), "S");
    // The action field tells the kinds apart: 0 is a plain attack, a spell puts its own number
    // there (7 here), and a gift of gold uses -4.
    EXPECT_EQ(My().action, 0);
    EXPECT_EQ(My().actionTarget, wolf);
    // A guest's turn closes as soon as the packet is out, so the status must be set back to
    // awaiting before a second action can be tried. A host's actor ends in kActorTurnTaken
    // instead.
    EXPECT_EQ(My().actionStatus, kActorNoAction);
    sent.clear();
    My().actionStatus = kActorAwaitingChoice;
    SelectedSpellSlot() = kFireball;
    My().magicPoints = 50;
    EXPECT_EQ(Click(SceneClickMode::kSpell), ClickResult::kActed);
    EXPECT_EQ(My().action, kFireball);
    EXPECT_EQ(SentTypes(), "S");
}

TEST_F(SceneActions, APressAttacksTheMonsterUnderIt) {
    // The sprite rectangle is stored as left, top, right, bottom; each box is 40 units square.
    auto box = [](Actor& a, int left, int top) {
        const std::int32_t r[4] = {left, top, left + 40, top + 40};
        std::copy(r, r + 4, a.spriteRect);
    };
    box(My(), 20, 150);
    box(Scene().actors[wolf], 200, 150);
    Scene().selectedTarget = -1;
    Scene().hoveredActor = mine;  // where the pointer last rested
    wnd.clickMode = SceneClickMode::kAttack;
    // The point (100, 10) lies outside both boxes. hoveredActor still names the player's own
    // actor, so this shows that a press does not fall back on the last hovered one.
    wnd.OnLButtonDown(0, platform::Point{100, 10});
    EXPECT_EQ(SentTypes(), "") << "a press on the bare ground picks nobody";
    // The point (215, 170) lies inside the wolf's box, which runs from 200 to 240 and from 150 to
    // 190. One press both selects the target and attacks it.
    wnd.OnLButtonDown(0, platform::Point{215, 170});
    EXPECT_EQ(Scene().selectedTarget, wolf);
    EXPECT_EQ(SentTypes(), "S");
    EXPECT_EQ(My().actionTarget, wolf);
}

// A press on a fellow player whom the player-versus-player rule shields (neither is a
// player-killer, the map lets not anyone fight) spends no turn; where the map lets anyone fight,
// or both are player-killers, the blow goes out.
TEST_F(SceneActions, ABlowOnAShieldedFellowPlayerIsNotSent) {
    AddPlayer(kOther, "Brannoc");
    const int other = AddActor(int(kOther));
    auto box = [](Actor& a, int left) {
        const std::int32_t r[4] = {left, 150, left + 40, 190};
        std::copy(r, r + 4, a.spriteRect);
    };
    box(My(), 20);
    box(Scene().actors[other], 200);
    Scene().actors[other].hitPoints = 30;
    wnd.clickMode = SceneClickMode::kAttack;
    // Two map flags bear on the rule: 4 permits the blow though neither side is a player-killer,
    // and 8 forbids it even when both are.
    struct Case {
        const char* what;
        int mapFlags;
        int pk;  // both sides' player-killer flag
        bool sent;
    } cases[] = {
        {"neither a player-killer", 0, 0, false},
        {"both player-killers", 0, 1, true},
        {"a map where anyone may fight", 4, 0, true},
        {"both player-killers where no one may", 8, 1, false},
    };
    for (const Case& c : cases) {
        sent.clear();
        // A blow that went out in the case before has closed the turn, so it is opened again for
        // each case.
        My().actionStatus = kActorAwaitingChoice;
        SmallTables().maps[TheWorldState().mapNumber].flags = c.mapFlags;
        // The flag is set on the hero for the local side and on the scene actor for the other
        // side.
        Me().playerKiller = c.pk;
        Scene().actors[other].playerKiller = c.pk;
        wnd.OnLButtonDown(0, platform::Point{215, 170});
        EXPECT_EQ(SentTypes(), c.sent ? "S" : "") << c.what;
        // The turn stays open exactly when nothing was sent, so a shielded target costs the player
        // nothing.
        EXPECT_EQ(My().actionStatus == kActorAwaitingChoice, !c.sent) << c.what;
    }
    SmallTables().maps[TheWorldState().mapNumber].flags = 0;
}

TEST_F(SceneActions, TheHostTakesItsTurnWithoutAPacket) {
    // Role and host serial are changed together, so that the scene agrees on who the host is. The
    // host's choice is recorded on its own actor and needs no packet.
    Scene().role = kSceneHostRole;
    Scene().hostSerial = kMe;
    EXPECT_EQ(Click(SceneClickMode::kAttack), ClickResult::kActed);
    EXPECT_EQ(My().actionStatus, kActorTurnTaken);
    EXPECT_EQ(SentTypes(), "");
}

TEST_F(SceneActions, GoldGoesToAnotherPlayerUnlessTheWorldForbidsIt) {
    AddPlayer(kOther, "Brannoc");
    const int other = AddActor(int(kOther));
    Scene().selectedTarget = other;
    Me().gold = 100;
    Me().goldGiven = 5;
    wnd.giveAmount = 30;
    TheWorldConfig().noGivingGP = 1;
    // The refusal changes neither purse nor tally and leaves the turn open, which is why the next
    // click works without resetting the status.
    EXPECT_EQ(Click(SceneClickMode::kGiveGold), ClickResult::kRefused);
    EXPECT_EQ(Me().gold, 100);
    EXPECT_EQ(Me().goldGiven, 5);
    TheWorldConfig().noGivingGP = 0;
    EXPECT_EQ(Click(SceneClickMode::kGiveGold), ClickResult::kActed);
    // The gift of 30 moves both numbers: gold goes from 100 to 70, and the running total of gold
    // given from 5 to 35.
    EXPECT_EQ(Me().gold, 70);
    EXPECT_EQ(Me().goldGiven, 35);
    EXPECT_EQ(My().action, -4);
    EXPECT_EQ(My().actionDetail, 30);
    EXPECT_EQ(SentTypes(), "I");
    // An accepted gift drops the window back to walking, so a further click does not give again.
    EXPECT_EQ(wnd.clickMode, SceneClickMode::kWalk);
}

TEST_F(SceneActions, AttacksTrainTheHandAndSpellsTheElementExceptOnProps) {
    ClassRecord* cls = const_cast<ClassRecord*>(ClassAt(ClassIndexOf(Me())));
    ASSERT_NE(cls, nullptr);
    const ClassRecord saved = *cls;
    // The class limits are raised far above the values used, so that they do not cut off the gains
    // being measured. The whole class record is saved first and put back at the end.
    cls->maxHandPP[1] = cls->maxHandPP[7] = cls->maxElementPP[2] = 5000000;
    // A staff (item 7) held in the native hand 1: the blow trains hand 1, not hand 7.
    constexpr int kStaff = 7;
    ItemRecord& staff = ItemTable()[kStaff];
    staff = ItemRecord{};
    staff.inUse = 1;
    staff.kind = 13;
    // This field counts from one while handPP is indexed from zero: 2 here means that handPP[1] is
    // trained.
    Me().firstHand = 2;
    AddItemCount(Me(), kStaff, 1);
    EquipItem(&Me(), EquipSlotOfKind(staff.kind), kStaff);
    // Checked before the blow, because without the staff in hand the test could not tell the
    // native hand from the weapon's own.
    ASSERT_EQ(GetCurrentWeapon(), kStaff);
    PlayerActivityFlag() = false;
    Me().actionCount = 0;
    Me().handPP[1] = 100;
    Me().handPP[7] = 100;
    EXPECT_EQ(Click(SceneClickMode::kAttack), ClickResult::kActed);
    EXPECT_TRUE(PlayerActivityFlag());
    EXPECT_EQ(Me().handPP[1], 120);
    EXPECT_EQ(Me().handPP[7], 100);
    EXPECT_EQ(Me().actionCount, 2);  // the enemy's points and the training
    EXPECT_EQ(My().actionsTaken, 0) << "the actor's own count rises when the action is shown";

    My().actionStatus = kActorAwaitingChoice;
    SpellTable()[kFireball].level = 3;
    SelectedSpellSlot() = kFireball;
    My().magicPoints = 50;
    Me().elementPP[2] = 1000000;  // high enough for level 3
    EXPECT_EQ(Click(SceneClickMode::kSpell), ClickResult::kActed);
    // The level 3 spell adds 3 * 10 + 20 = 50 points to element 2, the element of the fixture's
    // spell record.
    EXPECT_EQ(Me().elementPP[2], 1000000 + 3 * 10 + 20);

    // The prop has hit points and can be struck, so the click still counts as acted, but it trains
    // nothing: hand 1 stays at 120 and the count stays at the 2 of the blow plus the 2 of the
    // spell.
    const int rock = AddActor(kScriptActorSerial);
    Scene().actors[rock].hitPoints = 10;
    Scene().selectedTarget = rock;
    My().actionStatus = kActorAwaitingChoice;
    EXPECT_EQ(Click(SceneClickMode::kAttack), ClickResult::kActed);
    EXPECT_EQ(Me().handPP[1], 120);
    EXPECT_EQ(Me().actionCount, 4) << "the spell counts like the blow, the blow on the prop not at all";
    *cls = saved;
    staff = ItemRecord{};
}

TEST_F(SceneActions, TicketsWorkOnlyForTheLeaderAwayFromFightsAndWhereBound) {
    constexpr int kTicket = 41;
    ItemRecord& ticket = ItemTable()[kTicket];
    ticket = ItemRecord{};
    ticket.inUse = 1;
    ticket.kind = kItemKindTicket;
    ticket.price = 5;
    ticket.ticketOnlyInScene = 12;
    bool fleeBlocked = false;
    auto savedCheck = FleeBlockedCheck();
    // The replacement check reads a local variable by reference, so each case can switch it by
    // assignment. The saved function has to go back before the test ends, since the variable ends
    // with it.
    FleeBlockedCheck() = [&] { return fleeBlocked; };
    struct Case {
        const char* what;
        // A leader of 0 means no party, which lets the second and third cases fail on their own
        // condition alone.
        std::uint32_t leader;
        bool blocked;
        int scene;
        ClickResult result;
    } cases[] = {
        {"follower in a party", kOther, false, 12, ClickResult::kRefused},
        {"just fought", 0, true, 12, ClickResult::kRefused},
        {"another scene", 0, false, 13, ClickResult::kRefused},
        {"leader, calm, bound scene", kMe, false, 12, ClickResult::kActed},
    };
    for (const Case& c : cases) {
        Me().partyLeaderSerial = c.leader;
        fleeBlocked = c.blocked;
        Scene().scriptScene = c.scene;
        Scene().selectedTarget = mine;
        My().actionStatus = kActorAwaitingChoice;
        // Adding one minus the present count leaves exactly one ticket: a refused case kept its
        // ticket and adds 0, while a used one would add 1.
        AddItemCount(Me(), kTicket, 1 - GetItemCount(&Me(), kTicket));
        PickItem(kTicket);
        sent.clear();
        EXPECT_EQ(Click(SceneClickMode::kItem), c.result) << c.what;
        // The ticket is spent only when the click is accepted; a refusal must leave it with the
        // player.
        EXPECT_EQ(GetItemCount(&Me(), kTicket), c.result == ClickResult::kActed ? 0 : 1) << c.what;
        EXPECT_EQ(SentTypes(), c.result == ClickResult::kActed ? "I" : "") << c.what;
    }
    FleeBlockedCheck() = savedCheck;
    ticket = ItemRecord{};
    Me().partyLeaderSerial = 0;
}

TEST_F(SceneActions, APricedItemGivenAwayCountsAsGoldGiven) {
    constexpr int kHerb = 42;
    ItemRecord& herb = ItemTable()[kHerb];
    herb = ItemRecord{};
    herb.inUse = 1;
    herb.kind = 1;
    herb.price = 12;
    AddPlayer(kOther, "Brannoc");
    const int other = AddActor(int(kOther));
    Me().goldGiven = 0;
    // Both uses consume the herb, but only the first raises the tally by its price of 12. Counting
    // the second as well would give 24.
    for (const int target : {other, mine}) {
        AddItemCount(Me(), kHerb, 1 - GetItemCount(&Me(), kHerb));
        PickItem(kHerb);
        Scene().selectedTarget = target;
        My().actionStatus = kActorAwaitingChoice;
        EXPECT_EQ(Click(SceneClickMode::kItem), ClickResult::kActed);
        EXPECT_EQ(GetItemCount(&Me(), kHerb), 0);
    }
    EXPECT_EQ(Me().goldGiven, 12) << "only the herb given to another counts";
    herb = ItemRecord{};
}

TEST_F(SceneActions, APropShowingItsLastChangeTakesNoGoldYet) {
    const int chest = AddActor(kScriptActorSerial);
    Scene().selectedTarget = chest;
    // A nonzero tick marks the prop as still showing its change. Once it is 0 the same click
    // succeeds, since the refusal left the turn, the target and the amount as they were.
    Scene().actors[chest].lastChangeTick = 1234;
    Me().gold = 100;
    wnd.giveAmount = 10;
    EXPECT_EQ(Click(SceneClickMode::kGiveGold), ClickResult::kRefused);
    EXPECT_EQ(Me().gold, 100);
    Scene().actors[chest].lastChangeTick = 0;
    EXPECT_EQ(Click(SceneClickMode::kGiveGold), ClickResult::kActed);
    EXPECT_EQ(Me().gold, 90);
}

}  // namespace
}  // namespace scene_test
