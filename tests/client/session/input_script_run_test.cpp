// The real client driven by an input script: a malformed script keeps it from starting, a good one
// takes its screenshot and ends it.
#include <gtest/gtest.h>

#include <fstream>

#include "child_process.h"
#include "platform/files.h"
#include "test_support.h"

namespace {

constexpr int kRunLimitMs = 60000;
// The exit code that tells a rejected script from a normal end, which gives 0.
constexpr int kBadScriptExit = 2;

// The child inherits the environment, so it is set before the start. Settings go to the test's
// folder, and leak detection is off because a leak report would change the exit code being
// checked.
int RunClient(const std::string& script, const std::string& folder) {
    test_support::ScopedEnv backend("PLATFORM_BACKEND", "null");
    test_support::ScopedEnv input("PLATFORM_NULL_INPUT", script);
    test_support::ScopedEnv config("XDG_CONFIG_HOME", folder);
    test_support::ScopedEnv leaks("ASAN_OPTIONS", "detect_leaks=0");
    test_support::ChildProcess::Options options;
    options.folder = folder;
    test_support::ChildProcess child({test_support::GameDir() + "/vessas"}, options);
    return child.WaitForExit(kRunLimitMs);
}

TEST(ClientInputScript, AMalformedScriptStopsTheProgramAndAGoodOneDrivesIt) {
    test_support::TempDir dir;
    std::string bad = dir.Path() + "/bad.txt";
    // The first line is valid and the second has an unknown command, so one bad line is enough to
    // reject the script.
    std::ofstream(bad) << "at 100 click 10 10\nat 200 wiggle\n";
    EXPECT_EQ(RunClient(bad, dir.Path()), kBadScriptExit);

    std::string good = dir.Path() + "/good.txt";
    std::string shot = dir.Path() + "/title.png";
    // The screenshot comes before quit, so the picture must exist once the client has ended.
    std::ofstream(good) << "at 500 click 400 300\nat 800 screenshot " << shot << "\nat 900 quit\n";
    EXPECT_EQ(RunClient(good, dir.Path()), 0);
    EXPECT_TRUE(platform::fs::Exists(shot));
}

}  // namespace
