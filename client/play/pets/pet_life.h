#pragma once
// How a pet lives: its needs, health, digestion, mood and training move with the played time
// while the player is online; and how a tamed or given monster becomes a pet.

#include <cstdint>
#include <string>

#include "platform/types.h"

struct Actor;
struct PetRecord;

inline constexpr int kPetMoods = 11;
inline constexpr int kPetMinuteUpdates = 60;
inline constexpr int kPetMoodEvery = 20;
inline constexpr std::int32_t kMealAmount = 100000;

// The colour of the diet that suits an element (0x00BBGGRR).
platform::Colour GetPetElementColor(int element);
const char* PetMoodWord(int mood);
// Ability words in ability order str, wis, sta, agi, dex.
const char* PetAbilityWord(int ability);

// Once per second of the pet clock: the needs of every pet.
void PetTick();
void UpdatePetNeeds(PetRecord& pet, std::int32_t now);
// How well a digested colour suits the pet's diet: 62,500 for a perfect match, 0 far off.
std::int32_t DietMatch(const PetRecord& pet, platform::Colour colour);
void TrainPetStat(PetRecord& pet, int ability, std::int32_t need);
// "+" or "-" marks of the ability's training progress, at most five.
std::string FormatTrainingMarks(const PetRecord& pet, int ability);

// A tame effect of the local player landed on the monster: it moves into the first free slot.
// Returns the slot, -1 when nothing was added.
int AcquirePet(const Actor& tamed, std::uint32_t casterSerial);
// A pet of the monster as a gift, perfectly fed; -1 when none was added.
int GiftPet(int monsterId);
