/*
 * Empties the pet pen, switches pets on and off, turns the pen into file bytes and reads it back.
 * The saved form is the raw memory of the pen, stamped with world name, vessa name and save
 * counter and covered by a checksum; loading compares the same stamps and leaves the pen empty
 * when one differs. InitPetPen must run before saving or loading, because neither handles pet data
 * while pets are disabled.
 */
#include "play/pets/pet_pen.h"

#include <cstring>

#include "chat/chat_print.h"
#include "core/debug_log.h"
#include "frontend/colour_table.h"
#include "hero/hero.h"
#include "hero/hero_checksum.h"
#include "hero/saved_heroes_path.h"
#include "platform/files.h"
#include "play/pets/pet_state.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"

namespace {

constexpr int kPetPenRefusedSlot = 5;  // chat colour slot

bool& PetsEnabled() {
    static bool enabled = false;
    return enabled;
}

void ZeroPen() {
    if (PetPen* pen = ThePetPen()) std::memset(pen, 0, sizeof *pen);
}

// Pets never stay summoned from one run of the program to the next, and every pet belongs to the
// vessa's player.
void SettlePets(PetPen& pen, std::uint32_t ownerSerial) {
    for (PetRecord& pet : pen.pets) {
        TerminateFixedText(pet.name);
        TerminateFixedText(pet.skin);
        TerminateFixedText(pet.nickname);
        if (pet.state != kPetEmpty) pet.state = kPetInPen;
        pet.mood = 0;
        // An empty slot keeps an owner it already has; occupied ones go to the loading player.
        if (pet.owner == 0 || pet.state != kPetEmpty) pet.owner = ownerSerial;
    }
}

}  // namespace

void InitPetPen() {
    ZeroPen();
    SelectPet(0);
    PetsEnabled() = true;
}

void ShutdownPetPen() {
    PetsEnabled() = false;
    FreePetImages();
}

// Leaves the enabled switch as it is, unlike ShutdownPetPen, which turns pets off but does not
// empty the pen.
void ClearPetPen() {
    ZeroPen();
    FreePetImages();
}

bool ArePetsEnabled() {
    return PetsEnabled();
}

std::string PetPenPathFor(std::string_view herPath) {
    return SiblingOfHerFile(herPath, "pet");
}

std::optional<std::string> MakePetPenFile(std::string_view worldName, std::string_view vessaName,
                                          std::uint32_t saveCounter) {
    if (!PetsEnabled() || ThePetPen() == nullptr) return std::nullopt;
    PetPen& pen = *ThePetPen();
    CopyFixedText(pen.worldName, worldName);
    CopyFixedText(pen.vessaName, vessaName);
    pen.saveCounter = std::int32_t(saveCounter);
    // Computed after the stamps are written into the live pen, because loading recomputes it over
    // the stored bytes.
    pen.checksum = BufferChecksum(&pen, kPetPenChecksummedBytes);
    return std::string(reinterpret_cast<const char*>(&pen), sizeof pen);
}

bool LoadPetPen(std::string_view herPath, std::string_view worldName, const Hero& vessa) {
    ZeroPen();
    FreePetImages();
    if (ThePetPen() == nullptr) return false;
    PetPen& pen = *ThePetPen();
    bool good = false;
    std::string petPath = PetPenPathFor(herPath);
    if (PetsEnabled() && !petPath.empty() && platform::fs::Exists(petPath)) {
        std::optional<std::string> bytes = platform::fs::ReadAll(petPath);
        // A longer file is accepted and its tail ignored; a shorter one is refused before anything
        // is copied.
        good = bytes && bytes->size() >= sizeof pen;
        if (good) std::memcpy(&pen, bytes->data(), sizeof pen);
        const char* why = good ? nullptr : "damaged";
        if (good && pen.checksum != BufferChecksum(&pen, kPetPenChecksummedBytes)) {
            good = false;
            why = "damaged";
        }
        // Terminating waits until the checksum has been tested, as it may change bytes the
        // checksum covers.
        TerminateFixedText(pen.worldName);
        TerminateFixedText(pen.vessaName);
        if (good) {
            // Names are compared without regard to case, but the save counter must match exactly,
            // so pets from a different save are refused.
            if (!EqualsIgnoreCase(FixedText(pen.worldName), worldName))
                why = "it belongs to another world";
            else if (!EqualsIgnoreCase(FixedText(pen.vessaName), FixedText(vessa.name)))
                why = "it belongs to another vessa";
            else if (std::uint32_t(pen.saveCounter) != vessa.saveCounter)
                why = "it belongs to another save of this vessa";
            if (why) {
                DebugTrace("Pet Pen rejected for bad world or hero name.");
                good = false;
            }
        }
        if (!good) {
            DebugTrace("Pet file wrong size or corrupt");
            ZeroPen();
            PrintChat(std::string("Your pets could not be loaded: ") + why + ".",
                      ChatColour(kPetPenRefusedSlot));
        }
    }
    // Also runs on an emptied pen, where it gives the slots their owner. A missing file ends here
    // too, with false and no chat message.
    SettlePets(pen, vessa.serial);
    return good;
}
