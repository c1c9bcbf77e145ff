// The four army slots: lookups, names, placing an army from its formation, and the army and
// formation texts that travel in tactics messages.
#include <cstdio>
#include <cstring>

#include "hero/hero_table.h"
#include "minigames/tactics/tactics_data.h"
#include "minigames/tactics/tactics_files.h"
#include "minigames/tactics/tactics_rules.h"

// Keeps the four army slots of the battle: it finds slots and pieces by serial or position, sets
// up an army from its formation, and turns armies and formations into hex text and back. A slot
// with serial 0 counts as empty, and failed lookups give -1, null or an empty string. SetArmy is
// the path for a new army: it stores the serial, parses and trims the formation, then places the
// pieces. ParseArmyText overwrites pieces directly and copies the slot's serial into them, so the
// serial must be set before it runs.
const std::uint8_t kSlotNameColour[kTacticsSlots] = {71, 84, 229, 218};
const std::uint8_t kRecolourFrom[3] = {43, 83, 89};
const std::uint8_t kRecolourTo[3][kTacticsSlots] = {
    {1, 45, 55, 161}, {31, 51, 229, 200}, {106, 57, 251, 211}};
const char* const kBotNames[kTacticsSlots] = {"Bot Red", "Bot Green", "Bot Yeller", "Bot Blue"};
// Row and column steps from the start marker. Piece 0 stands on the marker and the others fill the
// square around it.
const std::int8_t kFormationOffsets[kArmyPieces][2] = {{0, 0}, {0, 1},   {0, -1}, {1, 0}, {-1, 0},
                                                       {1, 1}, {-1, -1}, {-1, 1}, {1, -1}};

namespace {

constexpr int kRandomSlotTries = 1000;
constexpr int kArmyBlockHexDigits = 22;
// Eleven fields of two digits make 22, and the closing '.' makes 23.
constexpr int kArmyBlockLength = kArmyBlockHexDigits + 1;
constexpr int kArmyBlockFields = 11;

// A character that is no hex digit counts as 0, so parsing never fails.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

int HexByte(const char* p) {
    return HexDigit(p[0]) * 16 + HexDigit(p[1]);
}

// Sets the fields that neither text format carries. The mask has one bit for each index, so piece
// 3 gets 8.
void Freshen(TacticsPiece& p, const ArmySlot& a, int index) {
    p.owner = a.serial;
    p.index = index;
    p.mask = 1 << index;
    p.facing = 0;
    p.pose = kPoseStanding;
    p.walkTime = 0;
}

}  // namespace

TacticsTables& Tactics() {
    static auto* tables = new TacticsTables();
    return *tables;
}

const TacticsPieceType* PieceType(int id) {
    if (id <= 0 || id >= kTacticsTableSize) return nullptr;
    const TacticsPieceType& t = Tactics().pieces[std::size_t(id)];
    // An entry whose id is 0 is an unfilled one, so callers get null for it just as for an id out
    // of range.
    return t.id ? &t : nullptr;
}

const TacticsTile* TileType(int id) {
    if (id <= 0 || id >= kTacticsTableSize - 1) return nullptr;
    const TacticsTile& t = Tactics().tiles[std::size_t(id)];
    return t.id ? &t : nullptr;
}

const TacticsWeapon* Weapon(int id) {
    if (id <= 0 || id >= kTacticsTableSize) return nullptr;
    const TacticsWeapon& t = Tactics().weapons[std::size_t(id)];
    return t.id ? &t : nullptr;
}

const TacticsSoundSet* SoundSet(int id) {
    if (id <= 0 || id >= kTacticsTableSize) return nullptr;
    const TacticsSoundSet& t = Tactics().soundSets[std::size_t(id)];
    return t.id ? &t : nullptr;
}

bool IsBotSerial(std::uint32_t serial) {
    std::int32_t s = std::int32_t(serial);
    return s >= kFirstBotSerial && s < kFirstBotSerial + kTacticsSlots;
}

int SlotOfSerial(std::uint32_t serial) {
    for (int s = 0; s < kTacticsSlots; ++s)
        if (Battle().slots[s].serial == serial) return s;
    return -1;
}

int MySlot() {
    const Hero* me = LocalHero();
    // Without the test for 0, a hero with no serial would match the first empty slot.
    if (!me || me->serial == 0) return -1;
    return SlotOfSerial(me->serial);
}

int FirstEmptySlot() {
    return SlotOfSerial(0);
}

// Tries 1000 random draws. After that an empty slot is still looked for in order, while a search
// for a taken slot gives -1, so callers must handle -1 in both cases.
int RandomSlot(bool wantEmpty) {
    for (int i = 0; i < kRandomSlotTries; ++i) {
        int s = RandomInt(kTacticsSlots);
        if ((Battle().slots[s].serial == 0) == wantEmpty) return s;
    }
    return wantEmpty ? FirstEmptySlot() : -1;
}

std::string SerialName(std::uint32_t serial) {
    if (serial == 0) return {};
    // Bots come before the test for negative serials, so a bot gets its name whatever its sign.
    if (IsBotSerial(serial)) return kBotNames[std::int32_t(serial) - kFirstBotSerial];
    if (std::int32_t(serial) < 0) return {};
    if (const Hero* me = LocalHero(); me && me->serial == serial) return me->name;
    int i = FindHeroBySerNum(serial);
    if (i < 0) return {};
    return HeroTable()[i].name;
}

std::string SlotName(int slot) {
    if (slot < 0 || slot >= kTacticsSlots) return {};
    return SerialName(Battle().slots[slot].serial);
}

// The piece may be unused or belong to an empty slot; callers that care must check inUse
// themselves.
TacticsPiece* SlotPiece(int slot, int index) {
    if (slot < 0 || slot >= kTacticsSlots || index < 0 || index >= kArmyPieces) return nullptr;
    return &Battle().slots[slot].pieces[index];
}

TacticsPiece* SerialPiece(std::uint32_t serial, int index) {
    return SlotPiece(SlotOfSerial(serial), index);
}

// Pieces with no hp left are still found, because only inUse is tested. The slot is written only
// on a hit.
TacticsPiece* PieceAt(int x, int y, int* slot) {
    for (int s = 0; s < kTacticsSlots; ++s) {
        if (Battle().slots[s].serial == 0) continue;
        for (TacticsPiece& p : Battle().slots[s].pieces)
            if (p.inUse && p.x == x && p.y == y) {
                if (slot) *slot = s;
                return &p;
            }
    }
    return nullptr;
}

int UsedSlots() {
    int n = 0;
    for (const ArmySlot& a : Battle().slots) n += a.serial != 0;
    return n;
}

int LivePieces(int slot) {
    if (slot < 0 || slot >= kTacticsSlots || Battle().slots[slot].serial == 0) return 0;
    int n = 0;
    for (const TacticsPiece& p : Battle().slots[slot].pieces) n += p.inUse && p.hp > 0;
    return n;
}

// Earlier copies go first. With a limit of 1, the ids 5, 5, 7 become 0, 5, 7: the first 5 counts
// two and is cleared, the second then counts only itself.
void EnforceFormationLimits(std::int32_t (&formation)[kArmyPieces]) {
    for (int i = 0; i < kArmyPieces; ++i) {
        const TacticsPieceType* t = PieceType(formation[i]);
        if (!t || t->maxCount == 0) continue;
        int count = 0;
        for (int j = 0; j < kArmyPieces; ++j) count += formation[j] == formation[i];
        if (count > t->maxCount) formation[i] = 0;
    }
}

void PlaceArmy(int slot) {
    if (slot < 0 || slot >= kTacticsSlots) return;
    ArmySlot& a = Battle().slots[slot];
    int row = 0, column = 0;
    if (a.serial == 0 || !FindStartMarker(slot, row, column)) return;
    for (int i = 0; i < kArmyPieces; ++i) {
        TacticsPiece& p = a.pieces[i];
        // Cleared before the type is checked, so a formation place without a usable type leaves an
        // unused piece and the later pieces keep their index and mask.
        p = TacticsPiece{};
        const TacticsPieceType* t = PieceType(a.formation[i]);
        if (!t || t->maxCount <= 0) continue;
        p.inUse = 1;
        p.type = t->id;
        p.x = row + kFormationOffsets[i][0];
        p.y = column + kFormationOffsets[i][1];
        p.level = 1;
        p.hp = t->hp;
        p.mp = t->mp;
        p.rest = kPieceRestMax;
        Freshen(p, a, i);
    }
}

void SetArmy(int slot, std::uint32_t serial, std::string_view formation, std::uint16_t checksum,
             std::uint16_t rating) {
    // An army can change only while armies gather. The steps below depend on their order: limits
    // need the parsed formation, and placing needs both the serial and the trimmed formation.
    if (Battle().phase != kPhaseGathering || slot < 0 || slot >= kTacticsSlots) return;
    ArmySlot& a = Battle().slots[slot];
    a.serial = serial;
    a.checksum = checksum;
    a.rating = rating;
    ParseFormationText(formation, a.formation);
    EnforceFormationLimits(a.formation);
    PlaceArmy(slot);
    RefreshSlotResults();
}

std::string ArmyText(int slot) {
    std::string text;
    if (slot < 0 || slot >= kTacticsSlots) return text;
    for (const TacticsPiece& p : Battle().slots[slot].pieces) {
        // The order of these fields is the text format, and ParseArmyText must read them in the
        // same order. Only the low byte travels, so values must lie between 0 and 255; an hp of
        // 100 becomes "64".
        const int fields[kArmyBlockFields] = {p.inUse, p.type,      p.x,         p.y,    p.level, p.hp,
                                              p.mp,    p.reserved1, p.reserved2, p.rest, p.xp};
        char block[kArmyBlockLength + 1];
        for (int k = 0; k < kArmyBlockFields; ++k)
            std::snprintf(block + 2 * k, 3, "%02X", unsigned(fields[k]) & 0xFF);
        block[kArmyBlockHexDigits] = '.';
        block[kArmyBlockLength] = '\0';
        text += block;
    }
    return text;
}

void ParseArmyText(int slot, std::string_view text) {
    if (slot < 0 || slot >= kTacticsSlots) return;
    ArmySlot& a = Battle().slots[slot];
    std::size_t at = 0;
    for (int i = 0; i < kArmyPieces; ++i) {
        // When the text runs short, the remaining pieces keep their old state. The position never
        // passes the end, so the unsigned difference can't wrap.
        if (text.size() - at < std::size_t(kArmyBlockLength)) continue;
        const char* b = text.data() + at;
        TacticsPiece& p = a.pieces[i];
        p = TacticsPiece{};
        p.inUse = HexByte(b);
        p.type = HexByte(b + 2);
        p.x = HexByte(b + 4);
        p.y = HexByte(b + 6);
        p.level = HexByte(b + 8);
        p.hp = HexByte(b + 10);
        p.mp = HexByte(b + 12);
        p.reserved1 = HexByte(b + 14);
        p.reserved2 = HexByte(b + 16);
        p.rest = HexByte(b + 18);
        p.xp = HexByte(b + 20);
        Freshen(p, a, i);
        at += kArmyBlockLength;
    }
}

std::string FormationText(const std::int32_t (&formation)[kArmyPieces]) {
    std::string text;
    for (int type : formation) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02X", unsigned(type) & 0xFF);
        text += pair;
    }
    return text;
}

// Missing pairs leave 0, an odd last digit is dropped and pairs past the army size are ignored:
// "0A1" gives 10 and then zeros.
void ParseFormationText(std::string_view text, std::int32_t (&formation)[kArmyPieces]) {
    for (auto& f : formation) f = 0;
    std::size_t pairs = std::min<std::size_t>(text.size() / 2, kArmyPieces);
    for (std::size_t i = 0; i < pairs; ++i) formation[i] = HexByte(text.data() + 2 * i);
}

void RefreshSlotResults() {
    for (ArmySlot& a : Battle().slots) {
        if (a.serial == 0) continue;
        a.resultL = GetStat(a.serial, "l");
        a.resultW = GetStat(a.serial, "w");
    }
}
