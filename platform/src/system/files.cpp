/*
 * Carries out file and folder operations by turning the caller's path into a real one with
 * path::Resolve and handing that to POSIX calls. Whole-file writes and copies share
 * ReplaceViaTemporary, so the target changes in a single rename. Operations that may add, remove
 * or rename an entry then report the folder through path::detail::ParentChanged. The Windows
 * read-only attribute is mapped onto the permission bits: a file is read-only when nobody has a
 * write bit. Failures come back as false, -1, null or an empty optional.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/file_writer.h"
#include "platform/path.h"
#include "system/ascii_case.h"
#include "system/listing_cache.h"

namespace platform::fs {

namespace {

constexpr std::size_t kCopyChunk = 64 * 1024;
constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;
constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kNewFolderMode = 0777;
constexpr const char* kTemporarySuffix = ".tmp";

bool StatOf(const std::string& real, struct stat& st) {
    return stat(real.c_str(), &st) == 0;
}

// Modes that can bring a new file into being. "r+" writes too but needs an existing file, so the
// folder's entries stay the same.
bool WritesOrCreates(const char* mode) {
    return mode && (std::strchr(mode, 'w') || std::strchr(mode, 'a'));
}

// One write may take fewer bytes than asked, so the loop goes on from where it stopped. On failure
// the earlier bytes stay written.
bool WriteFully(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

// A missing file is not read-only.
bool IsReadOnlyReal(const std::string& real) {
    struct stat st;
    return StatOf(real, st) && (st.st_mode & kWriteBits) == 0;
}

// Writes a new version of realTarget beside it and renames it into place; the writer gets the
// open temporary file. The old file stays whole until the rename, and a read-only target is
// refused as the attribute demands.
template <typename Writer>
bool ReplaceViaTemporary(const std::string& realTarget, Writer writer, bool keepOldMode) {
    struct stat old;
    bool hadOld = StatOf(realTarget, old);
    // Renaming needs rights on the folder only, so without this test it would replace a read-only
    // file.
    if (hadOld && (S_ISDIR(old.st_mode) || (old.st_mode & kWriteBits) == 0)) return false;
    std::string temporary = realTarget + kTemporarySuffix;
    // Kept in the target's folder because rename cannot cross file systems. Leftovers under this
    // name are truncated, and a symbolic link there is refused.
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, kNewFileMode);
    if (fd < 0) return false;
    bool ok = writer(fd);
    // The new file starts with the default mode, so the old permissions have to be put back before
    // it takes the name.
    if (ok && hadOld && keepOldMode) ok = fchmod(fd, old.st_mode & 07777) == 0;
    // The data must reach the disk before the rename, or a crash could leave the name on an
    // incomplete file.
    ok = ok && fsync(fd) == 0;
    // The close comes first in the expression so that it happens even after a failure.
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temporary.c_str(), realTarget.c_str()) == 0;
    if (!ok) unlink(temporary.c_str());
    // Reported after a failure as well, since the temporary file has come and gone in that folder.
    path::detail::ParentChanged(realTarget);
    return ok;
}

// HOME counts only when it is not empty; then the user database is asked, and the current folder
// is the last resort.
std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return ".";
}

}  // namespace

std::FILE* Open(std::string_view windowsPath, const char* mode) {
    std::string real = path::Resolve(windowsPath);
    std::FILE* f = std::fopen(real.c_str(), mode);
    if (f && WritesOrCreates(mode)) path::detail::ParentChanged(real);
    return f;
}

// The file has no lasting name and vanishes when closed. It is rewound, so the caller reads from
// the first byte.
std::FILE* OpenTemporaryCopy(std::string_view bytes) {
    std::FILE* f = std::tmpfile();
    if (!f) return nullptr;
    if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fseek(f, 0, SEEK_SET) != 0) {
        std::fclose(f);
        return nullptr;
    }
    return f;
}

bool Exists(std::string_view windowsPath) {
    struct stat st;
    return StatOf(path::Resolve(windowsPath), st);
}

bool IsFolder(std::string_view windowsPath) {
    struct stat st;
    return StatOf(path::Resolve(windowsPath), st) && S_ISDIR(st.st_mode);
}

std::int64_t FileSize(std::string_view windowsPath) {
    struct stat st;
    // A folder has no size here and gives -1, like a missing file.
    if (!StatOf(path::Resolve(windowsPath), st) || S_ISDIR(st.st_mode)) return -1;
    return std::int64_t(st.st_size);
}

bool ReadAllInto(std::string_view windowsPath, std::string& bytes) {
    std::string real = path::Resolve(windowsPath);
    int fd = open(real.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        bytes.clear();
        return false;
    }
    struct stat st;
    // A regular file is read straight into the text (no copy through a chunk); reading goes on
    // past its stated size, so a file that grows meanwhile is still read whole.
    std::size_t expected = 0;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) expected = std::size_t(st.st_size);
    // What the string already holds is read over, not cleared: only growth is zeroed.
    if (bytes.size() < expected + 1) bytes.resize(std::max(expected + 1, kCopyChunk));
    std::size_t got = 0;
    for (;;) {
        // The buffer must have room before each read: a read of zero bytes returns 0, which would
        // look like the end of the file. The spare byte asked for above lets the end be noticed
        // without growing again.
        if (got == bytes.size()) bytes.resize(got + kCopyChunk);
        ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(fd);
            bytes.clear();
            return false;
        }
        if (n == 0) break;
        got += std::size_t(n);
    }
    close(fd);
    // Cuts off both the unused room and whatever the string held before.
    bytes.resize(got);
    return true;
}

std::optional<std::string> ReadAll(std::string_view windowsPath) {
    std::string bytes;
    if (!ReadAllInto(windowsPath, bytes)) return std::nullopt;
    return bytes;
}

bool WriteAllAtomic(std::string_view windowsPath, std::string_view bytes) {
    std::string_view folder = path::Folder(windowsPath);
    // Opening a file does not create its folders, so the missing ones are made first; they stay
    // even if the write then fails.
    if (!folder.empty() && !CreateFolderChain(folder)) return false;
    std::string real = path::Resolve(windowsPath);
    return ReplaceViaTemporary(
        real, [&](int fd) { return WriteFully(fd, bytes.data(), bytes.size()); }, true);
}

bool WriteAtomicThrough(std::string_view windowsPath, const std::function<bool(std::FILE*)>& writer) {
    std::string_view folder = path::Folder(windowsPath);
    if (!folder.empty() && !CreateFolderChain(folder)) return false;
    std::string real = path::Resolve(windowsPath);
    return ReplaceViaTemporary(
        real,
        [&](int fd) {
            // A second descriptor, so the stream's close leaves the first for the flush and rename.
            const int copy = dup(fd);
            std::FILE* file = copy < 0 ? nullptr : fdopen(copy, "wb");
            if (file == nullptr) {
                if (copy >= 0) close(copy);
                return false;
            }
            // The writer must leave the stream open, as it is flushed and closed here.
            bool ok = writer(file);
            // Buffered bytes may fail only now, so the results of both the flush and the close
            // count. They must also leave the stream before the fsync that follows.
            ok = std::fflush(file) == 0 && ok;
            return std::fclose(file) == 0 && ok;
        },
        true);
}

bool Replace(std::string_view fromWindowsPath, std::string_view toWindowsPath) {
    std::string from = path::Resolve(fromWindowsPath);
    std::string to = path::Resolve(toWindowsPath);
    // Unlike Rename, this takes over an existing target file, in one step.
    bool ok = rename(from.c_str(), to.c_str()) == 0;
    path::detail::ParentChanged(from);
    path::detail::ParentChanged(to);
    return ok;
}

bool Copy(std::string_view from, std::string_view to, bool failIfExists) {
    std::string source = path::Resolve(from);
    std::string target = path::Resolve(to);
    struct stat st;
    if (!StatOf(source, st) || S_ISDIR(st.st_mode)) return false;
    struct stat existing;
    if (StatOf(target, existing)) {
        if (failIfExists) return false;
        // The same file under another spelling or through a link; there is nothing to copy.
        if (existing.st_dev == st.st_dev && existing.st_ino == st.st_ino) return false;
    }
    // Opened before the temporary file is made, so an unreadable source leaves the target's folder
    // untouched.
    int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    bool ok = ReplaceViaTemporary(
        target,
        [&](int out) {
            std::vector<char> chunk(kCopyChunk);
            for (;;) {
                ssize_t n = read(in, chunk.data(), chunk.size());
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) return false;
                if (n == 0) break;
                if (!WriteFully(out, chunk.data(), std::size_t(n))) return false;
            }
            // A copy carries the source's attributes and time, as the desktop's copy does.
            if (fchmod(out, st.st_mode & 07777) != 0) return false;
            // The access time is left alone. The time is set after the last write, which would
            // otherwise move it to now.
            timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
            return futimens(out, times) == 0;
        },
        false);
    close(in);
    return ok;
}

bool Rename(std::string_view from, std::string_view to) {
    std::string source = path::Resolve(from);
    struct stat st;
    // lstat looks at a link itself, so a link is renamed, even a dangling one, and not what it
    // points to.
    if (lstat(source.c_str(), &st) != 0) return false;
    std::string target = path::Resolve(to);
    struct stat existing;
    if (lstat(target.c_str(), &existing) == 0) {
        // Only a change of case may land on an existing name: it is the same file.
        if (existing.st_dev != st.st_dev || existing.st_ino != st.st_ino) return false;
        std::string_view folder = path::Folder(target);
        // The last part is taken from the caller's spelling, since the resolved path may carry the
        // existing one: "/a/readme.txt" with README.TXT asked for becomes "/a/README.TXT". A bare
        // relative name gets no slash, while a file directly under the root keeps its own.
        target = (folder.empty() && target.front() != '/' ? std::string() : std::string(folder) + "/") +
                 std::string(path::FileName(to));
    }
    bool ok = rename(source.c_str(), target.c_str()) == 0;
    path::detail::ParentChanged(source);
    path::detail::ParentChanged(target);
    return ok;
}

bool Delete(std::string_view windowsPath) {
    std::string real = path::Resolve(windowsPath);
    struct stat st;
    if (lstat(real.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    // The read-only attribute protects a file from deletion too.
    if (!S_ISLNK(st.st_mode) && (st.st_mode & kWriteBits) == 0) return false;
    bool ok = unlink(real.c_str()) == 0;
    path::detail::ParentChanged(real);
    return ok;
}

bool CreateFolder(std::string_view windowsPath) {
    std::string real = path::Resolve(windowsPath);
    while (real.size() > 1 && real.back() == '/') real.pop_back();
    // The result of mkdir is not the answer: a folder that exists already is a success too, and
    // the stat below settles it.
    if (mkdir(real.c_str(), kNewFolderMode) == 0) path::detail::ParentChanged(real);
    struct stat st;
    return StatOf(real, st) && S_ISDIR(st.st_mode);
}

bool CreateFolderChain(std::string_view windowsPath) {
    std::string real = path::Resolve(windowsPath);
    while (real.size() > 1 && real.back() == '/') real.pop_back();
    if (real.empty()) return false;
    // Each prefix of the resolved path is a folder that exists or gets made with the given case.
    for (std::size_t i = 1; i <= real.size(); ++i) {
        // Stops at each slash and at the end: "/a/b" gives "/a" at 2 and "/a/b" at 4. Starting
        // from 1 avoids an empty prefix for the leading slash.
        if (i < real.size() && real[i] != '/') continue;
        std::string prefix = real.substr(0, i);
        struct stat st;
        if (StatOf(prefix, st)) {
            if (!S_ISDIR(st.st_mode)) return false;
            continue;
        }
        // Someone else may create the folder between the stat and this call, which is as good.
        // Folders made before a failure stay.
        if (mkdir(prefix.c_str(), kNewFolderMode) != 0 && errno != EEXIST) return false;
        path::detail::ParentChanged(prefix);
    }
    return true;
}

bool RemoveFolder(std::string_view windowsPath) {
    std::string real = path::Resolve(windowsPath);
    while (real.size() > 1 && real.back() == '/') real.pop_back();
    path::detail::FolderChanged(real);
    // rmdir takes only an empty folder; one with contents, or a file, gives false.
    bool ok = rmdir(real.c_str()) == 0;
    path::detail::ParentChanged(real);
    return ok;
}

std::optional<std::int64_t> ModifiedTime(std::string_view windowsPath) {
    struct stat st;
    if (!StatOf(path::Resolve(windowsPath), st)) return std::nullopt;
    // Whole seconds; the fraction is dropped.
    return std::int64_t(st.st_mtim.tv_sec);
}

bool SetModifiedTime(std::string_view windowsPath, std::int64_t secondsSince1970) {
    std::string real = path::Resolve(windowsPath);
    timespec times[2] = {{0, UTIME_OMIT}, {time_t(secondsSince1970), 0}};
    return utimensat(AT_FDCWD, real.c_str(), times, 0) == 0;
}

bool IsReadOnly(std::string_view windowsPath) {
    return IsReadOnlyReal(path::Resolve(windowsPath));
}

bool SetReadOnly(std::string_view windowsPath, bool readOnly) {
    std::string real = path::Resolve(windowsPath);
    struct stat st;
    if (!StatOf(real, st)) return false;
    mode_t mode = st.st_mode & 07777;
    // Setting clears all three write bits, clearing gives back only the owner's: 0664 becomes
    // 0444, then 0644.
    mode = readOnly ? mode & ~kWriteBits : mode | S_IWUSR;
    return chmod(real.c_str(), mode) == 0;
}

std::string ExecutableFolder() {
    char buffer[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return CurrentFolder();
    std::string exe(buffer, std::size_t(n));
    std::size_t slash = exe.find_last_of('/');
    if (slash == std::string::npos) return CurrentFolder();
    // "/opt/x/app" gives "/opt/x"; a program directly under the root gives "/" instead of an empty
    // string.
    return slash == 0 ? "/" : exe.substr(0, slash);
}

std::string CurrentFolder() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string(".");
}

bool SetCurrentFolder(std::string_view path) {
    // Applies to the whole process, so relative paths used by every thread change with it.
    return chdir(path::Resolve(path).c_str()) == 0;
}

std::string ApplicationDataFolder() {
    // A relative value is no base for anything, so it counts as unset.
    if (auto xdg = GetEnv("XDG_DATA_HOME"); xdg && xdg->starts_with('/')) return *xdg;
    // GetEnv falls back to this function for APPDATA, but not for the name asked above, so the two
    // do not call each other endlessly.
    return HomeFolder() + "/.local/share";
}

std::string CommonApplicationDataFolder() {
    return ApplicationDataFolder();
}

std::optional<std::string> GetEnv(std::string_view name) {
    // A variable that is really set wins, even when empty, and its name must match in case; only
    // the fallback names below ignore case.
    if (const char* value = std::getenv(std::string(name).c_str())) return std::string(value);
    // The Windows names of the application-data folders, which a Linux environment lacks.
    if (ascii::EqualsNoCase(name, "APPDATA")) return ApplicationDataFolder();
    if (ascii::EqualsNoCase(name, "ProgramData") || ascii::EqualsNoCase(name, "ALLUSERSPROFILE"))
        return CommonApplicationDataFolder();
    return std::nullopt;
}

}  // namespace platform::fs
