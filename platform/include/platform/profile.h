#pragma once
// Private profile (.ini) files with the Windows semantics the game relies on: sections and keys
// without regard to case, the first match wins, blanks and one pair of surrounding quotes trimmed,
// defaults, truncation to the caller's buffer, and writes that keep every other line. Parsed files
// are cached by path and modification time.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::profile {

// Copies the value (or the default) into buffer, truncated to size-1 characters and terminated;
// returns the characters copied. A missing file, section or key gives the default.
std::size_t GetString(std::string_view section, std::string_view key, std::string_view defaultValue,
                      char* buffer, std::size_t size, std::string_view file);
std::string GetString(std::string_view section, std::string_view key, std::string_view defaultValue,
                      std::string_view file);

// The leading decimal number of the value ("0x" hex too, 32-bit pattern so unsigned values read
// back); the default when missing or empty, 0 when the value does not start with a number.
int GetInt(std::string_view section, std::string_view key, int defaultValue, std::string_view file);

// Writes key=value into section, creating file, folders and section as needed. A null key
// (std::string_view{}) deletes the whole section, a null value deletes the key. Parts that would
// change the file's structure (a line break, '=' in a key, ']' in a section) are refused. An
// unreadable file is never replaced.
bool WriteString(std::string_view section, std::string_view key, std::string_view value, std::string_view file);
bool WriteInt(std::string_view section, std::string_view key, int value, std::string_view file);
bool DeleteKey(std::string_view section, std::string_view key, std::string_view file);
bool DeleteSection(std::string_view section, std::string_view file);

// Names in file order, each once (first spelling kept).
std::vector<std::string> SectionNames(std::string_view file);
std::vector<std::string> KeyNames(std::string_view section, std::string_view file);
// Every key=value line of a section in order, as "key=value".
std::vector<std::string> SectionLines(std::string_view section, std::string_view file);

void ForgetCache();

}  // namespace platform::profile
