#pragma once
// Folder listings that hand each name to the caller in its own 260-byte heap buffer (TrackedAlloc;
// the caller releases each with std::free).

inline constexpr int kListedNameSize = 260;

// Folders matching "<folder>\<wildcard>", without "." and ".."; at most capacity names.
int ListSubdirectories(const char* pattern, char** names, int capacity);
// Every entry matching "<folder>\<pattern>". The first match is stored when capacity is 1 or more;
// later ones only while fewer than capacity - 1 are stored.
int ListFiles(const char* folder, const char* pattern, char** names, int capacity);
