/*
 * Answers name lookups from folder listings kept in one map for the whole process. Lookups go
 * through WithListing, which stats the folder, reads it again if its time differs from the stored
 * one, and runs a callback on the result. One mutex guards the map, during disk reads too. The
 * functions that report changes erase entries, so the next lookup reads the disk.
 */
#include "system/listing_cache.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "platform/path.h"
#include "system/ascii_case.h"

namespace platform::path::detail {

namespace {

// Enough for every folder a game walks in a session; past it the cache starts over.
constexpr std::size_t kMaxCachedFolders = 512;

struct FolderKey {
    dev_t device;
    ino_t inode;
    bool operator==(const FolderKey&) const = default;
};

struct FolderKeyHash {
    std::size_t operator()(const FolderKey& k) const {
        return std::hash<std::uint64_t>()(std::uint64_t(k.inode) * 31u + std::uint64_t(k.device));
    }
};

struct Listing {
    timespec modified{};
    std::vector<std::string> names;    // sorted by LessNoCase
    std::vector<std::string> lowered;  // names[i] folded, same order
};

struct Cache {
    std::mutex mutex;
    std::unordered_map<FolderKey, Listing, FolderKeyHash> folders;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

bool ReadFolder(const std::string& realFolder, Listing& out) {
    DIR* dir = opendir(realFolder.c_str());
    if (!dir) return false;
    out.names.clear();
    while (dirent* e = readdir(dir)) {
        std::string_view n = e->d_name;
        if (n == "." || n == "..") continue;
        out.names.emplace_back(n);
    }
    closedir(dir);
    // FindNoCase does a binary search over lowered, so this order must agree with plain comparison
    // of the folded names.
    std::sort(out.names.begin(), out.names.end(),
              [](const std::string& a, const std::string& b) { return ascii::LessNoCase(a, b); });
    out.lowered.clear();
    out.lowered.reserve(out.names.size());
    for (const auto& n : out.names) out.lowered.push_back(ascii::Lowered(n));
    return true;
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// Runs use on the current listing of the folder, under the cache's lock.
template <typename Use>
bool WithListing(const std::string& realFolder, Use use) {
    struct stat st;
    if (stat(realFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    FolderKey key{st.st_dev, st.st_ino};
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    auto it = cache.folders.find(key);
    if (it == cache.folders.end() || !SameTime(it->second.modified, st.st_mtim)) {
        Listing fresh;
        if (!ReadFolder(realFolder, fresh)) return false;
        // The time is the one taken before the read: if a change during the read moves the
        // folder's time, the next call sees a difference and reads again.
        fresh.modified = st.st_mtim;
        if (it == cache.folders.end()) {
            // Runs only when a new key is added, where it is the end iterator and is replaced by
            // the result of emplace, so clearing leaves no stale iterator in use.
            if (cache.folders.size() >= kMaxCachedFolders) cache.folders.clear();
            it = cache.folders.emplace(key, std::move(fresh)).first;
        } else {
            it->second = std::move(fresh);
        }
    }
    // The mutex is not recursive, so use must not call back into this cache, and it must copy what
    // it keeps because the listing may change once the lock is gone.
    use(it->second);
    return true;
}

}  // namespace

bool FolderNames(const std::string& realFolder, std::vector<std::string>& names) {
    return WithListing(realFolder, [&](const Listing& l) { names = l.names; });
}

std::optional<std::string> FindNoCase(const std::string& realFolder, std::string_view name) {
    std::optional<std::string> found;
    std::string wanted = ascii::Lowered(name);
    WithListing(realFolder, [&](const Listing& l) {
        auto it = std::lower_bound(l.lowered.begin(), l.lowered.end(), wanted);
        // The position found in lowered is also the position in names: with names "Readme.txt" and
        // "SAVE1", a search for "save1" matches at 1 and returns "SAVE1".
        if (it != l.lowered.end() && *it == wanted) found = l.names[std::size_t(it - l.lowered.begin())];
    });
    return found;
}

void FolderChanged(const std::string& realFolder) {
    struct stat st;
    if (stat(realFolder.c_str(), &st) != 0) return;
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.folders.erase(FolderKey{st.st_dev, st.st_ino});
}

void ParentChanged(const std::string& realPath) {
    std::string_view folder = Folder(realPath);
    // Folder gives an empty result for both "/save.dat" and "save.dat"; the first lies in the
    // root, the second in the current folder.
    if (folder.empty()) folder = realPath.starts_with('/') ? "/" : ".";
    FolderChanged(std::string(folder));
}

void ForgetAll() {
    Cache& cache = TheCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.folders.clear();
}

}  // namespace platform::path::detail
