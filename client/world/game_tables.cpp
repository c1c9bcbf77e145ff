// The arena, the table accessors and the small rules every part of the client reads.
#include "world/game_tables.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "play/script/script_state.h"
#include "session/server_rules.h"
#include "world/cold_zero.h"

namespace {

// Not owned here. While it is null the arena accessors return null, so their callers check first.
GameArena* gArena = nullptr;

constexpr int kTerrainNotCrossedByAll = 9;

constexpr int kDamageSame = 400;
constexpr int kDamageNeighbour = 100;
constexpr int kDamageSecond = 35;
constexpr int kDamageThird = 15;
constexpr int kDamageOpposite = 0;
constexpr int kElementLife = 0;
constexpr int kElementDeath = 4;

constexpr int kGlobalPercentMin = 1;
constexpr int kGlobalPercentMax = 500;

constexpr std::uint32_t kLowByte = 0xFF;

const char kDefaultHandName[] = "Right-Hand";
const char kDefaultSlotName[] = "Item";
constexpr int kFirstHandSlot = 2;
constexpr int kLastHandSlot = 9;

}  // namespace

// The caller must still bind the result; allocation alone leaves the accessors unchanged.
std::unique_ptr<GameArena> AllocateGameArena() {
    // Value-initialised: the whole block starts zeroed.
    return std::unique_ptr<GameArena>(new (std::nothrow) GameArena());
}

// The old arena is not freed. Its owner has to detach it with null before destroying it, or the
// accessors would return dangling pointers.
void BindGameArena(GameArena* arena) {
    gArena = arena;
}
GameArena* BoundArena() {
    return gArena;
}

ClassRecord* ClassTable() {
    return gArena ? gArena->classes : nullptr;
}
ItemRecord* ItemTable() {
    return gArena ? gArena->items : nullptr;
}
MonsterRecord* MonsterTable() {
    return gArena ? gArena->monsters : nullptr;
}
SpellRecord* SpellTable() {
    return gArena ? gArena->spells : nullptr;
}
TrophyRecord* TrophyTable() {
    return gArena ? gArena->trophies : nullptr;
}
Hero* HeroTable() {
    return gArena ? gArena->heroes : nullptr;
}
PetPen* ThePetPen() {
    return gArena ? &gArena->petPen : nullptr;
}
Portfolio* ThePortfolio() {
    return gArena ? &gArena->portfolio : nullptr;
}

WorldTables& SmallTables() {
    static WorldTables tables{};
    return tables;
}

namespace {

// count is exclusive. first is 1 for monsters, so monster 0 has no name even if its record is in
// use.
template <typename Record>
const char* NameIfInUse(const Record* table, int id, int first, int count) {
    if (table == nullptr || id < first || id >= count || table[id].inUse == 0) return "";
    return table[id].name;
}

}  // namespace

const char* GetSpellName(int spell) {
    return NameIfInUse(SpellTable(), spell, 0, kSpellCount);
}
const char* GetMonsterName(int monster) {
    return NameIfInUse(MonsterTable(), monster, 1, kMonsterCount);
}
const char* GetItemName(int item) {
    return NameIfInUse(ItemTable(), item, 0, kItemCount);
}
const char* GetTokenName(int token) {
    return NameIfInUse(SmallTables().tokens, token, 0, kTokenCount);
}

// An ID out of range gets the default name, while a valid one returns its record's name without
// checking inUse, so that can be empty.
const char* GetHandName(int hand) {
    if (hand < 0 || hand >= kHandCount) return kDefaultHandName;
    return SmallTables().hands[hand].name;
}

const char* GetEquipSlotName(int slot) {
    // Slots 2 to 9 stand for hands 0 to 7, so slot 5 is named after hand 3.
    if (slot >= kFirstHandSlot && slot <= kLastHandSlot) return GetHandName(slot - kFirstHandSlot);
    if (slot < 0 || slot >= kEquipSlotCount) return kDefaultSlotName;
    return SmallTables().equipTypes[slot].name;
}

// Elements 0 and 4, and numbers past the table, do 400 percent to themselves and 15 to others. The
// rest go by the distance k around a ring of eight: attacker 6 against 1 gives -5, wrapped to 3,
// so 15 percent. The order matters: 0 against 1 gives 15, but 1 against 0 gives k = 7 and 100.
int GetElementDamagePercent(int a, int d) {
    if (a == kElementLife || a == kElementDeath || a >= kElementCount)
        return d == a ? kDamageSame : kDamageThird;
    int k = d - a;
    if (k < 0) k += kElementCount;
    switch (k) {
        case 0:
            return kDamageSame;
        case 1:
        case 7:
            return kDamageNeighbour;
        case 2:
        case 6:
            return kDamageSecond;
        case 3:
        case 5:
            return kDamageThird;
        case 4:
            return kDamageOpposite;
        default:
            return kDamageSame;
    }
}

// A percent outside 1 to 500 leaves the value unchanged. The product is taken in 64 bits and
// clamped: 150 percent of 2,000,000,000 returns 2,147,483,647 instead of overflowing.
int ApplyGlobalPercent(int percent, int value) {
    if (percent < kGlobalPercentMin || percent > kGlobalPercentMax) return value;
    return int(std::clamp<std::int64_t>(std::int64_t(value) * percent / 100, INT32_MIN, INT32_MAX));
}

std::uint32_t ApplyMapRules(std::uint32_t flags, std::uint32_t sceneOverride, const PkRules& rules) {
    flags |= sceneOverride;
    // A ban goes before allPK unless the map is exempt; an exempt map can still reach the allPK
    // branch. Low byte 0x02 becomes 0x08 under noPK, and 0x08 becomes 0x06 under allPK. The higher
    // bits pass through.
    if ((rules.noPK || rules.arenaPK) && (flags & kMapPkExempt) == 0) {
        flags = (flags & ~kLowByte) | (((flags & kLowByte) | kMapPkForbidden) & ~kMapPkAllowed);
    } else if (rules.allPK) {
        flags = (flags & ~kLowByte) | (((flags & kLowByte) & ~kMapPkForbidden) | kMapPkAllowed);
    }
    return flags;
}

std::uint32_t GetMapFlags(int map, std::uint32_t mask) {
    if (map < 0 || map >= kMapCount) return 0;
    // The mask comes last because the rules test the exempt bit, which the caller's mask may leave
    // out.
    return ApplyMapRules(SmallTables().maps[map].flags, SceneMapFlags(), ServerPkRules()) & mask;
}

std::uint32_t GetCurrentMapFlags(std::uint32_t mask) {
    const Hero* heroes = HeroTable();
    if (heroes == nullptr) return 0;
    return GetMapFlags(heroes[0].map, mask);
}

int GetEquippedClassFlags(int kind, int* flags) {
    // Kinds 0 and -1 succeed even with no arena bound or nothing equipped.
    int result = (kind == 0 || kind == -1) ? 1 : 0;
    int found = 0;
    const Hero* heroes = HeroTable();
    const ItemRecord* items = ItemTable();
    if (heroes != nullptr && items != nullptr) {
        const Hero& hero = heroes[0];
        // The hand slots all stand for the weapon in hand.
        const int weapon = hero.handInUse;
        for (int slot = 0; slot < kEquipSlotCount; ++slot) {
            const bool handSlot = slot >= kFirstHandSlot && slot <= kLastHandSlot;
            const int id = handSlot ? weapon : hero.equipped[slot];
            // Slots with an ID outside the item table, or 0, count as empty.
            if (id < 1 || id >= kItemCount) continue;
            const int effect = items[id].bootEffect;
            // An effect opens the terrain of its own number. The cross-all effect opens the others
            // too, except terrain 9, which needs an item with effect 9.
            if (effect == kind || (effect == kBootCrossesAll && kind != kTerrainNotCrossedByAll)) result = 1;
            if (effect == kBootRepelsEnemies) found |= 2;
            if (effect == kBootDoublesSpeed) found |= 1;
        }
    }
    if (flags != nullptr) *flags = found;
    return result;
}

// Goes field by field because the shared_ptr members must release their pictures; a memset would
// overwrite the pointers and leak the references.
void ClearMapTable() {
    for (MapRecord& m : SmallTables().maps) {
        m.inUse = 0;
        m.imageName[0] = m.rootName[0] = m.mapName[0] = '\0';
        m.flags = 0;
        m.theme = 0;
        m.picture.reset();
        m.bigPicture.reset();
    }
}

void ClearQuestTables() {
    // Without an arena the small tables are still cleared.
    if (gArena != nullptr) {
        ZeroColdBlock(gArena->classes, sizeof gArena->classes);
        ZeroColdBlock(gArena->items, sizeof gArena->items);
        ZeroColdBlock(gArena->monsters, sizeof gArena->monsters);
        // At about 300 KB the spells are far smaller than the neighbouring tables of 2 MB and
        // more, so an ordinary memset serves.
        std::memset(gArena->spells, 0, sizeof gArena->spells);
        ZeroColdBlock(gArena->trophies, sizeof gArena->trophies);
    }
    WorldTables& t = SmallTables();
    std::memset(t.tokens, 0, sizeof t.tokens);
    std::memset(t.groups, 0, sizeof t.groups);
    t.wholeGroupSwitch = 0;
    std::memset(t.terrains, 0, sizeof t.terrains);
    std::memset(t.elements, 0, sizeof t.elements);
    std::memset(t.extraElementNames, 0, sizeof t.extraElementNames);
    std::memset(t.equipTypes, 0, sizeof t.equipTypes);
    std::memset(t.hands, 0, sizeof t.hands);
    std::memset(t.themes, 0, sizeof t.themes);
    std::memset(t.chapters, 0, sizeof t.chapters);
    t.chapterCount = 0;
    // The maps hold shared pointers, so they get their own routine rather than a memset like the
    // tables above.
    ClearMapTable();
}
