#pragma once
// Attack paths: the five packed fields of a weapon's or monster's attack, the attacker's motion
// toward its target and back, and the missile that flies.

#include <cstdint>

class CDIB;
struct Actor;

inline constexpr int kMissileSheets = 20;
inline constexpr int kMissileCell = 48;
inline constexpr int kMissileFrames = 8;
inline constexpr int kNoMissileFrom = 200;

struct AttackPath {
    int a = 0, b = 0, c = 0, d = 0, e = 0;
    int duration = 0;  // ms
};
AttackPath UnpackAttackPath(std::uint32_t packed);
// The path of the actor's weapon (players) or monster row; a test override replaces either.
AttackPath GetActorAttackPath(const Actor& actor);

// The attacker's place during its hand attack.
struct AttackPose {
    int x = 0, y = 0, lift = 0, mirror = 0, pose = 0;
};
// Changes pose only for the current hand attack's attacker k, at t ms into it.
void AttackMotion(int k, std::uint32_t t, AttackPose& p);
void DrawAttackMissile(CDIB& image, int k, std::uint32_t t, int lift, int clientWidth, int clientHeight);
// The missile sheet i (art\attack%02d.bmp), loaded on first use; null when missing.
CDIB* MissileSheet(int i);
void FreeMissileSheets();
// A counter every paint advances, for the missiles' frames.
std::uint32_t& AnimationCounter();
