#pragma once
// Windows paths on Linux. Game code writes "worlds\\evergreen\\Quest.txt"; each component is
// matched case-insensitively against what exists (an exact match first), and what does not exist
// yet keeps the case it was given.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::path {

// The real path for a Windows path: '\\' becomes '/', existing components are matched without
// regard to case, a drive-less relative path stays relative to the current folder. ".." is
// resolved as given; confinement is ResolveUnder's job.
std::string Resolve(std::string_view windowsPath);

// A name from outside input: non-empty, shorter than fieldSize when one is given, no byte below 32,
// no '/', '\\' or ':', and not "." or "..".
bool IsSafeComponent(std::string_view name, std::size_t fieldSize = 0);

// Resolves a relative name inside base and refuses anything that would leave it: absolute names,
// drive letters, ".." components and links pointing outside. Both kinds of slash are accepted.
// On success out is the real path and true is returned.
bool ResolveUnder(std::string_view base, std::string_view relative, std::string& out);

// The absolute path of a Windows path with links and "." / ".." resolved as far as it exists, so
// two names of one file compare equal; the resolved path itself when that cannot be done.
std::string Canonical(std::string_view windowsPath);

// Joins with a single '\\' between the parts.
std::string Join(std::string_view a, std::string_view b);

// The last component and everything before it, for either kind of slash.
std::string_view FileName(std::string_view path);
std::string_view Folder(std::string_view path);

// Windows wildcard matching, case-insensitive: '*' any run, '?' one character; "*.*" matches all.
bool MatchesWildcard(std::string_view pattern, std::string_view name);

struct FindEntry {
    std::string name;  // as it is on disk
    bool isFolder = false;
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // seconds since 1970
    bool readOnly = false;
};

// Lists a folder by a pattern such as "art\\*.bmp". As on Windows, "*." matches names without a
// dot, which is how callers ask for folders. "." and ".." are never listed. Sorted by name.
std::vector<FindEntry> List(std::string_view windowsPattern);

// The listing cache stays correct for changes this program makes through platform::fs; a change
// made by another program is seen after this call (or after the folder's time changes).
void ForgetCachedListings();

}  // namespace platform::path
