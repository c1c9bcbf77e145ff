// The TERRAINS section: the ground kinds of the maps and the token that lets a vessa cross each.
#include <cstring>

#include "world/game_tables.h"
#include "world/quest_log.h"
#include "world/quest_parse_util.h"
#include "world/quest_parsers.h"
#include "world/quest_reader.h"

namespace {
constexpr int kTerrainArgsRequired = 3;
}

// Empties the terrain table first, so nothing of an earlier load remains, then returns the number
// of lines stored. A repeated ID counts each time.
int ParseTerrains() {
    WorldTables& t = SmallTables();
    std::memset(t.terrains, 0, sizeof t.terrains);
    static QuestLineArgs a;
    int stored = 0;
    for (const char* line : SectionLines(kSectionTerrains)) {
        a.Split(line);
        if (a.count < kTerrainArgsRequired) {
            QuestLog("*** Not enough arguments in Terrain (3 required) (%s)", line);
            continue;
        }
        const int id = a.Number(0);
        if (id < 0 || id >= kTerrainCount) {
            QuestLog("*** Terrain has ID out of range (0-%d) (%s)", kTerrainCount - 1, line);
            continue;
        }
        // A repeated ID is reported but not refused: the assignments below write over the earlier
        // line's values, so the last line wins.
        TerrainRecord& r = t.terrains[id];
        if (r.inUse != 0) QuestLog("*** Duplicate use of terrain ID %d (%s)", id, line);
        r.inUse = 1;
        CopyQuestField(r.name, a.Text(1));
        r.value = a.Number(2);
        // This is the fourth argument, beyond the three required, so a line may leave it out and
        // still be stored.
        r.tokenToCross = a.Number(3);
        ++stored;
    }
    return stored;
}
