#include "child_process.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

// Present in programs built with a sanitizer; called when the sanitizer ends the program.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace test_support {

namespace {

constexpr int kPollMs = 10;

// The groups still running, readable from the sanitizer's death hook (no locks, no allocation).
std::array<std::atomic<int>, 256> g_liveGroups{};

void KillLiveGroups() {
    for (auto& group : g_liveGroups) {
        const int pgid = group.exchange(0);
        if (pgid > 0) kill(-pgid, SIGKILL);
    }
}

void RememberGroup(int pgid) {
    static const bool hooked = [] {
        if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(KillLiveGroups);
        return true;
    }();
    (void)hooked;
    for (auto& group : g_liveGroups) {
        int empty = 0;
        if (group.compare_exchange_strong(empty, pgid)) return;
    }
}

void ForgetGroup(int pgid) {
    for (auto& group : g_liveGroups) {
        int expected = pgid;
        if (group.compare_exchange_strong(expected, 0)) return;
    }
}

std::vector<std::string> Environment(const std::vector<std::string>& changes) {
    std::vector<std::string> env;
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool changed = false;
        for (const auto& c : changes) changed = changed || nameOf(c) == nameOf(entry);
        if (!changed) env.push_back(entry);
    }
    for (const auto& c : changes)
        if (c.find('=') != std::string::npos) env.push_back(c);
    return env;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> raw;
    for (auto& s : strings) raw.push_back(s.data());
    raw.push_back(nullptr);
    return raw;
}

int StatusOf(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const Options& options) {
    if (argv.empty()) return;
    // Everything the child needs is made before the fork: after it only system calls are safe.
    std::vector<std::string> args = argv;
    std::vector<std::string> env = Environment(options.environment);
    std::vector<char*> rawArgs = Pointers(args);
    std::vector<char*> rawEnv = Pointers(env);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, options.deathSignal);
        if (getppid() != parent) _exit(127);
        struct sigaction defaults {};
        defaults.sa_handler = SIG_DFL;
        for (int s = 1; s < NSIG; ++s) sigaction(s, &defaults, nullptr);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        if (!options.folder.empty() && chdir(options.folder.c_str()) != 0) _exit(127);
        if (!options.outputFile.empty()) {
            const int fd = open(options.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0) _exit(127);
            dup2(fd, 1);
            dup2(fd, 2);
            if (fd > 2) close(fd);
        }
        // The child gets only the standard streams: a started server must not hold our sockets.
        close_range(3, ~0u, 0);
        execvpe(rawArgs[0], rawArgs.data(), rawEnv.data());
        _exit(127);
    }
    if (pid < 0) return;
    // Also here, so that a kill of the group right after the fork finds it.
    setpgid(pid, pid);
    pid_ = pid;
    RememberGroup(pid_);
}

ChildProcess::~ChildProcess() {
    Kill();
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept {
    *this = std::move(other);
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this == &other) return *this;
    Kill();
    pid_ = other.pid_;
    ended_ = other.ended_;
    status_ = other.status_;
    other.pid_ = -1;
    other.ended_ = false;
    other.status_ = -1;
    return *this;
}

bool ChildProcess::Running() const {
    if (!Valid() || ended_) return false;
    siginfo_t info{};
    // Looks without collecting: an ended program stays to be waited for.
    return waitid(P_PID, id_t(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

int ChildProcess::WaitForExit(int timeoutMs) {
    if (!Valid()) return -1;
    if (ended_) return status_;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        siginfo_t info{};
        // Looks without collecting (see ended_).
        if (waitid(P_PID, id_t(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_) {
            ended_ = true;
            status_ = info.si_code == CLD_EXITED ? info.si_status : 128 + info.si_status;
            return status_;
        }
        if (std::chrono::steady_clock::now() >= limit) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
}

void ChildProcess::Signal(int signal) const {
    if (Valid() && !ended_) kill(pid_, signal);
}

int ChildProcess::Stop(int timeoutMs) {
    if (!Valid()) return -1;
    Signal(SIGTERM);
    const int status = WaitForExit(timeoutMs);
    Kill();
    return status;
}

void ChildProcess::Kill() {
    if (!Valid()) return;
    // Also when the program has ended: what it started may still be in its group. The program is
    // collected only after, so the group's id is still ours when it is signalled.
    kill(-pid_, SIGKILL);
    int status = 0;
    if (waitpid(pid_, &status, 0) == pid_ && !ended_) status_ = StatusOf(status);
    ended_ = true;
    ForgetGroup(pid_);
    pid_ = -1;
}

}  // namespace test_support
