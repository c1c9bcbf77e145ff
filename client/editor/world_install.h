#pragma once
// Installing a world archive (a whole world or a patch named "<world>@<patch>.zip") into the worlds
// folder. Archives come from the web: every entry is checked and the archive is unpacked into a
// staging folder that replaces or updates the world only when it came out whole.

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::int64_t kDefaultMaxArchiveEntries = 20000;
inline constexpr std::int64_t kDefaultMaxArchiveMegabytes = 1024;
inline constexpr char kMaxArchiveEntriesKey[] = "maxWorldArchiveEntries";
inline constexpr char kMaxArchiveMegabytesKey[] = "maxWorldArchiveMB";

enum InstallResult : int {
    kInstallDone = 1,
    kInstallNothing = 0,   // not a world archive name, or the player said no
    kInstallRefused = -1,  // not a ZIP file or an entry that may not be unpacked
    kInstallFailed = -2,   // unpacking or moving into place failed; the world is as it was
};

// The world and patch named by an archive file name: "<world>[@<patch>].zip", lower-cased.
// False when the name does not end in ".zip" or a part is not a safe folder name.
bool ParseWorldArchiveName(std::string_view path, std::string& world, std::string& patch);

// Whether a file begins like a ZIP archive.
bool HasZipSignature(std::string_view path);

// Checks every entry (kind, name, count, sizes, CRC-32); empty when the archive may be unpacked,
// else why not.
std::string VetWorldArchive(std::string_view path);

// Asks before overwriting an installed world, then unpacks. Problems are shown to the player.
int InstallWorldZip(std::string_view archivePath);
