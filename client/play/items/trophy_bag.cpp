/*
 * Keeps the trophy bag inside the local hero's record and applies its rules for stacking, moving,
 * valuing, dropping and selling. Each cell is one masked integer that GetTrophySlot decodes and
 * SetTrophySlot encodes, while compaction and whole-stack moves copy the masked integers as they
 * are. The bag's size sits in a separate masked field and decides which of the fixed cells count
 * as part of the bag. Changes reach an open window through the hooks. With no local hero the bag
 * behaves as one of size zero.
 */
#include "play/items/trophy_bag.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "chat/chat_print.h"
#include "frontend/colour_table.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "platform/game_random.h"
#include "play/combat/progression.h"
#include "play/map/quest_tokens.h"
#include "play/script/missions.h"
#include "sound/sound_tables.h"
#include "world/game_tables.h"

namespace {

constexpr int kTrophyIdMax = kTrophyCount - 1;
constexpr int kCountMax = 255;
constexpr int kPercent = 100;
constexpr int kRollShift = 8;
constexpr int kFoundChatSlot = 5;
constexpr int kSoundRefusedId = 64;

const TrophyRecord* Record(int trophy) {
    const TrophyRecord* t = TrophyTable();
    if (t == nullptr || trophy < 0 || trophy > kTrophyIdMax) return nullptr;
    return &t[trophy];
}

std::int32_t* Cells() {
    Hero* me = LocalHero();
    return me ? me->trophySlots : nullptr;
}

void Repaint(int cell) {
    // The hook is null while no bag window has installed it, and the bag must work all the same.
    if (TheTrophyBagHooks().invalidateCell) TheTrophyBagHooks().invalidateCell(cell);
}

}  // namespace

TrophyBagHooks& TheTrophyBagHooks() {
    static TrophyBagHooks hooks;
    return hooks;
}

// The trophy goes in the upper 16 bits, the count in bits 8 to 15, and the low byte is zero before
// masking. Trophy 3 with count 5 gives 0x00030500, stored as 0x6B2E9B00. An empty pair encodes to
// the mask itself, not to zero, so a cell has two empty forms: a plain 0 and the masked one.
std::uint32_t EncodeTrophyCell(int trophy, int count) {
    return ((std::uint32_t(trophy) << 16) | (std::uint32_t(count & 0xFF) << 8)) ^ kTrophyBagMask;
}

bool DecodeTrophyCell(std::int32_t stored, int& trophy, int& count) {
    trophy = count = 0;
    if (stored == 0) return true;
    const std::uint32_t plain = std::uint32_t(stored) ^ kTrophyBagMask;
    // The shift is on an unsigned value, so the id cannot be negative and only the upper bound
    // needs a test.
    const int id = int(plain >> 16);
    // A .her from elsewhere may name a trophy the tables cannot hold: the cell reads empty.
    if (id > kTrophyIdMax) return true;
    trophy = id;
    count = int((plain >> 8) & 0xFF);
    return true;
}

// Columns sit in the upper 16 bits and rows in the lower. Both outputs are zero when there is no
// hero, no bag or an invalid size. A bag with just one side set returns 0 cells yet still reports
// that side, so callers should go by the returned count.
int GetTrophyBagSize(int& columns, int& rows) {
    columns = rows = 0;
    const Hero* me = LocalHero();
    if (me == nullptr || me->trophy952 == 0) return 0;
    const std::uint32_t plain = std::uint32_t(me->trophy952) ^ kTrophyBagMask;
    const int c = int(plain >> 16), r = int(plain & 0xFFFF);
    // Sizes no client writes mean no bag.
    if (c > kTrophyBagSideMax || r > kTrophyBagSideMax || c * r > kTrophyBagCells) return 0;
    columns = c;
    rows = r;
    return c * r;
}

// Keeps the order of the stacks: A, empty, B, C becomes A, B, C, empty. IsCellEmpty treats cells
// past the current bag size as empty, so nothing is pulled in from there. No repaint is requested.
void CompactTrophyBag() {
    Hero* me = LocalHero();
    if (me == nullptr) return;
    std::int32_t* s = me->trophySlots;
    for (int i = 0; i < kTrophyBagCells; ++i) {
        if (!IsCellEmpty(i)) continue;
        for (int j = i + 1; j < kTrophyBagCells; ++j) {
            if (IsCellEmpty(j)) continue;
            s[i] = s[j];
            s[j] = 0;
            break;
        }
    }
}

int SetTrophyBagSize(int columns, int rows) {
    Hero* me = LocalHero();
    if (me == nullptr) return 0;
    columns = std::clamp(columns, 0, kTrophyBagSideMax);
    rows = std::clamp(rows, 0, kTrophyBagSideMax);
    const int cells = columns * rows;
    // Both sides can be within range and still give too many cells: 16 x 8 makes 128 and passes,
    // 16 x 9 makes 144 and is refused with nothing changed.
    if (cells > kTrophyBagCells) return 0;
    int c = 0, r = 0;
    const int current = GetTrophyBagSize(c, r);
    std::int32_t* s = me->trophySlots;
    // Must run before the new size is stored, because compaction judges cells by the old size. It
    // brings stacks forward so that fewer fall beyond the new end.
    if (cells < current) CompactTrophyBag();
    // A side set alone is kept, so that a bag can be given one side at a time.
    me->trophy952 =
        columns == 0 && rows == 0
            ? 0
            : std::int32_t(((std::uint32_t(columns) << 16) | std::uint32_t(rows)) ^ kTrophyBagMask);
    // Stacks that still lie past the new end are lost here. Those that remain keep their index,
    // not their place on screen: going from 4 x 4 to 8 x 2, cell 5 moves from the second row to
    // the first. A side of 0 gives no cells and so empties the whole bag.
    for (int i = cells; i < kTrophyBagCells; ++i) s[i] = 0;
    TrophyBagHooks& hooks = TheTrophyBagHooks();
    if (cells == 0) {
        if (hooks.hide) hooks.hide();
    } else if (hooks.refit) {
        hooks.refit();
    }
    return 1;
}

// Checks the index against the fixed array, not the bag's size. An empty cell also returns true,
// so callers must look at the trophy and count as well.
bool GetTrophySlot(int cell, int& trophy, int& count) {
    trophy = count = 0;
    const std::int32_t* s = Cells();
    if (s == nullptr || cell < 0 || cell >= kTrophyBagCells) return false;
    return DecodeTrophyCell(s[cell], trophy, count);
}

bool SetTrophySlot(int cell, int trophy, int count) {
    std::int32_t* s = Cells();
    if (s == nullptr || cell < 0 || cell >= kTrophyBagCells || trophy < 0 || trophy > kTrophyIdMax)
        return false;
    // The smallest limit wins: asking for 300 of a trophy that stacks to 20 stores 20, and the
    // surplus is dropped while the call still returns true. 255 is the most the count's byte can
    // hold. A stack size of 0, which is also the answer when there is no trophy table, empties the
    // cell.
    count = std::min({count, GetTrophyStackSize(trophy), kCountMax});
    if (count < 1) trophy = count = 0;
    s[cell] = std::int32_t(EncodeTrophyCell(trophy, count));
    Repaint(cell);
    return true;
}

void ClearTrophySlot(int cell) {
    SetTrophySlot(cell, 0, 0);
}

void ClearAllTrophySlots() {
    for (int i = 0; i < kTrophyBagCells; ++i) ClearTrophySlot(i);
}

bool RemoveFromSlot(int cell, int trophy, int n) {
    int t = 0, count = 0;
    // All or nothing: a stack smaller than n is left untouched. Taking exactly the whole count
    // leaves the cell empty.
    if (!GetTrophySlot(cell, t, count) || t != trophy || count < n || t == 0) return false;
    SetTrophySlot(cell, trophy, count - n);
    return true;
}

// A matching stack wins over an empty cell, even one that comes earlier. With a stack limit of 10
// and cells holding nothing, 10 and 3 of the trophy, adding picks cell 2 and a plain search picks
// cell 1. Without a match the first empty cell is returned in both modes, or -1 if there is none,
// so a plain search must still check what the cell holds.
int FindTrophySlot(int trophy, bool forAdding) {
    int columns = 0, rows = 0;
    const int size = GetTrophyBagSize(columns, rows);
    const int stack = GetTrophyStackSize(trophy);
    int firstEmpty = -1;
    for (int i = 0; i < size; ++i) {
        int t = 0, count = 0;
        GetTrophySlot(i, t, count);
        if (IsCellEmpty(i)) {
            if (firstEmpty < 0) firstEmpty = i;
            continue;
        }
        if (t == trophy && (!forAdding || count < stack)) return i;
    }
    return firstEmpty;
}

bool AddTrophy(int trophy) {
    if (trophy < 1 || !IsTrophyDefined(trophy)) return false;
    const int cell = FindTrophySlot(trophy, true);
    if (cell < 0) return false;
    int t = 0, count = 0;
    GetTrophySlot(cell, t, count);
    // The cell found is either an unfilled stack of this trophy, which grows by one, or an empty
    // cell, which starts at one.
    SetTrophySlot(cell, trophy, (t == trophy ? count : 0) + 1);
    OnTrophyAdded(trophy);
    return true;
}

bool RemoveOneTrophy(int trophy) {
    if (trophy < 1) return false;
    int columns = 0, rows = 0;
    const int size = GetTrophyBagSize(columns, rows);
    for (int i = 0; i < size; ++i) {
        int t = 0, count = 0;
        GetTrophySlot(i, t, count);
        if (t == trophy && count > 0) return RemoveFromSlot(i, trophy, 1);
    }
    return false;
}

// The sign of delta chooses which loop runs; the other has a bound of zero or less. Either loop
// stops at its first failure, leaving what was already moved in place and reporting nothing.
void AddTrophies(int trophy, int delta) {
    for (int i = 0; i < delta; ++i)
        if (!AddTrophy(trophy)) break;
    for (int i = 0; i < -delta; ++i)
        if (!RemoveOneTrophy(trophy)) break;
}

void AddToTrophyBag(int trophy, int amount) {
    AddTrophies(trophy, amount);
}

int CountTrophies(int trophy) {
    // Empty cells decode as trophy 0, so it can't be counted like the others.
    if (trophy == 0) return 0;
    int sum = 0;
    for (int i = 0; i < kTrophyBagCells; ++i) {
        int t = 0, count = 0;
        GetTrophySlot(i, t, count);
        if (t == trophy) sum += count;
    }
    return sum;
}

bool HasTrophies(int trophy, int n) {
    return CountTrophies(trophy) >= n;
}

bool IsTrophyDefined(int trophy) {
    const TrophyRecord* t = Record(trophy);
    return t != nullptr && t->inUse != 0;
}

std::string GetTrophyName(int trophy) {
    const TrophyRecord* t = Record(trophy);
    if (t == nullptr) return {};
    // The length is bounded because a name may fill its fixed field with no terminator.
    return std::string(t->name, strnlen(t->name, kShortNameSize));
}

int GetTrophyStackSize(int trophy) {
    const TrophyRecord* t = Record(trophy);
    return t ? t->stackSize : 0;
}

int GetTrophyFullStackGold(int trophy) {
    const TrophyRecord* t = Record(trophy);
    return t ? t->stackGold : 0;
}

int GetTrophyFlags(int trophy) {
    const TrophyRecord* t = Record(trophy);
    return t ? t->flags : 0;
}

bool IsCellEmpty(int cell) {
    int columns = 0, rows = 0;
    if (cell < 0 || cell >= GetTrophyBagSize(columns, rows)) return true;
    int t = 0, count = 0;
    GetTrophySlot(cell, t, count);
    return t == 0 || count == 0;
}

int CountEmptyCells() {
    int columns = 0, rows = 0, n = 0;
    const int size = GetTrophyBagSize(columns, rows);
    for (int i = 0; i < size; ++i) n += IsCellEmpty(i) ? 1 : 0;
    return n;
}

int CountFilledCells() {
    int columns = 0, rows = 0;
    return GetTrophyBagSize(columns, rows) - CountEmptyCells();
}

// With a stack limit of 10, two empty cells and a stack of 7 give 10 + 10 + 3 = 23. A stored count
// above the limit adds nothing instead of reducing the total.
int GetRoomFor(int trophy) {
    int columns = 0, rows = 0;
    const int size = GetTrophyBagSize(columns, rows);
    const int stack = GetTrophyStackSize(trophy);
    int room = 0;
    for (int i = 0; i < size; ++i) {
        int t = 0, count = 0;
        GetTrophySlot(i, t, count);
        if (IsCellEmpty(i))
            room += stack;
        else if (t == trophy)
            room += std::max(0, stack - count);
    }
    return room;
}

int GetSlotValue(int cell) {
    if (IsCellEmpty(cell)) return 0;
    int t = 0, count = 0;
    GetTrophySlot(cell, t, count);
    const int stack = GetTrophyStackSize(t);
    if (stack < 1) return 0;
    // The full-stack price is shared out by count and cut toward zero: 7 of a stack of 20 worth 50
    // gives 350 / 20 = 17. The product is widened so it can't overflow an int. A negative price
    // yields a negative value, which SellTrophySlot treats as a charge.
    return int((long long)GetTrophyFullStackGold(t) * count / stack);
}

int GetSlotFlags(int cell) {
    if (IsCellEmpty(cell)) return 0;
    int t = 0, count = 0;
    GetTrophySlot(cell, t, count);
    return GetTrophyFlags(t);
}

bool TrophyListMatches(const char* text, int monster) {
    if (text == nullptr || text[0] == '\0') return false;
    const char* dash = std::strchr(text, '-');
    const int first = std::atoi(text);
    // A single number of 0, which is also what atoi gives for text without digits, matches no
    // monster.
    if (dash == nullptr) return first == monster && first != 0;
    const int last = std::atoi(dash + 1);
    // A range includes both ends, but its end must be greater than its start: "5-9" names 5
    // through 9, while "7-7" names nothing.
    return last > first && monster >= first && monster <= last;
}

// Ids are tried in ascending order and the search stops once max are chosen, so low ids have
// precedence. The random roll comes after the other tests, so trophies they rule out do not
// advance the generator.
int PickTrophyDrops(int monster, int* ids, int max) {
    int columns = 0, rows = 0;
    if (ids == nullptr || max < 1 || GetTrophyBagSize(columns, rows) < 1 || TrophyTable() == nullptr)
        return 0;
    int n = 0;
    for (int id = 1; id <= kTrophyIdMax && n < max; ++id) {
        const TrophyRecord& t = TrophyTable()[id];
        if (!t.inUse) continue;
        bool listed = false;
        for (int k = 0; k < kTrophyDropTexts && !listed; ++k) {
            char text[kDropTextSize];
            std::memcpy(text, t.droppedBy[k], kDropTextSize);
            // The table's text may fill its field completely, so the copy is terminated by force
            // before it is parsed as a string.
            text[kDropTextSize - 1] = '\0';
            listed = TrophyListMatches(text, monster);
        }
        if (!listed) continue;
        if ((t.flags & kTrophyMissionOnly) && !IsTrophyNeededByOpenMission(id)) continue;
        // A chance of 0 has to be excluded here, since the comparison below would accept it on a
        // roll of 0.
        if (t.dropChance == 0) continue;
        if (t.tokenRequired != 0 && !HasToken(t.tokenRequired)) continue;
        const int roll = (platform::GameRand().Next() >> kRollShift) % kPercent;
        if (t.dropChance >= roll) ids[n++] = id;
    }
    return n;
}

int AwardTrophyDrops(int monster) {
    int ids[kTrophyDropsMax];
    // The drops are all chosen before the first is added, so adding one cannot change the mission
    // and token tests of the rest.
    const int n = PickTrophyDrops(monster, ids, kTrophyDropsMax);
    int added = 0;
    for (int i = 0; i < n; ++i) {
        char line[200];
        const std::string name = GetTrophyName(ids[i]);
        // A failed add does not end the loop, since a later drop may still fit onto an unfilled
        // stack.
        if (AddTrophy(ids[i])) {
            ++added;
            PlaySoundByName("trophyFound.wav");
            std::snprintf(line, sizeof line, "You find a %s and add it to your trophy bag.", name.c_str());
        } else {
            PlaySoundByName("trophyBagFull.wav");
            std::snprintf(line, sizeof line, "You find a %s but your trophy bag is full, so you discard it.",
                          name.c_str());
        }
        PrintChat(line, ChatColour(kFoundChatSlot));
    }
    return added;
}

bool MoveTrophyStack(int from, int to, bool single) {
    int columns = 0, rows = 0;
    const int size = GetTrophyBagSize(columns, rows);
    if (from < 0 || to < 0 || from >= size || to >= size || from == to) return false;
    int t = 0, n = 0, u = 0, m = 0;
    GetTrophySlot(from, t, n);
    GetTrophySlot(to, u, m);
    if (t == 0 || n == 0) return false;
    std::int32_t* s = Cells();
    const int stack = GetTrophyStackSize(t);
    if (IsCellEmpty(to)) {
        if (!single) {
            // Copies the masked value directly. Such writes bypass SetTrophySlot and its repaint,
            // which is why both cells are repainted at the end.
            s[to] = s[from];
            s[from] = 0;
        } else if (stack >= 1) {
            SetTrophySlot(to, t, 1);
            SetTrophySlot(from, t, n - 1);
        }
    } else if (u != t) {
        // A cell holds one kind of trophy, so different kinds change places whole, even when a
        // single item was asked for.
        std::swap(s[to], s[from]);
    } else if (!single) {
        // Moves only what fits: with a limit of 10, dragging 7 onto 6 moves 4 and leaves 10 and 3.
        // A full target moves nothing.
        const int moved = std::min(n, std::max(0, stack - m));
        SetTrophySlot(to, t, m + moved);
        SetTrophySlot(from, t, n - moved);
    } else if (m < stack) {
        SetTrophySlot(to, t, m + 1);
        SetTrophySlot(from, t, n - 1);
    }
    Repaint(from);
    Repaint(to);
    return true;
}

bool SellTrophySlot(int cell) {
    Hero* me = LocalHero();
    if (me == nullptr || IsCellEmpty(cell)) return false;
    // The value depends on the cell's contents, so it must be read before the cell is cleared.
    const int value = GetSlotValue(cell);
    // A negative value is a charge: at -17 a hero with 10 gold is refused and keeps the stack.
    if (value < 0 && -value > me->gold) {
        PlaySoundId(kSoundRefusedId, 1, 0);
        return false;
    }
    ClearTrophySlot(cell);
    PlaySoundByName("trophySold.wav");
    AddGold(*me, value);
    return true;
}
