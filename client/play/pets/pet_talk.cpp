/*
 * Turns a chat line into an order to one of the pets in the pen. HandlePetChatCommand finds the
 * first slot whose nickname opens the line and hands the remaining words to TalkToPet. That makes
 * the pet current, wakes it, recalls or summons it during a scene, and lets it answer through
 * PetSpeak. On the scene's host the full line is stored as well.
 */
#include "play/pets/pet_talk.h"

#include <cctype>

#include "chat/chat_print.h"
#include "core/vessas_view.h"
#include "frontend/colour_table.h"
#include "hero/hero_table.h"
#include "platform/game_random.h"
#include "play/items/panel_refresh.h"
#include "play/pets/pet_battle.h"
#include "play/pets/pet_pen_dlg.h"
#include "play/pets/pet_state.h"
#include "play/scene/scene_hover.h"
#include "session/packet_scene.h"
#include "world/fixed_text.h"

namespace {

constexpr const char* kAnswers[kPetAnswers] = {
    "", "", "", "", "", "wark, grbbl?", "zzzz grrr!", "mmbls dfffr.", "grrrr", "mmmm?", "brbl.. gzmrk!"};
constexpr int kAnswerSlot = 6;  // chat colour slot
constexpr std::int32_t kTalkSleepy = 1000000;
constexpr std::int32_t kTalkAngry = 50000;
constexpr std::int32_t kTalkStupid = 200000;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

}  // namespace

int HandlePetChatCommand(std::string_view line) {
    PetPen* pen = ThePetPen();
    if (!pen) return 0;
    for (int slot = 0; slot < kPetSlots; ++slot) {
        PetRecord& pet = pen->pets[slot];
        const std::string_view nick = FixedText(pet.nickname);
        // An empty nickname must be skipped, since it would match the start of any line.
        if (pet.state == kPetEmpty || nick.empty() || !StartsWithNoCase(line, nick)) continue;
        std::string_view rest = line.substr(nick.size());
        // The nickname has to end here, or be followed by "!" or ",". For a pet called Rex, "Rexy,
        // hi" leaves "y, hi" and is passed over, while "Rex! run" goes on as "run".
        if (!rest.empty() && rest.front() != '!' && rest.front() != ',') continue;
        if (!rest.empty()) rest.remove_prefix(1);
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        TalkToPet(slot, pet, rest, line);
        return 1;
    }
    return 0;
}

void TalkToPet(int slot, PetRecord& pet, std::string_view command, std::string_view line) {
    PetWorld& world = ThePetWorld();
    // Without a pen window nothing happens to the pet, yet the caller still reports the line as
    // addressed to it.
    if (!world.penWindow) return;
    // Read before the recall and summon below, so the answer depends on the fight as it stood when
    // the line arrived. The value -1 equals no slot.
    const int foughtSlot = world.petInBattle ? world.summonedSlot : -1;
    SelectPet(slot);
    ReduceSleepy(pet, kTalkSleepy);
    InvalidateEquipWindow();
    if (world.penWindow->IsWindow()) world.penWindow->Invalidate(false);
    const bool run = StartsWithNoCase(command, "run");
    // Talking to a pet that is not the summoned one swaps it in, except for "run", which just
    // recalls.
    if (IsInScene() && !run && slot != world.summonedSlot) {
        PetCommand(kPetRecall);
        PetCommand(kPetSummon);
    }
    if (!run) {
        PetSpeak(pet, slot == foughtSlot);
        ReduceAngry(pet, kTalkAngry);
        ReduceStupid(pet, kTalkStupid);
    } else if (IsInScene()) {
        PetCommand(kPetRecall);
    }
    if (IHostMyScene()) StorePetCommand(kLocalHeroSlot, line);
}

void PetSpeak(const PetRecord& pet, bool inBattle) {
    const char* answer = inBattle ? kAnswers[platform::GameRand().Next() % kPetAnswers] : kPetSleepyAnswer;
    if (answer[0] == '\0') return;
    PrintChatPrefixed(FixedText(pet.nickname), answer, ChatColour(kAnswerSlot));
}
