/*
 * Starts, waits for and kills child processes, and hands web pages and files to an opener program.
 * OpenUrl and OpenFile check their target and pass it to LaunchOpener, which uses Start and leaves
 * the waiting to a detached thread. A child from Start stays a zombie after it ends until Wait
 * collects it. The opener's name is shared state behind its own mutex.
 */
#include "platform/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/path.h"
#include "system/ascii_case.h"

extern char** environ;

namespace platform::process {

namespace {

constexpr std::uint32_t kWaitPollMs = 5;
constexpr int kSignalExitBase = 128;
constexpr const char* kDesktopOpener = "xdg-open";

struct Opener {
    std::mutex mutex;
    std::string program;  // empty: the desktop's
};

Opener& TheOpener() {
    static Opener opener;
    return opener;
}

bool HasControlByte(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) {
        unsigned char b = static_cast<unsigned char>(c);
        return b < 32 || b == 127;
    });
}

bool IsExecutable(const std::string& p) {
    struct stat st;
    // Folders usually carry execute permission as well, so the regular file test is what keeps
    // them out.
    return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(p.c_str(), X_OK) == 0;
}

bool FoundOnPath(const std::string& name) {
    if (name.find('/') != std::string::npos) return IsExecutable(name);
    std::string pathList = fs::GetEnv("PATH").value_or("/usr/local/bin:/usr/bin:/bin");
    std::size_t i = 0;
    // The comparison includes the end so that a trailing colon yields a last, empty entry, which
    // means the current folder: "/bin:" gives "/bin" and then ".".
    while (i <= pathList.size()) {
        std::size_t j = pathList.find(':', i);
        if (j == std::string::npos) j = pathList.size();
        std::string folder = pathList.substr(i, j - i);
        if (IsExecutable((folder.empty() ? "." : folder) + "/" + name)) return true;
        i = j + 1;
    }
    return false;
}

// A child ended by a signal reports 128 plus its number, as shells do, so one ended by Kill
// (SIGKILL, 9) gives 137.
int ExitCodeOf(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return kSignalExitBase + WTERMSIG(status);
    return -1;
}

// Hands a target to the opener without waiting on it; a thread collects the opener when it ends
// so no zombie is left behind.
bool LaunchOpener(const std::string& target) {
    std::string program;
    {
        // The name is copied out so that the lock is not held while the path is searched and the
        // opener started.
        Opener& o = TheOpener();
        std::lock_guard<std::mutex> lock(o.mutex);
        program = o.program.empty() ? kDesktopOpener : o.program;
    }
    if (!FoundOnPath(program)) return false;
    Child child = Start({program, target});
    if (!child.Valid()) return false;
    std::thread([child] { Wait(child, -1); }).detach();
    return true;
}

}  // namespace

Child Start(const std::vector<std::string>& argv, std::string_view workingFolder) {
    Child child;
    if (argv.empty() || argv[0].empty()) return child;
    std::vector<std::string> args = argv;
    // A program given with a folder is a path like any other; a bare name is looked up on PATH.
    if (args[0].find_first_of("/\\") != std::string::npos) args[0] = path::Resolve(args[0]);
    // These pointers lead into the strings of args, which must stay unchanged until the spawn; the
    // null at the end marks the end of the list.
    std::vector<char*> raw;
    for (auto& a : args) raw.push_back(a.data());
    raw.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::string folder;
    if (!workingFolder.empty()) {
        folder = path::Resolve(workingFolder);
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The child starts with default signal handling whatever this process ignores.
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attributes, &all);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    // Without these flags the two signal sets are ignored, and the child would inherit the calling
    // thread's mask and this process's ignored signals.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    pid_t pid = -1;
    int error = posix_spawnp(&pid, args[0].c_str(), &actions, &attributes, raw.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error == 0) child.pid = pid;
    return child;
}

// A negative timeout blocks until the child ends; otherwise the child is polled. After kExited the
// pid is released and may be reused, so the same Child must not be waited for or killed again.
// After kTimedOut the child still runs and still has to be collected.
WaitResult Wait(Child child, int timeoutMs, int* exitCode) {
    if (!child.Valid()) return WaitResult::kFailed;
    std::uint32_t start = clock::TickCount();
    for (;;) {
        int status = 0;
        pid_t r = waitpid(child.pid, &status, timeoutMs < 0 ? 0 : WNOHANG);
        if (r == child.pid) {
            if (exitCode) *exitCode = ExitCodeOf(status);
            return WaitResult::kExited;
        }
        if (r < 0) {
            if (errno == EINTR) continue;
            return WaitResult::kFailed;
        }
        // Checked after waitpid, so a child that ended during the last sleep is reported as exited
        // and not as timed out.
        if (clock::Elapsed(clock::TickCount(), start, std::uint32_t(timeoutMs))) return WaitResult::kTimedOut;
        clock::Sleep(kWaitPollMs);
    }
}

// Only sends the signal; a Wait is still needed to collect the child.
void Kill(Child child) {
    if (child.Valid()) kill(child.pid, SIGKILL);
}

bool OpenUrl(std::string_view url) {
    // Only web pages go to the desktop: any other scheme could run or open something local.
    bool web = ascii::StartsWithNoCase(url, "http://") || ascii::StartsWithNoCase(url, "https://");
    std::size_t rest = url.find("://") + 3;
    if (!web || rest >= url.size() || HasControlByte(url)) return false;
    return LaunchOpener(std::string(url));
}

bool OpenFile(std::string_view windowsPath) {
    std::string real = path::Resolve(windowsPath);
    struct stat st;
    if (real.empty() || HasControlByte(real) || stat(real.c_str(), &st) != 0) return false;
    // An absolute path can never be taken for an option of the opener.
    char buffer[PATH_MAX];
    if (!realpath(real.c_str(), buffer)) return false;
    return LaunchOpener(buffer);
}

void SetOpener(std::string_view program) {
    Opener& o = TheOpener();
    std::lock_guard<std::mutex> lock(o.mutex);
    o.program = std::string(program);
}

// Lifts the soft limit to the hard one and returns the limit then in force. If raising fails, that
// is the old soft limit; -1 means the limit could not be read.
long RaiseOpenFileLimit() {
    rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return -1;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    // On Linux RLIM_INFINITY has all bits set and would turn into -1 as a long, the value that
    // reports failure.
    return limit.rlim_cur == RLIM_INFINITY ? LONG_MAX : long(limit.rlim_cur);
}

int CurrentProcessId() { return int(getpid()); }

}  // namespace platform::process
