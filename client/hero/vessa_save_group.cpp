#include "hero/vessa_save_group.h"

#include <optional>
#include <utility>

#include "platform/files.h"

namespace {

constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr std::string_view kBackupSuffix = ".bak";

SaveFaultHook& FaultHook() {
    static SaveFaultHook hook;
    return hook;
}

bool StepAllowed(SaveStep step, std::string_view path) {
    const SaveFaultHook& hook = FaultHook();
    return !hook || hook(step, path);
}

std::string WithSuffix(std::string_view path, std::string_view suffix) {
    std::string out(path);
    out += suffix;
    return out;
}

// The temporary itself is written atomically, so one that exists is complete and on the disk.
bool WriteTemporary(const std::string& path, const std::string& bytes) {
    if (!StepAllowed(SaveStep::kWriteTemporary, path)) return false;
    return platform::fs::WriteAllAtomic(WithSuffix(path, kTemporarySuffix), bytes);
}

}  // namespace

void SetSaveFaultHook(SaveFaultHook hook) {
    FaultHook() = std::move(hook);
}

void VessaSaveGroup::Add(std::string windowsPath, std::string bytes) {
    entries_.push_back({std::move(windowsPath), std::move(bytes)});
}

namespace {

void DeleteAll(const std::vector<std::string>& paths, std::string_view suffix) {
    // Last first: the last file's temporary and backup are what Recover reads.
    for (auto it = paths.rbegin(); it != paths.rend(); ++it) platform::fs::Delete(WithSuffix(*it, suffix));
}

}  // namespace

bool VessaSaveGroup::Commit() {
    namespace fs = platform::fs;
    std::vector<std::string> paths;
    for (const Entry& e : entries_) paths.push_back(e.path);
    for (const std::string& path : paths) {
        // A file the player marked read-only is not overwritten behind their back.
        if (fs::Exists(path) && fs::IsReadOnly(path)) return false;
    }
    for (const Entry& e : entries_) {
        if (!WriteTemporary(e.path, e.bytes)) {
            DeleteAll(paths, kTemporarySuffix);
            return false;
        }
    }
    // A copy of each old file lets a failure halfway through the replacing put the group back.
    std::vector<bool> hadOld(paths.size(), false);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (!fs::Exists(paths[i])) continue;
        hadOld[i] = true;
        if (!fs::Copy(paths[i], WithSuffix(paths[i], kBackupSuffix), false)) {
            DeleteAll(paths, kBackupSuffix);
            DeleteAll(paths, kTemporarySuffix);
            return false;
        }
    }
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (StepAllowed(SaveStep::kReplace, paths[i]) &&
            fs::Replace(WithSuffix(paths[i], kTemporarySuffix), paths[i]))
            continue;
        // The last temporary goes first, so that an interruption from here on is put back.
        DeleteAll(paths, kTemporarySuffix);
        for (std::size_t j = 0; j < i; ++j) {
            if (hadOld[j])
                fs::Copy(WithSuffix(paths[j], kBackupSuffix), paths[j], false);
            else
                fs::Delete(paths[j]);
        }
        DeleteAll(paths, kBackupSuffix);
        return false;
    }
    DeleteAll(paths, kBackupSuffix);
    return true;
}

void VessaSaveGroup::Recover(const std::vector<std::string>& paths,
                             const std::function<bool(const std::string&)>& lastIsComplete) {
    namespace fs = platform::fs;
    if (paths.empty()) return;
    const std::string& lastPath = paths.back();
    // The last temporary is written after all others and moved into place after all others: while
    // it exists and is whole, every new file is complete and only the replacing was cut short.
    std::string lastTemporary = WithSuffix(lastPath, kTemporarySuffix);
    std::optional<std::string> last = fs::Exists(lastTemporary) ? fs::ReadAll(lastTemporary) : std::nullopt;
    if (last && lastIsComplete(*last)) {
        for (const std::string& path : paths) {
            std::string temporary = WithSuffix(path, kTemporarySuffix);
            if (fs::Exists(temporary)) fs::Replace(temporary, path);
        }
        DeleteAll(paths, kBackupSuffix);
        return;
    }
    DeleteAll(paths, kTemporarySuffix);
    // A last backup equal to the last file means the last file was never replaced: the group was
    // being put back, and the backups are the previous save.
    std::string lastBackup = WithSuffix(lastPath, kBackupSuffix);
    std::optional<std::string> backup = fs::Exists(lastBackup) ? fs::ReadAll(lastBackup) : std::nullopt;
    std::optional<std::string> current = fs::Exists(lastPath) ? fs::ReadAll(lastPath) : std::nullopt;
    if (backup && (!current || *current == *backup)) {
        for (const std::string& path : paths) {
            std::string copy = WithSuffix(path, kBackupSuffix);
            if (fs::Exists(copy)) fs::Replace(copy, path);
        }
    }
    DeleteAll(paths, kBackupSuffix);
}
