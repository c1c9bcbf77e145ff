#pragma once
// Windows-style paths of game files on this system: backslashes, names matched without regard to
// case, and names from world content confined to their world folder.

#include <cstdio>
#include <string>
#include <string_view>

// The real path of a Windows path, components matched case-insensitively where they exist.
std::string GameFilePath(std::string_view windowsPath);

// fopen through GameFilePath.
std::FILE* OpenGameFile(std::string_view windowsPath, const char* mode);

bool GameFileExists(std::string_view windowsPath);

// Resolves a relative name inside base, refusing absolute names, drive letters, ".." and links that
// lead outside. On success out is the real path.
bool ResolveUnderFolder(std::string_view base, std::string_view relative, std::string& out);

// Creates a folder and its missing parents; true when it exists afterwards.
bool CreateGameFolder(std::string_view windowsPath);

// A file name from outside input: non-empty, no byte below 32, no '/', '\\' or ':', not "." or "..".
bool IsSafeFileName(std::string_view name);
