// Holdings and the equipment rules of the local vessa.
#include <gtest/gtest.h>

#include "hero/hero_table.h"
#include "hero/vessa_state.h"
#include "items_fixture.h"
#include "play/items/possessions.h"
#include "play/items/shop_rules.h"
#include "world/game_text.h"

namespace items_test {
namespace {

class Holdings : public ItemsTest {};

// SetItemCount returns the count it stored, after clamping: 250 potions become 100. The crown is
// held as a single owned bit, so 7 becomes 1. A negative count or an id past the table gives 0 and
// stores nothing, while AddItemCount does go down, 100 - 150 stopping at 0.
TEST_F(Holdings, CountsAndOwnershipBitsStayInTheirRanges) {
    EXPECT_EQ(SetItemCount(&Me(), kPotion, 250), 100);
    EXPECT_EQ(GetItemCount(&Me(), kPotion), 100);
    EXPECT_EQ(SetItemCount(&Me(), kCrown, 7), 1);
    EXPECT_EQ(GetItemCount(&Me(), kCrown), 1);
    EXPECT_EQ(SetItemCount(&Me(), kPotion, -1), 0);
    EXPECT_EQ(GetItemCount(&Me(), kPotion), 100);  // n < 0 changes nothing
    EXPECT_EQ(SetItemCount(&Me(), 5120, 1), 0);
    EXPECT_EQ(GetItemCount(nullptr, kPotion), 0);
    EXPECT_EQ(AddItemCount(Me(), kPotion, -150), 0);
}

TEST_F(Holdings, CarryLimitFollowsTheLevelWhileIncarnated) {
    EXPECT_EQ(GetMaxCarry(kCrown), 1);
    EXPECT_EQ(GetMaxCarry(kPotion), 100);
    SetIncarnated(true);
    EXPECT_EQ(GetMaxCarry(kPotion), 5);  // level 4
    // The lower of the two limits wins: the item's own 3 beats the 5 that level 4 allows, and
    // adding 10 stops at 3.
    Item(kPotion).maxCarry = 3;
    EXPECT_EQ(GetMaxCarry(kPotion), 3);
    EXPECT_EQ(AddItemCount(Me(), kPotion, 10), 3);
}

TEST_F(Holdings, ASwordInOneHandReplacesAnAxeInAnother) {
    // handPP counts hands from 0, so index 1 is hand 2, the axe's. The local vessa's firstHand is
    // 1, the sword's, which needs no points.
    Me().handPP[1] = 5000;  // the axe's hand is not the native one
    SetItemCount(&Me(), kSword, 1);
    SetItemCount(&Me(), kAxe, 1);
    EquipItem(&Me(), 3, kAxe);
    EXPECT_EQ(Me().equipped[3], kAxe);
    EquipItem(&Me(), 2, kSword);
    EXPECT_EQ(Me().equipped[2], kSword);
    EXPECT_EQ(Me().equipped[3], 0);
    EXPECT_EQ(GetWeaponSlot(), 2);
    EXPECT_EQ(GetCurrentWeapon(), kSword);
    // The total is the sword's 10 alone, not 18, because the axe left slot 3 when the sword went
    // into slot 2.
    EXPECT_EQ(Me().attackTotal, 10);
}

TEST_F(Holdings, AForeignHandNeedsFiveThousandPoints) {
    std::string why;
    Me().handPP[1] = 4999;
    // The hand rule holds even with the last argument false; that argument switches the level
    // rule, as the next test shows. EquipItem applies the hand rule too and leaves the slot empty.
    EXPECT_FALSE(CanEquipItem(&Me(), kAxe, &why, false));
    EXPECT_EQ(why, GameText(63));
    EquipItem(&Me(), 3, kAxe);
    EXPECT_EQ(Me().equipped[3], 0);
    Me().handPP[1] = 5000;
    EXPECT_TRUE(CanEquipItem(&Me(), kAxe, &why, true));
    // A successful check also clears the reason left by the refusal before it.
    EXPECT_TRUE(why.empty());
    EXPECT_TRUE(CanEquipItem(&Me(), kSword, nullptr, true));  // native hand, no training
}

TEST_F(Holdings, LevelAndTokenRulesOnlyWithRules) {
    std::string why;
    // The helmet asks for level 3, so level 2 fails with rules and passes without them.
    Me().level = 2;
    EXPECT_FALSE(CanEquipItem(&Me(), kHelmet, &why, true));
    EXPECT_EQ(why, GameText(62));
    EXPECT_TRUE(CanEquipItem(&Me(), kHelmet, &why, false));
    // The token rule reads the session, so the fixture goes online before the ring is given a
    // required token.
    GoOnline(true);
    Item(kRing).tokenRequired = 77;
    EXPECT_FALSE(CanEquipItem(&Me(), kRing, &why, true));
    EXPECT_EQ(why, "This is not for you.");
}

TEST_F(Holdings, TotalsAreClampedButTheSumsAreNot) {
    Item(kSword).attack = 20000;
    Item(kCrown).attack = 20000;
    Item(kCrown).defense = -50;
    // Slots are written directly here, past EquipItem, so the totals have to be recalculated by
    // hand.
    Me().equipped[2] = kSword;
    Me().equipped[0] = kCrown;
    RecalcEquipTotals(Me());
    // The attacks add up to 40000 and are cut to 32767, and a defence of -50 is raised to 0.
    // SumEquippedPoints gives the raw sums.
    EXPECT_EQ(Me().attackTotal, 32767);
    EXPECT_EQ(Me().defenceTotal, 0);
    int attack = 0, defence = 0;
    SumEquippedPoints(Me(), attack, defence);
    EXPECT_EQ(attack, 40000);
    EXPECT_EQ(defence, -50);
}

TEST_F(Holdings, ItemsThatStopQualifyingLeaveTheirSlots) {
    Me().equipped[0] = kHelmet;
    RecalcEquipTotals(Me());
    EXPECT_EQ(Me().defenceTotal, 5);
    Me().level = 1;
    // Recalculating also empties slots: at level 1 the helmet no longer qualifies, so its 5 points
    // go with it.
    RecalcEquipTotals(Me());
    EXPECT_EQ(Me().equipped[0], 0);
    EXPECT_EQ(Me().defenceTotal, 0);
    Me().equipped[0] = kCrown;
    Me().equipped[12] = kRing;
    EXPECT_EQ(UnequipInvalidItems(Me(), true), 2);
}

TEST_F(Holdings, TheLastCopyOfAWornItemLeavesOnlyTheLocalVessasSlot) {
    SetItemCount(&Me(), kRing, 1);
    EquipItem(&Me(), 12, kRing);
    SetItemCount(&Me(), kRing, 0);
    EXPECT_EQ(Me().equipped[12], 0);
    // Another hero with its own serial keeps the ring in its slot at a count of 0. Clearing the
    // slot is done for the local vessa alone.
    Hero& other = HeroTable()[1];
    other.serial = kMe + 1;
    other.level = 4;
    other.equipped[12] = kRing;
    other.itemCounts[kRing] = 1;
    SetItemCount(&other, kRing, 0);
    EXPECT_EQ(other.equipped[12], kRing);
}

TEST_F(Holdings, ComparisonWithTheWornItem) {
    EXPECT_EQ(CompareWithEquipped(&Me(), kSword, true), 10);  // empty hands
    Me().handPP[1] = 5000;
    Me().equipped[3] = kAxe;
    // The result is the gain over what is worn: 10 - 8 = 2, although the axe sits in a different
    // hand slot.
    EXPECT_EQ(CompareWithEquipped(&Me(), kSword, true), 2);
    EXPECT_EQ(CompareWithEquipped(&Me(), kPotion, true), 0);  // no slot
    Me().level = 1;
    // With rules, an item the level forbids compares as 0; without them the helmet shows its full
    // 5 over an empty slot.
    EXPECT_EQ(CompareWithEquipped(&Me(), kHelmet, true), 0);
    EXPECT_EQ(CompareWithEquipped(&Me(), kHelmet, false), 5);
}

TEST_F(Holdings, ListStatesOfTheEquipmentRows) {
    SetItemCount(&Me(), kRing, 1);
    SetItemCount(&Me(), kCheap, 1);
    Me().equipped[12] = kCheap;
    Me().level = 1;
    struct Case {
        int item, icon;
    } cases[] = {
        {kCheap, 2},   // worn
        {kRing, 3},    // better than the worn one
        {kHelmet, 5},  // level too low, but an upgrade
        {kPotion, 1},  // no slot
    };
    // Ownership plays no part in these icons: the helmet and the potion are not held, yet they get
    // theirs.
    for (const Case& c : cases) EXPECT_EQ(ItemStateIcon(c.item), c.icon) << c.item;
    Me().firstHand = 3;  // the sword's hand is now foreign and untrained
    EXPECT_EQ(ItemStateIcon(kSword), 4);
}

TEST_F(Holdings, SellingAWornRingStopsAtTheLastCopy) {
    SetItemCount(&Me(), kRing, 2);
    EquipItem(&Me(), 12, kRing);
    const int gold = Me().gold;
    EXPECT_EQ(SellOwnedItem(nullptr, kRing, true, 20), 1);
    EXPECT_EQ(GetItemCount(&Me(), kRing), 1);
    // The answer is queued after the first sale, which opens no box. The second would sell the
    // worn copy, so it is refused with a message and the gold stays at one sale's 20.
    Answer(1);
    EXPECT_EQ(SellOwnedItem(nullptr, kRing, true, 20), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Un-Equip it First!");
    EXPECT_EQ(Me().gold, gold + 20);
    EXPECT_EQ(Me().equipped[12], kRing);
}

TEST_F(Holdings, SellingAllPaysHalfPriceForEachAndNothingForPriceOne) {
    SetItemCount(&Me(), kRing, 5);
    const int gold = Me().gold;
    int sold = 0;
    while (SellOwnedItem(nullptr, kRing, false, Item(kRing).price / 2)) ++sold;
    EXPECT_EQ(sold, 5);
    EXPECT_EQ(GetItemCount(&Me(), kRing), 0);
    EXPECT_EQ(Me().gold, gold + 5 * 20);
    SetItemCount(&Me(), kCheap, 1);
    // 1 / 2 is 0 in whole numbers, and a sale for 0 is refused, so the tin ring stays.
    EXPECT_EQ(SellOwnedItem(nullptr, kCheap, false, Item(kCheap).price / 2), 0);
    EXPECT_EQ(GetItemCount(&Me(), kCheap), 1);
}

}  // namespace
}  // namespace items_test
