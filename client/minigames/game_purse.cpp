/*
 * Moves gold by applying a gift code, G and the amount, with -1 to take a stake and 1 to pay
 * winnings.
 */
#include "minigames/game_purse.h"

#include <string>

#include "chat/chat_print.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "platform/gdi.h"
#include "play/combat/gift_codes.h"
#include "sound/sound_tables.h"

namespace {
constexpr int kSoundThud = 64;
constexpr platform::Colour kChatColour = platform::Rgb(255, 255, 0);
}  // namespace

void RefuseAtTable(std::string_view text) {
    PlaySoundId(kSoundThud, 1, 0);
    PrintChat(text, kChatColour);
}

bool TakeStake(int amount, std::string_view lackText) {
    const Hero* vessa = LocalHero();
    // Gold equal to the stake is enough. Both refusals come before the code is applied.
    if (!vessa || vessa->gold < amount) {
        RefuseAtTable(lackText);
        return false;
    }
    ApplyGiftCode("G" + std::to_string(amount), -1);
    return true;
}

void PayWinnings(int amount) {
    ApplyGiftCode("G" + std::to_string(amount), 1);
}
