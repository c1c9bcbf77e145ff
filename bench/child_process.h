#pragma once
// The programs a whole-program benchmark starts (kep, vessas, ngircd) and the free port it gives
// them. Benchmarks may use the system directly; game code may not.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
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

// Runs exe with args, its output into the file out, in folder when one is given; asked to stop
// with SIGTERM (then killed) when the object goes.
class Child {
public:
    Child(const std::string& exe, const std::vector<std::string>& args, const std::string& out,
          const std::string& folder = {}) {
        pid_ = fork();
        if (pid_ == 0) {
            if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
            int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, 1);
            dup2(fd, 2);
            std::vector<char*> argv{const_cast<char*>(exe.c_str())};
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(exe.c_str(), argv.data());
            _exit(127);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        for (int i = 0; i < kStopWaitRounds && waitpid(pid_, &status, WNOHANG) != pid_; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(kStopWaitStepMs));
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, WNOHANG);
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
