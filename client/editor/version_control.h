#pragma once
// The author's side of world versions: opening the world's version information (publishing center
// and version file made on first use), setting a new release version with the world password, and
// publishing the world as a ZIP archive and an INFO file with instructions for the upload.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kPasswordTries = 5;
inline constexpr std::size_t kShortestPassword = 4;
inline constexpr std::size_t kPasswordEditChars = 32;
inline constexpr char kPublishAddressKey[] = "publishAddress";
inline constexpr char kDefaultPublishAddress[] = "http://www.example.com/myworlds/";
inline constexpr char kArchiverTimeLimitKey[] = "archiverTimeLimitSec";
inline constexpr int kDefaultArchiverTimeLimitSec = 600;

// What the World Version Info dialog shows once it may stay open.
struct VersionInfoTexts {
    std::string world;    // "WORLD: ... CREATED BY: ..."
    std::string version;  // "%1.4f"
    std::string lastMod;
    std::string official;  // "Seems to be ..."
    std::string credits;   // the world's CREDITS lines
    bool publishable = false;
};

// Steps of opening the dialog; false when it must close (the reason was shown).
bool OpenWorldVersionInfo(std::int64_t now, VersionInfoTexts& texts);

enum class SetVersionResult { kSet, kNotSet, kWrongPassword, kClose };
// One press of "Set Version"; triesLeft counts down with each wrong password.
SetVersionResult SetWorldVersion(std::string_view password, std::string_view versionText, int& triesLeft,
                                 std::int64_t now);

// The name a world is published under: blanks become '_'.
std::string PublishedName(std::string_view world);
// A stored ZIP or INFO address made to name the published file.
std::string DefaultAddress(std::string_view value, std::string_view published, std::string_view extension);
// Why a patch row is refused (caption "|" text), empty when it is good.
std::string CheckWorldPatch(std::string_view version, std::string_view url, std::string_view published);

struct WorldPatchRow {
    std::string version;
    std::string url;
};
// The [patches] section as rows (versions trimmed) and written back from rows (bad rows left out).
std::vector<WorldPatchRow> ReadWorldPatches(std::string_view world);
void WriteWorldPatches(std::string_view world, const std::vector<WorldPatchRow>& rows);

// The fields of the World Information dialog.
struct WorldInfoFields {
    std::string status, author, authorEmail, authorUrl, homeUrl, zipUrl, iniUrl;
    std::vector<WorldPatchRow> patches;
};

// Shows the World Information dialog over the fields; false when cancelled. Tests replace it.
using WorldInfoEditorFn = bool (*)(std::string_view published, std::string_view version,
                                   WorldInfoFields& fields);
WorldInfoEditorFn& WorldInfoEditor();
bool EditWorldInfo(std::string_view published, std::string_view version, WorldInfoFields& fields);
bool RunWorldInfoDialog(std::string_view published, std::string_view version, WorldInfoFields& fields);
// The "Add/Edit a World Patch" dialog over a row; true on OK, once the row passed CheckWorldPatch.
// Tests replace it.
using WorldPatchEditorFn = bool (*)(std::string_view published, WorldPatchRow& row);
WorldPatchEditorFn& WorldPatchEditor();
bool EditWorldPatch(std::string_view published, WorldPatchRow& row);

// Publishes the loaded world; 1 when the archive and the INFO file were made.
int PublishWorld();
