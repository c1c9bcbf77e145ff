// A pet's command as its owner typed it in the chat (any bytes, from any peer): the pet reads it
// when it is about to act, in a scene of a few actors and spells.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/main_frame.h"
#include "core/trace_log.h"
#include "fuzz_support.h"
#include "play/combat/combat.h"
#include "play/play_rules.h"
#include "play/scene_block.h"
#include "session/player_identity.h"
#include "session/send_packet.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"

namespace {

// Builds the frame and a small spell table once, then resets four actors for each input and lets
// the pet in slot 2 act on the command text. The command must be copied in after PlaceActors,
// which clears the whole actor. Whatever the text says, a chosen target has to be a valid scene
// slot.
constexpr std::uint32_t kOwner = 0x00A1B2C3;
constexpr int kPetSlot = 2;

SceneBlock& Scene() {
    return *reinterpret_cast<SceneBlock*>(SceneBlockMemory());
}

void Setup() {
    static std::unique_ptr<CMainFrame> frame = [] {
        setenv("PLATFORM_BACKEND", "null", 0);
        SetTraceMask(0);
        auto f = std::make_unique<CMainFrame>();
        SetPlayerSerial(kOwner);
        PacketSendTap() = [](const SentPacketView&) {};
        SpellRecord* spells = SpellTable();
        const char* names[] = {"Spark", "Spark Storm", "Mend", "#5"};
        // Ids start at 1 while names start at 0, so id 3 is "Mend", the one spell with element 0
        // and damage 20.
        for (int id = 1; id <= 4; ++id) {
            spells[id].inUse = 1;
            spells[id].element = id == 3 ? 0 : 1;
            spells[id].damage = id == 3 ? 20 : 10;
            CopyFixedText(spells[id].name, names[id - 1]);
        }
        return f;
    }();
}

void PlaceActors() {
    SceneBlock& s = Scene();
    for (int i = 0; i < 4; ++i) {
        Actor& a = s.actors[i];
        a = Actor{};
        a.state = 1;
        // Slot 0 is the owner and slots 1 to 3 are monsters, with 10 to 13 hit points by slot.
        a.serial = i == 0 ? std::int32_t(kOwner) : kMonsterSerial;
        a.hitPoints = a.maxHitPoints = 10 + i;
        a.magicPoints = 50;
        a.abilities[1] = 200;
        CopyFixedText(a.name, i == 0 ? "Ysolde" : "Wolf");
    }
    s.actors[kPetSlot].ownerSerial = std::int32_t(kOwner);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Setup();
    PlaceActors();
    Actor& pet = Scene().actors[kPetSlot];
    const std::string_view text = fuzz_support::AsText(data, size);
    CopyFixedText(pet.petCommand, text);
    bool mayAttack = true, targetChosen = false, actionChosen = false;
    ExecutePetCommand(pet, mayAttack, targetChosen, actionChosen);
    // The target is checked only when the call reports having chosen one.
    if (targetChosen && (pet.actionTarget < 0 || pet.actionTarget >= kSceneActors)) std::abort();
    return 0;
}
