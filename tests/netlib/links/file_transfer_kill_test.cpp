// A fetching process killed half-way leaves its partial file; the next fetch resumes it and the
// result is the served file exactly.
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <random>

#include "library_state.h"
#include "links_fixture.h"
#include "platform/clock.h"

namespace links_test {
namespace {

constexpr std::size_t kFileSize = 300000;
// Zero means that nothing has been reported yet. Both values are atomic because WaitUntil only
// sleeps and tests, so OnFetch has to run on another thread.
std::atomic<std::int32_t> lastCode{0};
std::atomic<std::int32_t> firstProgress{0};

std::int32_t OnFetch(std::int32_t code, std::int32_t, std::int32_t, std::int32_t value, std::int32_t,
                     std::int32_t) {
    if (code == 3 && firstProgress.load() == 0) firstProgress = value;
    lastCode = code;
    return 0;
}

class KilledFetchTest : public LinksFixture {};

TEST_F(KilledFetchTest, ResumesWhereTheKilledFetcherStopped) {
    const std::string served = config_ / "served", target = config_ / "target";
    std::filesystem::create_directories(served);
    std::filesystem::create_directories(target);
    std::string content(kFileSize, '\0');
    std::mt19937 random(5);
    for (char& c : content) c = char(random());
    test_support::WriteWholeFile(served + "/file.bin", content);

    int toChild[2];
    ASSERT_EQ(pipe(toChild), 0);
    // The fork comes before serving starts, so the child holds no copy of a running file service.
    // It blocks in read until the parent has a port to send.
    pid_t child = fork();
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        std::int32_t port = 0;
        if (read(toChild[0], &port, sizeof port) != sizeof port) _exit(2);
        QFNRequestFile(1, "file.bin", target.c_str(), "127.0.0.1", port, nullptr, 0);
        // The fetch goes on behind this sleep, which only keeps the process alive until the kill.
        platform::clock::Sleep(60000);
        _exit(3);
    }
    ASSERT_GT(child, 0);
    std::int32_t port = -1;
    ASSERT_EQ(QFNAcceptFileReqs(1, 1, served.c_str(), &port, nullptr), 0);
    ASSERT_EQ(write(toChild[1], &port, sizeof port), ssize_t(sizeof port));
    const std::string partial = target + "/file.bin.xfr";
    ASSERT_TRUE(WaitUntil([&] {
        // On failure file_size returns the largest value, which is above 40000, so a file not
        // there yet is told apart only by the error code.
        std::error_code error;
        return std::filesystem::file_size(partial, error) > 40000 && !error;
    }));
    kill(child, SIGKILL);
    // Once the child is reaped it can write no more, so the size taken below is final.
    waitpid(child, nullptr, 0);
    close(toChild[0]);
    close(toChild[1]);
    std::uintmax_t kept = std::filesystem::file_size(partial);
    ASSERT_LT(kept, kFileSize);

    ASSERT_GE(QFNRequestFile(1, "file.bin", target.c_str(), "127.0.0.1", port, OnFetch, 0), 0);
    ASSERT_TRUE(WaitUntil([] { return lastCode.load() == 10 || lastCode.load() == 11; }));
    EXPECT_EQ(lastCode.load(), 10);
    // More than 40000 bytes were kept, while a fetch from the start first reports 8000 at most.
    EXPECT_GT(std::uintmax_t(firstProgress.load()), kept) << "sending began after what was kept";
    EXPECT_TRUE(test_support::ReadWholeFile(target + "/file.bin") == content);
}

}  // namespace
}  // namespace links_test
