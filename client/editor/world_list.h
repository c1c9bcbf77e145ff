#pragma once
// What the world search shows: the published world list ("temp\MvnWorlds.ini"), a world's INFO
// file (its published "world.ini"), the local copy's version and the texts that compare them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t kListedWorldNameChars = 31;
inline constexpr std::size_t kPatchUrlChars = 499;
inline constexpr std::size_t kStatusChars = 31;
inline constexpr char kWorldListFile[] = "MvnWorlds.ini";
inline constexpr char kRemoteInfoFile[] = "remote.ini";

inline constexpr char kNewWorldText[] = "NEW! (you don't have it)";
inline constexpr char kUpToDateText[] = "Your copy is up to date.";
inline constexpr char kClickToCheckText[] = "Click on name to check version..";
inline constexpr char kNoVersionInfoText[] = "Version information not available.";
inline constexpr char kBrokenStatus[] = "Broken";
inline constexpr char kOldStatus[] = "Old";
inline constexpr char kFailedStatus[] = "Failed DL";

struct WorldRow {
    int number = 0;  // of its "World%d" section
    std::string name;
    std::string version;  // column 1
    std::string status;   // column 2
    std::string advice;   // column 3
};

struct WorldInfo {
    std::string version;  // shown text
    std::string status;
    std::string advice;
    std::string patchUrl;  // empty when none is offered for the local version
};

std::string TempFolder();
std::string WorldListPath();
std::string RemoteInfoPath();

// Whether an address is "http://" or "https://" in any case.
bool IsWebAddress(std::string_view url);
// Where a download of the address is kept: the temp folder and the address's last part, or empty
// when that part is not a safe file name.
std::string DownloadTarget(std::string_view url);

// 0 without the world folder, 1.0 without its "world.ini", else its version.
double LocalWorldVersion(std::string_view world);

// The rows of the list file; names that are not safe folder names are left out.
std::vector<WorldRow> ReadWorldList(const std::string& listPath);
// A key of one "World%d" section of the list file.
std::string WorldListKey(const std::string& listPath, int number, std::string_view key);

// Reads a fetched INFO file (empty path: none) for the world and keeps the version and status seen
// in the world cache.
WorldInfo ReadWorldInfo(std::string_view world, const std::string& infoPath);

// A patch address offered to the player: refused when it names a program rather than an archive.
bool IsExecutablePatch(std::string_view url);

// Row order of the list: the "Version" column (1) by number, the others by text without case.
int CompareWorldRows(const WorldRow& a, const WorldRow& b, int column);

// The download progress line; keeps its own start time and rate average.
class DownloadProgress {
public:
    void Reset(std::uint32_t now);
    // Empty when less than the refresh interval passed since the last text.
    std::string Text(std::uint32_t now, std::int64_t bytes, std::int64_t total);

private:
    std::uint32_t start_ = 0;
    std::uint32_t last_ = 0;
    bool shown_ = false;
    double average_ = 0;
};
