// The ELEMENTS section: the names of the ring of eight and of the elements beyond it.
#include <cstring>

#include "world/game_tables.h"
#include "world/quest_log.h"
#include "world/quest_parse_util.h"
#include "world/quest_parsers.h"
#include "world/quest_reader.h"

namespace {

constexpr int kElementArgsRequired = 2;
constexpr const char* kDefaultElementNames[kElementCount] = {"Life",  "Water", "Nature", "Earth",
                                                             "Death", "Fire",  "Spirit", "Air"};

}  // namespace

// Sets names only; the inUse marks stay as they are.
void SetDefaultElementNames() {
    ElementRecord* elements = SmallTables().elements;
    for (int i = 0; i < kElementCount; ++i) CopyQuestField(elements[i].name, kDefaultElementNames[i]);
}

// Clears both name tables, then fills them from the section. The result counts lines with enough
// arguments, including those then turned down for their id.
int ParseElements() {
    WorldTables& t = SmallTables();
    std::memset(t.elements, 0, sizeof t.elements);
    std::memset(t.extraElementNames, 0, sizeof t.extraElementNames);
    // One static object is reused for each line and each call, so this must not run on two threads
    // at once.
    static QuestLineArgs a;
    int counted = 0;
    for (const char* line : SectionLines(kSectionElements)) {
        a.Split(line);
        if (a.count < kElementArgsRequired) {
            QuestLog("*** Not enough arguments in Element (2 required) (%s)", line);
            continue;
        }
        ++counted;
        const int id = a.Number(0);
        if (id < 0 || id >= kExtraElementCount) {
            QuestLog("*** Element has ID out of range (0-%d) (%s)", kElementCount - 1, line);
        } else if (id >= kElementCount) {
            // The extra names are indexed by the full id, not by id minus kElementCount. A
            // repeated id here simply overwrites the earlier name.
            CopyQuestText(t.extraElementNames[id], kExtraElementNameSize, a.Text(1), kElementNameSize - 1);
        } else if (t.elements[id].inUse != 0) {
            // In the ring the first line for an id wins and a later one is only logged.
            QuestLog("*** Duplicate use of element ID %d (%s)", id, line);
        } else {
            t.elements[id].inUse = 1;
            CopyQuestField(t.elements[id].name, a.Text(1));
        }
    }
    // The built-in names step in only when no line was counted; a single counted line means the
    // section has to name the whole ring itself.
    if (counted == 0) SetDefaultElementNames();
    return counted;
}
