/*
 * Turns short text codes into changes on a hero: a letter picks what changes, a number says how
 * much or which, and an optional count follows a dot. ParseGift splits the code, and ApplyGiftCode
 * applies it with a sign that gives or takes, copying hit and magic points to the hero's scene
 * actor as well. The overloads without a hero act on the local one and call the installed watcher
 * first.
 */
#include "play/combat/gift_codes.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "hero/hero.h"
#include "hero/hero_table.h"
#include "play/combat/progression.h"
#include "play/items/possessions.h"
#include "play/items/skill_training.h"
#include "play/map/token_bits.h"
#include "play/play_rules.h"
#include "play/play_windows.h"
#include "session/packet_scene.h"
#include "world/bit_array.h"
#include "world/game_tables.h"
#include "world/world_config.h"

namespace {

struct GiftCode {
    char letter = 0;
    int number = 0;
    int count = 1;
};

// A signed decimal saturated to 32 bits; pos moves past it.
int ReadNumber(std::string_view text, std::size_t& pos) {
    // Without digits the result is 0. Capping at 2147483647 after each digit keeps the 64-bit
    // value from overflowing and lets a caller negate the result.
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) negative = text[pos++] == '-';
    std::int64_t value = 0;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
        value = std::min<std::int64_t>(value * 10 + (text[pos++] - '0'), INT32_MAX);
    }
    return int(negative ? -value : value);
}

GiftCode ParseGift(std::string_view code) {
    GiftCode gift;
    gift.letter = char(std::toupper(static_cast<unsigned char>(code[0])));
    std::size_t pos = 1;
    gift.number = ReadNumber(code, pos);
    if (pos < code.size() && code[pos] == '.') {
        ++pos;
        gift.count = ReadNumber(code, pos);
    }
    // "I25.3" gives number 25 and count 3, while "I25" and "I25.0" both give count 1.
    gift.count = std::clamp(gift.count, 1, kGiftCountMax);
    return gift;
}

void CopyPointsToActor(const Hero& hero, bool resetPose) {
    Actor* actor = SceneActor(FindSceneActor(hero.serial));
    if (actor == nullptr) return;
    actor->hitPoints = hero.hitPoints;
    actor->maxHitPoints = hero.maxHitPoints;
    actor->magicPoints = hero.magicPoints;
    actor->maxMagicPoints = hero.maxMagicPoints;
    if (resetPose) actor->pose = kActorPoseStanding;
}

int AddWithin(int value, int delta, int most) {
    // Added in 64 bits so a large code cannot overflow: 90 plus 25 with a most of 100 gives 100. A
    // negative most is raised to 0, since clamp needs its bounds in order.
    return int(std::clamp<std::int64_t>(std::int64_t(value) + delta, 0, std::max(most, 0)));
}

void GiveItem(Hero& hero, int item, int amount, int sign) {
    const ItemRecord* items = ItemTable();
    if (items == nullptr || item < 0 || item >= kItemCount || !items[item].inUse) return;
    // Pet items never reach the hero's item counts; taking one does nothing.
    if (items[item].kind == kPetGiftItemKind) {
        if (sign > 0) GiftPet(items[item].spell);
        return;
    }
    int count = AddItemCount(hero, item, amount);
    // An item priced 0 is held once at most: owning 1 and being given 3 makes 4, which is set back
    // to 1.
    if (items[item].price == 0 && count > 1) count = SetItemCount(&hero, item, 1);
    RefreshItemsWindow(item);
}

}  // namespace

void ApplyGiftCode(Hero* hero, std::string_view code, int sign) {
    if (hero == nullptr || hero->state == kHeroFree || hero->state == kHeroGhost || code.size() < 2) return;
    const GiftCode gift = ParseGift(code);
    const int amount = gift.count * sign;
    const int change = sign < 0 ? -gift.number : gift.number;
    switch (gift.letter) {
        case 'G':
            // Only the sign of the amount matters for gold: "G100.5" still adds 100.
            if (amount > 0) AddGold(*hero, gift.number);
            if (amount < 0) AddGold(*hero, -gift.number);
            break;
        case 'H':
        case 'L':
            // A dead vessa's actor stays down unless the code may raise it.
            if (gift.letter == 'L' || hero->hitPoints != 0 || change == 1) {
                // From 0 hit points "H1" raises the hero to 1 and "H50" does nothing, while "L50"
                // gives 50, up to the maximum.
                hero->hitPoints = AddWithin(hero->hitPoints, change, hero->maxHitPoints);
                CopyPointsToActor(*hero, true);
            }
            break;
        case 'M':
            hero->magicPoints = AddWithin(hero->magicPoints, change, hero->maxMagicPoints);
            CopyPointsToActor(*hero, false);
            break;
        case 'I':
            GiveItem(*hero, gift.number, amount, sign);
            break;
        case 'J':
            OfferMission(gift.number);
            break;
        case 'P':
            // Gifted points count toward the lifetime total as earned ones do.
            AddUnspentPoints(*hero, change);
            break;
        case 'S':
            if (gift.number >= 0 && gift.number < kHeroKnownSpellBits) {
                SetBit(hero->knownSpells, gift.number, kHeroKnownSpellBits, sign > 0);
                RefreshItemsWindow(-1);
            }
            break;
        case 'T':
            SetBit(hero->questTokens, gift.number, kHeroTokenBits, sign > 0);
            break;
        case 'Z':
            AddToTrophyBag(gift.number, amount);
            break;
        default:
            break;
    }
    // Runs after any code that passes the first check, even one with an unknown letter.
    RecalcEquipTotals(*hero);
}

GiftCodeWatcher& WatchGiftCodes() {
    static GiftCodeWatcher watcher = nullptr;
    return watcher;
}

void ApplyGiftCode(std::string_view code) {
    ApplyGiftCode(code, 1);
}

void ApplyGiftCode(std::string_view code, int sign) {
    // The watcher is told even when there is no local hero, as that is checked only inside the
    // call below.
    if (GiftCodeWatcher watcher = WatchGiftCodes()) watcher(code, sign);
    ApplyGiftCode(LocalHero(), code, sign);
}
