#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/path.h"

namespace platform {

FileLock::~FileLock() {
    Unlock();
}

bool FileLock::TryLock(std::string_view windowsPath) {
    Unlock();
    const std::string real = path::Resolve(windowsPath);
    const int fd = ::open(real.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // The file stays after the lock goes: removing it would let a third holder lock a new file
    // while a second still holds the old one.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    path_ = std::string(windowsPath);
    return true;
}

void FileLock::Unlock() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    path_.clear();
}

}  // namespace platform
