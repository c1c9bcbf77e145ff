// The ITEMS section: equipment, tickets, potions and the rest, prices scaled by item 0.
#include <algorithm>
#include <cstring>

#include "world/cold_zero.h"
#include "world/game_tables.h"
#include "world/quest_log.h"
#include "world/quest_parse_util.h"
#include "world/quest_parsers.h"
#include "world/quest_reader.h"

namespace {

constexpr int kItemArgsRequired = 15;
constexpr int kItemStatMax = 255;
constexpr int kItemAbilityPointsMax = 20;
constexpr int kSwordSounds = 12;
constexpr int kElementMask = 0xFF;

// Fills one record from a split line. The caller must have checked for at least 15 arguments and
// cleared the record, since ticket fields, sound and attack path are written only in some cases
// and otherwise keep what was there.
void ReadItemLine(const QuestLineArgs& a, ItemRecord& it, int id) {
    int d[kMaxDottedInts];
    CopyQuestField(it.name, a.Text(1));
    a.Dotted(2, d);
    it.kind = d[0];
    // The further parts of this column are read for tickets alone; for other kinds they are
    // ignored.
    if (it.kind == kItemKindTicket) {
        it.ticketType = d[1];
        it.ticketScene = d[2];
        it.ticketLink = d[3];
        it.ticketDropIn = d[4];
        it.ticketOnlyInScene = d[5];
    }
    a.Dotted(3, d);
    it.imageIndex = d[0];
    // A leading plus sign selects variant 1, whatever the second part of the column says.
    it.imageVariant = a.Text(3)[0] == '+' ? 1 : d[1];
    it.price = a.Number(4);
    a.Dotted(5, d);
    it.level = d[0];
    it.tokenRequired = std::max(d[1], 0);
    it.flags = d[2];
    it.maxCarry = d[3];
    it.trophyConsumed = d[4];
    it.trophyMade = d[5];
    // Anything below 2, including zero and negative numbers, becomes 1, so a trophy count is at
    // least one.
    it.trophyConsumedCount = d[6] < 2 ? 1 : d[6];
    it.trophyMadeCount = d[7] < 2 ? 1 : d[7];
    a.Dotted(6, d);
    it.spell = d[0];
    it.bootEffect = d[1];
    // Boots may give their effect as the first number when the second is 0: a first number of 7
    // then sets both spell and bootEffect to 7.
    if (it.bootEffect == 0 && it.kind == kItemKindBoots) it.bootEffect = d[0];
    it.element = a.Number(7) & kElementMask;
    // Only the upper end is limited here and for attack and abilityPoints; negative values pass
    // through.
    it.defense = std::min(a.Number(8), kItemStatMax);
    it.attack = std::min(a.Number(9), kItemStatMax);
    it.hpRestored = a.Number(10);
    it.mpRestored = a.Number(11);
    it.abilityPoints = std::min(a.Number(12), kItemAbilityPointsMax);
    a.Dotted(13, d);
    it.findChance = d[0];
    it.onlyFromMonster = d[1];
    CopyQuestField(it.description, a.Text(14));
    // A sound named in the line wins. Without one, the weapon kinds get a made-up name and
    // soundGiven 0, which tells the two cases apart; other kinds keep an empty sound.
    if (a.count >= 16 && !a.Empty(15)) {
        CopyQuestField(it.sound, a.Text(15));
        it.soundGiven = 1;
    } else if (it.kind >= kItemKindSword && it.kind <= kItemKindLastHand) {
        MadeUpSoundName(it.sound, sizeof it.sound, "sword", kSwordSounds);
        it.soundGiven = 0;
    }
    if (a.count >= 17) it.attackPath = QuestAttackPath(a.Text(16));
    // Item 0 carries the price scale rather than a real item, so it is not marked as in use.
    it.inUse = id > 0 ? 1 : 0;
}

}  // namespace

// Reads the section in two steps: first the records as written, then the price scaling over the
// finished table. Returns the number of lines stored, or 0 when there is no item table to fill.
int ParseItems() {
    ItemRecord* items = ItemTable();
    if (items == nullptr) return 0;
    ZeroColdBlock(items, sizeof(ItemRecord) * kItemCount);
    static QuestLineArgs a;
    int stored = 0;
    for (const char* line : SectionLines(kSectionItems)) {
        a.Split(line);
        if (a.count < kItemArgsRequired) {
            QuestLog("*** Not enough arguments in Item (15 required) (%s)", line);
            continue;
        }
        int id = a.Number(0);
        if (id < 0 || id >= kItemCount) {
            QuestLog("*** Item has ID out of range (0-%d) (%s)", kItemCount - 1, line);
            continue;
        }
        ItemRecord& it = items[id];
        if (it.inUse != 0) QuestLog("*** Duplicate use of item ID %d (%s)", id, line);
        // The table was cleared above: only a record an earlier line wrote needs clearing (ID 0 is
        // written but never marked in use).
        if (it.inUse != 0 || id == 0) std::memset(&it, 0, sizeof it);
        ReadItemLine(a, it, id);
        ++stored;
    }
    // Scaling waits until the whole section is read, because the line for item 0 may stand
    // anywhere in it, and starts at 1 so that the scale itself isn't changed. A positive price
    // never drops below 1, while a price of 0 or less stays as written.
    for (int id = 1; id < kItemCount; ++id) {
        ItemRecord& it = items[id];
        if (it.inUse != 0 && it.price > 0)
            it.price = std::max(ApplyGlobalPercent(items[0].price, it.price), 1);
    }
    return stored;
}
