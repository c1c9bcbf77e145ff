// The encounter of the map link the party is entering: monsters of the link's group join by chance.
#include <algorithm>
#include <cstdio>

#include "core/debug_log.h"
#include "platform/game_random.h"
#include "play/combat/fight_server.h"
#include "play/map/map_links.h"
#include "play/map/map_records.h"
#include "play/map/map_state.h"
#include "play/play_rules.h"
#include "play/script/script_state.h"
#include "world/game_tables.h"

namespace {

constexpr int kChanceLow = 20;
constexpr int kChanceHigh = 80;
constexpr std::size_t kTraceBytes = 200;

bool IsTableMonster(int id) {
    const MonsterRecord* monsters = MonsterTable();
    return monsters && id >= 1 && id < kMonsterCount && monsters[id].inUse;
}

void PutIn(int id) {
    SpawnMonster(id, 0, 1, 0, 0, 0);
}

// Monsters met at a map placement are this fight's monsters for the scripts that ask after it.
void PutInPlaced(int id) {
    // The monster enters the fight even when the list below is full; it is then merely left out of
    // the list.
    PutIn(id);
    FightMonsterListState& list = FightMonsterList();
    if (list.count < kFightMonsterListMax) list.ids[std::size_t(list.count++)] = id;
}

}  // namespace

// Returns how many monsters joined, 0 when there is no current link or the group number is out of
// range. A link with group 0 leaves the choice to the map's placed monsters.
int PickRandomMonster() {
    const MapLink* current = CurrentMapLink();
    if (current == nullptr) return 0;
    const MapLink& link = *current;
    // The link's place in the table, used only for the trace.
    const int index = int(current - TheMapLinks().data());
    int group = link.monsterGroup;
    if (group == 0) return SpawnPlacedMonsters(PutInPlaced);
    // The distance serves as the percent chance for each monster, held to 20 to 80: 5 becomes 20
    // and 50 stays.
    int chance = std::clamp(link.distance, kChanceLow, kChanceHigh);
    // A negative number names the same group with the chance turned round, so distance 30 gives 70
    // percent.
    if (group < 0) {
        group = -group;
        chance = 100 - chance;
    }
    if (group >= kMonsterGroupCount) return 0;
    const WorldTables& tables = SmallTables();
    const MonsterGroupRecord& g = tables.groups[group];
    // The clamp keeps a bad count in the record from reading past the monster slots; an unused
    // group lists nobody.
    const int listed = g.inUse ? std::clamp(g.count, 0, kGroupMonsterSlots) : 0;
    auto& random = platform::GameRand();
    int picked = 0;
    for (int i = 0; i < listed; ++i) {
        const int id = g.monsters[i];
        if (!IsTableMonster(id)) continue;
        // The number is drawn before the switch is looked at, so the switch doesn't change how
        // many draws are used.
        if (random.Next() % 100 < chance || tables.wholeGroupSwitch) {
            PutIn(id);
            ++picked;
        }
    }
    char trace[kTraceBytes];
    std::snprintf(trace, sizeof trace,
                  "PickRandomMonster(link:%d), group: %d, dist: %d, chance: %d, count: %d, ", index, group,
                  link.distance, chance, picked);
    DebugTrace(trace);
    if (picked == 0 && listed > 0) {
        DebugTrace("PickRandomMonster didn't pick any monsters! So we are forcing one!");
        // One draw over the listed slots, with no second try: if it lands on an unusable id, the
        // result stays 0.
        const int id = g.monsters[random.Next() % listed];
        if (IsTableMonster(id)) {
            PutIn(id);
            picked = 1;
        }
    }
    return picked;
}
