#pragma once
// The programs a whole-program benchmark starts (kep, vessas, ngircd) and the free port it gives
// them. Benchmarks may use the system directly; game code may not.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace bench_child {

inline constexpr int kStopWaitRounds = 500;
inline constexpr int kStopWaitStepMs = 10;

// Called first in a forked child: it is killed when the bench ends, however it ends (an abort
// included), and ends at once should the bench already be gone.
inline void EndWithParent(pid_t parent) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(1);
}

// Runs exe with args, its output into the file out, in folder when one is given, in a process
// group of its own; asked to stop with SIGTERM when the object goes, and then the whole group is
// killed. Should the bench die first, the program is killed with it.
class Child {
public:
    Child(const std::string& exe, const std::vector<std::string>& args, const std::string& out,
          const std::string& folder = {}) {
        std::vector<char*> argv{const_cast<char*>(exe.c_str())};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            setpgid(0, 0);
            EndWithParent(parent);
            if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
            int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, 1);
            dup2(fd, 2);
            execv(exe.c_str(), argv.data());
            _exit(127);
        }
        if (pid_ > 0) setpgid(pid_, pid_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        bool ended = false;
        for (int i = 0; i < kStopWaitRounds && !ended; ++i) {
            // Only looked at, not collected: the group's id stays ours until the kill below.
            siginfo_t info{};
            ended = waitid(P_PID, pid_, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_;
            if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(kStopWaitStepMs));
        }
        kill(-pid_, SIGKILL);
        waitpid(pid_, &status, 0);
    }
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};

inline int FreeTcpPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
}

}  // namespace bench_child
