// The MAPS section: each map's picture, data-file root, shown name, flags and sound theme.
#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/files.h"
#include "platform/path.h"
#include "world/game_tables.h"
#include "world/quest_log.h"
#include "world/quest_parse_util.h"
#include "world/quest_parsers.h"
#include "world/quest_reader.h"

namespace {

constexpr int kMapArgsRequired = 4;

// Names are compared as the C locale does, without a library call a byte.
char AsciiLower(unsigned char c) {
    return char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
}

// An unsigned number whose prefix picks the base: "0x" hexadecimal, a leading 0 octal, else decimal.
std::uint32_t ReadFlags(const char* text) {
    while (*text == ' ') ++text;
    unsigned base = 10;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text += 2;
    } else if (text[0] == '0') {
        base = 8;
    }
    std::uint32_t value = 0;
    for (; *text != '\0'; ++text) {
        int c = AsciiLower(static_cast<unsigned char>(*text));
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = unsigned(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = unsigned(c - 'a' + 10);
        else
            break;
        if (digit >= base) break;
        value = value * base + digit;
    }
    return value;
}

bool SameNoCase(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (AsciiLower(static_cast<unsigned char>(*a)) != AsciiLower(static_cast<unsigned char>(*b)))
            return false;
    }
    return *a == *b;
}

// A name that becomes part of a file path must stay a plain file name.
void KeepIfSafe(char* field, int map, const char* what) {
    if (field[0] == '\0' || platform::path::IsSafeComponent(field)) return;
    QuestLog("*** Map #%d has an unusable %s (%s)", map, what, field);
    field[0] = '\0';
}

std::string Lowered(const char* text) {
    std::string out(text);
    for (char& c : out) c = AsciiLower(static_cast<unsigned char>(c));
    return out;
}

// A name's hash, any case alike.
std::uint64_t NoCaseHash(const char* name) {
    std::uint64_t h = 1469598103934665603ull;
    for (; *name != '\0'; ++name)
        h = (h ^ static_cast<unsigned char>(AsciiLower(static_cast<unsigned char>(*name)))) *
            1099511628211ull;
    return h;
}

// Whether two maps in use may share a name of one kind (any case, empty names aside): false only
// when no two such names hash alike, which answers for nearly every world without a table of names.
bool MaySameNames(const MapRecord* maps) {
    std::vector<std::uint64_t> hashes;
    hashes.reserve(kMapCount);
    auto anyAlike = [&](auto name) {
        hashes.clear();
        for (int i = 0; i < kMapCount; ++i) {
            if (maps[i].inUse != 0 && name(maps[i])[0] != '\0') hashes.push_back(NoCaseHash(name(maps[i])));
        }
        std::sort(hashes.begin(), hashes.end());
        return std::adjacent_find(hashes.begin(), hashes.end()) != hashes.end();
    };
    return anyAlike([](const MapRecord& m) { return m.imageName; }) ||
           anyAlike([](const MapRecord& m) { return m.rootName; }) ||
           anyAlike([](const MapRecord& m) { return m.mapName; });
}

// Logs each pair of maps sharing a name (any case), the later map first, the earlier maps in order.
void ReportSameNames(const MapRecord* maps) {
    if (!MaySameNames(maps)) return;
    using Seen = std::unordered_map<std::string, std::vector<int>>;
    Seen images, roots, names;
    for (Seen* seen : {&images, &roots, &names}) seen->reserve(kMapCount);
    std::vector<int> earlier;
    for (int i = 0; i < kMapCount; ++i) {
        const MapRecord& m = maps[i];
        if (m.inUse == 0) continue;
        earlier.clear();
        auto collect = [&](Seen& seen, const char* name) -> std::vector<int>* {
            if (name[0] == '\0') return nullptr;
            std::vector<int>& ids = seen[Lowered(name)];
            earlier.insert(earlier.end(), ids.begin(), ids.end());
            return &ids;
        };
        std::vector<int>* imageIds = collect(images, m.imageName);
        std::vector<int>* rootIds = collect(roots, m.rootName);
        std::vector<int>* nameIds = collect(names, m.mapName);
        std::sort(earlier.begin(), earlier.end());
        earlier.erase(std::unique(earlier.begin(), earlier.end()), earlier.end());
        for (int j : earlier) {
            const MapRecord& other = maps[j];
            if (imageIds != nullptr && SameNoCase(m.imageName, other.imageName))
                QuestLog("Map %d has same imageName as Map %d (%s)", i, j, m.imageName);
            if (rootIds != nullptr && SameNoCase(m.rootName, other.rootName))
                QuestLog("Map %d has same rootName as Map %d (%s)", i, j, m.rootName);
            if (nameIds != nullptr && SameNoCase(m.mapName, other.mapName))
                QuestLog("Map %d has same mapName as Map %d (%s)", i, j, m.mapName);
        }
        for (std::vector<int>* ids : {imageIds, rootIds, nameIds}) {
            if (ids != nullptr) ids->push_back(i);
        }
    }
}

}  // namespace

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
        if (m.inUse != 0) QuestLog("*** Duplicate use of MAP ID %d (%s)", id, line);
        m.inUse = 1;
        CopyQuestField(m.imageName, a.Text(1), kMapImageNameSize - 1);
        CopyQuestField(m.rootName, a.Text(2), kMapRootNameSize - 1);
        CopyQuestField(m.mapName, a.Text(3), kMapRootNameSize - 1);
        KeepIfSafe(m.imageName, id, "imageName");
        KeepIfSafe(m.rootName, id, "rootName");
        m.flags = a.count >= 5 ? ReadFlags(a.Text(4)) : 0;
        m.theme = a.count >= 6 ? a.Number(5) : 0;
        m.picture.reset();
        m.bigPicture.reset();
        ++stored;
    }
    ReportSameNames(maps);
    return stored;
}
