// The monster book: the monsters seen, the counts and the last-seen map.
#include <gtest/gtest.h>

#include "golden_image.h"
#include "items_fixture.h"
#include "play/items/monster_book_wnd.h"
#include "play/play_rules.h"
#include "play/play_windows.h"
#include "play/vessa_profile.h"
#include "world/fixed_text.h"
#include "world/world_state.h"

namespace items_test {
namespace {

class MonsterBook : public ItemsTest {
protected:
    MonsterBook() {
        CopyArt();
        for (int id : {3, 9}) {
            MonsterRecord& m = MonsterTable()[id];
            m.inUse = 1;
            CopyFixedText(m.name, id == 3 ? "Wolf" : "Bat");
            // Level and id are the same number, so the 9 read from the list below fits both.
            m.level = id;
            m.maxHP = 10 * id;
        }
        CopyFixedText(SmallTables().maps[12].mapName, "Low Marsh");
        book.CreateEx(0, "", platform::WS_POPUP | platform::WS_VISIBLE, platform::Rect{0, 0, 256, 400},
                      nullptr, kMonsterBookWindowId);
    }
    ~MonsterBook() override { book.DestroyWindow(); }
    CMonsterBookWnd book;
};

TEST_F(MonsterBook, ListsOnlyTheMonstersSeen) {
    EXPECT_EQ(book.FillList(), 0);
    // The book is read from the vessa's profile: the key is the monster's id and the value is the
    // map it was last seen on, here map 12.
    WriteVessaProfileString("monsters seen", "9", "12");
    ASSERT_EQ(book.FillList(), 1);
    EXPECT_EQ(book.List().GetItemText(0, 2), "9");
    book.Select(0);
    EXPECT_EQ(book.SelectedMonster(), 9);
    // No kills were written to the profile, and a missing count reads as 0.
    EXPECT_EQ(book.Kills(), 0);
    EXPECT_EQ(book.KilledYou(), 0);
    EXPECT_EQ(book.LastSeenMap(), 12);
    TheWorldState().mapNumber = 7;
    // Marking a monster writes the current map number to the profile, so the next FillList picks
    // up the wolf with map 7.
    MarkMonsterSeen(3);  // a monster met in a scene enters the book with the map it was met on
    EXPECT_EQ(book.FillList(), 2);
    EXPECT_EQ(ReadVessaProfileString("monsters seen", "3"), "7");
    // The world state outlives the test, so the map number is put back.
    TheWorldState().mapNumber = 0;
}

TEST(MonsterPortrait, FramesChangeEvery1024Ms) {
    const int frames[] = {1, 4, 1, 4, 1, 2, 1, 4, 1, 3, 1, 4, 1, 1, 1, 4};
    // Each step is sampled at its last millisecond: i = 5 gives 5 * 1024 + 1023 = 6143, still
    // frame 2. After 16 steps, at 16384 ms, the cycle starts over with frame 1.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(MonsterPortraitFrame(std::uint32_t(i) * 1024 + 1023), frames[i]);
    EXPECT_EQ(MonsterPortraitFrame(16 * 1024), 1);
}

TEST_F(MonsterBook, GoldenEmptyBookAndASelectedMonster) {
    // The first picture needs a profile with no monsters seen, so it is taken before the bat is
    // written.
    book.FillList();
    Pump();
    EXPECT_EQ(test_support::CompareWithGolden("data/items/monster_book_empty.png", book.GetWindowRect()), 0);
    WriteVessaProfileString("monsters seen", "9", "12");
    book.FillList();
    book.Select(0);
    Pump();
    EXPECT_EQ(test_support::CompareWithGolden("data/items/monster_book.png", book.GetWindowRect()), 0);
}

}  // namespace
}  // namespace items_test
