#include "editor/world_files.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

#include "editor/editor_prompt.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/profile.h"
#include "platform/settings.h"
#include "qfnet_exports.h"
#include "world/options.h"
#include "world/world_state.h"

namespace {

constexpr char kCacheFile[] = "save\\worldCache.ini";
constexpr char kZipSection[] = "Zip";
constexpr char kZipPathKey[] = "exePath";
constexpr std::size_t kShortestArchiverPath = 5;
constexpr char kArchiverName[] = "zip";
constexpr char kArchiverFilter[] = "Executable|*||";
constexpr char kArchiverSiteKey[] = "archiverSite";
constexpr char kDefaultArchiverSite[] = "your system's package collection";
constexpr char kMissingProgramCaption[] = "Missing Program";

// The library's section-name rule; a line break or other control character would also end the
// section's line, so those go too.
std::string IniSafe(std::string_view text) {
    std::string raw(text);
    raw.erase(std::find(raw.begin(), raw.end(), '\0'), raw.end());
    std::string out(raw.size() + 1, '\0');
    QFNMakeIniSafe(out.data(), raw.c_str());
    out.resize(raw.size());
    for (char& c : out)
        if (std::uint8_t(c) < 32) c = '_';
    return out;
}

std::string FindOnSearchPath(std::string_view program) {
    std::optional<std::string> path = platform::fs::GetEnv("PATH");
    if (!path) return {};
    std::size_t start = 0;
    while (start <= path->size()) {
        std::size_t end = path->find(':', start);
        if (end == std::string::npos) end = path->size();
        std::string folder = path->substr(start, end - start);
        if (!folder.empty()) {
            std::string candidate = folder + "/" + std::string(program);
            if (platform::fs::Exists(candidate) && !platform::fs::IsFolder(candidate)) return candidate;
        }
        start = end + 1;
    }
    return {};
}

}  // namespace

std::string WorldFolderPath(std::string_view world) {
    if (!platform::path::IsSafeComponent(world)) return {};
    return ProgramFolder() + "\\worlds\\" + std::string(world);
}

int WorldFolderFilePath(std::string_view world, std::string_view file, std::string& out) {
    out.clear();
    std::string folder = WorldFolderPath(world);
    if (folder.empty() || !platform::fs::IsFolder(folder)) return -1;
    if (!platform::path::IsSafeComponent(file)) return -2;
    out = folder + "\\" + std::string(file);
    if (!platform::fs::Exists(out) || platform::fs::IsFolder(out)) return -2;
    return 0;
}

int WorldIniPath(std::string_view world, std::string& out) {
    return WorldFolderFilePath(world, kWorldIniName, out);
}

int ReadWorldFileKey(std::string_view world, std::string_view fileName, std::string_view section,
                     std::string_view key, std::string& value) {
    value.clear();
    std::string path;
    if (int error = WorldFolderFilePath(world, fileName, path); error < 0) return error;
    value = platform::profile::GetString(section, key, "", path);
    return int(value.size());
}

int ReadWorldIniKey(std::string_view world, std::string_view section, std::string_view key,
                    std::string& value) {
    return ReadWorldFileKey(world, kWorldIniName, section, key, value);
}

int WriteWorldFileKey(std::string_view world, std::string_view fileName, std::string_view section,
                      std::string_view key, std::string_view value) {
    std::string folder = WorldFolderPath(world);
    if (folder.empty() || !platform::fs::IsFolder(folder) || !platform::path::IsSafeComponent(fileName))
        return -1;
    return platform::profile::WriteString(section, key, value, folder + "\\" + std::string(fileName)) ? 0
                                                                                                      : -1;
}

int WriteWorldIniKey(std::string_view world, std::string_view section, std::string_view key,
                     std::string_view value) {
    return WriteWorldFileKey(world, kWorldIniName, section, key, value);
}

void TrimTrailingZeros(std::string& text) {
    if (text.find('.') == std::string::npos) return;
    while (!text.empty() && text.back() == '0') text.pop_back();
}

std::string FormatWorldVersion(double version) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%1.4f", version);
    std::string text(buffer);
    TrimTrailingZeros(text);
    return text;
}

std::string FormatPatchKey(double version) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", version);
    std::string text(buffer);
    TrimTrailingZeros(text);
    return text;
}

double ParseVersionNumber(std::string_view text) {
    // Digit by digit, so the desktop's locale never changes what a version file means.
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    double value = 0, scale = 1;
    bool fraction = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c == '.' && !fraction) {
            fraction = true;
        } else if (c >= '0' && c <= '9') {
            if (fraction) {
                scale /= 10;
                value += (c - '0') * scale;
            } else {
                value = value * 10 + (c - '0');
            }
        } else {
            break;
        }
    }
    return negative ? -value : value;
}

int GetFileTimeAndSize(std::string_view path, std::int64_t& time, std::int64_t& size) {
    const std::int64_t length = platform::fs::FileSize(path);
    const auto modified = platform::fs::ModifiedTime(path);
    size = length < 0 ? 0 : length;
    time = modified.value_or(0);
    std::FILE* file = platform::fs::Open(path, "rb");
    if (file == nullptr) return 1;
    std::fclose(file);
    return length < 0 || !modified ? 1 : 0;
}

std::string WorldCachePath() {
    return ProgramFolder() + "\\" + kCacheFile;
}

std::string ReadWorldCacheKey(std::string_view world, std::string_view key, std::string_view defaultValue) {
    return platform::profile::GetString(IniSafe(world), key, defaultValue, WorldCachePath());
}

void WriteWorldCacheKey(std::string_view world, std::string_view key, std::string_view value) {
    platform::fs::CreateFolderChain(ProgramFolder() + "\\save");
    platform::profile::WriteString(IniSafe(world), key, value, WorldCachePath());
}

int FindZipArchiver(std::string& out, bool forceBrowse) {
    out.clear();
    platform::Settings& settings = ClientSettings();
    std::string stored = forceBrowse ? std::string() : settings.GetString(kZipSection, kZipPathKey, "");
    if (stored.size() >= kShortestArchiverPath && platform::fs::Exists(stored) &&
        !platform::fs::IsFolder(stored)) {
        out = stored;
        return 1;
    }
    // The program search path stands in for the registered open command: what it finds is stored
    // like a located program, so the next look starts from it.
    std::string found = FindOnSearchPath(kArchiverName);
    if (found.empty()) {
        std::string site = settings.GetString(kZipSection, kArchiverSiteKey, kDefaultArchiverSite);
        EditorAsk("This feature needs the archiver program \"zip\" installed.  You can find it in " + site +
                      ".\r\n\r\nPlease show me where your copy of the zip program is.",
                  kMissingProgramCaption, kBoxOk);
        std::string chosen = EditorChooseFile(kArchiverFilter, "", kArchiverName);
        std::string name(platform::path::FileName(chosen));
        for (char& c : name) c = char(std::tolower(std::uint8_t(c)));
        if (!chosen.empty() && name.find(kArchiverName) != std::string::npos && platform::fs::Exists(chosen))
            found = chosen;
    }
    if (found.empty()) return 0;
    settings.WriteString(kZipSection, kZipPathKey, found);
    out = found;
    return 1;
}
