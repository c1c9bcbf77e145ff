#pragma once
// The world's data tables "devTable%02d.txt": rows of a key and a comma-separated value that
// scripts read through the current table and row, and their share of the world's checksum.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int kDevTableCount = 100;
inline constexpr std::size_t kDevTableLineMax = 3999;
inline constexpr std::size_t kDevTableRowIdMax = 127;
inline constexpr std::size_t kDevTableValueMax = 3999;
inline constexpr int kMaxDevTableColumns = 32;

// The 32-bit sum of the byte sums of the world's development tables 00 to 99 that exist.
std::uint32_t SumDevTableFiles(std::string_view worldFolder);

// |n| modulo 100, computed without overflow.
int DevTableNumber(std::int64_t n);
std::string DevTablePath(int n);
// Reads the table once; later calls return the cached row count. A missing file stays unloaded.
int LoadDevTable(int n);
// The first row whose key matches (case-insensitive), or -1.
int FindDevTableRow(int n, std::string_view key);
// The row's value, empty when missing.
std::string LookupDevTable(int n, std::string_view key);
void SelectDevTable(std::int64_t n);
void SelectDevTableRow(std::string_view key);
// Argument c-1 of the current row's value for c in 1..32, otherwise empty.
std::string GetDevTableColumn(int column);
int CurrentDevTable();
const std::string& CurrentDevTableRowId();
void FreeDevTables();
// One line of a table file as a row; false for a comment, blank or keyless line.
bool ParseDevTableLine(std::string_view line, std::string& key, std::string& value);
