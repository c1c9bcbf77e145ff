/*
 * Builds the rows and texts of the world search from INI files: ReadWorldList turns the downloaded
 * list into rows, and ReadWorldInfo looks closer at one world through its fetched INFO file. The
 * two meet in the world cache, where ReadWorldInfo stores the version and status it found and a
 * later ReadWorldList picks them up again. Both measure against LocalWorldVersion, whose 0 stands
 * for a world that is not installed. DownloadProgress is independent of them and needs a Reset
 * when a download starts, since its rate and time are counted from there.
 */
#include "editor/world_list.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "editor/world_files.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/profile.h"
#include "world/world_state.h"

namespace {

constexpr char kDirectorySection[] = "directory";
constexpr char kDefaultListVersion[] = "1.0";
constexpr std::uint32_t kProgressIntervalMs = 500;
// Share of the newest reading in the smoothed rate; the other 0.95 stays with the earlier average,
// so one odd reading moves the estimate little.
constexpr double kRateWeight = 0.05;
constexpr double kBitsPerByte = 8;
constexpr double kMillion = 1000000;

std::string Section(int number) {
    return "World" + std::to_string(number);
}

std::string Lower(std::string_view text) {
    std::string out(text);
    // The cast to an unsigned byte keeps characters above 127 from reaching tolower as negative
    // numbers, which is undefined.
    for (char& c : out) c = char(std::tolower(std::uint8_t(c)));
    return out;
}

// The format has to take exactly one double. A result longer than 159 characters is cut.
std::string Printf(const char* format, double value) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Hours are not wrapped at 24 and a negative time counts as 0: 3725 seconds give "1:02:05".
std::string Clock(std::int64_t seconds) {
    if (seconds < 0) seconds = 0;
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%d:%02d:%02d", int(seconds / 3600), int(seconds / 60 % 60),
                  int(seconds % 60));
    return buffer;
}

// The highest n of the list's [World<n>] sections: a count past it names nothing, and a
// downloaded list saying two billion would otherwise keep the program asking for them.
int HighestListedWorld(const std::string& listPath) {
    constexpr std::string_view kPrefix = "world";
    // Nine digits reach 999,999,999 at most, which fits an int, so the stoi below cannot throw for
    // range.
    constexpr std::size_t kMaxDigits = 9;
    int highest = 0;
    for (const std::string& name : platform::profile::SectionNames(listPath)) {
        const std::string lower = Lower(name);
        // substr throws when its start lies past the end, so the start is held to the name's
        // length; a name shorter than the prefix then yields no digits and is skipped.
        const std::string_view digits =
            std::string_view(lower).substr(std::min(lower.size(), kPrefix.size()));
        if (lower.compare(0, kPrefix.size(), kPrefix) != 0 || digits.empty() || digits.size() > kMaxDigits)
            continue;
        if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
        // Gaps do not matter: sections 1, 2 and 7 give 7.
        highest = std::max(highest, std::stoi(std::string(digits)));
    }
    return highest;
}

bool HasWorldIni(std::string_view world) {
    std::string path;
    return WorldIniPath(world, path) == 0;
}

}  // namespace

std::string TempFolder() {
    return ProgramFolder() + "\\temp";
}

std::string WorldListPath() {
    return TempFolder() + "\\" + kWorldListFile;
}

std::string RemoteInfoPath() {
    return TempFolder() + "\\" + kRemoteInfoFile;
}

bool IsWebAddress(std::string_view url) {
    std::string lower = Lower(url.substr(0, 8));
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

std::string DownloadTarget(std::string_view url) {
    // The part after the last slash is the file name, so "a/b.zip" gives "b.zip"; an address
    // without a slash is taken whole. The check that follows keeps a downloaded name from leading
    // out of the temp folder.
    std::size_t slash = url.rfind('/');
    std::string_view tail = slash == std::string_view::npos ? url : url.substr(slash + 1);
    if (!platform::path::IsSafeComponent(tail)) return {};
    return TempFolder() + "\\" + std::string(tail);
}

double LocalWorldVersion(std::string_view world) {
    std::string folder = WorldFolderPath(world);
    if (folder.empty() || !platform::fs::IsFolder(folder)) return 0;
    std::string version;
    // An installed world whose version cannot be read counts as 1.0, which sets it apart from the
    // 0 of a missing one.
    if (ReadWorldIniKey(world, kWorldSection, "version", version) < 0) return 1.0;
    return ParseVersionNumber(version);
}

std::string WorldListKey(const std::string& listPath, int number, std::string_view key) {
    return platform::profile::GetString(Section(number), key, "", listPath);
}

std::vector<WorldRow> ReadWorldList(const std::string& listPath) {
    std::vector<WorldRow> rows;
    // The smaller bound wins: a count of 500 with sections up to World12 stops at 12, and a count
    // of zero or less gives no rows.
    const int count = std::min(platform::profile::GetInt(kDirectorySection, "num_worlds", 0, listPath),
                               HighestListedWorld(listPath));
    for (int n = 1; n <= count; ++n) {
        std::string name = WorldListKey(listPath, n, "name");
        // Cut before the check, so the name that is checked is the same one used for the folder
        // and the cache.
        if (name.size() > kListedWorldNameChars) name.resize(kListedWorldNameChars);
        // Skipped sections leave no row, so a row's index can differ from its number; use
        // row.number to get back to the section.
        if (name.empty() || !platform::path::IsSafeComponent(name)) continue;
        WorldRow row;
        row.number = n;
        row.name = name;
        // The newer of what the list says and what an INFO file said before.
        std::string listed =
            platform::profile::GetString(Section(n), "version", kDefaultListVersion, listPath);
        double remote =
            std::max(ParseVersionNumber(listed), ParseVersionNumber(ReadWorldCacheKey(name, "version", "")));
        row.version = remote > 0 ? FormatWorldVersion(remote) : "?";
        const double local = LocalWorldVersion(name);
        // The missing world has to be tested first: its 0 would otherwise compare as older and
        // offer an update over "version 0.00".
        if (local == 0) {
            row.advice = kNewWorldText;
        } else if (local < remote) {
            row.advice = Printf("NEW VERSION AVAILABLE (you have version %4.2f)", local);
        } else if (!WorldListKey(listPath, n, "ini_url").empty()) {
            row.advice = kClickToCheckText;
        } else {
            row.advice = HasWorldIni(name) ? kUpToDateText : kNoVersionInfoText;
        }
        row.status = ReadWorldCacheKey(name, "status", kOldStatus);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Writes to the cache even without a file: the version becomes "?" and the status "Broken", which
// the next ReadWorldList then reads.
WorldInfo ReadWorldInfo(std::string_view world, const std::string& infoPath) {
    WorldInfo info;
    const bool haveFile = !infoPath.empty() && platform::fs::Exists(infoPath);
    std::string remoteName, versionText, status;
    if (haveFile) {
        remoteName = platform::profile::GetString(kWorldSection, "name", "", infoPath);
        versionText = platform::profile::GetString(kWorldSection, "version", "", infoPath);
        status = platform::profile::GetString(kWorldSection, "status", "", infoPath);
    }
    const bool broken = !haveFile || remoteName.empty();
    const double remote = versionText.empty() ? 1.0 : ParseVersionNumber(versionText);
    info.version = versionText.empty() ? "?" : FormatWorldVersion(remote);
    WriteWorldCacheKey(world, "version", info.version);

    const double local = LocalWorldVersion(world);
    if (haveFile) {
        // The key is made from the installed version, so a patch is offered just for the exact
        // version the player has. Without a matching key patchUrl stays empty and the advice
        // speaks of a new version instead of a patch.
        std::string url = platform::profile::GetString(kPatchesSection, FormatPatchKey(local), "", infoPath);
        if (url.size() > kPatchUrlChars) url.resize(kPatchUrlChars);
        info.patchUrl = url;
    }
    if (local == 0) {
        info.advice = kNewWorldText;
    } else if (!versionText.empty() && remote > local) {
        info.advice = Printf(info.patchUrl.empty() ? "NEW VERSION AVAILABLE (you have version %4.2f)"
                                                   : "PATCH AVAILABLE (you have version %4.2f)",
                             local);
    } else if (!versionText.empty()) {
        info.advice = kUpToDateText;
    } else {
        info.advice =
            HasWorldIni(world) ? Printf("You have version %4.2f", local) : "Version Information Unavailable";
    }
    // A status over the length limit is replaced, not cut as the name and the address are.
    if (!status.empty() && status.size() <= kStatusChars)
        info.status = status;
    else
        info.status = broken ? kBrokenStatus : kOldStatus;
    WriteWorldCacheKey(world, "status", info.status);
    return info;
}

bool IsExecutablePatch(std::string_view url) {
    // Looks anywhere in the address, so "setup.exe?x=1" is caught too.
    return Lower(url).find(".exe") != std::string::npos;
}

int CompareWorldRows(const WorldRow& a, const WorldRow& b, int column) {
    if (column == 1) {
        // Compared as numbers because as text "10.00" would sort before "9.00".
        double x = ParseVersionNumber(a.version), y = ParseVersionNumber(b.version);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    auto text = [column](const WorldRow& r) -> const std::string& {
        return column == 0 ? r.name : column == 2 ? r.status : r.advice;
    };
    std::string x = Lower(text(a)), y = Lower(text(b));
    return x < y ? -1 : x > y ? 1 : 0;
}

void DownloadProgress::Reset(std::uint32_t now) {
    start_ = now;
    last_ = now;
    shown_ = false;
    average_ = 0;
}

std::string DownloadProgress::Text(std::uint32_t now, std::int64_t bytes, std::int64_t total) {
    // The unsigned difference survives a wrap of the millisecond clock: from 0xFFFFFF00 to 0x100
    // is 512 ms. The first text after Reset does not wait for the interval.
    if (shown_ && std::uint32_t(now - last_) < kProgressIntervalMs) return {};
    const std::uint32_t elapsedMs = now - start_;
    if (elapsedMs < 1) return {};
    shown_ = true;
    last_ = now;
    const double seconds = elapsedMs / 1000.0;
    // The reading is the mean rate since Reset, not that of the last interval. The average starts
    // at 0 and climbs: 1,000,000 bytes after 2 seconds are 4,000,000 bits per second, of which the
    // first text takes 200,000.
    average_ = kRateWeight * (double(bytes) * kBitsPerByte / seconds) + (1 - kRateWeight) * average_;
    // Before any byte has arrived the average is 0; 1.0 keeps the division below from producing
    // infinity.
    if (!(average_ > 0) || !std::isfinite(average_)) average_ = 1.0;
    // A total that is unknown or below the fetched bytes gives 0 remaining, not a negative time.
    const double remaining = double(std::max<std::int64_t>(total - bytes, 0)) * kBitsPerByte / average_;
    char buffer[400];
    std::snprintf(
        buffer, sizeof buffer,
        "Downloading World... Fetched %0.3fMB of %0.3fMB in %s (%0.2fKbps), estimate completion in %s",
        double(bytes) / kMillion, double(total) / kMillion, Clock(elapsedMs / 1000).c_str(), average_ / 1000,
        Clock(std::int64_t(remaining)).c_str());
    return buffer;
}
