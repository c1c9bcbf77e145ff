// The asset list and a download of a world's tactics assets from a small HTTP server on loopback.
#include "minigames/tactics/tactics_download.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "minigames/tactics/tactics_files.h"
#include "platform/files.h"
#include "platform/message_loop.h"
#include "platform/window.h"
#include "resources/client_resources.h"
#include "tactics_fixture.h"
#include "world/world_config.h"

namespace {

// Checks which asset names may enter the download list, then runs whole downloads against a Python
// HTTP server started as a child process. The fixture fills a served folder, starts the server,
// reads its pid and port from its output and points the world's source address at it. Download
// queues the message box answers, starts the transfer and polls it until it is idle. The tests
// then judge the outcome by the local files, the stored settings and the server's request log.
TEST_F(TacticsTest, AssetNamesAreCheckedBeforeTheyAreListed) {
    ResetTacticsDownload();
    // The cases share one list and run in order: the second is refused because the first is
    // already in it, compared without regard to case. An extension that is present in any case is
    // not added again, so a.BMP stays as written while grass gains .bmp.
    struct Case {
        const char* name;
        const char* extension;
        bool added;
    } cases[] = {
        {"maps\\a.BMP", ".bmp", true},  {"maps\\A.bmp", ".bmp", false},
        {"x\\..\\y", ".bmp", false},    {"c:evil", ".bmp", false},
        {"tiles\\grass", ".bmp", true}, {"/etc/passwd", ".txt", false},
        {"readme", ".txt", true},       {"", ".bmp", false},
        {".", ".bmp", false},
    };
    for (const Case& c : cases) EXPECT_EQ(AddDownloadName(c.name, c.extension), c.added) << c.name;
    EXPECT_EQ(DownloadNames()[0], "maps\\a.BMP");
    EXPECT_EQ(DownloadNames()[1], "tiles\\grass.bmp");
    ResetTacticsDownload();
    for (int i = 0; i < kMaxDownloadNames; ++i) ASSERT_TRUE(AddDownloadName("f" + std::to_string(i), ".wav"));
    EXPECT_FALSE(AddDownloadName("one-more", ".wav"));
}

class TacticsDownloadTest : public TacticsTest {
protected:
    void SetUp() override {
        // Two entries are there to be awkward: the quoted tile name holds a blank, and the
        // elevation picture points out of the tactics folder and must not be fetched.
        WriteServed("tactics_ini.txt",
                    "[General]\nnumMaps=1\nversion=2.5\n[map1]\nname=Meadow\nbitmap=maps\\meadow\n"
                    "elevationBitmap=..\\..\\outside\n[Tiles]\ntile1=Grass,\"tiles\\my grass\",1,0\n"
                    "[Pieces]\npiece1=Knight,pieces\\knight,9,12,0,6,3,2,0,1,3,1,1\n[Sounds]\nsound1=Step,"
                    "sfx\\step\n");
        // The ini names the first four files. The rest belong to the served set although no ini
        // line mentions them.
        for (const char* name :
             {"maps/meadow.bmp", "tiles/my grass.bmp", "pieces/knight.bmp", "sfx/step.wav",
              "buttons/buttonMain.bmp", "buttons/buttonSkipMove.bmp", "buttons/buttonSkipAttack.bmp",
              "buttons/buttonEndTurn.bmp", "buttons/buttonRotateLeft.bmp", "buttons/buttonRotateRight.bmp",
              "misc/expressions.bmp", "misc/standard64.bmp", "readme.txt"})
            WriteServed(name, std::string("asset ") + name);
        // The shell prints its pid and then execs, so that pid stays valid for the server itself.
        // Port 0 lets the system pick a free port, -u sends the line naming it through the pipe at
        // once, and setpriv has the server killed if the test process dies. The request log goes
        // to stderr and from there into requests.log.
        std::string command =
            "echo $$; exec setpriv --pdeathsig KILL python3 -u -m http.server 0 "
            "--bind 127.0.0.1 --directory '" +
            served.Path() + "' 2>'" + (served / "requests.log") + "'";
        server = popen(command.c_str(), "r");
        ASSERT_NE(server, nullptr);
        ASSERT_EQ(std::fscanf(server, "%d", &pid), 1);
        char line[256];
        while (std::fgets(line, sizeof line, server)) {
            // Reading stops at the port line, since another fgets would wait for output from a
            // server that has nothing more to print.
            if (std::sscanf(line, "Serving HTTP on 127.0.0.1 port %d", &port) == 1) break;
        }
        ASSERT_GT(port, 0);
        TheWorldConfig().tacticsSourceUrl = "http://127.0.0.1:" + std::to_string(port);
    }
    void TearDown() override {
        // The signal must come before pclose, which waits for the child to end. The guard matters
        // because kill with pid 0 would signal the whole process group of the test.
        if (pid > 0) kill(pid, SIGTERM);
        if (server) pclose(server);
    }
    void WriteServed(const std::string& name, const std::string& text) {
        ASSERT_TRUE(platform::fs::WriteAllAtomic(served / name, text));
    }
    // Answers each message box of the download with the given buttons in turn, and runs it.
    void Download(std::vector<int> answers) {
        for (int a : answers) AnswerNextBox(a);
        StartTacticsDownload();
        // Gives up after 3000 rounds of at least 5 ms, about 15 seconds, without reporting it;
        // callers check the phase themselves.
        for (int i = 0; i < 3000 && DownloadPhaseNow() != kDownloadIdle; ++i) {
            PollTacticsDownload();
            platform::Message m;
            while (platform::PeekMessage(m)) platform::DispatchMessage(m);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    std::string Local(const std::string& name) { return programDir / ("worlds/evergreen/tactics/" + name); }
    int Requests(const std::string& path) {
        std::string log = test_support::ReadWholeFile(served / "requests.log");
        int n = 0;
        // The blank after the path keeps a longer path with the same beginning from matching. The
        // log grows through the whole test, so counts add up over several downloads.
        for (std::size_t at = 0; (at = log.find("GET /" + path + " ", at)) != std::string::npos; ++at) ++n;
        return n;
    }

    test_support::TempDir served;
    FILE* server = nullptr;
    int pid = 0;
    int port = 0;
};

TEST_F(TacticsDownloadTest, FetchesTheMainFileAndEveryAssetInsideTheTacticsFolder) {
    Download({kIdcYes, platform::IDOK});
    EXPECT_EQ(DownloadPhaseNow(), kDownloadIdle);
    ASSERT_EQ(Requests("tactics_ini.txt"), 1) << test_support::ReadWholeFile(served / "requests.log");
    EXPECT_EQ(test_support::ReadWholeFile(Local("tiles/my grass.bmp")), "asset tiles/my grass.bmp");
    EXPECT_EQ(test_support::ReadWholeFile(Local("misc/standard64.bmp")), "asset misc/standard64.bmp");
    EXPECT_EQ(test_support::ReadWholeFile(Local("sfx/step.wav")), "asset sfx/step.wav");
    EXPECT_EQ(Requests("tiles/my%20grass.bmp"), 1) << "blanks travel as %20";
    EXPECT_EQ(Requests("../../outside.bmp"), 0);
    EXPECT_FALSE(platform::fs::Exists(programDir / "worlds/outside.bmp"));
    EXPECT_DOUBLE_EQ(ReadTacticsSetting("general", "version", 0), 2.5);
    EXPECT_GT(ReadTacticsSetting("general", "lastDownloadAll", 0), 0);

    // Same version again, and only the missing files wanted.
    platform::fs::Delete(Local("readme.txt"));
    // This run has one more question than the first, and the No to it limits the download to
    // missing files.
    Download({kIdcYes, kIdcNo, platform::IDOK});
    EXPECT_TRUE(platform::fs::Exists(Local("readme.txt")));
    EXPECT_EQ(Requests("readme.txt"), 2);
    EXPECT_EQ(Requests("maps/meadow.bmp"), 1) << "present files are skipped";
}

TEST_F(TacticsDownloadTest, TheLockAndAMissingAssetStopTheDownload) {
    WriteTacticsSetting("general", "locked", 1);
    AnswerNextBox(platform::IDOK);
    StartTacticsDownload();
    EXPECT_EQ(Requests("tactics_ini.txt"), 0);
    WriteTacticsSetting("general", "locked", 0);
    // The main file can still be fetched; the failure comes later, from one asset the server no
    // longer has.
    platform::fs::Delete(served / "readme.txt");
    Download({kIdcYes});
    EXPECT_EQ(DownloadPhaseNow(), kDownloadIdle);
    EXPECT_FALSE(platform::fs::Exists(Local("readme.txt")));
    EXPECT_EQ(ReadTacticsSetting("general", "version", 0), 0) << "a failed download is not booked";
}

}  // namespace
