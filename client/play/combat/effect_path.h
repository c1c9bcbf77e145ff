#pragma once
// Where an action's effect is at a moment: the wind-up, flight and impact phases of a path code
// IIIFFFSWW, and the 25 motion patterns.

#include <cstdint>

inline constexpr int kPathStartRaise = 32;
inline constexpr int kPathHighRaise = 128;
inline constexpr int kPathLowRaise = 8;
inline constexpr int kGiftWindUpMs = 250;
inline constexpr int kGiftFlightEndMs = 750;

enum class EffectKind { kHand, kGift, kSpell };
enum class EffectPhase { kWindUp, kFlight, kImpact };

struct EffectPoint {
    int x = 0;
    int y = 0;
    int jitter = 0;
};

// One motion pattern added to the point; patterns outside 1 to 25 change nothing.
void EffectMotion(int t, int pattern, EffectPoint& point);
// The effect's point at t ms of an action lasting duration ms, from the attacker's sprite point to
// the target's. Hand attacks and gifts use path code 0.
EffectPhase EffectPathPoint(EffectKind kind, int pathCode, int t, int duration, int fromX, int fromY, int toX,
                            int toY, EffectPoint& point);
// The horizon's y as the scene painting last drew it (100 before the first paint).
int& PaintedHorizonY();
