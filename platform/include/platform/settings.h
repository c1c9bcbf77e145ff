#pragma once
// The per-user settings store standing in for the registry: one file per program at
// $XDG_CONFIG_HOME/<maker>/<program>.ini (~/.config when unset), sections and values as the program
// names them. Every write reaches the disk atomically. Strings keep their blanks and quotes; binary
// values are stored as hex text; a string with a line break cannot be stored.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Settings {
public:
    // The store of one program of a maker; an empty maker puts the file straight in the folder.
    Settings(std::string_view maker, std::string_view program);

    int GetInt(std::string_view section, std::string_view key, int defaultValue) const;
    std::string GetString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
    // Raw bytes of a binary value; empty when missing.
    std::string GetBinary(std::string_view section, std::string_view key) const;

    bool WriteInt(std::string_view section, std::string_view key, int value);
    bool WriteString(std::string_view section, std::string_view key, std::string_view value);
    bool WriteBinary(std::string_view section, std::string_view key, std::string_view bytes);

    bool DeleteValue(std::string_view section, std::string_view key);
    bool DeleteSection(std::string_view section);
    std::vector<std::string> ValueNames(std::string_view section) const;

    // The file behind the store.
    const std::string& FilePath() const { return path_; }

private:
    std::string path_;
};

}  // namespace platform
