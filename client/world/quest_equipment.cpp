// The EQUIP and HANDS sections: the names of the equipment slots and the weapon hands.
#include <algorithm>
#include <cstring>

#include "world/game_tables.h"
#include "world/quest_log.h"
#include "world/quest_parse_util.h"
#include "world/quest_parsers.h"
#include "world/quest_reader.h"

namespace {

constexpr int kEquipArgsRequired = 2;
constexpr int kHandArgsRequired = 2;
constexpr int kDefaultHandPercent = 50;
// Reach runs from kReachLeast to kReachLeast plus kReachSpan, that is from 10 at 0 percent to 50
// at 100 percent.
constexpr int kReachSpan = 40;
constexpr int kReachLeast = 10;

struct SlotName {
    int slot;
    const char* name;
};
// Slots are paired with names because the numbering has gaps: 2 to 9 have no built-in name.
constexpr SlotName kDefaultSlotNames[] = {{0, "Helmet"},  {1, "Armor"}, {10, "Boots"},
                                          {11, "Shield"}, {12, "Ring"}, {13, "Amulet"}};
constexpr const char* kDefaultHandNames[kHandCount] = {"Sword", "Staff", "Bow", "Music",
                                                       "RH5",   "RH6",   "RH7", "RH8"};

}  // namespace

void SetDefaultEquipNames() {
    for (const SlotName& s : kDefaultSlotNames) CopyQuestField(SmallTables().equipTypes[s.slot].name, s.name);
}

void SetDefaultHandNames() {
    for (int i = 0; i < kHandCount; ++i) CopyQuestField(SmallTables().hands[i].name, kDefaultHandNames[i]);
}

// The three tables don't depend on each other, so the order of the calls is free. Only names are
// written; marks, reach and sounds keep their values.
void ResetDefaultNames() {
    SetDefaultElementNames();
    SetDefaultHandNames();
    SetDefaultEquipNames();
}

int ParseEquipNames() {
    WorldTables& t = SmallTables();
    // The defaults go in first and the lines then replace single slots, so a world that names only
    // slot 10 still has Helmet in slot 0. If two lines name the same slot, the later one wins and
    // nothing is logged.
    SetDefaultEquipNames();
    static QuestLineArgs a;
    int stored = 0;
    for (const char* line : SectionLines(kSectionEquip)) {
        a.Split(line);
        if (a.count < kEquipArgsRequired) {
            QuestLog("*** Not enough arguments in Equip Name (2 required) (%s)", line);
            continue;
        }
        const int slot = a.Number(0);
        if (slot < 0 || slot >= kEquipSlotCount) {
            QuestLog("*** Equip Name Entry has ID out of range (0-%d) (%s)", kEquipSlotCount - 1, line);
            continue;
        }
        CopyQuestField(t.equipTypes[slot].name, a.Text(1));
        ++stored;
    }
    return stored;
}

// Rebuilds the table of hands from the section and returns the number of lines stored, duplicates
// included.
int ParseHands() {
    WorldTables& t = SmallTables();
    std::memset(t.hands, 0, sizeof t.hands);
    static QuestLineArgs a;
    int stored = 0;
    for (const char* line : SectionLines(kSectionHands)) {
        a.Split(line);
        if (a.count < kHandArgsRequired) {
            QuestLog("*** Not enough arguments in Hand (2 required) (%s)", line);
            continue;
        }
        const int id = a.Number(0);
        if (id < 0 || id >= kHandCount) {
            QuestLog("*** Hand has ID out of range (0-%d) (%s)", kHandCount - 1, line);
            continue;
        }
        HandRecord& h = t.hands[id];
        if (h.inUse != 0) QuestLog("*** Duplicate use of hand ID %d (%s)", id, line);
        // A repeated id is logged but still taken. Wiping the record first keeps the earlier
        // line's sound from surviving when the new line gives none.
        std::memset(&h, 0, sizeof h);
        h.inUse = 1;
        CopyQuestField(h.name, a.Text(1));
        int percent = a.count >= 3 ? a.Number(2) : kDefaultHandPercent;
        if (percent > 100) percent = 100;
        if (percent < 1) percent = 0;
        // The percentage is held to 0 to 100 before this. Without a third argument it is 50,
        // giving 50 * 40 / 100 + 10 = 30; 33 gives 13 + 10 = 23, the fraction being dropped.
        h.reach = percent * kReachSpan / 100 + kReachLeast;
        if (a.count >= 4) CopyQuestField(h.sound, a.Text(3));
        ++stored;
    }
    // Tests stored lines, so a section whose lines were all rejected also gets the built-in names.
    if (stored == 0) SetDefaultHandNames();
    return stored;
}
