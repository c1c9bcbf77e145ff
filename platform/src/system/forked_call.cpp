/*
 * Runs work in a forked child and brings its string back over a pipe. The child writes the bytes
 * and leaves with 0 or 1, while the parent reads until the pipe ends or the deadline passes, then
 * collects the child. An answer is returned only when the pipe was read to its end and the child
 * exited with 0.
 */
#include "system/forked_call.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace platform {

namespace {

constexpr std::size_t kReadChunk = 4096;

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

// Reads to the end of the pipe; false when the time ran out first.
bool ReadToEnd(int fd, int timeoutMs, std::string& out) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    char chunk[kReadChunk];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        // Each wait gets only what is left until the deadline, so a child sending a few bytes at a
        // time cannot stretch the total.
        const int ready = poll(&p, 1, int(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        out.append(chunk, std::size_t(n));
    }
}

}  // namespace

std::optional<std::string> CallInForkedCopy(const std::function<std::string()>& work, int timeoutMs) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        close(fds[0]);
        const bool sent = WriteAll(fds[1], work());
        // Straight out: the copy's exit handlers and destructors belong to the program, not to it.
        _exit(sent ? 0 : 1);
    }
    // The read reports the end only once no write end is open, so keeping this one would make each
    // call last until its deadline.
    close(fds[1]);
    std::string answer;
    const bool complete = ReadToEnd(fds[0], timeoutMs, answer);
    close(fds[0]);
    // The kill must precede waitpid, which blocks without a limit while the child still runs.
    if (!complete) kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!complete || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return answer;
}

}  // namespace platform
