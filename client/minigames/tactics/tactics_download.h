#pragma once
// Fetching a world's tactics assets from the world's web site: the main file first, then every
// picture, sound and text it names, polled from the top pane's tick.

#include <string>
#include <string_view>
#include <vector>

inline constexpr int kMaxDownloadNames = 1000;
inline constexpr std::size_t kDownloadNameSize = 100;

enum DownloadPhase : int { kDownloadIdle = 0, kDownloadMainFile = 1, kDownloadAssets = 2 };

// The base address of the current world's assets; empty when the world gives none ("none").
std::string TacticsSourceBase();
// Adds a name with the extension unless it is refused (":" or "..", a component that may not be
// a file name, a duplicate ignoring case, or a full list). True when added.
bool AddDownloadName(std::string_view name, std::string_view extension);
const std::vector<std::string>& DownloadNames();
int DownloadPhaseNow();
void ResetTacticsDownload();
void StartTacticsDownload();
void PollTacticsDownload();
// The file, count and progress texts of the missing-assets panel.
struct DownloadTexts {
    std::string file;
    std::string count;
    std::string progress;
};
DownloadTexts DownloadProgressText();
// Builds the asset list from a downloaded tactics_ini.txt; returns the file's version.
double BuildAssetList(const std::string& iniPath);
