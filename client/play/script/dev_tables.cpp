/*
 * Reads the world's numbered tables on first use and answers lookups from memory. Loading splits a
 * file into lines, and each accepted line adds one key and one value at the same index. Scripts
 * select a table, then a row, whose value is copied aside and split into columns on request. The
 * cache is keyed by table number alone, with no note of the world, so FreeDevTables must run
 * before another world's tables are read.
 */
#include "play/script/dev_tables.h"

#include <array>
#include <cstdio>
#include <vector>

#include "platform/files.h"
#include "play/script/quest_args.h"
#include "session/file_byte_sum.h"
#include "world/fixed_text.h"
#include "world/folder_files.h"
#include "world/world_state.h"

namespace {

// keys and values run in parallel: row i is keys[i] with values[i], so both must grow together.
struct DevTable {
    bool loaded = false;
    std::vector<std::string> keys;
    std::vector<std::string> values;
};

struct DevTables {
    std::array<DevTable, kDevTableCount> tables;
    int current = 0;
    std::string rowId;
    std::string rowValue;
};

DevTables& Tables() {
    static DevTables t;
    return t;
}

// Where the first ';' or ',' outside double quotes is; npos when none.
std::size_t FindOutsideQuotes(std::string_view text, char wanted) {
    // Each double quote flips the state, so a comma or semicolon inside a quoted key is passed
    // over. After an unclosed quote nothing more is found on the line.
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"')
            quoted = !quoted;
        else if (text[i] == wanted && !quoted)
            return i;
    }
    return std::string_view::npos;
}

// Drops control characters as well as blanks, which also removes the carriage return left when a
// file is split at newlines.
std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32) s.remove_suffix(1);
    return s;
}

std::string_view TrimLeftBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

}  // namespace

std::uint32_t SumDevTableFiles(std::string_view worldFolder) {
    std::uint32_t sum = 0;
    // A world has few of the tables: its folder is listed once, not asked after each.
    const FolderFiles tables(std::string(worldFolder) + "\\devTable*.txt");
    // A table not in the folder adds nothing. The sum is unsigned and wraps at 32 bits, so the
    // order of the files does not matter.
    for (int i = 0; i < kDevTableCount; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "devTable%02d.txt", i);
        if (tables.Has(name)) sum += FileByteSum(std::string(worldFolder) + "\\" + name, kWholeFile);
    }
    return sum;
}

int DevTableNumber(std::int64_t n) {
    // The sign is dropped before the remainder: 105 and -105 both name table 5.
    if (n < 0) n = -n;
    return int(n % kDevTableCount);
}

std::string DevTablePath(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "devTable%02d.txt", DevTableNumber(n));
    return ProgramFolder() + "\\worlds\\" + CurrentWorldName() + "\\" + name;
}

bool ParseDevTableLine(std::string_view line, std::string& key, std::string& value) {
    if (line.size() > kDevTableLineMax) line = line.substr(0, kDevTableLineMax);
    line = TrimLeftBlanks(TrimRight(line));
    if (const std::size_t comment = FindOutsideQuotes(line, ';'); comment != std::string_view::npos)
        line = TrimRight(line.substr(0, comment));
    // A row needs at least three characters: "a," is turned away, "a,b" is taken.
    if (line.size() <= 2) return false;
    const std::size_t comma = FindOutsideQuotes(line, ',');
    if (comma == std::string_view::npos) return false;
    std::string_view k = TrimRight(line.substr(0, comma));
    if (!k.empty() && k.front() == '"') {
        // For the line "a,b", 5 with the quotes in the file, the comma found is the one after the
        // closing quote; the key loses its quotes and becomes a,b and the value becomes 5.
        const std::size_t last = k.rfind('"');
        k = last > 0 ? k.substr(1, last - 1) : k.substr(1);
    }
    key.assign(k.substr(0, kDevTableRowIdMax));
    value.assign(TrimLeftBlanks(line.substr(comma + 1)).substr(0, kDevTableValueMax));
    return true;
}

int LoadDevTable(int n) {
    DevTable& t = Tables().tables[std::size_t(DevTableNumber(n))];
    if (t.loaded) return int(t.keys.size());
    t.keys.clear();
    t.values.clear();
    const auto bytes = platform::fs::ReadAll(DevTablePath(n));
    // loaded stays false here, so each later lookup tries the file again and a table added
    // meanwhile is found.
    if (!bytes) return 0;
    const std::string_view text(*bytes);
    std::size_t start = 0;
    while (start < text.size()) {
        // A last line without a newline runs to the end of the text and is still read.
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string key, value;
        if (ParseDevTableLine(text.substr(start, end - start), key, value)) {
            t.keys.push_back(std::move(key));
            t.values.push_back(std::move(value));
        }
        start = end + 1;
    }
    t.loaded = true;
    return int(t.keys.size());
}

int FindDevTableRow(int n, std::string_view key) {
    LoadDevTable(n);
    const DevTable& t = Tables().tables[std::size_t(DevTableNumber(n))];
    for (std::size_t i = 0; i < t.keys.size(); ++i)
        if (EqualsIgnoreCase(t.keys[i], key)) return int(i);
    return -1;
}

std::string LookupDevTable(int n, std::string_view key) {
    const int row = FindDevTableRow(n, key);
    return row < 0 ? std::string() : Tables().tables[std::size_t(DevTableNumber(n))].values[std::size_t(row)];
}

void SelectDevTable(std::int64_t n) {
    DevTables& t = Tables();
    t.current = DevTableNumber(n);
    t.rowId.clear();
    t.rowValue.clear();
}

void SelectDevTableRow(std::string_view key) {
    DevTables& t = Tables();
    const int row = FindDevTableRow(t.current, key);
    // A failed selection clears the previous row, so later column reads cannot return values from
    // it.
    if (row < 0) {
        t.rowId.clear();
        t.rowValue.clear();
        return;
    }
    // The row id keeps the caller's spelling, which may differ in case from the key in the file.
    t.rowId.assign(key.substr(0, kDevTableRowIdMax));
    t.rowValue = t.tables[std::size_t(t.current)].values[std::size_t(row)];
}

std::string GetDevTableColumn(int column) {
    if (column < 1 || column > kMaxDevTableColumns) return {};
    QuestArgs args;
    // The value is split anew on each call. Columns count from 1 and arguments from 0, so column 1
    // is arg[0].
    SplitQuestArgs(Tables().rowValue.c_str(), args, kMaxQuestArgs);
    return args.arg[column - 1];
}

int CurrentDevTable() {
    return Tables().current;
}

const std::string& CurrentDevTableRowId() {
    return Tables().rowId;
}

void FreeDevTables() {
    DevTables& t = Tables();
    for (DevTable& table : t.tables) table = DevTable{};
    t.current = 0;
    t.rowId.clear();
    t.rowValue.clear();
}
