// Known spells, element names, hot keys and the ability-point rules.
#include <gtest/gtest.h>

#include "items_fixture.h"
#include "play/items/ability_points.h"
#include "play/items/hot_keys.h"
#include "play/items/spell_book.h"
#include "world/fixed_text.h"

namespace items_test {
namespace {

class SpellsAndKeys : public ItemsTest {};

TEST_F(SpellsAndKeys, LearningAndCasting) {
    EXPECT_FALSE(HasSpell(0));
    LearnSpell(0);
    // Ids run from 0 to 767. Learning 768 is ignored and must not disturb the ids beside it.
    LearnSpell(767);
    LearnSpell(768);
    EXPECT_TRUE(HasSpell(0));
    EXPECT_TRUE(HasSpell(767));
    EXPECT_FALSE(HasSpell(768));
    Me().elementPP[3] = 5000;
    // The level comes first and the element second. 5000 points make skill 5, so level 5 passes
    // and level 6 does not.
    EXPECT_TRUE(CanCastSpell(5, 3));
    EXPECT_FALSE(CanCastSpell(6, 3));
    // 45000 points make skill 9, just enough for the level 9 asked for below.
    Me().elementPP[4] = 45000;
    EXPECT_TRUE(CanCastSpell(9, 12));  // outside 0..7: element 4
}

TEST_F(SpellsAndKeys, ElementNames) {
    // Names come from two tables: the small one for the elements proper and an extra one for
    // higher numbers such as 40. An empty name and a number outside both give "Chaos".
    CopyFixedText(SmallTables().elements[2].name, "Fire");
    CopyFixedText(SmallTables().extraElementNames[40], "Void");
    SmallTables().elements[3].name[0] = '\0';
    EXPECT_EQ(GetElementName(2), "Fire");
    EXPECT_EQ(GetElementName(40), "Void");
    EXPECT_EQ(GetElementName(3), "Chaos");
    EXPECT_EQ(GetElementName(-1), "Chaos");
    EXPECT_EQ(GetElementName(300), "Chaos");
}

TEST_F(SpellsAndKeys, RememberedSpellPerFilter) {
    RememberSpellOfFilter(3, 42);
    RememberSpellOfFilter(8, 7);
    // Slots run from 0 to 8, so this write is dropped and reading slot 9 gives -1.
    RememberSpellOfFilter(9, 1);
    EXPECT_EQ(RememberedSpellOfFilter(3), 42);
    EXPECT_EQ(RememberedSpellOfFilter(8), 7);
    EXPECT_EQ(RememberedSpellOfFilter(9), -1);
}

// Keys are 48 wide and 51 apart, in three groups starting at 3, 176 and 400; F8 lies at 176 + 3 x
// 51 = 329. The bottom stays at 51, and a key without a binding shows only its lowest 12 pixels,
// hence the top of 39.
TEST_F(SpellsAndKeys, KeyBarRectangles) {
    platform::Rect r;
    struct Case {
        int key, left, top;
    } cases[] = {{2, 3, 3}, {3, 54, 3}, {4, 105, 3}, {5, 176, 39}, {8, 329, 39}, {9, 400, 39}, {12, 553, 39}};
    for (const Case& c : cases) {
        ASSERT_TRUE(GetHotKeyRect(c.key, r)) << c.key;
        EXPECT_EQ(r.left, c.left) << c.key;
        EXPECT_EQ(r.top, c.top) << c.key;
        EXPECT_EQ(r.right - r.left, 48);
        EXPECT_EQ(r.bottom, 51);
    }
    EXPECT_FALSE(GetHotKeyRect(1, r));
    EXPECT_FALSE(GetHotKeyRect(13, r));
}

TEST_F(SpellsAndKeys, TooltipsAndBindings) {
    // The array counts from 0, so entry 6 belongs to F7. Bindings of this kind count only once the
    // vessa is online.
    Me().hotKeys[6] = {kHotKeyItem, kPotion};  // F7, but not online
    EXPECT_TRUE(IsHotKeyBound(2));
    EXPECT_FALSE(IsHotKeyBound(7));
    EXPECT_FALSE(IsHotKeyBound(1));
    EXPECT_EQ(GetHotKeyTooltip(2), "F2 - Bare Hands");
    // Slot 2 of the equipment holds the weapon that F2 names.
    Me().equipped[2] = kSword;
    EXPECT_EQ(GetWeaponItem(), kSword);
    EXPECT_EQ(GetHotKeyTooltip(2), "F2 - Sword");
    SelectedSpell() = -1;
    EXPECT_EQ(GetHotKeyTooltip(3), "F3 - Spell: none");
    EXPECT_EQ(GetHotKeyTooltip(4), "F4 - Item: none");
    EXPECT_EQ(GetHotKeyTooltip(7), "Press ctrl-F7 to bind this key to current spell or item.");
    EXPECT_EQ(HotKeyEntryText(7, kHotKeyItem, kPotion), "F7 Potion");
    // A weapon entry ignores its id and names whatever is equipped.
    EXPECT_EQ(HotKeyEntryText(5, kHotKeyWeapon, 0), "F5 Sword");
    // An unknown kind still gets a text, while kind 0 means no entry and gives an empty one.
    EXPECT_EQ(HotKeyEntryText(6, 9, 1), "F6 -unknown-");
    EXPECT_EQ(HotKeyEntryText(6, 0, 1), "");
    GoOnline(true);
    EXPECT_TRUE(IsHotKeyBound(7));
    EXPECT_EQ(GetHotKeyTooltip(7), "F7 - Item: Potion");
    platform::Rect r;
    ASSERT_TRUE(GetHotKeyRect(7, r));
    // Once bound, the key rises to full height, from 39 to 3.
    EXPECT_EQ(r.top, 3);
    Me().hotKeys[7] = {kHotKeyItem, 0};  // F8 without an id stays unbound
    EXPECT_FALSE(IsHotKeyBound(8));
    Me().hotKeys[8] = {kHotKeyItem, 5120};  // F9 naming no item
    // 768 is one past the last spell id, so F10 stays unbound.
    Me().hotKeys[9] = {kHotKeySpell, 768};
    EXPECT_FALSE(IsHotKeyBound(9));
    EXPECT_FALSE(IsHotKeyBound(10));
}

TEST_F(SpellsAndKeys, AbilityPointsStayUnderTheCaps) {
    ClassRecord& cls = ClassTable()[0];
    for (int i = 0; i < 5; ++i) {
        cls.maxAbility[i] = 300;  // never above 255
        Me().abilities[i] = 255;
    }
    Me().abilities[0] = 250;
    Me().abilities[3] = 248;
    EXPECT_EQ(GetAbilityCap(&Me(), 0), 255);
    EXPECT_EQ(GetAbilityCap(nullptr, 0), 255);
    AbilitySpending spend;
    ASSERT_TRUE(spend.Open(Me(), 30));
    // Of the 30 points offered only 12 can be placed: 5 up to the cap in ability 0 and 7 in
    // ability 3.
    EXPECT_EQ(spend.Left(), 12);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(spend.Add(0));
    EXPECT_FALSE(spend.Add(0));
    EXPECT_FALSE(spend.Add(1));
    EXPECT_TRUE(spend.Remove(0));
    // Only points added in this session can be taken back, and ability 1 received none.
    EXPECT_FALSE(spend.Remove(1));
    // Four points are placed and eight are left at this moment. Apply spreads the rest itself, one
    // to ability 0 and seven to ability 3.
    spend.Apply(Me());
    EXPECT_EQ(spend.Left(), 0);
    EXPECT_EQ(Me().abilities[0], 255);
    EXPECT_EQ(Me().abilities[3], 255);
    AbilitySpending none;
    // Every ability is at its cap by now, so there is nothing to open for.
    EXPECT_FALSE(none.Open(Me(), 5));
}

}  // namespace
}  // namespace items_test
