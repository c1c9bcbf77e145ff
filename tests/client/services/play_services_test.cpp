#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "hero/hero.h"
#include "play/map/token_bits.h"
#include "play/play_rules.h"
#include "play/play_windows.h"
#include "play/scene_block.h"
#include "test_support.h"

namespace {

TEST(PlayWithoutAScene, ActorsTitlesAndTheBagKeepToTheirDefaults) {
    SceneBlock* scene = new SceneBlock{};
    Actor& actor = scene->actors[0];
    EXPECT_LT(AddActor(-1), 0);
    ClearActor(actor);
    ResetActorActionStates();
    EXPECT_EQ(GetPanoramaSpan(), 360);
    EXPECT_EQ(GetElementName(3), "Chaos");
    EXPECT_EQ(GetClassTitle(9, 0), "adventurer");
    int columns = 1, rows = 1;
    EXPECT_EQ(GetTrophyBagSize(columns, rows), 0);
    EXPECT_EQ(columns * rows, 0);
    std::string title = "Morvane";
    AppendTitleVessaInfo(title);
    EXPECT_EQ(title, "Morvane");
    delete scene;
}

TEST(PlayWindows, SelectNothingAndKeepGiveMode) {
    CWndItems items;
    CWndMagic magic;
    EXPECT_EQ(items.SelectItem(4), kNoSelection);
    EXPECT_EQ(magic.SelectSpell(4), kNoSelection);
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
    EXPECT_EQ(PointsForSkillLevel(100, 100), 0);
    EXPECT_EQ(PointsForSkillLevel(120, 100), 0);
    EXPECT_EQ(SkillLevelFromPoints(5000, 100), 50);
    EXPECT_EQ(SkillLevelFromPoints(0, 100), 0);
    EXPECT_EQ(SkillLevelFromPoints(-100000, 100), 0);
}

TEST(ParseDottedStrings, SplitsAndCuts) {
    char parts[3][kDottedStringBytes];
    EXPECT_EQ(ParseDottedStrings("a.bc..d", parts, 3), 3);
    EXPECT_STREQ(parts[0], "a");
    EXPECT_STREQ(parts[1], "bc");
    EXPECT_STREQ(parts[2], "");
    const std::string longPart(150, 'x');
    EXPECT_EQ(ParseDottedStrings(longPart.c_str(), parts, 3), 1);
    EXPECT_EQ(std::string(parts[0]).size(), kDottedStringKept);
    EXPECT_STREQ(parts[1], "");
}

}  // namespace

namespace {

TEST(BitArrayOp, SetsClearsAndReadsInsideTheArray) {
    std::uint8_t bits[2] = {};
    EXPECT_EQ(BitArrayOp(bits, 9, 16, kBitSet), 1);
    EXPECT_EQ(bits[1], 0x02);
    EXPECT_EQ(BitArrayOp(bits, 9, 16, kBitGet), 1);
    EXPECT_EQ(BitArrayOp(bits, 9, 16, kBitClear), 0);
    EXPECT_EQ(bits[1], 0);
    EXPECT_EQ(BitArrayOp(bits, 16, 16, kBitSet), 0);
    EXPECT_EQ(BitArrayOp(bits, -1, 16, kBitSet), 0);
    EXPECT_EQ(bits[0] | bits[1], 0);
}

}  // namespace
