/*
 * Finds the page file kept for a player, reads single values from it and formats a time as a line
 * of text. A caller gets a path from FindBioPage and passes it on to ReadBioValue or ReadBioInt;
 * an empty path means no page was found. No state is kept between calls.
 */
#include "community/bio_file.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/file_lists.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "session/known_players.h"

namespace {

constexpr char kUnknownTime[] = "??? Jan 01 00:00:00 1970\n";
constexpr std::size_t kCalendarChars = 24;
constexpr std::size_t kSerialAndDash = 9;
constexpr char kIniExtension[] = ".ini";

}  // namespace

std::string FindBioPage(std::uint32_t serial, std::string_view name, std::string* alsoKnownAs) {
    if (alsoKnownAs) alsoKnownAs->clear();
    std::string page = BioFilePath(serial, name);
    if (!page.empty() && platform::fs::Exists(page)) return page;
    char pattern[16];
    std::snprintf(pattern, sizeof pattern, "%08X*.ini", serial);
    std::vector<char*> names(kBioSearchLimit, nullptr);
    int found = ListFiles(kBioFolder, pattern, names.data(), kBioSearchLimit - 1);
    std::string last;
    // Every listed name is freed here, and the last non-null one is kept as the result.
    for (char* n : names) {
        if (n == nullptr) continue;
        last = n;
        std::free(n);
    }
    if (found <= 0 || last.size() < kSerialAndDash) return {};
    // Skips the eight hex digits and the dash, then drops the extension: "0000002A-Bob.ini" gives
    // "Bob".
    std::string other = last.substr(kSerialAndDash);
    std::size_t dot = other.rfind('.');
    if (dot != std::string::npos && other.substr(dot) == kIniExtension) other.resize(dot);
    if (alsoKnownAs) *alsoKnownAs = other;
    return std::string(kBioFolder) + "\\" + last;
}

std::string ReadBioValue(const std::string& page, std::string_view key, std::string_view fallback) {
    char value[kBioValueChars];
    platform::profile::GetString(kBioPageSection, key, fallback, value, sizeof value, page);
    return value;
}

int ReadBioInt(const std::string& page, std::string_view key) {
    return platform::profile::GetInt(kBioPageSection, key, 0, page);
}

std::string FormatTimeOrDefault(std::int64_t secondsSince1970) {
    std::string text = platform::clock::CalendarText(secondsSince1970);
    // A text of any length but 24, an empty one included, is replaced by the fixed date.
    if (text.size() != kCalendarChars) return kUnknownTime;
    return text + "\n";
}
