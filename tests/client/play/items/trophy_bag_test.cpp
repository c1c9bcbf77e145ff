// The trophy bag in the vessa's record and the trophies monsters drop.
#include "play/items/trophy_bag.h"

#include <gtest/gtest.h>

#include <cstring>

#include "items_fixture.h"
#include "world/fixed_text.h"

namespace items_test {
namespace {

class TrophyBag : public ItemsTest {
protected:
    // Sets only these fields, so flags, drop chance and ranges are up to the test. The gold value
    // is that of a full stack, not of one trophy.
    TrophyRecord& Trophy(int id, const char* name, int stack, int gold = 0) {
        TrophyRecord& t = TrophyTable()[id];
        t.inUse = 1;
        CopyFixedText(t.name, name);
        t.stackSize = stack;
        t.stackGold = gold;
        return t;
    }
    // Both values start at 0, so a cell whose content is refused reads as empty.
    int TrophyAt(int cell) {
        int t = 0, n = 0;
        GetTrophySlot(cell, t, n);
        return t;
    }
    int CountAt(int cell) {
        int t = 0, n = 0;
        GetTrophySlot(cell, t, n);
        return n;
    }
};

TEST_F(TrophyBag, SizesUpToOneHundredTwentyEightCells) {
    int c = 0, r = 0;
    EXPECT_EQ(GetTrophyBagSize(c, r), 0);
    EXPECT_EQ(SetTrophyBagSize(16, 8), 1);
    EXPECT_EQ(GetTrophyBagSize(c, r), 128);
    // 144 cells are over the limit of 128. The call reports 0 and the old size stays.
    EXPECT_EQ(SetTrophyBagSize(16, 9), 0);
    EXPECT_EQ(GetTrophyBagSize(c, r), 128);
    // Too many columns are cut to 16 rather than refused, which leaves 16 x 5 = 80 cells.
    EXPECT_EQ(SetTrophyBagSize(20, 5), 1);
    EXPECT_EQ(GetTrophyBagSize(c, r), 80);
    EXPECT_EQ(c, 16);
    EXPECT_EQ(r, 5);
    EXPECT_NE(Me().trophy952, (16 << 16) | 5);  // stored masked
}

TEST_F(TrophyBag, ShrinkingCompactsTheStacks) {
    Trophy(7, "Fang", 5);
    SetTrophyBagSize(4, 4);
    SetTrophySlot(0, 7, 1);
    SetTrophySlot(5, 7, 2);
    SetTrophySlot(15, 7, 3);
    // Cells 5 and 15 lie outside the new four-cell bag, so the stacks move up in their old order.
    // They are not merged, although 1, 2 and 3 could share fewer cells.
    SetTrophyBagSize(2, 2);
    EXPECT_EQ(CountAt(0), 1);
    EXPECT_EQ(CountAt(1), 2);
    EXPECT_EQ(CountAt(2), 3);
    EXPECT_EQ(CountTrophies(7), 6);
}

TEST_F(TrophyBag, NewTrophiesGoOntoAStackWithRoomFirst) {
    Trophy(7, "Fang", 5);
    SetTrophyBagSize(4, 1);
    SetTrophySlot(0, 7, 5);
    SetTrophySlot(3, 7, 2);
    // With true the search wants room and prefers a started stack, then an empty cell. With false
    // it returns the first cell holding the trophy, full or not.
    EXPECT_EQ(FindTrophySlot(7, true), 3);
    EXPECT_EQ(FindTrophySlot(7, false), 0);
    SetTrophySlot(3, 7, 5);
    EXPECT_EQ(FindTrophySlot(7, true), 1);
    // Both stacks are full, so the room is the two empty cells at 5 each.
    EXPECT_EQ(GetRoomFor(7), 10);
    // What fits is added and the eleventh is lost; the call does not fail as a whole.
    AddTrophies(7, 11);  // room for 10
    EXPECT_EQ(CountTrophies(7), 20);
    EXPECT_EQ(CountEmptyCells(), 0);
    AddTrophies(7, -6);
    EXPECT_EQ(CountTrophies(7), 14);
    EXPECT_FALSE(AddTrophy(8));  // not defined
}

TEST_F(TrophyBag, ValuesOfAStack) {
    Trophy(7, "Pelt", 10, 100);
    Trophy(8, "Curse", 10, -100);
    SetTrophyBagSize(2, 1);
    SetTrophySlot(0, 7, 3);
    SetTrophySlot(1, 8, 3);
    // 100 gold for a full stack of 10 makes 30 for 3. A negative value marks a stack that costs
    // gold.
    EXPECT_EQ(GetSlotValue(0), 30);
    EXPECT_EQ(GetSlotValue(1), -30);
    SetTrophySlot(0, 7, 50);  // beyond the stack size
    EXPECT_EQ(CountAt(0), 10);
}

// A chance of 100 takes luck out of the roll, so the results depend on the monster ranges alone.
// Both ends of a range belong to it, a single number matches itself, and any of the entries tried
// here may hold the match.
TEST_F(TrophyBag, MonsterRangesAndTheRoll) {
    TrophyRecord& t = Trophy(7, "Fang", 99);
    t.dropChance = 100;
    CopyFixedText(t.droppedBy[0], "5-9");
    TrophyRecord& never = Trophy(8, "Scale", 99);
    never.dropChance = 100;
    CopyFixedText(never.droppedBy[0], "9-5");
    TrophyRecord& exact = Trophy(9, "Horn", 99);
    exact.dropChance = 100;
    CopyFixedText(exact.droppedBy[3], "10");
    SetTrophyBagSize(4, 1);
    int ids[20];
    ASSERT_EQ(PickTrophyDrops(7, ids, 20), 1);
    EXPECT_EQ(ids[0], 7);
    ASSERT_EQ(PickTrophyDrops(10, ids, 20), 1);
    EXPECT_EQ(ids[0], 9);
    EXPECT_EQ(PickTrophyDrops(9, ids, 20), 1);  // 9-5 never matches
    // Awarding also puts the trophy into the bag, unlike picking, which only fills the array.
    EXPECT_EQ(AwardTrophyDrops(6), 1);
    EXPECT_EQ(CountTrophies(7), 1);
    // Mission-only trophies are left out of ordinary drops even when the monster matches.
    t.flags = kTrophyMissionOnly;
    EXPECT_EQ(PickTrophyDrops(7, ids, 20), 0);
    SetTrophyBagSize(0, 0);
    t.flags = 0;
    EXPECT_EQ(PickTrophyDrops(7, ids, 20), 0);  // no bag, no drops
}

TEST_F(TrophyBag, CellsFromAForeignRecordAreChecked) {
    SetTrophyBagSize(2, 2);
    Me().trophySlots[0] = std::int32_t(EncodeTrophyCell(4095, 3));
    // The cell is put together by hand: the id in the high word, the count above the low byte,
    // then masked. 4095 is still accepted as an id, while 5000 makes the whole cell read as empty.
    Me().trophySlots[1] = std::int32_t((std::uint32_t(5000) << 16 | 3u << 8) ^ kTrophyBagMask);
    EXPECT_EQ(TrophyAt(0), 4095);
    EXPECT_EQ(CountAt(0), 3);
    EXPECT_EQ(TrophyAt(1), 0);
    EXPECT_TRUE(IsCellEmpty(1));
    // A stored width of 17 is not cut to 16 as the setter would do; the bag counts as having no
    // cells.
    Me().trophy952 = std::int32_t(((17u << 16) | 2u) ^ kTrophyBagMask);
    int c = 0, r = 0;
    EXPECT_EQ(GetTrophyBagSize(c, r), 0);
}

}  // namespace
}  // namespace items_test
