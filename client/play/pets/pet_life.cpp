/*
 * Moves a pet's needs, health, gut, mood and abilities along with the pet clock, and fills pen
 * slots with new pets. PetTick hands the occupied slots to UpdatePetNeeds, which charges the
 * elapsed seconds to the needs and, by a countdown kept in the pet, runs digestion and then mood
 * and training. Digestion sets hunger and sickness, the mood step sums them with the other needs,
 * and training turns low needs into ability points and high ones into losses. GiftPet fills a
 * temporary actor from the monster table and passes it through AcquirePet, so both ways in share
 * one setup.
 */
#include "play/pets/pet_life.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "chat/chat_print.h"
#include "chat/slash_commands.h"
#include "frontend/colour_table.h"
#include "hero/hero_table.h"
#include "platform/clock.h"
#include "platform/game_random.h"
#include "play/combat/progression.h"
#include "play/items/panel_refresh.h"
#include "play/pets/pet_portrait.h"
#include "play/pets/pet_state.h"
#include "play/scene_block.h"
#include "session/peer_session.h"
#include "session/player_identity.h"
#include "sound/sound_tables.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/quest_parsers.h"

namespace {

constexpr platform::Colour kDietColours[kElementCount] = {0x8080FF, 0xFF4040, 0x80FF80, 0x40FF40,
                                                          0xFFFFFF, 0x4040FF, 0xFF80FF, 0xFF8080};
constexpr platform::Colour kOtherDiet = 0x00FFFF;
constexpr const char* kMoodWords[kPetMoods] = {
    "almost happy",     "feeling ennui",      "a little cranky",    "cranky",
    "mildly unhappy",   "unhappy",            "very unhappy",       "extremely unhappy",
    "incredibly unhappy", "about to go postal", "planning to kill you"};
constexpr const char* kAbilityWords[kActorAbilities] = {"strength", "wisdom", "stamina", "agility",
                                                        "dexterity"};
constexpr int kStr = 0, kWis = 1, kSta = 2, kAgi = 3, kDex = 4;
constexpr std::int32_t kSleepPerSecond = 16666;
constexpr std::int32_t kLazyPerSecond = 138;
constexpr std::int32_t kStupidPerSecond = 69;
constexpr std::int32_t kAngryPerSecond = 277;
// What one filled gut entry takes off hunger, and what it adds to dirt when it leaves the far end.
constexpr std::int32_t kGutShare = 7812;
constexpr std::int32_t kStomachPerMinute = 1953;
constexpr std::int32_t kTrainingStep = 3000000;
// Five marks of 600,000 make up one training step of 3,000,000.
constexpr std::int32_t kTrainingMark = 600000;
constexpr int kMoodSlot = 5;      // chat colour slot
constexpr int kTrainingSlot = 0;  // chat colour slot
constexpr int kGiftSlot = 1;      // chat colour slot

int Part(platform::Colour c, int shift) {
    return int((c >> shift) & 0xFF);
}

// Callers form their sums in 64 bits and narrow them here after clamping, so a long gap between
// updates cannot wrap a 32-bit need. The limits themselves must fit 32 bits.
std::int32_t Clamp(std::int64_t v, std::int64_t lo, std::int64_t hi) {
    return std::int32_t(std::clamp(v, lo, hi));
}

bool PetsMayLive() {
    return !IsLocalPlayerAfk() && LocalHero() != nullptr && LocalHero()->state != 0 && IsPlayingOnline();
}

// Moves the gut one entry along: a filled last entry turns into dirt, the others shift back by
// one, and the stomach's present colour enters at the front. Zero marks an empty entry.
void Digest(PetRecord& pet) {
    if (pet.digestion[kGutEntries - 1] != 0) pet.dirty = Clamp(std::int64_t(pet.dirty) + kGutShare, 0, kNeedMax);
    std::int64_t digested = 0, match = 0;
    // Runs from the far end down so that an entry is copied before it is overwritten. The front
    // entry is filled after this loop, so it counts towards hunger and sickness from the next
    // digestion on.
    for (int i = kGutEntries - 1; i > 0; --i) {
        pet.digestion[i] = pet.digestion[i - 1];
        if (pet.digestion[i] != 0) {
            digested += kGutShare;
            match += DietMatch(pet, pet.digestion[i]);
        }
    }
    if (pet.stomach > 0) {
        int total = 0;
        pet.digestion[0] = GetStomachColor(pet, total);
        pet.stomach = std::max(0, pet.stomach - kStomachPerMinute);
    } else {
        pet.digestion[0] = 0;
        pet.stomach = 0;
        for (std::int32_t& n : pet.nutrients) n = 0;
    }
    // Hunger and sickness are worked out afresh, not accumulated. Three filled entries behind the
    // front take 3 * 7,812 = 23,436 off hunger on top of the stomach's content, and up to 62,500
    // apiece off sickness, depending on their colour.
    pet.hungry = Clamp(std::int64_t(kNeedMax) - pet.stomach - digested, 0, kNeedMax);
    pet.sickly = Clamp(kNeedMax - match, 0, kNeedMax);
}

void MoodAndTraining(PetRecord& pet) {
    if (&pet == CurrentPet()) ThePetWorld().gutHighlight = 0;
    const std::int64_t sum = std::int64_t(pet.angry) + pet.stupid + pet.sickly + pet.lazy + pet.dirty + pet.hungry;
    // Six needs are divided by five, so the pet can be fully wild before all of them are at their
    // maximum. Anger may be negative and then offsets the others.
    pet.wild = Clamp(sum / 5, 0, kNeedMax);
    // Gives 0 to 10, one for each mood word; 10 is reached only at full wildness.
    const int mood = int(std::int64_t(pet.wild) * 10 / kNeedMax);
    // Training comes before the early return below, so abilities move even while the mood stays
    // the same.
    TrainPetStat(pet, kStr, pet.hungry);
    TrainPetStat(pet, kSta, pet.sickly);
    TrainPetStat(pet, kWis, pet.stupid);
    TrainPetStat(pet, kDex, pet.dirty);
    TrainPetStat(pet, kAgi, pet.lazy);
    if (mood == pet.mood) return;
    char line[160];
    std::snprintf(line, sizeof line, mood < pet.mood ? "Your pet %s is now only %s." : "Your pet %s is %s.",
                  pet.name, PetMoodWord(mood));
    PrintChat(line, ChatColour(kMoodSlot));
    pet.mood = mood;
}

}  // namespace

platform::Colour GetPetElementColor(int element) {
    return element >= 0 && element < kElementCount ? kDietColours[element] : kOtherDiet;
}

const char* PetMoodWord(int mood) {
    return kMoodWords[std::clamp(mood, 0, kPetMoods - 1)];
}

const char* PetAbilityWord(int ability) {
    return kAbilityWords[std::clamp(ability, 0, kActorAbilities - 1)];
}

void PetTick() {
    PetWorld& world = ThePetWorld();
    const std::int32_t now = PetClock();
    // Several calls within one clock second do the work once. A skipped second is not lost,
    // because UpdatePetNeeds measures from the pet's own lastTick.
    if (now == world.lastTickSecond) return;
    world.lastTickSecond = now;
    PetPen* pen = ThePetPen();
    if (!ArePetsEnabled() || !pen) return;
    for (PetRecord& pet : pen->pets)
        if (pet.state != kPetEmpty) UpdatePetNeeds(pet, now);
}

void UpdatePetNeeds(PetRecord& pet, std::int32_t now) {
    const std::int64_t elapsed = std::int64_t(now) - pet.lastTick;
    // While the player is away, offline or without an active hero, lastTick still moves on, so
    // that time is not charged to the pet later.
    if (!PetsMayLive()) {
        pet.lastTick = now;
        return;
    }
    if (elapsed == 0) return;
    pet.lastTick = now;
    std::int64_t sleepy = pet.sleepy;
    if (pet.state == kPetInPen) sleepy += elapsed * kSleepPerSecond;
    pet.sleepy = Clamp(sleepy, 0, INT32_MAX);
    if (pet.sleepy > kAsleepAbove) {
        pet.sleepy = std::min(pet.sleepy, kSleepyMax);
        // Healing per second is a sixtieth of the maximum hit points, held between 1 and 10, plus
        // a bonus that grows with how far sleepy lies above the threshold. With 300 maximum hit
        // points and one second elapsed, k is 5 and j, for magic points, is 2, both before the
        // bonus.
        std::int64_t r = pet.maxHitPoints / 60;
        if (r < 2) r = 1;
        if (r >= 10) r = 10;
        const std::int64_t k = r * elapsed;
        const std::int64_t o = pet.sleepy - kAsleepAbove;
        pet.hitPoints = Clamp(pet.hitPoints + k * o / kNeedMax + k, 0, std::max(0, pet.maxHitPoints));
        std::int64_t j = k / 2;
        if (j < 2) j = 1;
        pet.magicPoints = Clamp(pet.magicPoints + j * o / kNeedMax + j, 0, std::max(0, pet.maxMagicPoints));
    }
    pet.lazy = Clamp(pet.lazy + elapsed * kLazyPerSecond, 0, kNeedMax);
    pet.stupid = Clamp(pet.stupid + elapsed * kStupidPerSecond, 0, kNeedMax);
    // Exactly at the threshold the pet neither heals nor grows angry. The low limit leaves
    // negative anger in place, so it wears off with time.
    if (pet.sleepy < kAsleepAbove) pet.angry = Clamp(pet.angry + elapsed * kAngryPerSecond, INT32_MIN, kNeedMax);
    pet.defense = Clamp(pet.defense, 0, 2 * std::int64_t(DefaultMonsterDefense(pet.level)));
    pet.attack = Clamp(pet.attack, 0, 2 * std::int64_t(DefaultMonsterAttack(pet.level)));
    // Counts updates, not seconds, so a long gap still gives a single step. The reset value 60 is
    // itself a multiple of 20, so the mood step follows digestion in the same update and sees the
    // new hunger and sickness; it runs again at 40 and 20.
    if (--pet.minuteCounter <= 0) {
        pet.minuteCounter = kPetMinuteUpdates;
        Digest(pet);
    }
    if (pet.minuteCounter % kPetMoodEvery == 0) MoodAndTraining(pet);
}

std::int32_t DietMatch(const PetRecord& pet, platform::Colour colour) {
    const platform::Colour diet = GetPetElementColor(pet.element);
    int d = 0;
    for (int shift : {0, 8, 16}) d += std::abs(Part(colour, shift) - Part(diet, shift));
    // d is the summed difference over the three channels: 0 gives 62,500, 96 gives 46,875, and
    // from 384 up the result is 0.
    return std::max(0, d * -62500 / 384 + 62500);
}

void TrainPetStat(PetRecord& pet, int ability, std::int32_t need) {
    if (ability < 0 || ability >= kActorAbilities) return;
    std::int32_t& progress = pet.training[ability];
    // A need of 0 adds 100,000 a call, 500,000 adds nothing, and more takes progress away.
    // Starting from zero with the need held at 0, the 31st call is the first to gain a point,
    // since reaching 3,000,000 exactly is not enough.
    progress = Clamp(std::int64_t(progress) + (500000 - std::int64_t(need)) / 5, INT32_MIN, INT32_MAX);
    if (ability == kWis) {
        const MonsterRecord* monsters = MonsterTable();
        // A monster without wisdom in the table cannot learn it: progress is thrown away and the
        // pet is made fully stupid, which in turn feeds its wildness.
        if (monsters && pet.monster > 0 && pet.monster < kMonsterCount && monsters[pet.monster].wisdom == 0) {
            progress = 0;
            pet.stupid = kNeedMax;
            return;
        }
    }
    int change = 0;
    if (progress > kTrainingStep) change = 1;
    if (progress < -kTrainingStep) change = -1;
    if (change == 0) return;
    // Progress is spent even when the ability turns out to be at its limit, so the climb starts
    // over.
    progress = 0;
    const int value = pet.abilities[ability] + change;
    if (value < 0 || value > 255) {
        pet.abilities[ability] = std::clamp(value, 0, 255);
        return;
    }
    pet.abilities[ability] = value;
    // Pets other than the current one gain or lose the point without a message or sound.
    if (&pet != CurrentPet()) return;
    char line[160];
    std::snprintf(line, sizeof line, "Your pet %s has %s one %s point!", pet.name, change > 0 ? "gained" : "lost",
                  PetAbilityWord(ability));
    PrintChat(line, ChatColour(kTrainingSlot));
    PlaySoundByName("petBonus.wav");
}

std::string FormatTrainingMarks(const PetRecord& pet, int ability) {
    if (ability < 0 || ability >= kActorAbilities) return {};
    // Widened before the absolute value is taken, since the lowest 32-bit number has no positive
    // counterpart. Progress of 1,900,000 gives three plus signs, -1,300,000 two minus signs.
    const std::int64_t p = pet.training[ability];
    const int n = int(std::min<std::int64_t>(std::abs(p) / kTrainingMark, 5));
    return std::string(std::size_t(n), p > 0 ? '+' : '-');
}

int AcquirePet(const Actor& tamed, std::uint32_t casterSerial) {
    PetPen* pen = ThePetPen();
    if (!pen || casterSerial != PlayerSerial() || !ArePetsEnabled()) return -1;
    int slot = 0;
    while (slot < kPetSlots && pen->pets[slot].state != kPetEmpty) ++slot;
    if (slot == kPetSlots) return -1;
    PetRecord& pet = pen->pets[slot];
    // Clearing the slot also zeroes what is not set below, such as stomach, training and the
    // minute counter; with that counter at zero the pet digests on its first counted update.
    std::memset(&pet, 0, sizeof pet);
    FreePetImage(slot);
    pet.state = kPetInPen;
    pet.owner = PlayerSerial();
    pet.monster = tamed.monsterId;
    CopyFixedText(pet.name, FixedText(tamed.name));
    CopyFixedText(pet.skin, FixedText(tamed.skinName));
    for (int i = 0; i < kActorAbilities; ++i) pet.abilities[i] = tamed.abilities[i];
    pet.level = tamed.level;
    pet.element = tamed.element;
    pet.scale = tamed.scale;
    pet.hitPoints = tamed.hitPoints;
    pet.maxHitPoints = tamed.maxHitPoints;
    pet.magicPoints = tamed.magicPoints;
    pet.maxMagicPoints = tamed.maxMagicPoints;
    pet.defense = tamed.defence;
    pet.attack = tamed.attack;
    // Starting lastTick at the present keeps the first update from charging time before the pet
    // was caught.
    pet.lastTick = pet.birth = PetClock();
    pet.birthDate = std::int32_t(platform::clock::SecondsSince1970());
    pet.sleepy = kAsleepAbove;
    platform::GameRandom& rand = platform::GameRand();
    // A non-negative draw gives a need from half the maximum to just under it, so a tamed pet
    // arrives neglected.
    for (std::int32_t* need : {&pet.dirty, &pet.stupid, &pet.lazy, &pet.angry})
        *need = (rand.Next() % kNeedMax + kNeedMax) / 2;
    for (std::uint32_t& entry : pet.digestion) {
        entry = 0;
        if (rand.Next() % 100 >= 25) continue;
        const std::uint32_t g = std::uint32_t(rand.Next() % 255);
        const std::uint32_t b = std::uint32_t(rand.Next() % 255);
        const std::uint32_t r = std::uint32_t(rand.Next() % 255);
        entry = r | (g << 8) | (b << 16);
    }
    pet.experience = LevelThreshold(0, pet.level);
    pet.x = pet.targetX = rand.Next() % 100;
    pet.y = pet.targetY = rand.Next() % 100;
    SelectPet(slot);
    InvalidateEquipWindow();
    return slot;
}

int GiftPet(int monsterId) {
    const MonsterRecord* monsters = MonsterTable();
    if (!monsters || monsterId < 1 || monsterId >= kMonsterCount || !monsters[monsterId].inUse) return -1;
    const MonsterRecord& m = monsters[monsterId];
    Actor a{};
    a.monsterId = monsterId;
    CopyFixedText(a.name, FixedText(m.name));
    CopyFixedText(a.skinName, FixedText(m.skin));
    a.abilities[kStr] = m.strength;
    a.abilities[kWis] = m.wisdom;
    a.abilities[kSta] = m.stamina;
    a.abilities[kAgi] = m.agility;
    a.abilities[kDex] = m.dexterity;
    a.level = m.level;
    a.experience = m.xp;
    a.element = m.element;
    a.scale = m.scale;
    a.hitPoints = a.maxHitPoints = m.maxHP;
    a.magicPoints = a.maxMagicPoints = m.maxMP;
    a.defence = m.defensePoints;
    a.attack = m.attackPoints;
    const int slot = AcquirePet(a, PlayerSerial());
    if (slot < 0) return -1;
    PetRecord& pet = ThePetPen()->pets[slot];
    // AcquirePet has just set random needs and gut entries, so the gift's values must be written
    // after it.
    pet.sleepy = pet.dirty = pet.stupid = pet.lazy = pet.angry = 0;
    // The pet's own diet colour makes DietMatch return the full 62,500 for an entry.
    for (std::uint32_t& entry : pet.digestion) entry = GetPetElementColor(pet.element);
    char line[160];
    std::snprintf(line, sizeof line, "You have acquired a pet %s.", pet.name);
    PrintChat(line, ChatColour(kGiftSlot));
    return slot;
}
