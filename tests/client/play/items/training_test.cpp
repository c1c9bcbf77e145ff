// The skill curve, training prices and training of hands and elements.
#include <gtest/gtest.h>

#include <climits>

#include "items_fixture.h"
#include "play/items/skill_training.h"
#include "world/world_config.h"

namespace items_test {
namespace {

class Training : public ItemsTest {};

TEST(SkillCurve, LevelsMatchTheFormulaInDoublePrecision) {
    // Values computed separately with Python's floats.
    struct Case {
        int points, scale, level;
    } cases[] = {{0, 10, 0},     {554, 10, 0},         {555, 10, 0},  {556, 10, 1},
                 {1250, 10, 1},  {1250, 10000, 1999},  {4999, 10, 4}, {5000, 10, 5},
                 {45000, 10, 9}, {45000, 10000, 9000}, {-6000, 10, 0}};
    for (const Case& c : cases) EXPECT_EQ(SkillLevelFromPoints(c.points, c.scale), c.level) << c.points;
    // The way back is cut to whole points as well, so the 555 given for level 1 still reads as
    // level 0 above. Level 10 cannot be reached with finite points and gives 0.
    const int points[] = {0, 555, 1250, 2142, 3333, 5000, 7500, 11666, 20000, 45000, 0};
    for (int level = 0; level <= 10; ++level) EXPECT_EQ(PointsForSkillLevel(level, 10), points[level]);
    const int prices[] = {100, 111, 126, 148, 180, 233, 325, 508, 966, 2000};
    for (int level = 0; level < 10; ++level) EXPECT_EQ(TrainingCostForLevel(level), prices[level]);
}

TEST_F(Training, OfflineEveryClickCostsTwoHundred) {
    Me().handPP[0] = 20000;
    EXPECT_EQ(HandTrainingCost(0), kOfflineTrainingCost);
    EXPECT_EQ(ElementTrainingCost(3), kOfflineTrainingCost);
    Me().unspentPP = 500;
    // Price and gain are equal: 200 points leave the unspent ones and go to the hand, whatever its
    // level.
    ClickHandTraining(nullptr, 0, false);
    EXPECT_EQ(Me().unspentPP, 300);
    EXPECT_EQ(Me().handPP[0], 20200);
    // 20200 points are level 8, so the distance is measured to level 9 at 45000.
    EXPECT_EQ(HandPointsToNextLevel(0), 45000 - 20200);
}

TEST_F(Training, OnlineALevelZeroHandCostsOneHundredAClick) {
    GoOnline(true);
    EXPECT_EQ(HandTrainingCost(0), 100);
    Me().unspentPP = 1000;
    // Level 1 begins at 556 points, so it takes the sixth click to reach it and raise the price to
    // 111.
    for (int i = 0; i < 6; ++i) ClickHandTraining(nullptr, 0, false);
    EXPECT_EQ(Me().handPP[0], 600);
    EXPECT_EQ(SkillLevelFromPoints(Me().handPP[0], kTrainingScale), 1);
    EXPECT_EQ(Me().unspentPP, 400);
    EXPECT_EQ(HandTrainingCost(0), 111);
}

TEST_F(Training, ElementTrainingHurtsTheOppositeElements) {
    for (int& e : Me().elementPP) e = 1000;
    TrainElement(5, 200);
    // Element 1 lies four steps from 5 and loses 15 percent of the 200 points, which is 30. Its
    // neighbours 0 and 2 lose 5 percent, 3 and 7 lose 1 percent, and the direct neighbours 4 and 6
    // lose nothing.
    const int expected[] = {990, 970, 990, 998, 1000, 1200, 1000, 998};
    for (int e = 0; e < 8; ++e) EXPECT_EQ(Me().elementPP[e], expected[e]) << e;
}

TEST_F(Training, ElementsStopAtTheirMaximumAndNeverFallBelowTwenty) {
    for (int& e : Me().elementPP) e = 25;
    ClassTable()[0].maxElementPP[2] = 125;
    TrainElement(2, 200);  // only 100 fit
    EXPECT_EQ(Me().elementPP[2], 125);
    EXPECT_EQ(Me().elementPP[6], 20);  // 25 - 15, floored
    EXPECT_EQ(Me().elementPP[5], 20);
    // The loss follows the 100 points that fitted, not the 200 asked for: 1 percent is 1, so 25
    // becomes 24.
    EXPECT_EQ(Me().elementPP[0], 24);
    TrainElement(2, -2001);  // too big a step
    EXPECT_EQ(Me().elementPP[2], 125);
    TrainElement(99, 100);  // outside the eight: element 4
    // Element 4 had lost 1 point in the first training, so it goes from 24 to 124.
    EXPECT_EQ(Me().elementPP[4], 124);
}

TEST_F(Training, HandsOutsideTheEightAndHugeStepsChangeNothing) {
    TrainHand(8, 100);
    TrainHand(-1, 100);
    TrainHand(0, 2001);
    for (int h : Me().handPP) EXPECT_EQ(h, 0);
    // 2000 is the largest step accepted, in either direction; below zero the value simply stops.
    TrainHand(0, 2000);
    EXPECT_EQ(Me().handPP[0], 2000);
    TrainHand(0, -2000);
    TrainHand(0, -5);
    EXPECT_EQ(Me().handPP[0], 0);
}

TEST_F(Training, UntrainingRefundsHalfAndKeepsTheStartValue) {
    ClassTable()[0].startHandPP[0] = 100;
    Me().handPP[0] = 450;
    Me().unspentPP = 0;
    ClickHandTraining(nullptr, 0, true);
    // 200 points are taken from the hand, and half of them come back as unspent points.
    EXPECT_EQ(Me().handPP[0], 250);
    EXPECT_EQ(Me().unspentPP, 100);
    // The click is refused as a whole: no partial step down to 100, and no refund.
    ClickHandTraining(nullptr, 0, true);  // 250 - 200 is below the start
    EXPECT_EQ(Me().handPP[0], 250);
    EXPECT_EQ(Me().unspentPP, 100);
}

TEST_F(Training, TooFewPointsShowsThePrice) {
    // One point short of the flat offline price of 200.
    Me().unspentPP = 199;
    Answer(1);
    ClickElementTraining(nullptr, 1, false);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Insufficient PP!");
    EXPECT_NE(boxes[0].text.find("200 PP"), std::string::npos);
    EXPECT_EQ(Me().unspentPP, 199);
}

TEST_F(Training, UnspentPointsAreCappedAndNeverNegative) {
    TheWorldConfig().maxUnspentPP = 1000;
    AddUnspentPoints(Me(), 700);
    AddUnspentPoints(Me(), 700);
    EXPECT_EQ(Me().unspentPP, 1000);
    AddUnspentPoints(Me(), -1000);
    EXPECT_EQ(Me().unspentPP, 0);
    TheWorldConfig().maxUnspentPP = INT_MAX;
    // The sum must not overflow: adding INT_MAX here has to stop at the cap instead of turning
    // negative.
    Me().unspentPP = INT_MAX - 1;
    AddUnspentPoints(Me(), INT_MAX);
    EXPECT_EQ(Me().unspentPP, INT_MAX);
}

}  // namespace
}  // namespace items_test
