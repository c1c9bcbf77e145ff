// The world search window against a small local web site: the list's texts, a world's INFO file,
// downloads, imports and patches, and archives that must not be installed.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <filesystem>

#include "editor/search_worlds_dialog.h"
#include "editor/world_files.h"
#include "editor/world_install.h"
#include "editor_fixture.h"
#include "platform/clock.h"
#include "platform/message_loop.h"
#include "platform/null_backend.h"
#include "platform/settings.h"
#include "world/options.h"

namespace {

namespace stdfs = std::filesystem;
// With kWaitMs this limits a wait to 2400 rounds of 25 ms, about a minute, so a site that does not
// answer fails the test and does not hang it.
constexpr int kRounds = 2400;
constexpr int kWaitMs = 25;

std::string Script(const char* name) {
    return test_support::SourceDir() + "/tests/client/editor/" + name;
}

// Only the output path is quoted here. args goes to the shell as it is, so callers must quote
// entries that hold spaces or line breaks.
void MakeZip(const std::string& out, const std::string& args) {
    std::string command = "python3 " + Script("make_zip.py") + " '" + out + "' " + args;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Every file below a folder, as relative names.
std::vector<std::string> Tree(const std::string& folder) {
    std::vector<std::string> names;
    // The iterator would throw on a folder that does not exist; an empty list is the answer here.
    if (!stdfs::exists(folder)) return names;
    // Folders are listed as well as files, so an empty folder left behind also changes the result.
    for (const auto& e : stdfs::recursive_directory_iterator(folder))
        names.push_back(stdfs::relative(e.path(), folder).string());
    // Directory order is unspecified, and two lists can be compared only once they are sorted.
    std::sort(names.begin(), names.end());
    return names;
}

class WorldSearchTest : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        platform::null_backend::UseRealClock();  // the site answers in real time, the waits must too
        // exec replaces the shell with the script itself, so no shell is left between the test and
        // the site process.
        std::string command = "exec python3 " + Script("world_site.py") + " " + site_.Path();
        peer_ = popen(command.c_str(), "r");
        ASSERT_NE(peer_, nullptr);
        // Blocks until the script has printed its port and process id, so both are known before
        // any address is built.
        ASSERT_EQ(std::fscanf(peer_, "%d %d", &port_, &pid_), 2);
        ClientSettings().WriteString("Preferences", kWorldListUrlKey, Url("/MvnWorlds.ini"));
        // The local copy of green is version 1.
        Write(WorldPath("world.ini"), "[world]\nname=green\nversion=1\n");
    }
    // Also runs when SetUp stopped halfway, which is why each part is checked first. The site is
    // ended before pclose, because pclose waits for the process to finish.
    void TearDown() override {
        if (dialog_.IsWindow()) dialog_.DestroyWindow();
        ClientSettings().DeleteValue("Preferences", kWorldListUrlKey);
        if (pid_ > 0) kill(pid_, SIGTERM);
        if (peer_ != nullptr) pclose(peer_);
        EditorFixture::TearDown();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    void Site(const std::string& name, const std::string& text) { Write(site_ / name, text); }
    // Four worlds for four situations: alpha is new and its archive sits behind a redirect, green
    // is newer than the local copy and has an INFO file, beta has no usable version, and the last
    // has a name that would leave the worlds folder.
    void PublishList() {
        Site("MvnWorlds.ini",
             "[directory]\nnum_worlds=4\n"
             "[World1]\nname=alpha\nversion=1.5\nzip_url=" +
                 Url("/redir/alpha.zip") +
                 "\n"
                 "[World2]\nname=green\nversion=2\nini_url=" +
                 Url("/green.txt") +
                 "\n"
                 "[World3]\nname=beta\nversion=0\n"
                 "[World4]\nname=..\nversion=3\n");
        // The patch key is the version it applies to. The local copy of green is version 1,
        // written "1." as a key, so this patch fits it.
        Site("green.txt",
             "[world]\nname=green\nversion=2.0\nstatus=Beta\n[patches]\n1.=" + Url("/green@two.zip") + "\n");
    }
    // Waits for one message or the timeout, then empties the queue, so that messages posted while
    // handling others are dealt with in the same round.
    void Pump() {
        platform::WaitMessage(kWaitMs);
        platform::Message m;
        while (platform::PeekMessage(m)) platform::DispatchMessage(m);
    }
    bool PumpUntil(const std::function<bool()>& done) {
        for (int i = 0; i < kRounds && !done(); ++i) Pump();
        // Asks once more, so a condition met in the very last round still counts.
        return done();
    }
    void OpenAndWait() {
        dialog_.Open(nullptr, [this] { ++closed_; });
        // An idle fetch is not enough, as that is also true before the first request begins. The
        // status must have been set and must have moved on from its "Getting" text.
        ASSERT_TRUE(PumpUntil([this] {
            return !CSearchWorldsDlg::Fetching() && !dialog_.Status().empty() &&
                   dialog_.Status().find("Getting") == std::string::npos;
        }));
    }
    const WorldRow* Row(const std::string& name) {
        // The rows are copied into a member because the returned pointer points into them. The
        // next call of Row or RowIndex replaces the copy, so a pointer must not be kept across
        // calls.
        shown_ = dialog_.ShownRows();
        for (const WorldRow& r : shown_)
            if (r.name == name) return &r;
        return nullptr;
    }
    // Gives the position in the current sort order, so it has to be asked for again after sorting;
    // -1 means the world is not shown.
    int RowIndex(const std::string& name) {
        shown_ = dialog_.ShownRows();
        for (std::size_t i = 0; i < shown_.size(); ++i)
            if (shown_[i].name == name) return int(i);
        return -1;
    }
    bool WaitFetch() {
        // The extra round after the fetch lets messages still waiting reach the dialog before a
        // test looks at it. The comma expression makes the result true; a timeout gives false.
        return PumpUntil([] { return !CSearchWorldsDlg::Fetching(); }) && (Pump(), true);
    }

    test_support::TempDir site_;
    FILE* peer_ = nullptr;
    int port_ = 0;
    int pid_ = 0;
    CSearchWorldsDlg dialog_;
    std::vector<WorldRow> shown_;
    int closed_ = 0;
};

TEST_F(WorldSearchTest, ListShowsWhatThePlayerHasAndAClickFindsThePatch) {
    PublishList();
    OpenAndWait();
    EXPECT_EQ(dialog_.Status(), "Got list of worlds, click on one for more info.");
    ASSERT_EQ(dialog_.ShownRows().size(), 3u) << "the unsafe name is left out";
    EXPECT_EQ(Row("alpha")->advice, kNewWorldText);
    EXPECT_EQ(Row("alpha")->version, "1.5");
    EXPECT_EQ(Row("green")->advice, "NEW VERSION AVAILABLE (you have version 1.00)");
    EXPECT_EQ(Row("green")->version, "2.");
    // The list gives beta version 0, which is shown as a question mark and not as a number.
    EXPECT_EQ(Row("beta")->version, "?");
    EXPECT_EQ(Row("beta")->status, kOldStatus);

    dialog_.SelectRow(RowIndex("green"));
    ASSERT_TRUE(WaitFetch());
    EXPECT_EQ(dialog_.Status(), "Got a new world version info.");
    // Selecting the row fetched the INFO file. Its patch is for the installed version 1, so the
    // advice changes from a new version to a patch.
    EXPECT_EQ(Row("green")->advice, "PATCH AVAILABLE (you have version 1.00)");
    EXPECT_EQ(Row("green")->status, "Beta");
    EXPECT_EQ(dialog_.PatchUrl(), Url("/green@two.zip"));
    // The fetched status is also stored in the cache and not just shown in the row.
    EXPECT_EQ(ReadWorldCacheKey("green", "status", ""), "Beta");

    // Sorting: "Version" by number, twice reverses.
    dialog_.SortByColumn(1);
    // The versions are 0, 1.5 and 2, so beta comes first and, after the second call, green.
    EXPECT_EQ(dialog_.ShownRows().front().name, "beta");
    dialog_.SortByColumn(1);
    EXPECT_EQ(dialog_.ShownRows().front().name, "green");

    // Reopening in the same run reads the stored list without the site.
    stdfs::remove(site_ / "MvnWorlds.ini");
    // The list is gone from the site by now, so success can only come from the stored copy.
    dialog_.FetchWorldList();
    ASSERT_TRUE(PumpUntil([this] { return dialog_.Status().find("Got list") == 0; }));
    EXPECT_EQ(dialog_.ShownRows().size(), 3u);
    EXPECT_FALSE(CSearchWorldsDlg::Fetching());
}

// A list counting two billion worlds lists the ones it has sections for; asking for every number
// up to its count kept the program busy for minutes.
TEST_F(WorldSearchTest, AListCountingMoreWorldsThanItHoldsShowsThoseItHolds) {
    // The count does not fit in 32 bits, World2 is absent and world3 is in lower case. A gap must
    // not end the list, and section names match in any case.
    Site("MvnWorlds.ini", "[directory]\nnum_worlds=+9999999992\n[World1]\nname=alpha\n[world3]\nname=beta\n");
    OpenAndWait();
    EXPECT_EQ(dialog_.Status(), "Got list of worlds, click on one for more info.");
    ASSERT_EQ(dialog_.ShownRows().size(), 2u);
    EXPECT_NE(Row("alpha"), nullptr);
    EXPECT_NE(Row("beta"), nullptr);
}

// PublishList is left out on purpose, so the site has no list to give.
TEST_F(WorldSearchTest, AMissingListIsReportedAndNothingIsShown) {
    OpenAndWait();
    EXPECT_EQ(dialog_.Status(), "Failed to get list of worlds.");
    EXPECT_TRUE(dialog_.ShownRows().empty());
}

TEST_F(WorldSearchTest, ARedirectedArchiveIsInstalledAndClosesTheWindow) {
    PublishList();
    // The padding brings the archive above the size that is refused as too small; the next test
    // has 10000 bytes turned down.
    MakeZip(site_ / "alpha.zip",
            "--entry quest.txt '+CREDITS\nmade here\n-CREDITS\n' --entry maps/one.obl x --pad 12000");
    OpenAndWait();
    dialog_.SelectRow(RowIndex("alpha"));
    Pump();
    // The row keeps the address from the list; the redirect is followed only during the download.
    EXPECT_EQ(dialog_.Source(), Url("/redir/alpha.zip"));
    dialog_.DownloadOrImportWorld();
    ASSERT_TRUE(WaitFetch());
    // The callback given to Open counts closings, so 1 means that the installation closed the
    // window by itself.
    EXPECT_EQ(closed_, 1) << dialog_.Status();
    EXPECT_EQ(Read(folder_ / "worlds/alpha/quest.txt"), "+CREDITS\nmade here\n-CREDITS\n");
    EXPECT_TRUE(stdfs::exists(folder_ / "worlds/alpha/maps/one.obl"));
    // The archive is first unpacked into a folder below temp, which must be gone once the world is
    // in place.
    EXPECT_FALSE(stdfs::exists(folder_ / "temp/unpack_alpha"));
}

TEST_F(WorldSearchTest, TooSmallFilesAndProgramPatchesAreRefused) {
    PublishList();
    // This is not an archive either, but the size is what gets reported.
    Site("tiny.zip", std::string(10000, 'x'));
    OpenAndWait();
    dialog_.SelectRow(RowIndex("green"));
    ASSERT_TRUE(WaitFetch());
    dialog_.ImportWorld(Url("/tiny.zip"));
    ASSERT_TRUE(WaitFetch());
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().substr(0, boxes.back().find('|')), "World ZIP File Too Small");
    // The failure is noted on green, the row selected when the import began, and also in the
    // cache, so it is still known later.
    EXPECT_EQ(Row("green")->status, kFailedStatus);
    EXPECT_EQ(ReadWorldCacheKey("green", "status", ""), kFailedStatus);
    EXPECT_EQ(closed_, 0);

    // The ending is refused in upper case too. The checks after DownloadPatch show the box and
    // that no download was started.
    Site("green.txt", "[world]\nname=green\nversion=3\n[patches]\n1.=" + Url("/Green@fix.EXE") + "\n");
    dialog_.SelectRow(RowIndex("green"));
    ASSERT_TRUE(WaitFetch());
    dialog_.DownloadPatch();
    EXPECT_EQ(boxes.back().substr(0, boxes.back().find('|')), "Bad Patch");
    EXPECT_FALSE(CSearchWorldsDlg::Fetching());
}

TEST_F(WorldSearchTest, AnUpperCasePatchIsAppliedOverTheInstalledWorld) {
    PublishList();
    Write(WorldPath("keep.txt"), "mine");
    // World and ending are in upper case and the patch's own name is mixed. It must still be
    // matched to green, and the question shows the name as 'two'.
    Site("green.txt", "[world]\nname=green\nversion=2\n[patches]\n1.=" + Url("/GREEN@Two.ZIP") + "\n");
    MakeZip(site_ / "GREEN@Two.ZIP", "--entry quest.txt patched --pad 11000");
    OpenAndWait();
    dialog_.SelectRow(RowIndex("green"));
    ASSERT_TRUE(WaitFetch());
    answers = {kAnswerYes};
    dialog_.DownloadPatch();
    ASSERT_TRUE(WaitFetch());
    EXPECT_EQ(closed_, 1);
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes.back().find("is called: 'two'"), std::string::npos) << boxes.back();
    EXPECT_EQ(Read(WorldPath("quest.txt")), "patched");
    // A patch is laid over the installed world, so files that it does not contain stay as they
    // were.
    EXPECT_EQ(Read(WorldPath("keep.txt")), "mine");
}

TEST_F(WorldSearchTest, ClosingDuringAStalledDownloadEndsTheFetch) {
    PublishList();
    OpenAndWait();
    dialog_.ImportWorld(Url("/stall/alpha.zip"));
    // Waits until the transfer is under way, so that Close meets a running download and not one
    // about to start.
    ASSERT_TRUE(PumpUntil([this] { return dialog_.Status().find("Downloading") == 0; }));
    EXPECT_TRUE(CSearchWorldsDlg::Fetching());
    dialog_.Close();
    EXPECT_FALSE(CSearchWorldsDlg::Fetching());
    // Closing must end the fetch at once, call the callback exactly once and leave no
    // half-installed world.
    EXPECT_EQ(closed_, 1);
    EXPECT_FALSE(stdfs::exists(folder_ / "worlds/alpha"));
}

// Needs no web site, so these tests start from the plain editor fixture.
class WorldInstallTest : public EditorFixture {};

TEST_F(WorldInstallTest, ImportsAFileAndAsksBeforeOverwriting) {
    const std::string zip = folder_ / "Blue.zip";
    MakeZip(zip, "--entry quest.txt one --entry maps/a.obl two");
    EXPECT_EQ(InstallWorldZip(zip), kInstallDone);
    // The folder takes its name from the archive in lower case, so Blue.zip becomes blue.
    EXPECT_EQ(Read(folder_ / "worlds/blue/quest.txt"), "one");
    MakeZip(zip, "--entry quest.txt three");
    answers = {kAnswerNo};
    // Declining is not a failure: the result says that nothing was installed, and the old file is
    // still there.
    EXPECT_EQ(InstallWorldZip(zip), kInstallNothing);
    EXPECT_EQ(Read(folder_ / "worlds/blue/quest.txt"), "one");
    EXPECT_NE(boxes.back().find("Are you sure you want to overwrite"), std::string::npos);
    answers = {kAnswerYes};
    EXPECT_EQ(InstallWorldZip(zip), kInstallDone);
    EXPECT_EQ(Read(folder_ / "worlds/blue/quest.txt"), "three");
    EXPECT_TRUE(stdfs::exists(folder_ / "worlds/blue/maps/a.obl")) << "a whole world over it keeps the rest";
    // A bare file name names no folder it came from: nothing is installed, nothing asked.
    stdfs::current_path(folder_.Path());
    boxes.clear();
    EXPECT_EQ(InstallWorldZip("Blue.zip"), kInstallNothing);
    EXPECT_TRUE(boxes.empty());

    // The name must follow a slash or backslash and end in .zip, in any case. An @ splits world
    // from patch, and neither side may be empty; a world called ".." is refused as well.
    const struct {
        const char* name;
        bool ok;
    } names[] = {{"x/green.zip", true}, {"x/Green@P1.zip", true},   {"x/..@x.zip", false},
                 {"x/@x.zip", false},   {"x/green.zip.txt", false}, {"x/green", false},
                 {"x/a@.zip", false},   {"green.zip", false},       {"x\\green.zip", true}};
    for (const auto& n : names) {
        std::string world, patch;
        EXPECT_EQ(ParseWorldArchiveName(n.name, world, patch), n.ok) << n.name;
    }
}

TEST_F(WorldInstallTest, HostileArchivesLeaveTheProgramFolderAsItWas) {
    Write(WorldPath("quest.txt"), "original");
    // Made before the listing is taken, so that a temp folder created by an installation does not
    // count as a difference.
    stdfs::create_directories(folder_ / "temp");
    // A low limit lets the oversized case exceed it with little data.
    ClientSettings().WriteString("Zip", kMaxArchiveMegabytesKey, "1");
    const std::vector<std::string> before = Tree(folder_.Path());
    // Each archive also holds a good quest.txt. If files were moved into place before the whole
    // archive had been checked, the text "original" would be lost.
    const struct {
        const char* name;
        std::string args;
    } cases[] = {
        {"parent", "--entry quest.txt a --entry ../escape.txt x"},
        {"absolute", "--entry quest.txt a --entry /tmp/abs.txt x"},
        {"drive", "--entry quest.txt a --entry 'C:\\x.txt' x"},
        {"link", "--entry quest.txt a --link maps /etc"},
        {"control bytes", "--entry quest.txt a --ctrl-entry bad x"},
        {"bad crc", "--entry quest.txt aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa --bad-crc"},
        {"truncated", "--entry quest.txt a --pad 5000 --truncate 3000"},
        {"bomb", "--entry quest.txt a --bomb 2"},
    };
    for (const auto& c : cases) {
        const std::string zip = folder_ / "green.zip";
        MakeZip(zip, c.args);
        // Agrees to overwriting the world, so the refusal must come from the archive and not from
        // the player's answer.
        answers = {kAnswerYes};
        EXPECT_LT(InstallWorldZip(zip), 0) << c.name;
        // The archive lies inside the program folder, so it has to go before the folder is
        // compared with the earlier listing.
        stdfs::remove(zip);
        EXPECT_EQ(Read(WorldPath("quest.txt")), "original") << c.name;
        EXPECT_EQ(Tree(folder_.Path()), before) << c.name;
    }
    // A web page saved under an archive's name, as a download can leave behind, must be refused by
    // its content.
    Write(folder_ / "page.zip", "<html>no archive here</html>");
    EXPECT_EQ(InstallWorldZip(folder_ / "page.zip"), kInstallRefused);
    stdfs::remove(folder_ / "page.zip");
    ClientSettings().DeleteValue("Zip", kMaxArchiveMegabytesKey);
    // These two places lie outside the program folder, where the listing above would not notice a
    // stray file.
    EXPECT_FALSE(stdfs::exists("/tmp/abs.txt"));
    EXPECT_FALSE(stdfs::exists(stdfs::path(folder_.Path()).parent_path() / "escape.txt"));
}

TEST(WorldFiles, VersionTextsAndDownloadNames) {
    std::string t = "1.5000";
    TrimTrailingZeros(t);
    EXPECT_EQ(t, "1.5");
    // Without a decimal point the zeros belong to the number, so 10 must not become 1.
    t = "10";
    TrimTrailingZeros(t);
    EXPECT_EQ(t, "10");
    // The zeros are trimmed but the point stays, which is the form the world list shows.
    EXPECT_EQ(FormatWorldVersion(2.0), "2.");
    EXPECT_EQ(FormatPatchKey(1.02), "1.02");
    // Reading stops at the first character that is not part of a number; a text without one counts
    // as 0.
    EXPECT_EQ(ParseVersionNumber("1.0abc"), 1.0);
    EXPECT_EQ(ParseVersionNumber("x"), 0.0);
    // The last part of the address becomes the file name. ".." or nothing gives no target at all,
    // so a download cannot end up outside its folder.
    EXPECT_TRUE(DownloadTarget("http://a/b/..").empty());
    EXPECT_TRUE(DownloadTarget("http://a/b/").empty());
    EXPECT_NE(DownloadTarget("http://a/b/w.zip").find("w.zip"), std::string::npos);
    EXPECT_TRUE(IsWebAddress("HTTP://x"));
    EXPECT_FALSE(IsWebAddress("file:///etc"));
    WorldRow a{1, "x", "1.9", "", ""}, b{2, "y", "1.10", "", ""};
    // Versions compare as decimal numbers and not part by part: 1.10 is 1.1, which is below 1.9,
    // so y comes first.
    EXPECT_LT(CompareWorldRows(b, a, 1), 0) << "1.10 reads as the number 1.1";
}

}  // namespace
