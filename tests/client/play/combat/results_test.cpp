/*
 * Checks what one action result does to its target: ApplyActionResult turns a plain number, or a
 * kResult code with an extra number, into changed hit points, conditions, gifts, used items or
 * travel. The fixture puts actors into scene slots and hands back the result kind and the text
 * shown. An actor whose serial is kMe stands for the local hero, so gifts and items reach the Hero
 * record too. The isHost argument decides who changes hit points on a blow: a guest leaves them
 * alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat_fixture.h"
#include "core/game_messages.h"
#include "hero/hero_table.h"
#include "play/combat/combat.h"
#include "play/map/map_links.h"
#include "play/scene/scene_session.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/options.h"

namespace combat_test {
namespace {

class Results : public CombatTest {
protected:
    // Overwrites the slot with a blank Actor, so conditions and lastChange from an earlier step do
    // not carry over. The reference points into the scene and therefore shows what later calls
    // change.
    Actor& Place(int slot, std::int32_t serial, const char* name) {
        Actor& a = Scene().actors[slot];
        a = Actor{};
        a.state = 1;
        a.serial = serial;
        a.hitPoints = 50;
        a.maxHitPoints = 100;
        CopyFixedText(a.name, name);
        return a;
    }
    // The text is cleared first, so a check cannot pass on what an earlier call left. The extra
    // number is the gold amount or the item id, depending on value, and -1 when there is none.
    int Apply(int isHost, Actor& target, int value, int extra = -1) {
        int kind = 0;
        text.clear();
        ApplyActionResult(isHost, target, value, extra, &kind, text);
        return kind;
    }
    std::string text;
};

TEST_F(Results, HostChangesHitPointsAndLogs) {
    StoreOption(kOptionBattleLogFile, 1);
    Actor& wolf = Place(1, kMonsterSerial, "Wolf");
    wolf.conditions[7] = 10;  // asleep: damage wakes it
    EXPECT_EQ(Apply(1, wolf, -30), 2);
    EXPECT_EQ(wolf.hitPoints, 20);
    EXPECT_EQ(text, "30");
    EXPECT_EQ(wolf.conditions[7], 0);
    EXPECT_EQ(wolf.lastChange, -30);
    // The log counts what was really lost, 20 of the 500, because hit points stop at 0.
    EXPECT_EQ(Apply(1, wolf, -500), 2);
    EXPECT_EQ(wolf.hitPoints, 0);
    Apply(1, wolf, 40);
    EXPECT_EQ(wolf.hitPoints, 0) << "the dead take only exactly 1";
    Apply(1, wolf, 1);
    EXPECT_EQ(wolf.hitPoints, 1);
    // A guest's call still reports kind 2 but writes no log line, which is why six calls give five
    // lines below.
    EXPECT_EQ(Apply(0, wolf, -5), 2);
    EXPECT_EQ(wolf.hitPoints, 1) << "a guest takes the host's numbers";
    EXPECT_EQ(Apply(1, wolf, kResultMiss), 1);
    EXPECT_EQ(text, "MISS!");
    EXPECT_EQ(
        BattleLogText(),
        "   Wolf loses 30 hit points\r\n   Wolf loses 20 hit points\r\n   Wolf's hit points are unchanged\r\n"
        "   Wolf gains 1 hit points\r\n   The attack misses Wolf\r\n");
}

TEST_F(Results, ADeathIsStarredInTheBattleLog) {
    StoreOption(kOptionBattleLogFile, 1);
    Actor& wolf = Place(1, kMonsterSerial, "Wolf");
    KillActor(wolf);
    EXPECT_EQ(BattleLogText(), "   *** Wolf has been killed.\r\n");
}

TEST_F(Results, GiftsReachTheLocalVessaUnlessItsClassRefuses) {
    Hero& hero = Me();
    hero.gold = 0;
    hero.level = 5;
    hero.goldGiven = 1000;
    Actor& me = Place(0, std::int32_t(kMe), "Ysolde");
    Apply(1, me, kResultGoldGiven, 250);
    EXPECT_EQ(hero.gold, 250);
    EXPECT_EQ(hero.goldGiven, 750) << "what comes back is off the count given away";
    EXPECT_EQ(text, "250 GP");
    ItemTable()[8].inUse = 1;
    ItemTable()[8].price = 5;
    // The local hero's gifts are booked with isHost 0 as well as 1; here 750 - 5 = 745.
    Apply(0, me, kResultItemGiven, 8);
    EXPECT_EQ(hero.itemCounts[8], 1);
    EXPECT_EQ(hero.goldGiven, 745) << "an item counts at its price";
    EXPECT_EQ(text, "Got Item");
    ClassTable()[0].noGifts = 1;
    Apply(0, me, kResultGoldGiven, 250);
    EXPECT_EQ(hero.gold, 250);
    EXPECT_EQ(text, "Refused GP");
    Apply(0, me, kResultItemGiven, 8);
    EXPECT_EQ(text, "Refused Item");
    EXPECT_EQ(hero.itemCounts[8], 1);
    EXPECT_EQ(hero.goldGiven, 745) << "a refused gift changes nothing";
}

// A potion drunk in a fight heals the vessa and the actor it fights as, so that the next blow
// counts from the healed hit points.
TEST_F(Results, APotionDrunkInAFightHealsTheVessaAndItsActor) {
    Hero& hero = Me();
    hero.hitPoints = 16;
    hero.maxHitPoints = 30;
    Actor& me = Place(0, std::int32_t(kMe), "Ysolde");
    me.hitPoints = 16;
    me.maxHitPoints = 30;
    ItemRecord& draught = ItemTable()[1];
    draught.inUse = 1;
    draught.kind = 0;
    draught.price = 15;
    draught.hpRestored = 25;
    // 16 + 25 would be 41; the maximum of 30 cuts it, and the text shows the 14 really gained. The
    // actor is healed although isHost is 0, unlike a blow taken as a guest.
    Apply(0, me, kResultItemUsedOnSelf, 1);
    EXPECT_EQ(hero.hitPoints, 30);
    EXPECT_EQ(me.hitPoints, 30);
    EXPECT_EQ(text, "14");
}

// A ticket used on the own vessa travels as the ticket says: into its scene with the player as
// host, or out of the scene to its link (dropped into the link when the ticket says so).
TEST_F(Results, ATicketUsedOnTheOwnVessaTravels) {
    struct Sent {
        std::uint32_t message;
        std::uintptr_t w;
        std::intptr_t l;
        bool operator==(const Sent&) const = default;
    };
    std::vector<Sent> sent;
    // The tap holds the local vector by reference, so it is removed before the test ends.
    MapFrameMessageTap() = [&](std::uint32_t m, std::uintptr_t w, std::intptr_t l) {
        sent.push_back({m, w, l});
    };
    ItemRecord& toLink = ItemTable()[13];
    toLink.inUse = 1;
    toLink.kind = kItemKindTicket;
    toLink.ticketType = 0;
    toLink.ticketScene = 1;  // the map
    toLink.ticketLink = 2;
    ItemRecord& toScene = ItemTable()[14];
    // Copied for inUse and kind. The link 2 that comes along plays no part in a ticket of type 1.
    toScene = toLink;
    toScene.ticketType = 1;
    toScene.ticketScene = 5;
    Actor& me = Place(0, std::int32_t(kMe), "Ysolde");
    Apply(0, me, kResultItemUsedOnSelf, 13);
    EXPECT_EQ(text, "Travel");
    // The order counts: the scene is left first, then the map goes to the link, with link 2 in w
    // and map 1 in l. A drop-in ticket sends the same two messages but combines the mark with the
    // link number in w.
    EXPECT_EQ(sent, (std::vector<Sent>{{kMsgLeaveScene, 0, 0}, {kMsgGoToLink, 2, 1}}));
    sent.clear();
    toLink.ticketDropIn = 1;
    Apply(0, me, kResultItemUsedOnSelf, 13);
    EXPECT_EQ(sent, (std::vector<Sent>{{kMsgLeaveScene, 0, 0}, {kMsgGoToLink, kDropInLinkMark | 2, 1}}));
    toLink.ticketDropIn = 0;
    sent.clear();
    Apply(0, me, kResultItemUsedOnSelf, 14);
    EXPECT_EQ(sent, (std::vector<Sent>{{kMsgEnterScene, kMe, 5}}));

    sent.clear();
    // Under attack the ticket is refused and sends no message, yet the kind is still 2.
    TheSceneSession().pkKind = kPkAttacked;
    EXPECT_EQ(Apply(0, me, kResultItemUsedOnSelf, 13), 2);
    EXPECT_EQ(text, "Travel Failed");
    TheSceneSession().pkKind = kPkNone;
    // The guest has both a hero record and an actor under serial 0x777, so "Nothing Happens" is
    // not the answer for an unknown player.
    Hero& other = HeroTable()[3];
    other.state = kHeroPresent;
    other.serial = 0x777;
    Actor& guest = Place(1, 0x777, "Tamsin");
    EXPECT_EQ(Apply(1, guest, kResultItemUsedOnSelf, 13), 2) << "the host applies a guest's ticket";
    EXPECT_EQ(text, "Nothing Happens");
    EXPECT_TRUE(sent.empty()) << "nobody travels";
    MapFrameMessageTap() = nullptr;
}

// An antidote cures the condition its amount names, whatever hit points it says it restores.
TEST_F(Results, AnAntidoteCuresTheConditionItsAmountNames) {
    Actor& me = Place(0, std::int32_t(kMe), "Ysolde");
    // The condition constants are negative, so they are negated to index the array and to be
    // stored as the salve's amount.
    me.conditions[-kCondPoison] = 1;  // held until cured
    me.conditions[-kCondConfuse] = 15;
    ItemRecord& salve = ItemTable()[17];
    salve.inUse = 1;
    salve.kind = 1;
    salve.price = 20;
    salve.abilityPoints = -kCondPoison;
    Apply(0, me, kResultItemUsedOnSelf, 17);
    EXPECT_EQ(text, "Antidote!");
    EXPECT_EQ(HasCondition(me, kCondPoison), 0);
    EXPECT_EQ(HasCondition(me, kCondConfuse), 15) << "only the named condition is cured";
}

TEST_F(Results, ConditionsTakeHold) {
    Actor& caster = Place(0, std::int32_t(kMe), "Ysolde");
    Actor& wolf = Place(1, kMonsterSerial, "Wolf");
    SpellTable()[9].inUse = 1;
    SpellTable()[9].damage = -2;
    TheShownAction() = ShownAction{9, 9, 0, 1};
    int kind = 0;
    std::string label = "Poisoned!";
    ApplyActionResult(1, wolf, kResultInfected, 9, &kind, label);
    EXPECT_EQ(kind, 2);
    EXPECT_GT(HasCondition(wolf, kCondPoison), 0);
    // A damage of -2 inflicts the condition, and -102, which is 100 lower, lifts the same one. The
    // cure runs with isHost 0, so a guest clears the condition as well.
    SpellTable()[9].damage = -102;
    label = "Cured!";
    ApplyActionResult(0, wolf, kResultCured, 9, &kind, label);
    EXPECT_EQ(HasCondition(wolf, kCondPoison), 0);
    (void)caster;
}

}  // namespace
}  // namespace combat_test
