#pragma once
// Files and folders by Windows path (see path.h): whole-file reads and atomic writes, copies,
// renames, times, the read-only attribute, folder chains and the program's well-known folders.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace platform::fs {

// fopen through the path layer. Modes as for fopen ("rb", "wb", "ab", "r+b"); a file that is
// created keeps the case it was given.
std::FILE* Open(std::string_view windowsPath, const char* mode);
// A nameless temporary file holding a copy of the bytes, positioned at its start, for readers that
// take a file; it is gone once closed. Null when it cannot be made.
std::FILE* OpenTemporaryCopy(std::string_view bytes);

bool Exists(std::string_view windowsPath);
bool IsFolder(std::string_view windowsPath);
// -1 when missing or a folder.
std::int64_t FileSize(std::string_view windowsPath);

std::optional<std::string> ReadAll(std::string_view windowsPath);
// ReadAll into a string whose storage is kept: what it held is read over, not cleared first, so
// a buffer used again costs no fresh pages. False when the file cannot be read (bytes is then
// empty).
bool ReadAllInto(std::string_view windowsPath, std::string& bytes);
// Writes beside the target as "<name>.tmp", flushes and renames it into place, so a failure keeps
// the old file. Creates missing folders.
bool WriteAllAtomic(std::string_view windowsPath, std::string_view bytes);
// Renames a finished temporary file into place (the second half of a group of atomic writes).
bool Replace(std::string_view fromWindowsPath, std::string_view toWindowsPath);

// Copy keeps the source's time and attributes. Rename refuses an existing target (except a change
// of case of the same name). Copy, Delete and writes refuse a read-only target.
bool Copy(std::string_view from, std::string_view to, bool failIfExists);
bool Rename(std::string_view from, std::string_view to);
bool Delete(std::string_view windowsPath);

// One folder; true when it exists afterwards.
bool CreateFolder(std::string_view windowsPath);
// Every missing folder of the chain.
bool CreateFolderChain(std::string_view windowsPath);
bool RemoveFolder(std::string_view windowsPath);

// Seconds since 1970.
std::optional<std::int64_t> ModifiedTime(std::string_view windowsPath);
bool SetModifiedTime(std::string_view windowsPath, std::int64_t secondsSince1970);

// The read-only attribute is the absence of write permission.
bool IsReadOnly(std::string_view windowsPath);
bool SetReadOnly(std::string_view windowsPath, bool readOnly);

// The folder that holds the running executable (the program folder).
std::string ExecutableFolder();
std::string CurrentFolder();
bool SetCurrentFolder(std::string_view path);

// The per-user application-data folder ($XDG_DATA_HOME, else ~/.local/share), and the one shared
// by all users of the machine (the same folder here: a game folder belongs to one user).
std::string ApplicationDataFolder();
std::string CommonApplicationDataFolder();

// An environment variable. When unset, "APPDATA" gives ApplicationDataFolder() and "ProgramData"
// or "ALLUSERSPROFILE" CommonApplicationDataFolder(), as a Windows environment would.
std::optional<std::string> GetEnv(std::string_view name);

}  // namespace platform::fs
