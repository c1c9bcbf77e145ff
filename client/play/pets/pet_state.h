#pragma once
// The local vessa's pets as the running program keeps them besides the pen: the current pet, the
// cached thumbnails, the pen window, the pet in battle, the running animation and what the
// portrait publishes for it, and the small operations that move a pet's needs.

#include <cstdint>

#include "platform/types.h"
#include "play/pets/pet_pen.h"

class CDIB;
class CPetPenDlg;

inline constexpr std::int32_t kNeedMax = 1000000;
inline constexpr std::int32_t kSleepyMax = 2000000;
inline constexpr std::int32_t kAsleepAbove = 1000000;
inline constexpr int kGutEntries = 64;

struct PetAnimStep {
    std::int32_t type;  // PetStepType
    std::int32_t icon;
    std::int32_t duration;  // ms
};

enum PetStepType : std::int32_t {
    kStepNone = 0,
    kStepFly = 1,
    kStepChew = 2,
    kStepSwallow = 3,
    kStepScrub = 4,
    kStepFrisbee = 5,
};

struct PetAnimation {
    const PetAnimStep* script = nullptr;
    int step = 0;
    std::int32_t type = kStepNone;
    std::uint32_t startTick = 0;
    std::int32_t duration = 0;
    platform::Point source{};
    bool stepDone = false;  // the step's once-only effects ran
    platform::Colour itemColour = 0;
    std::int32_t waitingFood = 0;
    std::int32_t waitingNutrients[3] = {};
    platform::Point frisbee{};
};

struct PetWorld {
    int currentSlot = 0;
    CDIB* thumbnails[kPetSlots] = {};
    CPetPenDlg* penWindow = nullptr;
    int summonedSlot = -1;
    bool petInBattle = false;
    PetAnimation animation;
    platform::Rect stomach{};
    int stomachFillY = 0;
    int eyeOpen = 100;
    int mouthOpen = 100;
    int gutHighlight = kGutEntries;
    bool penOpen = false;
    std::int32_t lastTickSecond = -1;
};
PetWorld& ThePetWorld();

// The current pet's record; null while the pen is not there.
PetRecord* CurrentPet();
// Makes a slot the current pet (slot 0 for one out of range).
void SelectPet(int slot);
bool IsPetAnimating();

void FreePetImages();
void FreePetImage(int slot);
// Empties the current pet's slot and makes slot 0 current.
void ReleaseCurrentPet();

// Each lowers its need by the amount (a negative amount raises it) and keeps it in its range.
std::int32_t ReduceSleepy(PetRecord& pet, std::int32_t amount);
void ReduceLazy(PetRecord& pet, std::int32_t amount);
void ReduceAngry(PetRecord& pet, std::int32_t amount);
void ReduceDirty(PetRecord& pet, std::int32_t amount);
void ReduceStupid(PetRecord& pet, std::int32_t amount);

// The vessa's played seconds; pets age and their needs move on this clock only.
void GetPetClock(std::int32_t& seconds);
std::int32_t PetClock();
