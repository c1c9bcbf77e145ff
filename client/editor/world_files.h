#pragma once
// Small helpers for the files of a world folder ("world.ini" and the others), the local cache of
// what the world search last saw ("save\worldCache.ini"), version texts and the outside archiver.

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr char kWorldIniName[] = "world.ini";
inline constexpr char kWorldSection[] = "world";
inline constexpr char kPatchesSection[] = "patches";

// "<program>\worlds\<world>"; empty when the name is not one folder name.
std::string WorldFolderPath(std::string_view world);
// out = the world folder + "\" + file; -1 without the folder, -2 without the file, else 0.
int WorldFolderFilePath(std::string_view world, std::string_view file, std::string& out);
int WorldIniPath(std::string_view world, std::string& out);
// Reads a key of a file in the world folder: -1 when the folder is missing, -2 when the file is,
// else the length of the value (empty when absent).
int ReadWorldFileKey(std::string_view world, std::string_view fileName, std::string_view section,
                     std::string_view key, std::string& value);
int ReadWorldIniKey(std::string_view world, std::string_view section, std::string_view key,
                    std::string& value);
// -1 when the world folder is missing (or the value could not be written), else 0.
int WriteWorldFileKey(std::string_view world, std::string_view fileName, std::string_view section,
                      std::string_view key, std::string_view value);
int WriteWorldIniKey(std::string_view world, std::string_view section, std::string_view key,
                     std::string_view value);

// Removes the '0' characters that end the text after its decimal point ("1.5000" to "1.5",
// "2.0000" to "2."); a text without a point is left alone, so "10" stays "10".
void TrimTrailingZeros(std::string& text);
// A version as the world files write it: "%1.4f" trimmed ("1.5", "2.").
std::string FormatWorldVersion(double version);
// A version as a patch key: "%f" trimmed.
std::string FormatPatchKey(double version);
// The leading decimal number of a text in the C locale; 0 when there is none.
double ParseVersionNumber(std::string_view text);

// Sets time (seconds since 1970) and size of a file; 0 when it could be read, else 1 (the outputs
// then keep what the file's status gave, 0 when even that failed).
int GetFileTimeAndSize(std::string_view path, std::int64_t& time, std::int64_t& size);

// "<program>\save\worldCache.ini": one section per world (its name made profile-safe).
std::string WorldCachePath();
std::string ReadWorldCacheKey(std::string_view world, std::string_view key, std::string_view defaultValue);
void WriteWorldCacheKey(std::string_view world, std::string_view key, std::string_view value);

// The outside ZIP archiver: the "exePath" of section "Zip" when it names a file, else "zip" found
// on the search path, else the player is asked to locate it. 1 and the path when found.
int FindZipArchiver(std::string& out, bool forceBrowse);
