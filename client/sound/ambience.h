#pragma once
// Ambient sound: one looping background sound and up to 128 short sounds repeated at random
// intervals, chosen by a sound theme (the world's THEMES or eight built-in sets).

#include <cstdint>

inline constexpr int kAmbientSounds = 128;
inline constexpr int kBuiltInThemes = 8;
inline constexpr int kThemeNameCount = 9;
inline constexpr int kAmbientVolumeClass = 1;

struct AmbientSet {
    std::int32_t active;
    std::int32_t loopId;  // -1: none
    std::int32_t count;
    std::int32_t ids[kAmbientSounds];
    std::uint32_t lastPlay[kAmbientSounds];   // ms tick
    std::int32_t interval[kAmbientSounds];    // mean seconds
    std::uint32_t nextDelay[kAmbientSounds];  // ms
};
static_assert(sizeof(AmbientSet) == 515 * 4, "AmbientSet is 515 int32");

// The set that sounds now.
const AmbientSet& CurrentAmbientSet();
int CurrentAmbientTheme();

// Appends a sound, first due after random mod (2 x interval) seconds; -1 when the set is full.
int AddAmbientSound(AmbientSet& set, int soundId, int intervalSeconds);
void AmbientTick();
void StartAmbientSet(const AmbientSet& set);
void StopAmbientSounds();
void ClearAmbient();
void SetAmbientTheme(int theme);
// "Silence", "Stream", ... by theme 0..8; null for others.
const char* AmbientThemeName(int theme);
