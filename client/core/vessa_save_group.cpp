/*
 * Saves several files as one group: Add queues a path with its contents, and Commit writes them
 * all to temporary files, copies the existing files to backups and then replaces the files one by
 * one. A failure before the replacing starts leaves the old files as they were; a failure during
 * it undoes the replacements already made. An optional hook can refuse a write or a replacement,
 * which then takes the same way out as a real failure.
 */
#include "core/vessa_save_group.h"

#include <cstdio>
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

bool WriteTemporary(const std::string& path, const std::string& bytes) {
    if (!StepAllowed(SaveStep::kWriteTemporary, path)) return false;
    std::FILE* f = platform::fs::Open(WithSuffix(path, kTemporarySuffix), "wb");
    if (f == nullptr) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Flush and close stand before "&& ok" so that they run even after a short write; buffered
    // bytes may fail only here.
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

}  // namespace

void SetSaveFaultHook(SaveFaultHook hook) { FaultHook() = std::move(hook); }

void VessaSaveGroup::Add(std::string windowsPath, std::string bytes) {
    entries_.push_back({std::move(windowsPath), std::move(bytes)});
}

bool VessaSaveGroup::Commit() {
    namespace fs = platform::fs;
    auto dropTemporaries = [this] {
        for (const Entry& e : entries_) fs::Delete(WithSuffix(e.path, kTemporarySuffix));
    };
    for (const Entry& e : entries_) {
        if (!WriteTemporary(e.path, e.bytes)) {
            dropTemporaries();
            return false;
        }
    }
    // A copy of each old file lets a failure halfway through the replacing put the group back.
    std::vector<bool> hadOld(entries_.size(), false);
    auto dropBackups = [&] {
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (hadOld[i]) fs::Delete(WithSuffix(entries_[i].path, kBackupSuffix));
    };
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const std::string& path = entries_[i].path;
        if (!fs::Exists(path)) continue;
        if (!fs::Copy(path, WithSuffix(path, kBackupSuffix), false)) {
            dropBackups();
            dropTemporaries();
            return false;
        }
        hadOld[i] = true;
    }
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const std::string& path = entries_[i].path;
        if (StepAllowed(SaveStep::kReplace, path) && fs::Replace(WithSuffix(path, kTemporarySuffix), path))
            continue;
        // Undoes the entries before the failed one: a failure at i = 2 restores 0 and 1. A file
        // that had no old version is deleted instead.
        for (std::size_t j = 0; j < i; ++j) {
            const std::string& done = entries_[j].path;
            if (hadOld[j]) {
                fs::Replace(WithSuffix(done, kBackupSuffix), done);
                // Clearing the mark makes dropBackups pass over a backup that was just moved back.
                hadOld[j] = false;
            } else {
                fs::Delete(done);
            }
        }
        dropBackups();
        dropTemporaries();
        return false;
    }
    // No temporaries are left to drop, since each one has replaced its file.
    dropBackups();
    return true;
}
