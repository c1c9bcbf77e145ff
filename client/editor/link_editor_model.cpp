/*
 * Turns link records into what the link editor shows, and edited values back into records. One
 * half works on single links: it builds a row's column texts, compares two links for sorting, and
 * copies values between a MapLink and LinkFields. The other half builds drop-down entries from the
 * game tables and from the scene and MIDI folders of the current world and the program. Where a
 * list is sorted by text but stands for numbered records, its entries carry the record number as
 * data. Nothing here keeps state of its own, so results follow the tables and folders at the time
 * of the call.
 */
#include "editor/link_editor_model.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstdlib>

#include "chat/chat_text_util.h"
#include "frontend/listed_names.h"
#include "platform/files.h"
#include "platform/path.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/world_state.h"

const char* const kLinkKindNames[kLinkKinds] = {"to nowhere", "to scene", "to link", "return",
                                                 "to shared scene"};
// Entry n starts with the number n, so the order must stay in step with the values stored in a
// link's weather field.
const char* const kWeatherNames[kWeatherKinds] = {
    "0 - no weather", "1 - rain (lt)",  "2 - rain (med)", "3 - rain (hvy)", "4 - static1",
    "5 - static2",    "6 - static3",    "7 - snow (lt)",  "8 - snow (med)", "9 - snow (hvy)"};
const char* const kScreenEffectNames[kScreenEffects] = {"0 - no FX",    "1 - underwater", "2 - lakeside",
                                                        "3 - video",    "4 - heatwave",   "5 - quake",
                                                        "6 - melty"};
// The order matches the case numbers in LinkColumnText and CompareLinks; a moved column has to
// move in both, and in the widths below.
const char* const kLinkColumnNames[kLinkListColumns] = {"Link #",      "Location Name", "Links To",
                                                        "Theme#",      "Background",    "Fight Music",
                                                        "Monster Group", "Camp Style"};
const int kLinkColumnWidths[kLinkListColumns] = {55, 100, 130, 60, 70, 70, 70, 70};

namespace {

// The position is the theme number, 0 to 8. ThemeEntries shows these names where the theme's own
// record is not in use.
constexpr const char* kBuiltInThemes[] = {"Silence",  "Stream",   "Rain",     "Windy", "Breeze",
                                          "Waterfall", "Campfire", "Big Fire", "Birds"};
// Groups 0 and 1 have fixed entries in MonsterGroupEntries, so the records are read from 2 on.
constexpr int kFirstGroupRecord = 2;

// Gives an empty text for a number outside the table or an unused map, so a link with a stale
// target still gets a row text, such as "To link 4 of ".
const char* MapName(int map) {
    if (map < 0 || map >= kMapCount) return "";
    const MapRecord& record = SmallTables().maps[map];
    return record.inUse ? record.mapName : "";
}

int CompareNoCase(std::string_view a, std::string_view b) {
    const std::string la = LowerAsciiCopy(a), lb = LowerAsciiCopy(b);
    return la < lb ? -1 : (lb < la ? 1 : 0);
}

// Callers subtract in long long, where the difference of two ints cannot overflow; this reduces it
// to an int without cutting off high bits.
int Sign(long long v) {
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

void SortNoCase(std::vector<std::string>& names) {
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) < 0; });
}

// Adds the names that are not yet listed (case ignored).
void AddMissing(std::vector<std::string>& into, const std::vector<std::string>& more) {
    // Compares against the growing list, so repeats within the added names are dropped too, and
    // the spelling listed first is the one that stays.
    for (const std::string& name : more)
        if (std::none_of(into.begin(), into.end(),
                         [&](const std::string& have) { return EqualsNoCase(have, name); }))
            into.push_back(name);
}

// The result has no trailing backslash; callers add one before a file name.
std::string WorldSubfolder(std::string_view sub) {
    return ProgramFolder() + "\\worlds\\" + CurrentWorldName() + "\\" + std::string(sub);
}

}  // namespace

// The index is the link's place in the table, which the record itself does not hold. Numbers are
// padded to three places, so link 7 reads "[  7]". Formatted texts are cut to the buffer by
// snprintf.
std::string LinkColumnText(const MapLink& link, int index, int column) {
    char text[400];
    switch (column) {
        case 0:
            if (const ObjectImage* object = LinkObject(link))
                std::snprintf(text, sizeof text, "[%3d] (%s - %d)", index, object->name, link.objectImage);
            else
                std::snprintf(text, sizeof text, "[%3d]", index);
            return text;
        case 1:
            return link.locationName;
        case 2:
            switch (link.kind) {
                case kLinkToScene:
                case kLinkToSharedScene:
                    std::snprintf(text, sizeof text, "To scene %d of %s", link.targetNumber,
                                  MapName(link.targetMap));
                    return text;
                case kLinkToLink:
                    std::snprintf(text, sizeof text, "To link %d of %s", link.targetNumber,
                                  MapName(link.targetMap));
                    return text;
                case kLinkReturn:
                    return "Return to Previous Link";
                default:
                    return "nowhere";
            }
        case 3:
            return std::to_string(link.theme);
        case 4:
            return link.campBackground;
        case 5:
            return link.fightMusic;
        case 6:
            return std::to_string(link.monsterGroup);
        case 7:
            return std::to_string(link.campStyle);
        default:
            return "";
    }
}

// Equal values give 0, leaving the order of ties to the caller's sort. The target column goes by
// number alone, so scene 5 of one map ties with link 5 of another. The link number column, and any
// unknown column, goes by index.
int CompareLinks(const MapLink& a, int indexA, const MapLink& b, int indexB, int column) {
    switch (column) {
        case 1:
            return CompareNoCase(a.locationName, b.locationName);
        case 2:
            return Sign(static_cast<long long>(a.targetNumber) - b.targetNumber);
        case 3:
            return Sign(static_cast<long long>(a.theme) - b.theme);
        case 4:
            return CompareNoCase(a.campBackground, b.campBackground);
        case 5:
            return CompareNoCase(a.fightMusic, b.fightMusic);
        case 6:
            // The sign only marks a guarded group, so -12 ties with 12 and falls between 11 and
            // 13. Widening before llabs gives even the smallest int a magnitude.
            return Sign(std::llabs(static_cast<long long>(a.monsterGroup)) - std::llabs(static_cast<long long>(b.monsterGroup)));
        case 7:
            return Sign(std::llabs(static_cast<long long>(a.campStyle)) - std::llabs(static_cast<long long>(b.campStyle)));
        default:
            return Sign(static_cast<long long>(indexA) - indexB);
    }
}

// Splits the signed monster group into a number and a flag: -12 becomes group 12, guarded. The
// link's kind, target map and object image are not among these fields, so a commit leaves them
// alone.
LinkFields FieldsOf(const MapLink& link) {
    LinkFields f;
    f.targetNumber = link.targetNumber;
    f.requiredToken = link.requiredToken;
    // The smallest int has no positive counterpart, so abs on it would be undefined; it is shown
    // as group 0.
    f.group = link.monsterGroup == INT32_MIN ? 0 : std::abs(link.monsterGroup);
    f.guarded = link.monsterGroup < 0;
    f.theme = link.theme;
    f.screenFx = link.screenFx;
    f.weather = link.weather;
    f.campStyle = std::to_string(link.campStyle);
    f.campPicture = link.campBackground;
    f.name = link.locationName;
    f.fightMusic = link.fightMusic;
    return f;
}

// The reverse of FieldsOf: group 12 with the guard flag is stored as -12.
void CommitLinkFields(MapLink& link, const LinkFields& f) {
    link.targetNumber = f.targetNumber;
    link.requiredToken = f.requiredToken;
    link.monsterGroup = f.guarded ? -f.group : f.group;
    link.theme = f.theme;
    link.screenFx = f.screenFx;
    link.weather = f.weather;
    // The field is free text: atoi takes the leading number, so "3x" gives 3 and a text without
    // one gives 0.
    link.campStyle = std::atoi(f.campStyle.substr(0, kCampStyleDigits).c_str());
    CopyFixedText(link.campBackground, f.campPicture);
    CopyFixedText(link.locationName, f.name);
    CopyFixedText(link.fightMusic, f.fightMusic);
}

// A record in use takes precedence over the built-in name: theme 3 reads "3 - custom" then, and "3
// - Windy" otherwise.
std::vector<std::string> ThemeEntries() {
    std::vector<std::string> out;
    out.reserve(kThemeEntries);
    char text[64];
    for (int n = 0; n < kThemeEntries; ++n) {
        if (SmallTables().themes[n].inUse)
            std::snprintf(text, sizeof text, "%d - custom", n);
        else if (n < int(std::size(kBuiltInThemes)))
            std::snprintf(text, sizeof text, "%d - %s", n, kBuiltInThemes[n]);
        else
            std::snprintf(text, sizeof text, "%d - undefined", n);
        out.emplace_back(text);
    }
    return out;
}

// Zero padding makes text order follow group order up to 999, and the spaces in the two fixed
// entries sort them ahead of "#002". Sorting breaks any link between position and group, so the
// group must be read from the entry's data.
std::vector<ListEntry> MonsterGroupEntries() {
    std::vector<ListEntry> out = {{"#  0: Use Monsters Placed on Map", 0}, {"#  1: No Monsters at all (safe area)", 1}};
    const MonsterRecord* monsters = MonsterTable();
    for (int g = kFirstGroupRecord; g < kMonsterGroupCount; ++g) {
        const MonsterGroupRecord& group = SmallTables().groups[g];
        if (!group.inUse) continue;
        char head[16];
        std::snprintf(head, sizeof head, "#%03d: ", g);
        std::string text = head;
        // Empty, out-of-range and unused monster ids are left out. Without a monster table the
        // group is still listed, with its number alone.
        for (int id : group.monsters)
            if (monsters && id > 0 && id < kMonsterCount && monsters[id].inUse)
                text += std::string(monsters[id].name) + ", ";
        out.push_back({text, g});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const ListEntry& a, const ListEntry& b) { return CompareNoCase(a.text, b.text) < 0; });
    return out;
}

// The data holds the map's table index, since the position after sorting says nothing about it.
std::vector<ListEntry> TargetMapEntries() {
    std::vector<ListEntry> out;
    for (int m = 0; m < kMapCount; ++m)
        if (SmallTables().maps[m].inUse) out.push_back({SmallTables().maps[m].mapName, m});
    std::stable_sort(out.begin(), out.end(),
                     [](const ListEntry& a, const ListEntry& b) { return CompareNoCase(a.text, b.text) < 0; });
    return out;
}

std::vector<std::string> CampPictureNames() {
    std::vector<std::string> names = ListNamesWithoutExtension(WorldSubfolder("scenes"), "*.JPG");
    // The world's names go in first, so they win over the program's, matching the order in which
    // CampPicturePath looks for the file.
    AddMissing(names, ListNamesWithoutExtension(ProgramFolder() + "\\scenes", "*.JPG"));
    SortNoCase(names);
    return names;
}

std::vector<std::string> MidiNames() {
    std::vector<std::string> names = ListFileNames(WorldSubfolder("MIDI"), "*.MID");
    // These two are choices rather than files in a folder; the leading # sorts them ahead of names
    // that start with a letter or digit.
    AddMissing(names, {"#silence", "#nochange"});
    AddMissing(names, ListFileNames(ProgramFolder() + "\\MIDI", "*.MID"));
    SortNoCase(names);
    return names;
}

// Gives an empty path for a name that is not a single path component. The program's path is
// returned without a check that the file exists.
std::string CampPicturePath(std::string_view name) {
    // The name comes from the world's link file: it names one file in a scenes folder.
    if (!platform::path::IsSafeComponent(name)) return "";
    const std::string world = WorldSubfolder("scenes") + "\\" + std::string(name) + ".jpg";
    if (platform::fs::Exists(world)) return world;
    return ProgramFolder() + "\\scenes\\" + std::string(name) + ".jpg";
}

// The result is also the new link's number; an empty table gives -1 as a full one does.
int FirstFreeLink(std::span<const MapLink> links) {
    for (std::size_t i = 0; i < links.size(); ++i)
        if (!links[i].inUse) return int(i);
    return -1;
}
