#pragma once
// Starting to show one fight action on every client: sounds, poses, the action's line, its effect
// pool, the caster's MP and the participation that shares the rewards.

#include <string>

inline constexpr int kSummonSounds = 8;
inline constexpr int kGrowlSounds = 23;
inline constexpr int kSwordSounds = 12;
inline constexpr int kPainSounds = 13;
inline constexpr int kSpellPose = 6;
inline constexpr int kAttackPose = 2;
inline constexpr int kSpellPoseFrames = 7;  // sprites with fewer frames attack for spells too
inline constexpr int kSapCostFactor = 3;
inline constexpr int kOptionCastLinesToChat = 4;
inline constexpr char kFistSound[] = "fist.wav";

void PerformAction(int attackerSlot, int action, int targetSlot, int extra, int code);
// The sound a hand attack of the actor makes (its weapon's, the hand kind's, or the fist).
std::string HandAttackSound(int attackerSlot);
