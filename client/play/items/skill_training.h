#pragma once
// Hand and element skills: the curve from spent points to a level, the price of one training
// click, training and untraining (with the losses of the opposite elements) and unspent PP.

struct Hero;
namespace platform {
class Window;
}

inline constexpr int kTrainingScale = 10;  // whole levels 0..9
inline constexpr int kTrainingStepMax = 2000;
inline constexpr int kSkillPointsMax = 5000000;
inline constexpr int kElementFloor = 20;
inline constexpr int kOfflineTrainingCost = 200;
inline constexpr int kChaosElement = 4;

// The training points that reach a skill level, and the level that points reach (at a scale).
int PointsForSkillLevel(int level, int scale);
int SkillLevelFromPoints(int points, int scale);
// PP of one click at whole level L.
int TrainingCostForLevel(int level);
int HandTrainingCost(int hand);
int ElementTrainingCost(int element);
int HandPointsToNextLevel(int hand);
int ElementPointsToNextLevel(int element);
// Change the local vessa's points of a hand or an element.
void TrainHand(int hand, int delta);
void TrainElement(int element, int delta);
// Unspent PP + delta, capped by the world's maxUnspentPP; below 1 gives 0.
void AddUnspentPoints(Hero& hero, long long delta);
void LogHandTrainingCosts();

// The two training windows register here while they exist, so training done elsewhere repaints them.
platform::Window*& HandTrainingWindow();
platform::Window*& ElementTrainingWindow();

// One click in a training window; hand or element s, untrain with the right button.
void ClickHandTraining(platform::Window* parent, int hand, bool untrain);
void ClickElementTraining(platform::Window* parent, int element, bool untrain);
