#pragma once
// Gift codes that scripts, missions and items use to give or take things ("G100", "I25.3", ...),
// and the condition terms scene scripts test ("Cn", "KMn.c", "Q^text", ...).

#include <string_view>

struct Hero;

inline constexpr int kGiftCountMax = 10000;
inline constexpr int kPetGiftItemKind = 200;
inline constexpr int kActorPoseStanding = 1;
inline constexpr int kSecondsPerHour = 3600;
inline constexpr int kPercentChance = 100;

// sign +1 gives, -1 takes.
void ApplyGiftCode(Hero* hero, std::string_view code, int sign);
// The same on the local vessa.
void ApplyGiftCode(std::string_view code);
void ApplyGiftCode(std::string_view code, int sign);

// Sees every code taken for the local vessa before it acts (the mini-games' tests watch their
// stakes and wins through it); none by default.
using GiftCodeWatcher = void (*)(std::string_view code, int sign);
GiftCodeWatcher& WatchGiftCodes();

bool TestConditionTerm(const Hero* hero, std::string_view term);
