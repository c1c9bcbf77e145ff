// The MAPS section: each map's picture, data-file root, shown name, flags and sound theme.
#include <cctype>
#include <cstring>

#include "platform/files.h"
#include "platform/path.h"
#include "core/game_tables.h"
#include "core/quest_log.h"
#include "core/quest_parse_util.h"
#include "core/quest_parsers.h"
#include "core/quest_reader.h"

namespace {

// Id, picture name, root name and shown name must be there; the flags and the theme after them may
// be left out.
constexpr int kMapArgsRequired = 4;

// An unsigned number whose prefix picks the base: "0x" hexadecimal, a leading 0 octal, else decimal.
std::uint32_t ReadFlags(const char* text) {
    while (*text == ' ') ++text;
    // "0x4000" gives 16384, "010" gives 8 and "12" gives 12.
    unsigned base = 10;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text += 2;
    } else if (text[0] == '0') {
        // The leading 0 stays in the text and is read as a digit, so "0" alone still gives 0.
        base = 8;
    }
    std::uint32_t value = 0;
    for (; *text != '\0'; ++text) {
        int c = std::tolower(static_cast<unsigned char>(*text));
        unsigned digit;
        if (c >= '0' && c <= '9') digit = unsigned(c - '0');
        else if (c >= 'a' && c <= 'f') digit = unsigned(c - 'a' + 10);
        else break;
        // Reading ends at the first character that is no digit of the base and keeps what came
        // before: "019" is octal and gives 1.
        if (digit >= base) break;
        value = value * base + digit;
    }
    return value;
}

bool SameNoCase(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
    }
    // At least one string has ended here, so they match only if both have: "cave" against "caves"
    // compares the terminator with 's' and fails.
    return *a == *b;
}

// A name that becomes part of a file path must stay a plain file name.
void KeepIfSafe(char* field, int map, const char* what) {
    if (field[0] == '\0' || platform::path::IsSafeComponent(field)) return;
    QuestLog("*** Map #%d has an unusable %s (%s)", map, what, field);
    field[0] = '\0';
}

// Since j stays below i, a pair is reported once, under the higher number. It runs after the last
// line is read, so it compares the names that finally stand.
void ReportSameNames(const MapRecord* maps) {
    for (int i = 0; i < kMapCount; ++i) {
        if (maps[i].inUse == 0) continue;
        for (int j = 0; j < i; ++j) {
            if (maps[j].inUse == 0) continue;
            const MapRecord& a = maps[i];
            const MapRecord& b = maps[j];
            if (a.imageName[0] != '\0' && SameNoCase(a.imageName, b.imageName))
                QuestLog("Map %d has same imageName as Map %d (%s)", i, j, a.imageName);
            if (a.rootName[0] != '\0' && SameNoCase(a.rootName, b.rootName))
                QuestLog("Map %d has same rootName as Map %d (%s)", i, j, a.rootName);
            if (a.mapName[0] != '\0' && SameNoCase(a.mapName, b.mapName))
                QuestLog("Map %d has same mapName as Map %d (%s)", i, j, a.mapName);
        }
    }
}

}  // namespace

// Returns the number of lines stored, not of different maps: an id used twice counts twice.
int ParseMaps() {
    ClearMapTable();
    MapRecord* maps = SmallTables().maps;
    static QuestLineArgs a;
    int stored = 0;
    for (const char* line : SectionLines(kSectionMaps)) {
        a.Split(line);
        if (a.count < kMapArgsRequired) {
            QuestLog("*** Not enough arguments in Map Entry (4 required) (%s)", line);
            continue;
        }
        const int id = a.Number(0);
        if (id < 0 || id >= kMapCount) {
            QuestLog("*** Map has ID out of range (0-%d) (%s)", kMapCount - 1, line);
            continue;
        }
        MapRecord& m = maps[id];
        // A repeated id is reported but not refused; the later line overwrites the record, so the
        // last one wins.
        if (m.inUse != 0) QuestLog("*** Duplicate use of MAP ID %d (%s)", id, line);
        m.inUse = 1;
        CopyQuestField(m.imageName, a.Text(1), kMapImageNameSize - 1);
        CopyQuestField(m.rootName, a.Text(2), kMapRootNameSize - 1);
        CopyQuestField(m.mapName, a.Text(3), kMapRootNameSize - 1);
        // These run after the copy because an unusable name is emptied in the record itself. The
        // shown name is not checked this way.
        KeepIfSafe(m.imageName, id, "imageName");
        KeepIfSafe(m.rootName, id, "rootName");
        // Arguments count from 0, so a fifth argument is number 4.
        m.flags = a.count >= 5 ? ReadFlags(a.Text(4)) : 0;
        m.theme = a.count >= 6 ? a.Number(5) : 0;
        // Pictures held under an earlier name must not stay with the new one.
        m.picture.reset();
        m.bigPicture.reset();
        ++stored;
    }
    ReportSameNames(maps);
    return stored;
}
