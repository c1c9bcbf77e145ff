/*
 * Holds the one record of the running pet state and the small operations on it. Code reaches a pet
 * through CurrentPet, which joins the current slot number kept in PetWorld to the records kept in
 * the pen, so the slot must be changed after the work on the old pet is done. Thumbnails are owned
 * here by slot number and are deleted singly or all together.
 */
#include "play/pets/pet_state.h"

#include <algorithm>
#include <cstring>

#include "community/diary_pages.h"
#include "image/cdib.h"
#include "world/game_tables.h"

namespace {

// Subtracts in 64 bits, so a large or negative amount cannot overflow before the clamp. A need of
// 30000 lowered by 50000 ends at 0.
void Reduce(std::int32_t& need, std::int32_t amount, std::int32_t most) {
    const std::int64_t v = std::int64_t(need) - amount;
    need = std::int32_t(std::clamp<std::int64_t>(v, 0, most));
}

}  // namespace

PetWorld& ThePetWorld() {
    static PetWorld world;
    return world;
}

PetRecord* CurrentPet() {
    PetPen* pen = ThePetPen();
    if (!pen) return nullptr;
    const int slot = ThePetWorld().currentSlot;
    return &pen->pets[slot >= 0 && slot < kPetSlots ? slot : 0];
}

void SelectPet(int slot) {
    ThePetWorld().currentSlot = slot >= 0 && slot < kPetSlots ? slot : 0;
}

bool IsPetAnimating() {
    return ThePetWorld().animation.type != kStepNone;
}

void FreePetImage(int slot) {
    if (slot < 0 || slot >= kPetSlots) return;
    delete ThePetWorld().thumbnails[slot];
    ThePetWorld().thumbnails[slot] = nullptr;
}

void FreePetImages() {
    for (int slot = 0; slot < kPetSlots; ++slot) FreePetImage(slot);
}

// SelectPet comes last: the two steps before it find the pet and its thumbnail through the current
// slot.
void ReleaseCurrentPet() {
    if (PetRecord* pet = CurrentPet()) pet->state = kPetEmpty;
    FreePetImage(ThePetWorld().currentSlot);
    SelectPet(0);
}

std::int32_t ReduceSleepy(PetRecord& pet, std::int32_t amount) {
    Reduce(pet.sleepy, amount, kSleepyMax);
    return pet.sleepy;
}
void ReduceLazy(PetRecord& pet, std::int32_t amount) {
    Reduce(pet.lazy, amount, kNeedMax);
}
void ReduceAngry(PetRecord& pet, std::int32_t amount) {
    Reduce(pet.angry, amount, kNeedMax);
}
void ReduceDirty(PetRecord& pet, std::int32_t amount) {
    Reduce(pet.dirty, amount, kNeedMax);
}
void ReduceStupid(PetRecord& pet, std::int32_t amount) {
    Reduce(pet.stupid, amount, kNeedMax);
}

void GetPetClock(std::int32_t& seconds) {
    seconds = GetPlayTimeSeconds();
}

std::int32_t PetClock() {
    std::int32_t s = 0;
    GetPetClock(s);
    return s;
}
