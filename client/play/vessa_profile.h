#pragma once
// The vessa's own settings file "<vessa>.ini" beside its ".her" record.

#include <string>
#include <string_view>

// The path of the local vessa's ".ini"; empty while no vessa with a name is in slot 0.
std::string VessaProfilePath();
// Empty when the file, section or key is missing, or no vessa is there.
std::string ReadVessaProfileString(std::string_view section, std::string_view key);
// Ignored while no vessa is there.
void WriteVessaProfileString(std::string_view section, std::string_view key, std::string_view value);
