// The GROUPS section: the monsters that meet the party together, and the whole-group switch.
#include <algorithm>
#include <cstring>

#include "world/game_tables.h"
#include "world/quest_log.h"
#include "world/quest_parse_util.h"
#include "world/quest_parsers.h"
#include "world/quest_reader.h"

namespace {
constexpr int kGroupArgsRequired = 2;
}

// Rebuilds the group table and the switch from nothing, so neither carries over from a world
// loaded before. The result counts accepted lines, including those for ID 0 and duplicates.
int ParseMonsterGroups() {
    WorldTables& t = SmallTables();
    std::memset(t.groups, 0, sizeof t.groups);
    t.wholeGroupSwitch = 0;
    static QuestLineArgs a;
    int stored = 0;
    for (const char* line : SectionLines(kSectionGroups)) {
        a.Split(line);
        if (a.count < kGroupArgsRequired) {
            QuestLog("*** Not enough arguments in Monster Group (2 required) (%s)", line);
            continue;
        }
        const int id = a.Number(0);
        if (id < 0 || id >= kMonsterGroupCount) {
            QuestLog("*** Monster Group has ID out of range (0-%d) (%s)", kMonsterGroupCount - 1, line);
            continue;
        }
        // ID 0 is not a group: its second argument is the switch, and real groups start at 1. If
        // the line is repeated, the last one holds.
        if (id == 0) {
            t.wholeGroupSwitch = a.Number(1);
            ++stored;
            continue;
        }
        MonsterGroupRecord& g = t.groups[id];
        if (g.inUse != 0) QuestLog("*** Duplicate use of Monster Group ID %d (%s)", id, line);
        // The table was cleared above: only a group an earlier line wrote needs clearing.
        if (g.inUse != 0) std::memset(&g, 0, sizeof g);
        g.inUse = 1;
        // The first argument is the ID, so a line of four arguments has three monsters. Those
        // beyond kGroupMonsterSlots are dropped without a log entry.
        g.count = std::min(a.count - 1, kGroupMonsterSlots);
        for (int i = 0; i < g.count; ++i) g.monsters[i] = a.Number(1 + i);
        ++stored;
    }
    return stored;
}
