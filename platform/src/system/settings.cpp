/*
 * Stores a program's settings in one .ini file under the user's configuration folder. The
 * constructor only works out the path; each read or write then passes it to the profile functions,
 * which do the locking, caching and file access. Values are encoded on the way in so that they
 * survive the profile reader: text is quoted where needed and binary data becomes hex digits.
 */
#include "platform/settings.h"

#include "platform/files.h"
#include "platform/profile.h"

namespace platform {

namespace {

constexpr const char* kHexDigits = "0123456789ABCDEF";

std::string ConfigFolder() {
    // A relative value is no base for anything, so it counts as unset.
    if (auto xdg = fs::GetEnv("XDG_CONFIG_HOME"); xdg && xdg->starts_with('/')) return *xdg;
    std::string home = fs::GetEnv("HOME").value_or("");
    // An unset and an empty HOME are treated alike, and both fall back to the current folder.
    return (home.empty() ? fs::CurrentFolder() : home) + "/.config";
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The profile reader trims blanks and one pair of quotes; quoting such values keeps them whole,
// as a registry value would be.
std::string Protected(std::string_view value) {
    if (value.empty()) return {};
    bool edges = IsBlank(value.front()) || IsBlank(value.back());
    // A value that already has matching quotes gets a second pair, because the reader strips one:
    // 'x' is stored as "'x'" and read back with its own quotes.
    bool quoted = value.size() >= 2 && value.front() == value.back() && (value.front() == '"' || value.front() == '\'');
    if (!edges && !quoted) return std::string(value);
    return "\"" + std::string(value) + "\"";
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Settings::Settings(std::string_view maker, std::string_view program) {
    path_ = ConfigFolder();
    // With maker M and program P the file is M/P.ini below the configuration folder; without a
    // maker it is P.ini directly in it.
    if (!maker.empty()) path_ += "/" + std::string(maker);
    path_ += "/" + std::string(program) + ".ini";
}

int Settings::GetInt(std::string_view section, std::string_view key, int defaultValue) const {
    return profile::GetInt(section, key, defaultValue, path_);
}

std::string Settings::GetString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
    return profile::GetString(section, key, defaultValue, path_);
}

std::string Settings::GetBinary(std::string_view section, std::string_view key) const {
    std::string hex = profile::GetString(section, key, "", path_);
    // An odd count cannot be whole bytes. The check also guarantees that hex[i + 1] exists in the
    // loop.
    if (hex.size() % 2 != 0) return {};
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int high = HexValue(hex[i]);
        int low = HexValue(hex[i + 1]);
        // One bad digit discards the whole value, so the caller gets all the bytes or none. A
        // missing key gives the same empty result.
        if (high < 0 || low < 0) return {};
        // "4F" gives 4 * 16 + 15 = 79.
        bytes += char(high * 16 + low);
    }
    return bytes;
}

bool Settings::WriteInt(std::string_view section, std::string_view key, int value) {
    return profile::WriteInt(section, key, value, path_);
}

bool Settings::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    // Protected returns a std::string, whose data pointer is not null, so even an empty value is
    // stored and never taken as a request to delete the key.
    return profile::WriteString(section, key, Protected(value), path_);
}

bool Settings::WriteBinary(std::string_view section, std::string_view key, std::string_view bytes) {
    std::string hex;
    hex.reserve(bytes.size() * 2);
    // Unsigned, because a negative char would index outside the digit table.
    for (unsigned char b : bytes) {
        hex += kHexDigits[b >> 4];
        hex += kHexDigits[b & 0xF];
    }
    return profile::WriteString(section, key, hex, path_);
}

bool Settings::DeleteValue(std::string_view section, std::string_view key) {
    return profile::DeleteKey(section, key, path_);
}

bool Settings::DeleteSection(std::string_view section) { return profile::DeleteSection(section, path_); }

std::vector<std::string> Settings::ValueNames(std::string_view section) const {
    return profile::KeyNames(section, path_);
}

}  // namespace platform
