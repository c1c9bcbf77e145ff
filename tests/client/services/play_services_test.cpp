/*
 * Checks small helpers of play: titles, give mode, skill points, dotted strings and bit arrays.
 * The two title tests need game tables or a local hero, so each binds a fresh arena and puts the
 * previous one back before its own is freed.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "hero/hero.h"
#include "hero/hero_table.h"
#include "play/map/token_bits.h"
#include "play/play_rules.h"
#include "play/play_windows.h"
#include "play/scene_block.h"
#include "play/scene/scene_session.h"
#include "play/script/scene_script.h"
#include "play/script/text_helpers.h"
#include "platform/clock.h"
#include "session/session_leave.h"
#include "session/session_start.h"
#include "test_support.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"

namespace {

TEST(ClassTitles, NameTheClassSkinOfTheVariantElseTheAdventurer) {
    std::unique_ptr<GameArena> arena = AllocateGameArena();
    ASSERT_NE(arena, nullptr);
    GameArena* before = BoundArena();
    BindGameArena(arena.get());
    CopyFixedText(ClassTable()[2].defaultSkins[0], "ranger");
    CopyFixedText(ClassTable()[2].defaultSkins[1], "rangerF");
    struct Case {
        int skinKey, classIndex;
        const char* title;
    };
    // Key 9 reads the first skin, while key 2, not filled in here, gives the adventurer. So do a
    // class without skins and an index outside 0 to kClassCount - 1.
    for (const Case& c : {Case{0, 2, "ranger"}, Case{1, 2, "rangerF"}, Case{9, 2, "ranger"}, Case{2, 2, "adventurer"},
                          Case{0, 3, "adventurer"}, Case{0, -1, "adventurer"}, Case{0, kClassCount, "adventurer"}})
        EXPECT_EQ(GetClassTitle(c.skinKey, c.classIndex), c.title) << c.skinKey << " " << c.classIndex;
    BindGameArena(before);
}

TEST(SceneTitles, CarryTheVessaItsIdAndTheSessionTimeOnlyWhileItIsPresent) {
    std::unique_ptr<GameArena> arena = AllocateGameArena();
    ASSERT_NE(arena, nullptr);
    GameArena* before = BoundArena();
    BindGameArena(arena.get());
    std::string title = "Moss Hollow";
    AppendTitleVessaInfo(title);
    EXPECT_EQ(title, "Moss Hollow") << "no vessa in the world";
    Hero& me = *LocalHero();
    me.state = kHeroPresent;
    me.serial = 0x00A1B2C3;
    CopyFixedText(me.name, "Ysolde");
    // Going back 3600 + 120 + 3 seconds in milliseconds gives the 1:02:03 expected in the title.
    TheSessionLink().openedTick = platform::clock::TickCount() - 3723000;  // 1 h 2 min 3 s ago
    TheSceneSession().startTick = platform::clock::TickCount();            // a scene just begun
    AppendTitleVessaInfo(title);
    EXPECT_EQ(title, "Moss Hollow - as Ysolde, " + FormatVessaId(0x00A1B2C3) + " - 1:02:03 - A97");
    // Both ticks are set back by hand so that no open session or running scene is left for later
    // tests.
    TheSceneSession().startTick = 0;
    TheSessionLink().openedTick = 0;
    BindGameArena(before);
}

TEST(SceneWindow, GiveModeTakesTheAmountAndZeroEndsIt) {
    CSceneWnd scene;
    scene.SetGiveMode(3);
    EXPECT_EQ(scene.clickMode, SceneClickMode::kGive);
    EXPECT_EQ(scene.giveAmount, 3);
    scene.SetGiveMode(0);
    EXPECT_EQ(scene.clickMode, SceneClickMode::kNone);
}

TEST(SkillPoints, FollowTheTrainingCurve) {
    EXPECT_EQ(PointsForSkillLevel(0, 100), 0);
    EXPECT_EQ(PointsForSkillLevel(50, 100), 5000);
    // From level 100 up the answer is 0, the same as for level 0, so a result of 0 does not tell
    // the two ends apart.
    EXPECT_EQ(PointsForSkillLevel(100, 100), 0);
    EXPECT_EQ(PointsForSkillLevel(120, 100), 0);
    EXPECT_EQ(SkillLevelFromPoints(5000, 100), 50);
    EXPECT_EQ(SkillLevelFromPoints(0, 100), 0);
    // A negative total stops at level 0 instead of giving a negative level.
    EXPECT_EQ(SkillLevelFromPoints(-100000, 100), 0);
}

TEST(ParseDottedStrings, SplitsAndCuts) {
    char parts[3][kDottedStringBytes];
    // Only three parts fit, so the "d" is dropped. The empty piece between the two dots counts as
    // a part.
    EXPECT_EQ(ParseDottedStrings("a.bc..d", parts, 3), 3);
    EXPECT_STREQ(parts[0], "a");
    EXPECT_STREQ(parts[1], "bc");
    EXPECT_STREQ(parts[2], "");
    const std::string longPart(150, 'x');
    EXPECT_EQ(ParseDottedStrings(longPart.c_str(), parts, 3), 1);
    EXPECT_EQ(std::string(parts[0]).size(), kDottedStringKept);
    // This entry held "bc" after the first call, so parts that go unused are cleared.
    EXPECT_STREQ(parts[1], "");
}

}  // namespace

namespace {

TEST(BitArrayOp, SetsClearsAndReadsInsideTheArray) {
    std::uint8_t bits[2] = {};
    // Bit 9 lies in byte 9 / 8 = 1 at position 9 % 8 = 1, hence the mask 0x02. The return value is
    // the bit's state after the operation.
    EXPECT_EQ(BitArrayOp(bits, 9, 16, kBitSet), 1);
    EXPECT_EQ(bits[1], 0x02);
    EXPECT_EQ(BitArrayOp(bits, 9, 16, kBitGet), 1);
    EXPECT_EQ(BitArrayOp(bits, 9, 16, kBitClear), 0);
    EXPECT_EQ(bits[1], 0);
    // With 16 bits the valid indexes are 0 to 15. One past the end and -1 both return 0 and leave
    // the bytes alone.
    EXPECT_EQ(BitArrayOp(bits, 16, 16, kBitSet), 0);
    EXPECT_EQ(BitArrayOp(bits, -1, 16, kBitSet), 0);
    EXPECT_EQ(bits[0] | bits[1], 0);
}

}  // namespace
