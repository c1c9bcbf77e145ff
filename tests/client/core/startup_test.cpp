// Start-up of the client: its folders, the program folder as current directory, "/setup", the trace
// file and the pace of the game in the background.
#include <gtest/gtest.h>

#include <string>

#include "child_process.h"
#include "core/app_state.h"
#include "core/debug_log.h"
#include "core/main_frame.h"
#include "platform/application.h"
#include "platform/files.h"
#include "spine_fixture.h"

namespace {

// Only catches a hang: a loaded machine may take long to start a sanitized program.
constexpr int kProgramRunLimitMs = 180000;

// Starts the client in two ways and looks at what it leaves behind. Most tests run the application
// object in this process on virtual time, checking folders, command line, trace file or tick
// count. The last two start the built program as a child, because the current folder and a missing
// display concern a whole process. The setup helper is a plain function without a context
// argument, so it reports and takes its answer through these globals, which a test must set before
// each run.
std::int32_t gSetupCalls = 0;
std::int32_t gSetupAnswer = 0;
// Stands in for the external setup program. It counts its calls and checks that it gets a real
// window and the program's name; the answer 1 lets the start go on, while 2 ends it.
std::int32_t RecordingSetupHelper(platform::WindowHandle window, const char* program, const char*,
                                  const char*, const char*, std::uint32_t) {
    ++gSetupCalls;
    EXPECT_NE(window, platform::kNoWindow);
    EXPECT_STREQ(program, "vessas.exe");
    return gSetupAnswer;
}

// The first application lives in its own block, so it is destroyed before the second one starts in
// the same folder.
TEST_F(SpineTest, StartCreatesTheThreeFoldersAndKeepsThemOnTheNextStart) {
    {
        TestApp app;
        EXPECT_EQ(RunApp(app, "", 300), 0);
    }
    for (const char* folder : {"temp", "temp/sceneCache", "save"})
        EXPECT_TRUE(platform::fs::IsFolder(programDir / folder)) << folder;
    EXPECT_EQ(platform::fs::CurrentFolder(), programDir.Path());

    // A marker file shows that the second start neither empties nor recreates the cache folder.
    test_support::WriteWholeFile(programDir / "temp/sceneCache/kept.jpg", "picture");
    TestApp again;
    RunApp(again, "", 300);
    EXPECT_EQ(test_support::ReadWholeFile(programDir / "temp/sceneCache/kept.jpg"), "picture");
}

TEST_F(SpineTest, SetupSwitchMustBeTheWholeLineInAnyCase) {
    // A recognised switch is taken off the command line, so lineAfter is empty. With "/setup x"
    // the helper is not called and the line stays as typed.
    struct Case {
        const char* line;
        int calls;
        const char* lineAfter;
    };
    for (const Case& c : {Case{"/SETUP", 1, ""}, Case{"/setup", 1, ""}, Case{"/setup x", 0, "/setup x"},
                          Case{"/connect host:24000", 0, "/connect host:24000"}}) {
        // The counter is global and would otherwise carry over from the previous case.
        gSetupCalls = 0;
        gSetupAnswer = 1;
        TestApp app;
        app.SetSetupHelper(&RecordingSetupHelper);
        RunApp(app, c.line, 200);
        EXPECT_EQ(gSetupCalls, c.calls) << c.line;
        EXPECT_EQ(app.CommandLine(), c.lineAfter) << c.line;
        EXPECT_TRUE(app.ran) << c.line;
    }
}

TEST_F(SpineTest, SetupHelperAnsweringTwoEndsTheProgramBeforeTheLoop) {
    gSetupCalls = 0;
    gSetupAnswer = 2;
    TestApp app;
    app.SetSetupHelper(&RecordingSetupHelper);
    RunApp(app, "/setup", 200);
    EXPECT_EQ(gSetupCalls, 1);
    // The flag is set only in TestApp::Run, so false means that the message loop was never
    // entered.
    EXPECT_FALSE(app.ran);
}

TEST_F(SpineTest, WithoutTraceMaskNothingIsTraced) {
    TestApp app;
    RunApp(app, "", 300);
    PrintToLog("a debug line");
    EXPECT_FALSE(platform::fs::Exists(programDir / "trace.txt"));
}

TEST_F(SpineTest, TraceMaskSixWritesTheBannerAndDebugLines) {
    // The mask has to be in the settings before StartApp. The fixture's destructor sets it back to
    // 0, so later tests do not trace.
    WriteSetting("Debug", "TraceMask", "6");
    TestApp app;
    ASSERT_TRUE(StartApp(app));
    EXPECT_GT(PrintToLog("a debug line"), 0);
    // The stamp "Wed Jan 02 02:03:55" is 19 characters long, and the colons within the time are
    // followed by digits, so the first colon with a space after it sits at index 19.
    std::string trace = test_support::ReadWholeFile(programDir / "trace.txt");
    EXPECT_NE(trace.find(": " + std::string(29, '-') + "\r\n"), std::string::npos);
    EXPECT_NE(trace.find(": a debug line\r\n"), std::string::npos);
    // Each line starts with the calendar time without its year: "Wed Jan 02 02:03:55: ".
    EXPECT_EQ(trace.find(": "), 19u);
}

TEST_F(SpineTest, InTheBackgroundTheGameAdvancesAtTheTimersPace) {
    TestApp app;
    // 2000 ms at 100 ms a tick gives 20, which the bounds widen by two either way. A loop that
    // spun instead of waiting would go far beyond 22.
    RunApp(app, "", 2000);
    // 100 ms timer over two seconds, give or take the first and the last.
    EXPECT_GE(App().gameTickCount, 18u);
    EXPECT_LE(App().gameTickCount, 22u);
}

TEST_F(SpineTest, StartedFromAnotherFolderTheProgramUsesItsOwnFolder) {
    test_support::TempDir elsewhere;
    // The child inherits this process's environment, including the private settings folder, and so
    // reads this mask.
    WriteSetting("Debug", "TraceMask", "2");
    std::string gameTrace = test_support::GameDir() + "/trace.txt";
    // Removes a trace left by an earlier run, so that finding the file later proves this child
    // wrote it.
    platform::fs::Delete(gameTrace);
    test_support::ScopedEnv run("PLATFORM_NULL_RUN_MS", "300");
    // The font library's process-long tables would read as leaks of the child; the in-process tests
    // check the same code for leaks.
    test_support::ScopedEnv leaks("ASAN_OPTIONS", "detect_leaks=0");
    test_support::ChildProcess::Options options;
    options.folder = elsewhere.Path();
    test_support::ChildProcess child({test_support::GameDir() + "/vessas"}, options);
    ASSERT_TRUE(child.Valid());
    EXPECT_EQ(child.WaitForExit(kProgramRunLimitMs), 0);
    EXPECT_TRUE(platform::fs::IsFolder(test_support::GameDir() + "/temp/sceneCache"));
    EXPECT_TRUE(platform::fs::Exists(gameTrace));
    // Nothing may appear in the folder the child was started from.
    EXPECT_FALSE(platform::fs::Exists(elsewhere / "temp"));
    EXPECT_FALSE(platform::fs::Exists(elsewhere / "trace.txt"));
    platform::fs::Delete(gameTrace);
}

TEST_F(SpineTest, WithoutADisplayTheClientSaysHowToRunAndEnds) {
    // Overrides the fixture's null backend and hides the display of the machine running the tests,
    // so the child finds neither.
    test_support::ScopedEnv noBackend("PLATFORM_BACKEND", "");
    test_support::ScopedEnv noDisplay("DISPLAY", "");
    test_support::ScopedEnv noWayland("WAYLAND_DISPLAY", "");
    test_support::ScopedEnv leaks("ASAN_OPTIONS", "detect_leaks=0");
    const std::string errors = programDir / "errors.txt";
    test_support::ChildProcess::Options options;
    options.folder = programDir.Path();
    // The child's output is compared as a whole, so one extra line would fail the test.
    options.outputFile = errors;
    test_support::ChildProcess child({test_support::GameDir() + "/vessas"}, options);
    ASSERT_TRUE(child.Valid());
    EXPECT_EQ(child.WaitForExit(kProgramRunLimitMs), platform::kNoDisplayExitCode);
    EXPECT_EQ(test_support::ReadWholeFile(errors),
              "no display: set DISPLAY, or PLATFORM_BACKEND=null for a headless run\n");
}

}  // namespace
