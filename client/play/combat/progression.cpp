/*
 * Turns a class's level columns into levels, thresholds, point maxima and gold limits, and applies
 * gains and losses to a Hero. Thresholds and maxima are read through Column, which answers 0 for
 * an unknown class or level. AddExperience stores the experience first, derives the level from it,
 * then the maxima from the level, and only then copies the result to the scene actor. AddGold
 * changes the record alone, so the actor shows the new gold once CopyProgressToActor runs. Both
 * add in 64 bits and clamp, so a large amount stops at the limit instead of wrapping.
 */
#include "play/combat/progression.h"

#include <algorithm>
#include <cstdint>

#include "community/community_services.h"
#include "core/game_messages.h"
#include "core/main_frame.h"
#include "hero/hero.h"
#include "session/packet_scene.h"
#include "world/game_tables.h"

namespace {

int ClampToInt(std::int64_t value) {
    return int(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// Levels 0 to kTopLevel inclusive are valid, so a column holds 101 entries. The column index is
// not checked and must be one of the kCol constants.
int Column(int classIndex, int column, int level) {
    const ClassRecord* cls = ClassAt(classIndex);
    if (cls == nullptr || level < 0 || level > kTopLevel) return 0;
    return cls->levelColumns[column][level];
}

// With 50 points per level, level 103 gives the level 100 value plus 50 * (103 - 101) = 100.
int PointsForLevel(int classIndex, int level, int column, int perLevelAbove) {
    if (level <= kTopLevel) return Column(classIndex, column, level);
    // Level 101 adds nothing yet; each level above it adds the fixed step.
    const std::int64_t extra = std::int64_t(perLevelAbove) * (std::int64_t(level) - (kTopLevel + 1));
    return ClampToInt(Column(classIndex, column, kTopLevel) + extra);
}

}  // namespace

const ClassRecord* ClassAt(int classIndex) {
    ClassRecord* table = ClassTable();
    if (table == nullptr || classIndex < 0 || classIndex >= kClassCount) return nullptr;
    return &table[classIndex];
}

int ClassIndexOf(const Hero& hero) {
    if (hero.classNumber < 1 || hero.classNumber > kClassCount) return -1;
    return hero.classNumber - 1;
}

int LevelThreshold(int classIndex, int level) {
    return Column(classIndex, kColXpNeeded, level);
}

int LevelFromXP(int classIndex, int experience) {
    // Without this check each threshold of an unknown class would read as 0 and the search would
    // answer level 100.
    if (ClassAt(classIndex) == nullptr) return kLowestLevel;
    // Searching from the top finds the highest level whose threshold is met; experience below the
    // first threshold falls through to level 1.
    for (int level = kTopLevel; level >= kLowestLevel; --level)
        if (LevelThreshold(classIndex, level) <= experience) return level;
    return kLowestLevel;
}

int LevelWithTenths(int classIndex, int experience) {
    const int level = LevelFromXP(classIndex, experience);
    if (level >= kTopLevel) return level * kTenthsPerLevel;
    const std::int64_t low = LevelThreshold(classIndex, level);
    const std::int64_t span = std::max<std::int64_t>(LevelThreshold(classIndex, level + 1) - low, 1);
    const std::int64_t into = std::max<std::int64_t>(experience - low, 0);
    // The added 9 undoes the rounding down in XPForLevelTenths. With a span of 25, tenth 3 is
    // stored as 75 / 10 = 7 points; (70 + 9) / 25 gives 3 again, where 70 / 25 would give 2.
    const std::int64_t tenth = std::min<std::int64_t>(9, (into * kTenthsPerLevel + 9) / span);
    return level * kTenthsPerLevel + int(tenth);
}

int XPForLevelTenths(int classIndex, int levelTenths) {
    // Negative tenths count as level 0.
    const int tenths = std::clamp(levelTenths, 0, kTopLevelTenths);
    const int level = tenths / kTenthsPerLevel;
    const std::int64_t low = LevelThreshold(classIndex, level);
    if (level >= kTopLevel) return int(low);
    const std::int64_t span = LevelThreshold(classIndex, level + 1) - low;
    return ClampToInt(low + span * (tenths % kTenthsPerLevel) / kTenthsPerLevel);
}

int MaxHPForLevel(int classIndex, int level) {
    return PointsForLevel(classIndex, level, kColMaxHp, kHpPerLevelAboveTop);
}

int MaxMPForLevel(int classIndex, int level) {
    return PointsForLevel(classIndex, level, kColMaxMp, kMpPerLevelAboveTop);
}

int XPToNextLevel(int classIndex, int level, int experience) {
    if (level < 0 || level >= kTopLevel || ClassAt(classIndex) == nullptr) return 0;
    const std::int64_t left = std::int64_t(LevelThreshold(classIndex, level + 1)) - experience;
    return left > 0 ? ClampToInt(left) : 0;
}

int MaxGoldForHero(const Hero& hero) {
    // Level 4 may carry 50,000; the general cap of 1,000,000 is reached at level 99. A class limit
    // can only lower this, and a limit of 0 leaves it as it is.
    const std::int64_t byLevel = (std::int64_t(hero.level) + 1) * kGoldPerLevel;
    const int cap = int(std::clamp<std::int64_t>(byLevel, 0, kGoldCap));
    const ClassRecord* cls = ClassAt(ClassIndexOf(hero));
    if (cls == nullptr) return cap;
    if (cls->maxWallet == -1) return 0;  // MAX_WALLET below 1: no gold at all
    if (cls->maxWallet > 0 && cls->maxWallet <= cap) return cls->maxWallet;
    return cap;
}

// A negative amount takes gold away, stopping at 0. Gold already above the maximum is cut down to
// it even when the amount is 0.
int AddGold(Hero& hero, int amount) {
    if (hero.state == kHeroFree) return hero.gold;
    const std::int64_t gold = std::int64_t(hero.gold) + amount;
    hero.gold = int(std::clamp<std::int64_t>(gold, 0, MaxGoldForHero(hero)));
    return hero.gold;
}

int AddExperience(Hero& hero, int amount) {
    const int classIndex = ClassIndexOf(hero);
    const int oldLevel = hero.level;
    hero.experience = int(std::clamp<std::int64_t>(std::int64_t(hero.experience) + amount, 0, INT32_MAX));
    // A loss of experience can lower the level, and the maxima follow it down.
    hero.level = LevelFromXP(classIndex, hero.experience);
    hero.maxHitPoints = MaxHPForLevel(classIndex, hero.level);
    hero.maxMagicPoints = MaxMPForLevel(classIndex, hero.level);
    CopyProgressToActor(hero);
    if (hero.level <= oldLevel) return 0;
    // Rising from level 3 to 5 posts 20 points. A rise that ends at level 100 posts none, though
    // the function still returns 1.
    if (hero.level < kTopLevel) PostLevelUpPoints((hero.level - oldLevel) * kPointsPerLevelGained);
    return 1;
}

const char* HeroLevelTitle(const Hero& hero) {
    const ClassRecord* cls = ClassAt(ClassIndexOf(hero));
    if (cls == nullptr || hero.level < 0 || hero.level > kTopLevel) return "";
    // The mask keeps any variant inside the title table, which works only while kTitleVariants is
    // a power of two.
    return cls->titles[hero.titleVariant & (kTitleVariants - 1)][hero.level];
}

// Current hit and magic points are not copied; code that changes them must write them to the actor
// before calling this, as UseItemOnHero does.
void CopyProgressToActor(const Hero& hero) {
    const int slot = FindSceneActor(hero.serial);
    Actor* actor = SceneActor(slot);
    if (actor == nullptr) return;
    actor->gold = hero.gold;
    actor->experience = hero.experience;
    actor->level = hero.level;
    actor->maxHitPoints = hero.maxHitPoints;
    actor->maxMagicPoints = hero.maxMagicPoints;
    UpdateActorStatusRow(slot);
}

void PostLevelUpPoints(int points) {
    // The message is queued, so the caller goes on before the frame handles it. Without a main
    // frame the points are dropped.
    if (CMainFrame* frame = MainFrame()) frame->PostMessage(kMsgAbilityPoints, std::uintptr_t(points));
}
