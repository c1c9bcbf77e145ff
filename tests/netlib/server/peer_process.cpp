/*
 * Forks a child that runs the given body, and links it to the parent by two pipes: text lines go
 * up, single bytes come down. The child reports its lines, ending a phase with a marker, and polls
 * for permission; the parent collects lines up to that marker, then sends the byte that lets the
 * child go on. Both processes hold a copy of the same object and work on opposite ends of each
 * pipe.
 */
#include "peer_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace e2e_test {

namespace {
constexpr int kStepMs = 10;
constexpr char kAllowByte = 'G';
}  // namespace

PeerProcess::PeerProcess(const std::function<int(PeerProcess&)>& body) {
    if (pipe(toParent_) != 0 || pipe(toChild_) != 0) return;
    // Output still buffered here would be copied into the child and could be printed twice.
    std::fflush(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        close(toParent_[0]);
        close(toChild_[1]);
        // Skips the exit handlers and static destructors inherited from the test runner.
        _exit(body(*this));
    }
    // With this copy closed, the child's exit ends the stream, so WaitForMarker fails at once
    // instead of waiting out its time.
    close(toParent_[1]);
    close(toChild_[0]);
    toParent_[1] = toChild_[0] = -1;
}

PeerProcess::~PeerProcess() {
    Finish(0);
    for (int fd : {toParent_[0], toParent_[1], toChild_[0], toChild_[1]})
        if (fd >= 0) close(fd);
}

void PeerProcess::Report(const std::string& line) {
    std::string text = line + "\n";
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(toParent_[1], text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += std::size_t(n);
    }
}

bool PeerProcess::Allowed() {
    pollfd p{toChild_[0], POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) return false;
    char byte = 0;
    return read(toChild_[0], &byte, 1) == 1 && byte == kAllowByte;
}

void PeerProcess::Allow() {
    char byte = kAllowByte;
    if (write(toChild_[1], &byte, 1) != 1) std::perror("allow");
}

bool PeerProcess::WaitForMarker(const std::string& marker, int timeoutMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // A chunk may hold several lines or part of one; what follows the marker stays in pending_
        // for the next call.
        for (std::size_t cut; (cut = pending_.find('\n')) != std::string::npos;) {
            std::string line = pending_.substr(0, cut);
            pending_.erase(0, cut + 1);
            lines_.push_back(line);
            if (line == marker) return true;
        }
        int left =
            int(std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                    .count());
        if (left <= 0) return false;
        pollfd p{toParent_[0], POLLIN, 0};
        if (poll(&p, 1, left) <= 0) return false;
        char chunk[4096];
        ssize_t n = read(toParent_[0], chunk, sizeof chunk);
        if (n <= 0) return false;
        pending_.append(chunk, std::size_t(n));
    }
}

std::vector<std::string> PeerProcess::WithPrefix(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const auto& line : lines_)
        if (line.compare(0, prefix.size(), prefix) == 0) found.push_back(line.substr(prefix.size()));
    return found;
}

int PeerProcess::Finish(int timeoutMs) {
    if (pid_ <= 0) return -1;
    int status = 0;
    // A timeout of 0 still looks once, so a child that has already exited gives its real code.
    for (int waited = 0; waited <= timeoutMs; waited += kStepMs) {
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            // A child ended by signal 11 gives 139.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return -1;
}

}  // namespace e2e_test
