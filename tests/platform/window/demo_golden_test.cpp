// The demonstration program, run headless to its end, must show the stored picture.
// MORVANE_UPDATE_GOLDEN=1 rewrites the picture instead of comparing.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/png_file.h"
#include "test_support.h"

extern char** environ;

namespace {

// Starts program with this process's environment, in which an entry of extraEnvironment replaces
// the one of the same name, and waits for its end. A failed start, a failed wait and a death by
// signal all give -1, so 0 means that the program ended by itself with status 0.
int RunProgram(const std::string& program, const std::vector<std::string>& extraEnvironment) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        bool replaced = false;
        // Names are compared up to and including the '='. For PLATFORM_BACKEND=null that is 17
        // characters, so an inherited value of that variable is dropped, while a longer name that
        // merely starts alike is kept. With both entries left in, it would be unclear which one
        // the program reads.
        for (const auto& extra : extraEnvironment)
            replaced = replaced || entry.compare(0, extra.find('=') + 1, extra, 0, extra.find('=') + 1) == 0;
        if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), extraEnvironment.begin(), extraEnvironment.end());
    std::vector<char*> envp;
    // envp points into the strings held by env, so env must not grow or change between here and
    // the spawn.
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string arg0 = program;
    char* argv[] = {arg0.data(), nullptr};
    pid_t pid;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(WindowDemo, HeadlessRunMatchesTheGoldenPicture) {
    test_support::TempDir dir;
    const std::string shot = dir / "demo.png";
    const std::string program = test_support::GameDir() + "/../tools/window_demo";
    // The picture is what is checked here; the font library's process-long tables would count as
    // leaks in a program that has no test support linked in.
    ASSERT_EQ(RunProgram(program, {"PLATFORM_BACKEND=null", "PLATFORM_NULL_RUN_MS=200",
                                   "PLATFORM_NULL_SCREENSHOT=" + shot, "PLATFORM_DESKTOP_SIZE=800x600",
                                   "ASAN_OPTIONS=detect_leaks=0"}),
              0);
    platform::Surface actual;
    std::string error;
    ASSERT_TRUE(platform::ReadPng(shot, actual, &error)) << error;
    const std::string golden = test_support::TestDataDir() + "/window/window_demo.png";
    if (const char* update = std::getenv("MORVANE_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        ASSERT_TRUE(platform::WritePng(actual, golden));
        GTEST_SKIP() << "rewrote " << golden;
    }
    platform::Surface expected;
    ASSERT_TRUE(platform::ReadPng(golden, expected, &error))
        << error << " (MORVANE_UPDATE_GOLDEN=1 makes it)";
    // The sizes are checked first because the loop below reads both pictures within the bounds of
    // actual.
    ASSERT_EQ(actual.Width(), expected.Width());
    ASSERT_EQ(actual.Height(), expected.Height());
    int differing = 0;
    platform::Point first{-1, -1};
    for (int y = 0; y < actual.Height(); ++y) {
        for (int x = 0; x < actual.Width(); ++x) {
            if (actual.Row32(y)[x] == expected.Row32(y)[x]) continue;
            // The old count is compared, so only the first difference, going row by row from the
            // top, is kept for the message.
            if (differing++ == 0) first = {x, y};
        }
    }
    EXPECT_EQ(differing, 0) << "first at " << first.x << "," << first.y;
}

}  // namespace
