// The world that ships in the game folder loads cleanly and fills every table.
#include "quest_fixture.h"
#include "test_support.h"
#include "world/game_tables.h"
#include "world/quest_reader.h"

namespace {

using EvergreenWorldTest = QuestTest;

TEST_F(EvergreenWorldTest, LoadsWithoutRejectedLinesAndUsesEverySection) {
    const std::string path = test_support::GameDir() + "/worlds/evergreen/quest.txt";
    // Asserted, because the table checks below mean nothing if no line was read.
    ASSERT_GT(LoadQuestFile(path), 0);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(Rejections().empty()) << Rejections().front();
    // The line counts show that a section was present; the samples below show that its lines also
    // reached their tables.
    for (const QuestSection& s : TheQuestFile().sections) EXPECT_GT(s.lineCount, 0) << s.name;

    // Each sample names an entry the shipped world defines, so editing that world can require new
    // numbers here.
    const WorldTables& t = SmallTables();
    EXPECT_STRNE(GetSpellName(1), "");
    EXPECT_STRNE(GetMonsterName(5), "");
    EXPECT_STRNE(GetItemName(13), "");
    EXPECT_EQ(TrophyTable()[6].inUse, 1);
    EXPECT_STRNE(ClassTable()[0].titles[0][0], "");
    EXPECT_EQ(ClassTable()[2].hiddenClass, 1);
    EXPECT_EQ(t.groups[2].count, 3);
    EXPECT_STRNE(GetTokenName(52), "");  // an in-line token of the scenes
    EXPECT_EQ(t.chapterCount, 3);
    EXPECT_EQ(t.terrains[2].tokenToCross, 21);
    EXPECT_EQ(t.maps[1].flags, 0x40000u);
    EXPECT_EQ(t.themes[2].inUse, 1);
    EXPECT_STREQ(t.extraElementNames[8], "Frost");
    EXPECT_EQ(t.hands[2].reach, 50);
    EXPECT_STREQ(GetEquipSlotName(1), "Jerkin");
    EXPECT_TRUE(Logged("World CRC: "));
}

}  // namespace
