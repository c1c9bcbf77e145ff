// Local until the platform's path and file layer links; the same rules, kept small.
#include "core/game_files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Splits on either slash and drops empty pieces, so leading, doubled and trailing separators leave
// nothing: "\art\\a.bmp" gives "art" and "a.bmp". The caller has to look for a leading slash
// itself, since that information is lost here.
std::vector<std::string> SplitComponents(std::string_view path) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : path) {
        if (c == '\\' || c == '/') {
            if (!current.empty()) parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) parts.push_back(current);
    return parts;
}

// The sizes are compared first because std::equal reads as many characters of b as a holds.
bool SameNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The existing entry of folder that matches name, exact first; else name as given.
std::string MatchComponent(const fs::path& folder, const std::string& name) {
    std::error_code ec;
    // An exact hit wins, so where "Map" and "map" both exist the spelling asked for is the one
    // used.
    if (name == "." || name == ".." || fs::exists(folder / name, ec)) return name;
    // An empty folder stands for the current directory. A listing error ends the loop and the name
    // comes back as given, as it does for a file not yet created.
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (SameNoCase(entry, name)) return entry;
    }
    return name;
}

// Each part is looked up inside the folder found so far, so the parts must be taken in order.
fs::path ResolveComponents(fs::path start, const std::vector<std::string>& parts) {
    for (const std::string& part : parts) start /= MatchComponent(start, part);
    return start;
}

// Compares whole components, not characters, so "/w/one2" is not inside "/w/one". weakly_canonical
// follows links in the part that exists and accepts a missing tail; an error counts as outside.
bool IsInside(const fs::path& base, const fs::path& candidate) {
    std::error_code ec;
    fs::path b = fs::weakly_canonical(base, ec);
    if (ec) return false;
    fs::path c = fs::weakly_canonical(candidate, ec);
    if (ec) return false;
    auto bi = b.begin(), ci = c.begin();
    for (; bi != b.end(); ++bi, ++ci) {
        if (bi->empty()) continue;
        if (ci == c.end() || *bi != *ci) return false;
    }
    return true;
}

}  // namespace

// With "art/Tree.bmp" on disk, "ART\tree.BMP" gives "art/Tree.bmp".
std::string GameFilePath(std::string_view windowsPath) {
    bool absolute = !windowsPath.empty() && (windowsPath[0] == '/' || windowsPath[0] == '\\');
    return ResolveComponents(absolute ? fs::path("/") : fs::path(), SplitComponents(windowsPath)).string();
}

std::FILE* OpenGameFile(std::string_view windowsPath, const char* mode) {
    return std::fopen(GameFilePath(windowsPath).c_str(), mode);
}

bool GameFileExists(std::string_view windowsPath) {
    std::error_code ec;
    return fs::exists(GameFilePath(windowsPath), ec);
}

// The checks on the text come before the disk is touched, and out is left unchanged on every
// refusal.
bool ResolveUnderFolder(std::string_view base, std::string_view relative, std::string& out) {
    if (relative.empty() || relative[0] == '/' || relative[0] == '\\') return false;
    if (relative.size() >= 2 && relative[1] == ':') return false;
    std::vector<std::string> parts = SplitComponents(relative);
    if (parts.empty()) return false;
    for (const std::string& part : parts) {
        // Only a whole ".." component is refused; a name such as "a..b" passes.
        if (part == "..") return false;
    }
    fs::path root = GameFilePath(base);
    fs::path resolved = ResolveComponents(root, parts);
    // The text checks cannot see links, so the resolved path is compared with the root as well.
    if (!IsInside(root, resolved)) return false;
    out = resolved.string();
    return true;
}

bool CreateGameFolder(std::string_view windowsPath) {
    std::error_code ec;
    fs::path p = GameFilePath(windowsPath);
    fs::create_directories(p, ec);
    // The disk is asked for the result because create_directories returns false for a folder that
    // already exists.
    return fs::is_directory(p, ec);
}

bool IsSafeFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        // Without the cast, bytes above 127 would be negative where char is signed and would be
        // refused as control characters.
        if (static_cast<unsigned char>(c) < 32 || c == '/' || c == '\\' || c == ':') return false;
    }
    return true;
}
