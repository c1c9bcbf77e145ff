/*
 * Real programs are started through process::Start and collected with process::Wait, so the tests
 * judge exit codes and files left on disk. Start returns a Child that Valid reports on, and Wait
 * fills the exit code once the child has ended. For the URL and file openers, a small script
 * stands in for the desktop's opener and records its argument in a file, which AppearsSoon polls
 * for. The opener setting outlives a single test, so whoever sets it has to set it again
 * afterwards.
 */
#include "platform/process.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "test_support.h"

namespace process = platform::process;
using process::WaitResult;
using test_support::TempDir;

namespace {

// Waits for a file another process writes; the limit is generous, only a hang reaches it.
bool AppearsSoon(const std::string& path) {
    // 6000 polls 10 ms apart give about 60 seconds. The size is checked as well because a shell
    // redirection creates the file before anything is written, so existence alone could hand an
    // empty file to the reader.
    for (int i = 0; i < 6000; ++i) {
        if (std::filesystem::exists(path) && std::filesystem::file_size(path) > 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(Process, ArgumentsReachTheProgramUntouchedByAShell) {
    TempDir dir;
    // The temporary folder is the working directory, so touch's relative names land there. A shell
    // would have split the first argument at the semicolon and created "c", and would have
    // expanded the other two.
    process::Child c = process::Start({"touch", "a b; touch c", "$HOME", "*"}, dir.Path());
    ASSERT_TRUE(c.Valid());
    int code = -1;
    ASSERT_EQ(process::Wait(c, -1, &code), WaitResult::kExited);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "a b; touch c"));
    EXPECT_TRUE(std::filesystem::exists(dir / "$HOME"));
    EXPECT_TRUE(std::filesystem::exists(dir / "*"));
    EXPECT_FALSE(std::filesystem::exists(dir / "c"));
}

TEST(Process, ChildrenInheritOnlyTheStandardStreams) {
    TempDir dir;
    int fd = open((dir / "held").c_str(), O_CREAT | O_WRONLY, 0600);  // not close-on-exec
    ASSERT_GE(fd, 3);
    // /proc/self resolves inside the child, so the path exists only if the descriptor was
    // inherited. A nonzero exit from test therefore means success here.
    std::string probe = "test -e /proc/self/fd/" + std::to_string(fd);
    process::Child c = process::Start({"sh", "-c", probe});
    int code = -1;
    ASSERT_EQ(process::Wait(c, -1, &code), WaitResult::kExited);
    // Closed only after the child has ended, so the descriptor stays open in the parent for the
    // whole probe.
    close(fd);
    EXPECT_NE(code, 0);
}

TEST(Process, ExitCodesTimeoutsAndKill) {
    process::Child c = process::Start({"sh", "-c", "exit 3"});
    int code = -1;
    ASSERT_EQ(process::Wait(c, -1, &code), WaitResult::kExited);
    EXPECT_EQ(code, 3);

    process::Child sleeper = process::Start({"sleep", "30"});
    ASSERT_TRUE(sleeper.Valid());
    // A limit of 0 polls without blocking, and a timeout leaves the child running so it can be
    // waited for again.
    EXPECT_EQ(process::Wait(sleeper, 0), WaitResult::kTimedOut);
    EXPECT_EQ(process::Wait(sleeper, 20), WaitResult::kTimedOut);
    process::Kill(sleeper);
    ASSERT_EQ(process::Wait(sleeper, -1, &code), WaitResult::kExited);
    // Death by a signal is reported the way shells do it, as 128 plus the signal number: SIGKILL
    // is 9, giving 137. That wait consumes the exit, so the next one fails.
    EXPECT_EQ(code, 128 + 9);
    EXPECT_EQ(process::Wait(sleeper, 0), WaitResult::kFailed);

    // A missing program or working folder must show up in Start itself, not later as an exit code.
    EXPECT_FALSE(process::Start({"morvane-no-such-program"}).Valid());
    EXPECT_FALSE(process::Start({}).Valid());
    EXPECT_FALSE(process::Start({"true"}, "/no/such/folder").Valid());
    EXPECT_EQ(process::Wait(process::Child{}, 0), WaitResult::kFailed);
}

class Opener : public ::testing::Test {
protected:
    void SetUp() override {
        // printf '%s' adds no newline and "$1" is quoted, so the recorded file equals the argument
        // byte for byte.
        test_support::WriteWholeFile(script,
                                     "#!/bin/sh\nprintf '%s' \"$1\" > \"" + dir.Path() + "/opened\"\n");
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        process::SetOpener(script);
    }
    void TearDown() override { process::SetOpener(""); }
    // Must stay declared before script, whose initializer uses it.
    TempDir dir;
    std::string script = dir / "opener.sh";
};

TEST_F(Opener, OnlyWebAddressesAreOpened) {
    const char* refused[] = {
        "file:///etc/passwd",
        "javascript:alert(1)",
        "ftp://host/x",
        "http://",
        "http:/x",
        "-http://x",
        " http://x",
        "",
        "http://a\nb",
        "https://a\x7f",
    };
    for (const char* url : refused) EXPECT_FALSE(process::OpenUrl(url)) << url;
    EXPECT_FALSE(std::filesystem::exists(dir / "opened"));

    // The scheme matches in either case, and the space and query reach the opener unchanged as one
    // argument.
    ASSERT_TRUE(process::OpenUrl("HTTPS://example.org/a b?c=1"));
    ASSERT_TRUE(AppearsSoon(dir / "opened"));
    EXPECT_EQ(test_support::ReadWholeFile(dir / "opened"), "HTTPS://example.org/a b?c=1");
}

TEST_F(Opener, FilesAreHandedOverByAbsolutePath) {
    test_support::WriteWholeFile(dir / "Help.html", "<html/>");
    std::string old = std::filesystem::current_path();
    // The working directory belongs to the whole process, so the old one is put back once the
    // relative names have been resolved. HELP.HTML also has to find Help.html despite the
    // case-sensitive file system.
    std::filesystem::current_path(dir.Path());
    EXPECT_FALSE(process::OpenFile("missing.html"));
    ASSERT_TRUE(process::OpenFile("HELP.HTML"));
    std::filesystem::current_path(old);
    ASSERT_TRUE(AppearsSoon(dir / "opened"));
    EXPECT_EQ(test_support::ReadWholeFile(dir / "opened"),
              std::filesystem::canonical(dir / "Help.html").string());
}

TEST(DesktopOpener, MissingOpenerFails) {
    process::SetOpener("/no/such/opener");
    EXPECT_FALSE(process::OpenUrl("http://example.org/"));
    process::SetOpener("");
}

TEST(Library, LoadsFindsAndExplainsFailures) {
    void* lib = process::LoadLibrary("libm.so.6");
    ASSERT_NE(lib, nullptr) << process::LastLibraryError();
    EXPECT_NE(process::FindSymbol(lib, "cos"), nullptr);
    EXPECT_EQ(process::FindSymbol(lib, "morvane_no_such_symbol"), nullptr);
    // The error text describes the latest failure, so it is read before another library call can
    // replace it.
    EXPECT_NE(process::LastLibraryError().find("morvane_no_such_symbol"), std::string::npos);
    process::FreeLibrary(lib);

    EXPECT_EQ(process::LoadLibrary("libmorvane-missing.so"), nullptr);
    EXPECT_NE(process::LastLibraryError().find("libmorvane-missing.so"), std::string::npos);
    EXPECT_EQ(process::FindSymbol(nullptr, "x"), nullptr);
    // Nothing to assert: returning normally with a null handle is the check.
    process::FreeLibrary(nullptr);
}

TEST(Process, OpenFileLimitAndProcessId) {
    long limit = process::RaiseOpenFileLimit();
    rlimit now;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &now), 0);
    // The returned value has to be the soft limit now in force, and that limit has to have reached
    // the hard one.
    EXPECT_EQ(rlim_t(limit), now.rlim_cur);
    EXPECT_EQ(now.rlim_cur, now.rlim_max);
    EXPECT_EQ(process::CurrentProcessId(), int(getpid()));
}

}  // namespace
