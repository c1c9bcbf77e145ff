/*
 * Closes a battle: it plays the closing music, divides gold and experience among the winners and
 * lets the local player find items. BattleOver leads, handing each rewarded actor and its hero
 * record to RewardActor, which updates the record, copies progress to the actor and, for the local
 * hero, announces new levels. Kills noted during the fight sit in one shared record that FindItems
 * reads, so it is emptied only after the rewards are done.
 */
#include "play/combat/battle_rewards.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "hero/hero.h"
#include "hero/hero_file.h"
#include "hero/hero_table.h"
#include "platform/game_random.h"
#include "platform/types.h"
#include "play/combat/battle_logs.h"
#include "play/combat/progression.h"
#include "play/items/possessions.h"
#include "play/play_rules.h"
#include "play/play_windows.h"
#include "session/packet_scene.h"
#include "session/player_identity.h"
#include "session/session_services.h"
#include "sound/music.h"
#include "sound/sound_tables.h"
#include "world/game_tables.h"
#include "world/options.h"
#include "world/world_config.h"
#include "world/world_state.h"

namespace {

constexpr std::size_t kLineBytes = 512;
constexpr platform::Colour kLevelUpColour = platform::Rgb(255, 255, 0);
constexpr platform::Colour kRewardColour = platform::Rgb(255, 255, 255);
constexpr char kFoundItemSound[] = "FoundItem.wav";
constexpr char kTenthLevelSound[] = "petLevel.wav";

// Arguments go straight to snprintf, so a std::string must be passed as c_str(). Lines are cut at
// 511 characters.
template <typename... Args>
std::string Format(const char* format, Args... args) {
    char line[kLineBytes];
    std::snprintf(line, sizeof line, format, args...);
    return line;
}

void PlayMapSong(const char* key, const char* fallback) {
    const int map = TheWorldState().mapNumber;
    // The map number is checked because it indexes the map table.
    const std::string section = map >= 0 && map < kMapCount ? SmallTables().maps[map].rootName : "";
    PlayMusicFromIni(section, key, false, fallback);
}

// Only a player's actor that is still alive and has acted at least once earns a share; one that
// stood idle gets nothing.
bool Rewarded(const Actor& actor) {
    return actor.state > 0 && actor.serial > 0 && actor.hitPoints >= 1 && actor.actionsTaken >= 1;
}

// The product is formed in 64 bits because it can exceed an int. 1000 gold with 3 of 8 shares
// gives 375; fractions are dropped. Without shares each winner gets the whole, which also avoids
// dividing by 0.
int Share(int whole, int part, int totalShares) {
    if (totalShares <= 0) return whole;
    return int(std::int64_t(whole) * part / totalShares);
}

const char* Article(const ItemRecord& item) {
    if (item.kind == kItemKindPair) return "a pair of ";
    if (item.kind == kItemKindSome) return "some ";
    // The cast matters because toupper is undefined for negative char values. The choice goes by
    // the first letter, not its sound.
    const char first = char(std::toupper(static_cast<unsigned char>(item.name[0])));
    return std::string_view("AEIOU").find(first) != std::string_view::npos && first != '\0' ? "an " : "a ";
}

// Runs after the hero holds its new values, so the old ones come in as arguments for comparison.
void AnnounceLevels(Hero& hero, int oldLevel, int oldTenths, int oldMaxHp, int oldMaxMp) {
    const char* title = HeroLevelTitle(hero);
    if (hero.level > oldLevel) {
        const std::string line = Format("*** %s is now a level %d %s ***", hero.name, hero.level, title);
        PrintChat(line, kLevelUpColour);
        SendSceneChatLine(line, kHeroTextSlot);
        if (hero.maxHitPoints > oldMaxHp)
            PrintChat(Format("Your HP rose by %d points", hero.maxHitPoints - oldMaxHp), kLevelUpColour);
        if (hero.maxMagicPoints > oldMaxMp)
            PrintChat(Format("Your MP rose by %d points", hero.maxMagicPoints - oldMaxMp), kLevelUpColour);
        PlayMapSong("levelup", "end1.mid");
        // The refill uses the new maximums. The actor must be copied again afterwards, because
        // RewardActor copied it before the refill.
        hero.hitPoints = hero.maxHitPoints;
        hero.magicPoints = hero.maxMagicPoints;
        CopyProgressToActor(hero);
        SaveHeroFile(CurrentWorldName(), hero);
        // Rising from level 5 to 7 grants twice the points per level. A hero now at the top level
        // gets none.
        if (hero.level < kTopLevel) PostLevelUpPoints((hero.level - oldLevel) * kPointsPerLevelGained);
        return;
    }
    // Reached only without a whole new level, so one battle never announces both. With 10 tenths
    // to a level, 73 reads as 7.3.
    const int tenths = LevelWithTenths(ClassIndexOf(hero), hero.experience);
    if (tenths > oldTenths && GetOption(kOptionTenthLevelUps)) {
        PrintChat(Format("*** %s is now a level %d.%d %s ***", hero.name, tenths / kTenthsPerLevel,
                         tenths % kTenthsPerLevel, title),
                  kLevelUpColour);
        PlaySoundByName(kTenthLevelSound);
    }
}

void RewardActor(Actor& actor, Hero& hero, int gold, int experience, int totalShares, int killed,
                 bool local) {
    const int classIndex = ClassIndexOf(hero);
    int goldShare = Share(gold, actor.participation, totalShares);
    int xpShare = Share(experience, actor.participation, totalShares);
    // Gold stops at what the hero may still hold: at 950 of 1000 a share of 80 becomes 50. The
    // inner max keeps the upper bound from falling below 0, which std::clamp requires.
    goldShare = std::clamp(goldShare, 0, std::max(0, MaxGoldForHero(hero) - hero.gold));
    if (hero.level < kShareCutBelowLevel) {
        // Limits a low-level hero to about half the way to a threshold some levels ahead. With a
        // threshold of 1000 and 400 experience the limit is (600 + 3) / 2 = 301.
        const std::int64_t cut =
            (std::int64_t(LevelThreshold(classIndex, hero.level + kShareCutLevelsAhead)) - hero.experience +
             3) /
            2;
        // A table that runs backwards must not take experience away.
        xpShare = int(std::clamp<std::int64_t>(std::min<std::int64_t>(xpShare, cut), 0, INT32_MAX));
    }
    const bool rewards = GetCurrentMapFlags(kMapFlagNoRewards) == 0;
    if (local) {
        // Kills count even on a map that gives no rewards.
        hero.kills += killed;
        // A result without shares hands every winner the whole, so it earns.
        if (rewards && (totalShares <= 0 || actor.participation <= totalShares)) {
            const std::string& goldName = TheWorldConfig().goldName;
            const std::string line =
                Format("You earn %d %s and %d exp. points.", goldShare, goldName.c_str(), xpShare);
            PrintChat(line, kRewardColour);
            PrintBattleLog(line);
            if (ShareDetailsShown())
                PrintChat(Format("(That's a %d/%d share of %d %s and %d XP.)", actor.participation,
                                 totalShares, gold, goldName.c_str(), experience),
                          kRewardColour);
            auto& random = platform::GameRand();
            // The lowest bit makes this 1 or 2 finds. The three draws stand in separate
            // statements, which fixes their order.
            const int count = (random.Next() & 1) + 1;
            const int seed = random.Next();
            const bool forward = (random.Next() & kFindForwardBit) != 0;
            FindItems(count, seed, forward);
        } else if (gold > 0) {
            PrintChat("You earned nothing from this battle.", kRewardColour);
        }
    }
    if (!rewards) return;
    // The old values must be read before the record changes, or no rise could be announced.
    const int oldLevel = hero.level;
    const int oldTenths = LevelWithTenths(classIndex, hero.experience);
    const int oldMaxHp = hero.maxHitPoints;
    const int oldMaxMp = hero.maxMagicPoints;
    AddGold(hero, goldShare);
    // The sum is made in 64 bits and capped, so experience cannot wrap to a negative number.
    hero.experience = int(std::min<std::int64_t>(std::int64_t(hero.experience) + xpShare, INT32_MAX));
    hero.highestExperience = std::max(hero.highestExperience, hero.experience);
    // A total of 0 is started from the current experience, which already includes this share;
    // adding the share again would count it twice.
    if (hero.totalExperience == 0)
        hero.totalExperience = hero.experience;
    else
        hero.totalExperience =
            int(std::min<std::int64_t>(std::int64_t(hero.totalExperience) + xpShare, INT32_MAX));
    // The level follows from the new experience, and both maximums follow from the level, so this
    // order must stay.
    hero.level = LevelFromXP(classIndex, hero.experience);
    hero.maxHitPoints = MaxHPForLevel(classIndex, hero.level);
    hero.maxMagicPoints = MaxMPForLevel(classIndex, hero.level);
    CopyProgressToActor(hero);
    if (local) AnnounceLevels(hero, oldLevel, oldTenths, oldMaxHp, oldMaxMp);
}

}  // namespace

bool& BattleLost() {
    static bool lost = false;
    return lost;
}

SceneKills& TheSceneKills() {
    static SceneKills kills;
    return kills;
}

void NoteSceneKill(int monsterId) {
    SceneKills& kills = TheSceneKills();
    // Kills beyond the kept number are dropped, which keeps the index inside the array.
    if (kills.count < kSceneKillsKept) kills.monsters[kills.count++] = monsterId;
}

bool& ShareDetailsShown() {
    static bool shown = false;
    return shown;
}

void BattleOver(bool won, int gold, int experience, int totalShares) {
    SceneBlock* scene = PacketScene();
    int winners = 0;
    for (int i = 0; scene && i < kSceneActors; ++i)
        if (Rewarded(scene->actors[i])) ++winners;
    // Pet experience is split evenly by the number of winners, not by shares: 100 among 3 gives
    // 33. This comes before the test for victory, so it runs after a defeat too.
    AwardPetExperience(winners > 0 ? experience / winners : 0);
    BattleLost() = !won;
    // Host and guests each counted this battle's kills; the next battle counts from 0.
    const int killed = scene ? scene->monstersKilled : 0;
    if (scene) scene->monstersKilled = 0;
    // Items found now depend on this battle's kills; the next battle's finds on its own.
    struct ForgetKills {
        // A destructor does the emptying so that both the early return after a defeat and the
        // normal end reach it, after FindItems has read the kills.
        ~ForgetKills() { TheSceneKills() = SceneKills{}; }
    } forget;
    if (!won) {
        PlayMapSong("lost", "lost.mid");
        PrintBattleLog(kBattleOverLine);
        return;
    }
    PlayMapSong("victory", "won.mid");
    Hero* table = HeroTable();
    const std::uint32_t mine = PlayerSerial();
    for (int i = 0; scene && table && i < kSceneActors; ++i) {
        Actor& actor = scene->actors[i];
        if (!Rewarded(actor)) continue;
        const int slot = FindHeroBySerNum(std::uint32_t(actor.serial));
        // An actor without a hero record is passed over, since there is nothing to credit.
        if (slot < 0) continue;
        RewardActor(actor, table[slot], gold, experience, totalShares, killed,
                    std::uint32_t(actor.serial) == mine);
    }
    PrintBattleLog(kBattleOverLine);
}

// Walks the item table once from a seeded start, up or down, until count finds are used up.
// Returns how many items were really added.
int FindItems(int count, int seed, bool forward) {
    const ItemRecord* items = ItemTable();
    const MonsterRecord* monsters = MonsterTable();
    Hero* me = LocalHero();
    if (items == nullptr || me == nullptr || count <= 0) return 0;
    const SceneKills& kills = TheSceneKills();
    // Clamped before it bounds a loop over the fixed array of kills.
    const int killedCount = std::clamp(kills.count, 0, kSceneKillsKept);
    auto killedHere = [&](int monster) {
        for (int i = 0; i < killedCount; ++i)
            if (kills.monsters[i] == monster) return true;
        return false;
    };
    int highest = 0;
    for (int i = 0; monsters && i < killedCount; ++i) {
        const int id = kills.monsters[i];
        if (id >= 0 && id < kMonsterCount) highest = std::max(highest, monsters[id].level);
    }
    auto& random = platform::GameRand();
    int item = seed & kFindSeedMask;
    int added = 0;
    // One turn visits each item once. The step comes before the look, so a start at 0 going down
    // begins with the last item.
    for (int visit = 0; visit < kItemCount && count > 0; ++visit) {
        // The remainder stays an index even when the walk goes below 0.
        item = ((item + (forward ? 1 : -1)) % kItemCount + kItemCount) % kItemCount;
        const ItemRecord& it = items[item];
        if (!it.inUse || it.findChance <= 0) continue;
        if (it.onlyFromMonster > 0 && !killedHere(it.onlyFromMonster)) continue;
        // An item passes when the roll is below its chance, so a chance of 5 passes on rolls 0 to
        // 4.
        if (random.Next() % kFindChanceRange >= it.findChance) continue;
        if (it.level - me->level >= kFindItemLevelsAbove) continue;
        // This does not depend on the item: one kill too far above the hero's level rules out
        // finds altogether.
        if (highest - me->level >= kFindMonsterLevelsAbove) continue;
        if (GetOption(kOptionNoLowItems) && me->level - it.level > kFindItemLevelsBelow) continue;
        // The find is spent before the carry limit is tested, so an item already held to its limit
        // uses up a find and brings nothing.
        --count;
        if (GetItemCount(me, item) >= GetMaxCarry(item)) continue;
        AddItemCount(*me, item, 1);
        PlaySoundByName(kFoundItemSound);
        PrintChat(Format("You found %s%s", Article(it), it.name), kRewardColour);
        ++added;
    }
    if (added > 0) RefreshItemsWindow(-1);
    return added;
}
