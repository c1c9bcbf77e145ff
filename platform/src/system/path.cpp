#include "platform/path.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "system/ascii_case.h"
#include "system/listing_cache.h"

namespace platform::path {

namespace {

bool IsSlash(char c) {
    return c == '/' || c == '\\';
}

std::string WithForwardSlashes(std::string_view p) {
    std::string out(p);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

bool LExists(const std::string& p) {
    struct stat st;
    return lstat(p.c_str(), &st) == 0;
}

std::string Child(const std::string& folder, std::string_view name) {
    if (folder.empty()) return std::string(name);
    if (folder.back() == '/') return folder + std::string(name);
    return folder + "/" + std::string(name);
}

// The spelling on disk of one component inside folder (empty for the current folder), or the
// component as given when nothing matches. knownMissing: the spelling as given was just looked for.
std::string MatchComponent(const std::string& folder, std::string_view component, bool& exists,
                           bool knownMissing = false) {
    std::string exact = Child(folder, component);
    if (!knownMissing && LExists(exact)) {
        exists = true;
        return exact;
    }
    if (auto found = detail::FindNoCase(folder.empty() ? "." : folder, component)) {
        exists = true;
        return Child(folder, *found);
    }
    exists = false;
    return exact;
}

// Splits a slash path into its non-empty components.
std::vector<std::string_view> Components(std::string_view p) {
    std::vector<std::string_view> parts;
    std::size_t i = 0;
    while (i < p.size()) {
        std::size_t j = p.find('/', i);
        if (j == std::string_view::npos) j = p.size();
        if (j > i) parts.push_back(p.substr(i, j - i));
        i = j + 1;
    }
    return parts;
}

bool HasControlByte(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 32; });
}

bool IsInside(const std::string& real, const std::string& realBase) {
    if (real == realBase) return true;
    std::string prefix = realBase.ends_with('/') ? realBase : realBase + "/";
    return real.starts_with(prefix);
}

std::string RealPathOf(const std::string& p) {
    char buffer[PATH_MAX];
    if (!realpath(p.c_str(), buffer)) return {};
    return buffer;
}

// Matches a glob with '*' and '?' against a name, both already folded.
bool Glob(std::string_view pattern, std::string_view name) {
    std::size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace

std::string Resolve(std::string_view windowsPath) {
    std::string p = WithForwardSlashes(windowsPath);
    if (p.empty() || LExists(p)) return p;

    const std::string root = p.front() == '/' ? "/" : "";
    const std::vector<std::string_view> components = Components(p);
    // The longest leading part that exists as written is its own spelling: matching it component by
    // component would only stat every folder above the file again.
    std::size_t matched = components.size();
    std::string built;
    while (matched > 0) {
        --matched;
        built = root;
        for (std::size_t i = 0; i < matched; ++i) built = Child(built, components[i]);
        if (matched == 0 || LExists(built)) break;
    }
    bool exists = true;
    for (std::size_t i = matched; i < components.size(); ++i) {
        const std::string_view component = components[i];
        if (!exists || component == "." || component == "..") {
            built = Child(built, component);
            continue;
        }
        // The first component after the leading part is the one whose spelling as given failed,
        // unless only the trailing slash failed it (a file named as a folder).
        const bool knownMissing = i == matched && !(i + 1 == components.size() && p.back() == '/');
        built = MatchComponent(built, component, exists, knownMissing);
    }
    if (p.back() == '/' && !built.ends_with('/')) built += '/';
    return built;
}

std::string Canonical(std::string_view windowsPath) {
    std::string real = Resolve(windowsPath);
    std::error_code ec;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(real, ec);
    return ec ? real : canonical.string();
}

bool IsSafeComponent(std::string_view name, std::size_t fieldSize) {
    if (name.empty() || name == "." || name == "..") return false;
    if (fieldSize > 0 && name.size() >= fieldSize) return false;
    if (HasControlByte(name)) return false;
    return name.find_first_of("/\\:") == std::string_view::npos;
}

bool ResolveUnder(std::string_view base, std::string_view relative, std::string& out) {
    std::string rel = WithForwardSlashes(relative);
    if (rel.empty() || rel.front() == '/' || HasControlByte(rel) || rel.find(':') != std::string::npos)
        return false;
    std::vector<std::string_view> parts = Components(rel);
    if (std::any_of(parts.begin(), parts.end(), [](std::string_view c) { return c == ".."; })) return false;
    // A name must lead to something inside the base, never to the base itself.
    if (std::all_of(parts.begin(), parts.end(), [](std::string_view c) { return c == "."; })) return false;

    // Resolve gives an empty path only for an empty base: the current folder.
    std::string resolvedBase = base.empty() ? std::string(1, '.') : Resolve(base);
    // Without a real base nothing below it exists, so no link can lead out.
    std::string realBase = RealPathOf(resolvedBase);

    std::string built = resolvedBase;
    bool exists = true;
    for (std::string_view component : parts) {
        if (component == ".") continue;
        if (!exists) {
            built = Child(built, component);
            continue;
        }
        built = MatchComponent(built, component, exists);
        struct stat st;
        if (exists && lstat(built.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            // A dangling link could still create a file wherever it points.
            std::string target = RealPathOf(built);
            if (target.empty() || realBase.empty() || !IsInside(target, realBase)) return false;
        }
    }
    if (rel.back() == '/' && !built.ends_with('/')) built += '/';
    out = built;
    return true;
}

std::string Join(std::string_view a, std::string_view b) {
    while (!a.empty() && IsSlash(a.back())) a.remove_suffix(1);
    while (!b.empty() && IsSlash(b.front())) b.remove_prefix(1);
    if (a.empty()) return std::string(b);
    if (b.empty()) return std::string(a);
    std::string out;
    out.reserve(a.size() + b.size() + 1);
    out.append(a).append("\\").append(b);
    return out;
}

std::string_view FileName(std::string_view path) {
    std::size_t i = path.find_last_of("/\\");
    return i == std::string_view::npos ? path : path.substr(i + 1);
}

std::string_view Folder(std::string_view path) {
    std::size_t i = path.find_last_of("/\\");
    return i == std::string_view::npos ? std::string_view() : path.substr(0, i);
}

bool MatchesWildcard(std::string_view pattern, std::string_view name) {
    std::string p = ascii::Lowered(pattern);
    std::string n = ascii::Lowered(name);
    if (p == "*" || p == "*.*") return true;
    bool nameHasDot = n.find('.') != std::string::npos;
    // A trailing dot asks for names without an extension ("*." lists the folders).
    if (p.size() > 1 && p.back() == '.' && p.find_first_not_of('.') != std::string::npos) {
        p.pop_back();
        return !nameHasDot && Glob(p, n);
    }
    if (Glob(p, n)) return true;
    // ".*" at the end also takes an empty extension, so "save*.*" matches "save1".
    if (p.size() > 2 && p.ends_with(".*") && !nameHasDot) return Glob(p.substr(0, p.size() - 2), n);
    return false;
}

std::vector<FindEntry> List(std::string_view windowsPattern) {
    std::vector<FindEntry> entries;
    std::string_view pattern = FileName(windowsPattern);
    if (pattern.empty()) return entries;
    std::string folder;
    if (windowsPattern.size() > pattern.size()) {
        std::string_view given = windowsPattern.substr(0, windowsPattern.size() - pattern.size());
        folder = Resolve(given);
    }
    std::string realFolder = folder.empty() ? "." : folder;

    std::vector<std::string> names;
    if (!detail::FolderNames(realFolder, names)) return entries;
    for (const auto& name : names) {
        if (!MatchesWildcard(pattern, name)) continue;
        struct stat st;
        // A link whose target is gone has nothing to report.
        if (stat(Child(folder, name).c_str(), &st) != 0) continue;
        FindEntry e;
        e.name = name;
        e.isFolder = S_ISDIR(st.st_mode);
        e.size = e.isFolder ? 0 : std::uint64_t(st.st_size);
        e.modified = st.st_mtim.tv_sec;
        e.readOnly = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
        entries.push_back(std::move(e));
    }
    return entries;
}

void ForgetCachedListings() {
    detail::ForgetAll();
}

}  // namespace platform::path
