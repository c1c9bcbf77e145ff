#pragma once
// The action's effect stepped by the scene tick: where it is now, its particles and the sounds of
// its flight, impact and hurt.

#include <cstdint>

#include "play/combat/effect_path.h"

inline constexpr int kManyParticles = 121;  // from this capacity the flight spawns capacity / 10 a tick
inline constexpr int kFlightStepsDivisor = 10;
inline constexpr int kHealSoundId = 3;
inline constexpr char kTossSound[] = "tossItem.wav";
inline constexpr char kGoldSound[] = "kaching.wav";
inline constexpr char kTrophySound[] = "trophySlotMoved.wav";
inline constexpr char kUseItemSound[] = "useItem.wav";
inline constexpr int kWebLinkItemKind = 201;

// The effect's point at this moment; plays each phase's sound once per action.
EffectPhase ActionEffectStep(int action, int attackerSlot, int targetSlot, std::uint32_t startTick, int& x,
                             int& y, int& jitter);
// One tick: spawns the effect's particles while the action shows, clears the effect when it ended.
void StepActionEffect(std::uint32_t now);
