#pragma once
// A lock on a file that lasts as long as its holder: while one program (or one lock in this
// program) holds it, every other asking for the same file is refused. The system lets go of it when
// the holder ends, also after a crash, so a lock is never left behind.

#include <string>
#include <string_view>

namespace platform {

class FileLock {
public:
    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Creates the file when missing (its folder must exist). False when another holds it or the file
    // cannot be opened; a lock held before is let go first.
    bool TryLock(std::string_view windowsPath);
    void Unlock();
    bool Held() const { return fd_ >= 0; }
    // The path given to the lock held, empty when none.
    const std::string& Path() const { return path_; }

private:
    int fd_ = -1;
    std::string path_;
};

}  // namespace platform
