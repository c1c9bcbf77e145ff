/*
 * Holds the tables that describe monster, item, spell and trophy records, and turns raw property
 * text into what the editor shows. A descriptor and its value text go into DisplayValue, which
 * parses the number and hands it to the label function for the descriptor's kind. The descriptors
 * also carry limits for KindPrompt and choices texts, which are parsed afresh on each lookup. The
 * tables here are constant, while the names of slots, terrains, spells and elements are fetched
 * from the world's data at the moment of the call.
 */
#include "editor/property_schema.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "play/play_rules.h"
#include "play/script/quest_args.h"
#include "world/game_tables.h"

namespace {

// In the sound and image kinds the numbers of a choices text are parameter keys, not values:
// ChoiceKey(kSfx, 1) gives "*.wav". For labelled kinds the same syntax pairs each value with its
// label.
constexpr const char* kSfx = "0=sfx, 1=*.wav, 2=0, 3=1";
constexpr const char* kElements = "0=elements";
constexpr const char* kPoses = "0=poses, 3=0";

// Rows need not follow argument order: the level is the third row but argument 11. Rows that share
// an argument are its dotted parts, so argument 3 carries scale, flags, colour table and
// transparency as sub-fields 0 to 3. KindPrompt shows the limits for number rows only.
constexpr PropertyDescriptor kMonsters[] = {
    {"Monster ID #", 0, -1, 3, 1, 4095, -1, ""},
    {"Monster Name", 1, -1, 2, 0, 0, 100, ""},
    {"Monster Level", 11, -1, 3, 0, 32000, 0, ""},
    {"Monster Skin", 2, -1, 7, 0, 0, 0, "0=monsters, 1=*.bmp, 2=1, 3=1"},
    {"Scale Factor", 3, 0, 4, -8, 8, 0,
     "-8=20% of normal, -7=30% of normal, -6=40% of normal, -5=50% of normal, -4=60% of normal, -3=70% of "
     "normal, -2=80% of normal, -1=90% of normal, 0=normal size, 1=125% of normal, 2=150% of normal, 3=175% "
     "of "
     "normal, 4=200% of normal, 5=225% of normal, 6=250% of normal, 7=275% of normal, 8=300% of normal"},
    {"Monster Flags", 3, 1, 2, 0, 0, 0, ""},
    {"ColorTable", 3, 2, 9, 0, 33, 0, "0=colors, 3=0"},
    {"Transparency", 3, 3, 4, 0, 1, 201, "0=Normal,1=Ghostly"},
    {"Element", 4, 0, 5, 0, 0, 0, kElements},
    {"Alignment", 4, 1, 2, 0, 0, 0, ""},
    {"Max HP", 5, -1, 3, 0, 32000, 0, ""},
    {"Max MP", 6, -1, 3, 0, 32000, 0, ""},
    {"Defense Points", 7, -1, 3, 0, 32000, 0, ""},
    {"Attack Points", 8, -1, 3, 0, 32000, 0, ""},
    {"Exp Pts earned", 9, -1, 3, -2, 60000, 0, ""},
    {"Gold Pieces earned", 10, -1, 3, -2, 32000, 0, ""},
    {"Strength", 12, -1, 3, 0, 255, 0, ""},
    {"Stamina", 13, -1, 3, 0, 255, 0, ""},
    {"Agility", 14, -1, 3, 0, 255, 0, ""},
    {"Dexterity", 15, -1, 3, 0, 255, 0, ""},
    {"Wisdom", 16, -1, 3, -1, 255, 0, ""},
    {"Growl Sound Effect", 17, -1, 8, 0, 0, 0, kSfx},
    {"Pain Sound Effect", 18, -1, 8, 0, 0, 0, kSfx},
    {"Attack Path (-1 = random)", 19, -1, 2, 0, 0, 0, ""},
    {"AI Command", 20, -1, 2, 0, 0, 0, ""},
};

// Argument 2 serves two ends: sub-field 0 is the equip class, and sub-fields 1 to 5 are the ticket
// settings in the last rows. Argument 5 likewise packs six separate properties, so an edit of one
// must keep the others.
constexpr PropertyDescriptor kItems[] = {
    {"Item ID #", 0, -1, 3, 1, 1023, -1, ""},
    {"Item Name", 1, -1, 2, 0, 16, 100, ""},
    {"Item Level", 5, 0, 3, 0, 10000, 0, ""},
    {"Item Description", 14, -1, 2, 0, 256, 0, ""},
    {"Equip Class", 2, 0, 11, 0, 255, 0, "0=equips, 3=0"},
    {"Image Index", 3, 0, 10, 0, 255, 0, kPoses},
    {"Image Extension", 3, 1, 4, 0, 9, 200,
     "0=Use Class Images,1=Use Class_1 Images,2=Use Class_2 Images,3=Use Class_3 Images,4=Use Class_4 "
     "Images,5=Use Class_5 Images,6=Use Class_6 Images,7=Use Class_7 Images,8=Use Class_8 Images,9=Use "
     "Class_9 "
     "Images"},
    {"Purchase Price (GP)", 4, -1, 3, -1, 1000000, 0, ""},
    {"Equipped Defense Points", 8, -1, 3, -32000, 32000, 0, ""},
    {"Equipped Attack Points", 9, -1, 3, -32000, 32000, 0, ""},
    {"Element", 7, -1, 5, 0, 0, 0, kElements},
    {"Spell Binding (0=none)", 6, 0, 13, 0, 10000, 0, "0=spells"},
    {"Boot Effect (0=none)", 6, 1, 12, 0, 10000, 0, "0=boots"},
    {"Token Req'd to Use (0=none)", 5, 1, 3, 0, 10000, 0, ""},
    {"Item Flags (0=none)", 5, 2, 3, 0, 255, 0, ""},
    {"Max you can carry (0=normal)", 5, 3, 3, 0, 100, 0, ""},
    {"Trophy consumed when used (0=none)", 5, 4, 3, 0, 4095, 0, ""},
    {"Trophy made when used (0=none)", 5, 5, 3, 0, 4095, 0, ""},
    {"HP Restored when Used", 10, -1, 3, -32000, 32000, 0, ""},
    {"MP Restored when Used", 11, -1, 3, -32000, 32000, 0, ""},
    {"Ability Pts when Used", 12, -1, 3, 0, 32000, 0, ""},
    {"Probability of Finding", 13, 0, 3, -1, 32000, 0, ""},
    {"Only found from this monster ID", 13, 1, 3, 0, 4095, 0, ""},
    {"Sound Effect when Used", 15, -1, 8, 0, 0, 0, kSfx},
    {"Attack Path, if any", 16, -1, 2, 0, 0, 0, ""},
    {"Ticket Type, if ticket", 2, 1, 4, 0, 1, 0, "0=Go To Link, 1=Go To Scene"},
    {"Ticket Dest. Scene#/Map#", 2, 2, 3, 0, 64000, 0, ""},
    {"Ticket Dest. Link#", 2, 3, 3, 0, 64000, 0, ""},
    {"Ticket Drop-In Flag", 2, 4, 4, 0, 1, 0, "0=Arrive on top of Link, 1=Drop Into Link"},
    {"Ticket Works only in Scene#", 2, 5, 3, 0, 64000, 0, ""},
};

// The image parts are the other way round from kItems: here the index is sub-field 1 and the
// extension sub-field 0 of argument 17, there the index is 0 and the extension 1. A row copied
// between the tables needs its sub-field changed.
constexpr PropertyDescriptor kSpells[] = {
    {"Spell ID #", 0, -1, 2, 1, 767, -1, ""},
    {"Spell Name", 1, -1, 2, 0, 16, 100, ""},
    {"Spell Element", 3, -1, 5, 0, 0, 400, kElements},
    {"Spell Level", 6, 0, 3, 0, 10000, 0, ""},
    {"Image Index", 17, 1, 10, 0, 255, 0, kPoses},
    {"Image Extension", 17, 0, 4, 0, 9, 200,
     "0=Use Spell Element Images,1=Use Spell_1 Images,2=Use Spell_2 Images,3=Use Spell_3 Images,4=Use "
     "Spell_4 "
     "Images,5=Use Spell_5 Images,6=Use Spell_6 Images,7=Use Spell_7 Images,8=Use Spell_8 Images,9=Use "
     "Spell_9 "
     "Images"},
    {"Base Damage Inflicted", 4, 0, 3, -32000, 32000, 0, ""},
    {"ID of monster summoned", 4, 1, 3, 1, 32000, 0, ""},
    {"MP Cost to Cast", 5, -1, 3, -1, 32000, 0, ""},
    {"Spell Flags", 6, 1, 3, 0, 10000, 0, ""},
    {"PP Cost to learn", 2, -1, 3, -1, 32000, 0, ""},
    {"Level Req'd to Learn", 6, 2, 3, 0, 10000, 0, ""},
    {"Token Req'd to Learn", 6, 3, 3, 0, 10000, 0, ""},
    {"Trophy consumed when cast", 6, 4, 3, 0, 4095, 0, ""},
    {"Trophy made when cast", 6, 5, 3, 0, 4095, 0, ""},
    {"Spell Path Style", 7, -1, 2, 0, 20, 0, ""},
    {"Spell FX Row #", 8, -1, 3, 0, 199, 0, ""},
    {"Spell Columns Used", 9, -1, 3, 1, 31, 0, ""},
    {"Spell FX Sparkle Count", 10, -1, 3, 0, 100, 0, ""},
    {"Msec per animation frame", 11, -1, 3, 0, 10000, 0, ""},
    {"Spell Gravity", 12, 0, 2, 0, 20, 0, ""},
    {"Spell FX", 12, 1, 2, 0, 20, 0, ""},
    {"Spell Weather", 12, 2, 2, 0, 20, 0, ""},
    {"Spell Loop Style", 13, -1, 3, 0, 10000, 0, ""},
    {"Summon Sound Effect", 14, -1, 8, 0, 0, 0, kSfx},
    {"Travel Sound Effect", 15, -1, 8, 0, 0, 0, kSfx},
    {"Strike Sound Effect", 16, -1, 8, 0, 0, 0, kSfx},
};

// The plain case: no argument is split, and row n describes argument n.
constexpr PropertyDescriptor kTrophies[] = {
    {"Trophy ID #", 0, -1, 2, 1, 4095, -1, ""},
    {"Trophy Name", 1, -1, 2, 0, 31, 100, ""},
    {"Image FileName", 2, -1, 7, 0, 31, 0, "0=art, 1=*.bmp, 2=1, 3=1"},
    {"Image Index", 3, -1, 10, 0, 255, 0, kPoses},
    {"Stack Size (in bag slot)", 4, -1, 3, 0, 99, 0, ""},
    {"GP Earned for full stack", 5, -1, 3, 0, 1000000000, 0, ""},
    {"Demon ID (that drops them)", 6, -1, 2, 0, 255, 0, ""},
    {"Probability of dropping one", 7, -1, 3, 0, 100, 0, ""},
    {"Token Req'd (to find one)", 8, -1, 3, 0, 4095, 0, ""},
    {"Trophy Flags", 9, -1, 3, 0, 65535, 0, ""},
};

// Stops the build when a row is added or dropped by accident; a deliberate change must update the
// count here too.
static_assert(std::size(kMonsters) == 25 && std::size(kItems) == 30 && std::size(kSpells) == 27 &&
              std::size(kTrophies) == 10);

// One width per argument, starting at argument 0, so each list has one entry more than the file's
// lastArg: 21 widths here for a lastArg of 20.
constexpr int kMonsterWidths[] = {4, 20, 12, 8, 8, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 8, 24, 16, 16, 16};
constexpr int kItemWidths[] = {4, 24, 4, 4, 8, 4, 4, 4, 4, 4, 4, 4, 4, 4, 24, 16, 16};
constexpr int kSpellWidths[] = {4, 20, 4, 4, 4, 4, 8, 8, 4, 4, 4, 8, 8, 8, 12, 12, 12, 4};
constexpr int kTrophyWidths[] = {8, 35, 20, 8, 8, 8, 8, 8, 8, 8};

// The order is the index that RecordFileAt takes: 0 monsters, 1 items, 2 spells, 3 trophies. The
// spans point at the static tables above, which live as long as the program.
const RecordFile kFiles[kRecordFileCount] = {
    {"Monsters", "monsters.txt", 20, kMonsterWidths, kMonsters},
    {"Items", "items.txt", 16, kItemWidths, kItems},
    {"Spells", "spells.txt", 17, kSpellWidths, kSpells},
    {"Trophies", "trophies.txt", 9, kTrophyWidths, kTrophies},
};

// Indexed directly by PropertyKind, so a new kind needs its prompt at the same position. Kinds 0
// and 1 have no prompt.
constexpr const char* kPrompts[] = {
    "",
    "",
    "Enter a new string value.",
    "Enter a new numeric value.",
    "Select a value from the list.",
    "Select an element from the list.",
    "Select a file from the list.",
    "Select a skin file from the list.",
    "Select a sound effect from the list.",
    "Select a new color table index.",
    "Select a frame of the image list.",
    "Select an equip class from the list.",
    "Select a boot effect from the list.",
    "Select a spell from the list.",
};

// The position is the table index, and the number inside each text merely repeats it, so the two
// must be kept in step.
constexpr const char* kColorTables[kColorTableCount] = {
    "0: no change",
    "1: R-G swap",
    "2: R-B Swap",
    "3: G-B swap",
    "4: G<-R 'yellow-greens' ",
    "5: B<-R 'purples'",
    "6: R<-G 'khakis'",
    "7: B<-G 'reddens'",
    "8: R<-B 'green-hulks'",
    "9: G<-B 'pinkens'",
    "10: cut red slightly",
    "11: cut green slightly",
    "12: cut blue slightly",
    "13: dim little ",
    "14: dim medium",
    "15: dim high",
    "16: brighten little",
    "17: brighten medium",
    "18: brighten lots",
    "19: brighten even more",
    "20: brighten super much",
    "21: gray out and dim it lots",
    "22: gray out and dim it a litte",
    "23: gray out colors",
    "24: gray out and brighten",
    "25: gray out and brighten more",
    "26: invert red",
    "27: invert green",
    "28: invert blue",
    "29: invert red and green",
    "30: invert red and blue",
    "31: invert blue and green ",
    "32: invert all",
};

// The values are sparse, so this list is searched, not indexed. For 10 to 23 EquipClassLabel uses
// an entry only to see that the class exists and takes the name from the world; EquipClasses hands
// out the labels as written here.
constexpr EquipClassEntry kEquipClasses[] = {
    {0, "0: Potion"},
    {4, "4: Travel Ticket"},
    {10, "10: Helmet"},
    {11, "11: Armorddd"},
    {12, "12: Sword"},
    {13, "13: Staff"},
    {14, "14: Bows"},
    {15, "15: Music"},
    {16, "16: Fist"},
    {17, "17: Dart"},
    {18, "18: Book"},
    {19, "19: Spirit"},
    {20, "20: Boots"},
    {21, "21: Shield"},
    {22, "22: Ring"},
    {23, "23: Amulet"},
    {100, "100: Strength Seed"},
    {101, "101: Wisdom Seed"},
    {102, "102: Stamina Seed"},
    {103, "103: Agility Seed"},
    {104, "104: Dexterity Seed"},
    {105, "105: Multi Seed"},
    {200, "200: Dudurovove (pet)"},
};

// Classes from here to kLastSlotClass map to equipment slots by subtraction: class 10 is slot 0
// and class 23 is slot 13.
constexpr int kFirstSlotClass = 10;
constexpr int kLastSlotClass = 23;
// Boot effects 1 to 9 are terrain numbers; 10 to 12 are the special effects with fixed labels.
constexpr int kBootTerrains = 9;
constexpr int kLastBootEffect = 12;
constexpr int kSpellIds = 768;
// Must stay a power of two, because ElementChoiceLabel uses this value less one as a bit mask.
constexpr int kElementIds = 256;

// The format must take an int first and then, if at all, a string. Callers with only a number pass
// "" for the text, which printf-style formatting ignores. The text must not be null, and a result
// above 511 characters is cut.
std::string Format(const char* format, int n, const char* text) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, n, text);
    return buffer;
}

}  // namespace

const RecordFile& RecordFileAt(int index) {
    return kFiles[std::clamp(index, 0, kRecordFileCount - 1)];
}

// A kind outside the prompt table gives an empty text. Number kinds get their limits appended: the
// monster ID row yields "Enter a new numeric value. (between 1 and 4095)".
std::string KindPrompt(const PropertyDescriptor& d) {
    if (d.kind < 0 || d.kind >= int(std::size(kPrompts))) return {};
    if (d.kind != kKindNumber) return kPrompts[d.kind];
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "%s (between %d and %d)", kPrompts[d.kind], d.minimum, d.maximum);
    return buffer;
}

namespace {
// The pairs of a choices text: number and the text after '=' up to the next ','.
std::vector<std::pair<int, std::string>> Pairs(std::string_view choices) {
    // Splits at commas first and then at the first '=', so a label may hold a second '=' but never
    // a comma. "0=art, 1=*.bmp" gives {0, "art"} and {1, "*.bmp"}; a piece without '=' is skipped.
    std::vector<std::pair<int, std::string>> pairs;
    std::size_t start = 0;
    while (start < choices.size()) {
        std::size_t comma = choices.find(',', start);
        if (comma == std::string_view::npos) comma = choices.size();
        std::string_view piece = choices.substr(start, comma - start);
        std::size_t eq = piece.find('=');
        if (eq != std::string_view::npos) {
            std::string number(piece.substr(0, eq));
            // Drops the blank that follows a comma, as in " 1=*.bmp". For a key of blanks alone
            // the search returns npos, and the min turns that into erasing the whole text.
            number.erase(0, std::min(number.find_first_not_of(' '), number.size()));
            pairs.emplace_back(QuestNumber(number.c_str()), std::string(piece.substr(eq + 1)));
        }
        // After the last piece comma equals the size, so start passes the end and the loop stops.
        start = comma + 1;
    }
    return pairs;
}
}  // namespace

// When a key occurs twice, the first one wins.
std::string ChoiceKey(std::string_view choices, int key) {
    for (auto& [n, text] : Pairs(choices))
        if (n == key) return text;
    return {};
}

std::string ChoiceLabel(std::string_view choices, int value) {
    return ChoiceKey(choices, value);
}

// Null marks an index outside 0 to 32, so callers must test before using the text.
const char* ColorTableName(int index) {
    return index >= 0 && index < kColorTableCount ? kColorTables[index] : nullptr;
}

std::span<const EquipClassEntry> EquipClasses() {
    return kEquipClasses;
}

// Only classes listed in kEquipClasses get a label, even within the slot range; the empty result
// lets DisplayValue fall back to the raw text.
std::string EquipClassLabel(int value) {
    for (const EquipClassEntry& e : kEquipClasses) {
        if (e.value != value) continue;
        if (value >= kFirstSlotClass && value <= kLastSlotClass) {
            // Class 12 asks for slot 2. A slot without a name still shows its number, as "12: ".
            const char* slot = GetEquipSlotName(value - kFirstSlotClass);
            return Format("%d: %s", value, slot != nullptr ? slot : "");
        }
        return e.label;
    }
    return {};
}

// Values below 1 or above 12 all read as no effect, so 13 shows "0: No Effect" and its own number
// is not seen.
std::string BootEffectLabel(int value) {
    if (value < 1 || value > kLastBootEffect) return "0: No Effect";
    if (value <= kBootTerrains) {
        const WorldTables& tables = SmallTables();
        // The terrain count is checked before indexing; a number past it keeps its line with an
        // empty name.
        const char* name = value < kTerrainCount ? tables.terrains[value].name : "";
        return Format("%d: Terrain: %s", value, name);
    }
    if (value == 10) return "10: Fly";
    if (value == 11) return "11: Repel Monsters";
    return "12: Doublespeed";
}

std::string SpellChoiceLabel(int value) {
    if (value < 1) return "0: No Spell";
    // The range test has to come before the table is indexed. A missing table and an unused record
    // both show as unknown, with the number kept.
    if (value >= kSpellIds) return Format("%d: Illegal Spell ID", value, "");
    const SpellRecord* spells = SpellTable();
    if (spells == nullptr || !spells[value].inUse) return Format("%d: Unknown Spell", value, "");
    return Format("%d: %s", value, spells[value].name);
}

std::string ElementChoiceLabel(int value) {
    // Keeps the low eight bits, so the id is always 0 to 255: 256 becomes 0 and -1 becomes 255.
    // The label shows the masked id, not the value passed in.
    const int id = value & (kElementIds - 1);
    return Format("%d: %s", id, GetElementName(id).c_str());
}

int PropertyNumber(std::string_view text) {
    // A string_view need not end in a zero byte, which the C string passed to QuestNumber needs,
    // hence the copy.
    std::string copy(text);
    return QuestNumber(copy.c_str());
}

// The number is parsed for each kind but used only by the cases below. Text, number, file, image
// and sound values reach the default and are shown as stored.
std::string DisplayValue(const PropertyDescriptor& d, std::string_view value) {
    const int n = PropertyNumber(value);
    switch (d.kind) {
        case kKindLabelled:
            // An empty value stays empty; without the test it would parse as 0 and show the label
            // of choice 0, such as "normal size". A value not listed also shows empty.
            return value.empty() ? std::string() : ChoiceLabel(d.choices, n);
        case kKindElement:
            return ElementChoiceLabel(n);
        case kKindColorTable:
            return ColorTableName(n) ? ColorTableName(n) : Format("%d: unknown color table", n, "");
        case kKindFrame:
            return Format("Frame %d", n, "");
        case kKindEquipClass: {
            std::string label = EquipClassLabel(n);
            // An unknown class shows its raw text, so the author still sees what the record holds.
            return label.empty() ? std::string(value) : label;
        }
        case kKindBoots:
            return BootEffectLabel(n);
        case kKindSpell:
            return SpellChoiceLabel(n);
        default:
            return std::string(value);
    }
}
