// The administrator's dialogs and windows in process, driven as the administrator would: the ban
// durations, the ban list, the muted list and its option boxes, the server password, the log
// window's Auto-Scroll and the comments window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "admin_dialogs.h"
#include "kep_resources.h"
#include "log_dlg.h"
#include "password_hash.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/crypto.h"
#include "platform/desktop.h"
#include "platform/message_loop.h"
#include "platform/png_file.h"
#include "platform/profile.h"
#include "platform/socket.h"
#include "player_comments_dlg.h"
#include "server_variables.h"
#include "test_support.h"

namespace {

using namespace platform;

// The fixture runs a real server in process over a temporary folder, so a test can drive a dialog
// and then check the dialog, the server's options and the files on disk against each other. The
// window system starts before the server exists and ends after it is gone. Tests declare their
// dialogs as locals, which are destroyed before TearDown takes the server they refer to.
class AdminDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartWindowSystem();
        server = std::make_unique<kep::KepServer>(kep::KepConfig{}, folder.Path());
        server->Initialise(0);
    }
    void TearDown() override {
        // The hook holds references to locals of the test that set it, so it must not outlive that
        // test.
        kep::SetAdminQuestionHook({});
        server.reset();
        ShutdownWindowSystem();
    }
    std::string File(const std::string& name) { return test_support::ReadWholeFile(folder / name); }
    // The click message goes straight to the dialog and is handled before the call returns. The
    // button itself is not involved, so its state neither changes nor matters. Check boxes are
    // therefore worked with Click() instead, where the box has to flip.
    void Press(Dialog& d, int id) { d.SendMessage(WM_COMMAND, MakeWParam(id, int(BN_CLICKED)), 0); }
    // Sets the text and then reports the change as the edit control would. Some dialogs act only
    // on text they were told has changed, so setting the text alone is not enough for them.
    void Type(Dialog& d, int id, const std::string& text) {
        d.SetDlgItemText(id, text);
        d.SendMessage(WM_COMMAND, MakeWParam(id, int(EN_CHANGE)), 0);
    }
    // Reads the ban from disk rather than from the profile cache, which could still hold what was
    // there before the dialog wrote. A section that does not exist gives 0, which is how a refused
    // ban shows.
    std::int64_t BanUntil(const std::string& section) {
        profile::ForgetCache();
        return std::strtoll(profile::GetString(section, "banUntil", "0", folder / "banData.ini").c_str(),
                            nullptr, 10);
    }

    test_support::TempDir folder;
    test_support::TempDir home;
    // Must stay below home, whose path it takes. As a member it is already set when SetUp starts
    // the window system and the server, so neither sees the user's own configuration folder.
    test_support::ScopedEnv configEnv{"XDG_CONFIG_HOME", home.Path()};
    std::unique_ptr<kep::KepServer> server;
};

// Each case opens a new dialog on the same server, so the bans pile up in one banData.ini, and the
// list at the end is checked against that pile.
TEST_F(AdminDialogsTest, BanishDialogBansForTheChosenDuration) {
    struct Case {
        // Index into the dialog's list of five durations. The expected seconds show what the index
        // means: 0 is an hour, 1 a day, 2 a week and 4 is 315360000 / 86400 = 3650 days.
        int choice;
        const char* edited;  // null: the row's own serial
        const char* section;
        std::int64_t seconds;  // 0: nothing written
    } cases[] = {
        {0, nullptr, "VESSA 77", 3600},
        {4, nullptr, "VESSA 78", 315360000},
        {1, "ABCDEF12", "ABCDEF12", 86400},
        {2, "VESSA 99", "VESSA 99", 604800},
        {3, "1234", "1234", 0},  // neither 8 characters nor "VESSA "
    };
    // Runs parallel to cases. Where the serial is edited the two differ on purpose: the third row
    // opens for "VESSA 5" but the ban must land under "ABCDEF12", the text in the edit.
    const char* rowSerials[] = {"VESSA 77", "VESSA 78", "VESSA 5", "VESSA 6", "VESSA 7"};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.section);
        kep::CBanishSerialDlg dialog(*server, -1, rowSerials[i], nullptr);
        ASSERT_TRUE(dialog.CreateModeless());
        EXPECT_EQ(dialog.GetDlgItemText(kep::kIdcBanishPrompt),
                  std::string("Banish this player: serial number ") + rowSerials[i]);
        auto* durations = dialog.Item<ListBox>(kep::kIdcDurations);
        ASSERT_EQ(durations->GetCount(), 5);
        EXPECT_EQ(durations->GetCurSel(), 0);
        durations->SetCurSel(c.choice);
        if (c.edited) dialog.SetDlgItemText(kep::kIdcSerialEdit, c.edited);
        dialog.SetDlgItemText(kep::kIdcReason, "be nice");
        // Taken before the press, because the dialog adds the duration to a clock reading of its
        // own. The expiry must lie between this reading and one taken afterwards, each plus the
        // duration, so a second ticking over in between does no harm.
        std::int64_t before = clock::SecondsSince1970();
        Press(dialog, IDOK);
        std::int64_t until = BanUntil(c.section);
        // The refused serial has a valid duration chosen, so only its form can be what stops the
        // ban. The case still counts below, where the list is one row short of the number of
        // cases.
        if (c.seconds == 0) {
            EXPECT_EQ(until, 0);
            continue;
        }
        EXPECT_GE(until, before + c.seconds);
        EXPECT_LE(until, clock::SecondsSince1970() + c.seconds);
    }
    // The ban list then shows "Ban Forever" about ten years ahead.
    kep::CSernumDlg list(*server, nullptr);
    ASSERT_TRUE(list.CreateModeless());
    auto* rows = list.Item<ListView>(kep::kIdcSerialList);
    // Four of the five cases wrote a ban. Rows follow the order of writing, so row 1 is the second
    // case, the one with the longest duration.
    ASSERT_EQ(rows->GetItemCount(), 4);
    EXPECT_EQ(rows->GetItemText(1, 0), "VESSA 78");
    // If a second has passed since the ban, 315359999 s remain, or 3649.99999 days, which reads
    // 3649.9 when cut to one decimal. Both texts are therefore right.
    std::string expires = rows->GetItemText(1, 2);
    EXPECT_TRUE(expires == "3650.0 days" || expires == "3649.9 days") << expires;
    EXPECT_EQ(rows->GetItemText(1, 3), "be nice");
}

// Three bans and one section that is no ban. The [general] section must vanish from the file
// itself, not just from the rows, and the rows close up over it: "VESSA 3" is row 2 although it is
// the fourth section.
TEST_F(AdminDialogsTest, BanListDropsGeneralShowsExpiryAndForgives) {
    test_support::WriteWholeFile(folder / "banData.ini",
                                 "[VESSA 1]\nbanUntil=1\nbanCount=1\nbanReason=old\n"
                                 "[general]\nMOTD=x\nBANISHED=y\nRULES=z\n"
                                 "[VESSA 2]\nbanUntil=99999999999\nbanCount=0\nbanReason=none\n"
                                 "[VESSA 3]\nbanUntil=99999999999\nbanCount=1\nbanReason=now\n");
    // The file was written directly, not through profile, so a copy cached earlier has to be
    // dropped before the dialog reads it.
    profile::ForgetCache();
    kep::CSernumDlg dialog(*server, nullptr);
    ASSERT_TRUE(dialog.CreateModeless());
    auto* rows = dialog.Item<ListView>(kep::kIdcSerialList);
    ASSERT_EQ(rows->GetItemCount(), 3);
    EXPECT_EQ(rows->GetItemText(0, 2), "expired");
    // Its banUntil lies far in the future, so the zero count alone makes it expired.
    EXPECT_EQ(rows->GetItemText(1, 2), "expired");  // banCount 0
    EXPECT_NE(rows->GetItemText(2, 2), "expired");
    EXPECT_EQ(File("banData.ini").find("[general]"), std::string::npos);
    EXPECT_FALSE(dialog.GetDlgItem(kep::kIdcForgive)->IsWindowEnabled());

    int asked = 0;
    bool answer = false;
    // Answers in place of a message box, which would wait for a user. It reads answer by
    // reference, so the same hook says No to the first press and Yes to the second, and asked
    // proves that each press put the question.
    kep::SetAdminQuestionHook([&](std::string_view text, std::string_view caption) {
        EXPECT_EQ(text, "Forgive this user?");
        EXPECT_EQ(caption, "Forgive?");
        ++asked;
        return answer;
    });
    rows->SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_TRUE(dialog.GetDlgItem(kep::kIdcForgive)->IsWindowEnabled());
    Press(dialog, kep::kIdcForgive);
    EXPECT_NE(File("banData.ini").find("[VESSA 3]"), std::string::npos) << "No keeps it";
    answer = true;
    // Selected afresh, so that the second press does not depend on the selection having survived
    // the No.
    rows->SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    Press(dialog, kep::kIdcForgive);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(File("banData.ini").find("[VESSA 3]"), std::string::npos);
    EXPECT_EQ(rows->GetItemCount(), 2);
}

TEST_F(AdminDialogsTest, MutedListAddsOnlyHostAddressesAndBoxesWriteAtOnce) {
    kep::CBanIpDlg dialog(*server, nullptr);
    ASSERT_TRUE(dialog.CreateModeless());
    auto* rows = dialog.Item<ListView>(kep::kIdcMutedList);
    EXPECT_EQ(rows->GetColumnWidth(1), 1000);
    // Covers text that is no address, the all-zero and the broadcast address, which are well
    // formed but name no single host, and an address with too few parts. Type reports a change
    // each time, so the button is ready to act and the address itself is what gets refused.
    for (const char* bad : {"not an ip", "0.0.0.0", "255.255.255.255", "1.2.3"}) {
        Type(dialog, kep::kIdcIpEdit, bad);
        Press(dialog, kep::kIdcAddIp);
        EXPECT_EQ(rows->GetItemCount(), 0) << bad;
    }
    Type(dialog, kep::kIdcIpEdit, "10.1.2.3");
    Press(dialog, kep::kIdcAddIp);
    ASSERT_EQ(rows->GetItemCount(), 1);
    EXPECT_EQ(rows->GetItemText(0, 0), "10.1.2.3");
    EXPECT_EQ(rows->GetItemText(0, 1), "Added manually via this dialog.");
    EXPECT_EQ(dialog.GetDlgItemText(kep::kIdcIpEdit), "");
    // Without a change of the edit the button does nothing.
    Press(dialog, kep::kIdcAddIp);
    EXPECT_EQ(rows->GetItemCount(), 1);

    EXPECT_EQ(dialog.IsDlgButtonChecked(kep::kIdcAutoBanish), BST_CHECKED);
    // The boxes start in opposite states: a click turns autoBanish off and banishDupes on. No OK
    // is pressed before the file is read, so each click must have saved by itself, and the running
    // server's options must have followed too.
    dialog.Item<Button>(kep::kIdcAutoBanish)->Click();
    dialog.Item<Button>(kep::kIdcBanishDupes)->Click();
    profile::ForgetCache();
    EXPECT_EQ(profile::GetString("options", "autoBanish", "", folder / "preferences.ini"), "0");
    EXPECT_EQ(profile::GetString("options", "banishDupes", "", folder / "preferences.ini"), "1");
    EXPECT_FALSE(server->Options().autoBanish);

    rows->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    Press(dialog, kep::kIdcRemoveIp);
    EXPECT_EQ(rows->GetItemCount(), 0);
    // The row going away is not enough: the server's own list must have let the address go.
    // StoredAddress turns the parsed number into the form that list is asked with.
    std::uint32_t ip = 0;
    ParseDottedIp("10.1.2.3", ip);
    EXPECT_FALSE(server->Muted().IsMuted(kep::StoredAddress(ip)));
}

// A record is 4 bytes of address, 256 of text and 4 more, 264 in all, so the file is 1024 * 264 =
// 270336 bytes. The mute numbered 1025 finds the table full and is left out; it does not push out
// the first.
TEST_F(AdminDialogsTest, MutedFileHoldsExactly1024RecordsAsPythonReadsThem) {
    for (std::uint32_t i = 1; i <= 1025; ++i) server->Mute(i, "reason " + std::to_string(i));
    // The "<" in the format means little-endian without padding, so the check pins the layout on
    // disk independently of how C++ lays out the record. A failed assert makes Python exit with a
    // status other than 0, which the test sees.
    std::string script =
        "import struct,sys\n"
        "d=open(sys.argv[1],'rb').read()\n"
        "assert len(d)==1024*264,len(d)\n"
        "r=[struct.unpack_from('<I256sI',d,i*264) for i in range(1024)]\n"
        "assert r[0][0]==1 and r[0][1].split(b'\\0')[0]==b'reason 1',r[0]\n"
        "assert r[1023][0]==1024 and all(x[0]!=1025 for x in r)\n";
    test_support::WriteWholeFile(folder / "check.py", script);
    EXPECT_EQ(std::system(("python3 " + (folder / "check.py") + " " + (folder / "mutants.dat")).c_str()), 0);
}

// The password is hashed in lower case with the server's id, written as decimal text, as its salt.
// Matching therefore ignores case, and a change to the salt, the iteration count or the folding
// would make stored passwords stop matching.
TEST_F(AdminDialogsTest, ServerPasswordIsStoredHashedOnOk) {
    kep::CMessagesDlg dialog(*server, nullptr);
    ASSERT_TRUE(dialog.CreateModeless());
    EXPECT_NE(dialog.Item<Edit>(kep::kIdcPassword)->GetStyle() & ES_PASSWORD, 0u);
    dialog.SetDlgItemText(kep::kIdcMotd, "Welcome");
    dialog.SetDlgItemText(kep::kIdcRules, "pk,maxPlayers=8");
    Type(dialog, kep::kIdcPassword, "Hunter2");
    // Type has already reported the change here, so this shows that the edit alone saves nothing
    // and that OK does.
    EXPECT_EQ(File("preferences.ini").find("myPassword"), std::string::npos) << "not per keystroke";
    dialog.Item<Button>(kep::kIdcPasswordRequired)->Click();
    Press(dialog, IDOK);
    std::string prefs = File("preferences.ini");
    std::string salt = std::to_string(server->Options().serverId);
    std::string expected = "myPassword=pbkdf2-sha256$" + crypto::HexText(crypto::Pbkdf2Sha256(
                                                             "hunter2", salt, kep::kPasswordHashIterations));
    EXPECT_NE(prefs.find(expected), std::string::npos) << prefs;
    // The search leaves out the first letter, so it finds the clear password both as typed and in
    // lower case.
    EXPECT_EQ(prefs.find("unter2"), std::string::npos);
    EXPECT_NE(prefs.find("requirePassword=1"), std::string::npos);
    EXPECT_NE(prefs.find("MOTD=Welcome"), std::string::npos);
    EXPECT_NE(prefs.find("RULES=pk,maxPlayers=8"), std::string::npos);
    EXPECT_TRUE(server->Options().PasswordMatches("HUNTER2"));
    EXPECT_FALSE(server->Options().PasswordMatches("hunter"));
}

// A password kept in clear by an existing preferences file must go on working for its users. Once
// the options are loaded and a match has been made, the file holds only the hashed form.
TEST(ServerPasswordTest, AClearLegacyPasswordStillMatchesAndIsStoredHashed) {
    test_support::TempDir folder;
    test_support::WriteWholeFile(folder / "preferences.ini",
                                 "[options]\nmyPassword=OpenSesame\nextension=42\n");
    kep::ServerOptions options;
    options.Load(folder.Path());
    EXPECT_TRUE(options.PasswordMatches("opensesame"));
    std::string prefs = test_support::ReadWholeFile(folder / "preferences.ini");
    EXPECT_EQ(prefs.find("OpenSesame"), std::string::npos) << prefs;
    EXPECT_NE(prefs.find("myPassword=pbkdf2-sha256$"), std::string::npos) << prefs;
    EXPECT_FALSE(options.PasswordIsVerboseCode(""));
}

TEST_F(AdminDialogsTest, AutoScrollTrimsToAThousandLinesAndOffKeepsThemAll) {
    kep::CLogDlg log(*server, nullptr);
    ASSERT_TRUE(log.CreateModeless());
    auto* lines = log.Item<ListBox>(kep::kIdcLogList);
    EXPECT_EQ(log.IsDlgButtonChecked(kep::kIdcAutoScroll), BST_CHECKED);
    EXPECT_EQ(lines->GetHorizontalExtent(), 2000);
    log.Item<Button>(kep::kIdcAutoScroll)->Click();
    for (int i = 0; i < 1500; ++i) log.AddLine("line " + std::to_string(i));
    EXPECT_EQ(lines->GetCount(), 1500);
    log.Item<Button>(kep::kIdcAutoScroll)->Click();
    EXPECT_EQ(lines->GetCount(), 1500) << "trimmed at the next line";
    log.AddLine("newest");
    EXPECT_EQ(lines->GetCount(), 1000);
    EXPECT_EQ(lines->GetText(999), "newest");
    EXPECT_EQ(lines->GetText(0), "line 501");
    // Closing only hides the log, so the window and its lines remain for the next time it is
    // shown.
    log.SendMessage(WM_CLOSE, 0, 0);
    EXPECT_FALSE(log.IsWindowVisible());
    EXPECT_TRUE(log.IsWindow());
}

// The text is one character over the limit and its first character is marked with a "b". After the
// second comment 20001 - 2000 + 4 = 18005 characters are left, and the missing "b" shows that they
// were cut from the front.
TEST_F(AdminDialogsTest, CommentsWindowDropsTheOldest2000CharactersPast20000) {
    kep::CPlayerCommentsDlg comments(nullptr);
    ASSERT_TRUE(comments.CreateModeless());
    EXPECT_FALSE(comments.IsWindowVisible());
    std::string big(20001, 'a');
    big[0] = 'b';
    comments.Append(big);
    EXPECT_TRUE(comments.IsWindowVisible());
    comments.Append("tail");
    std::string text = comments.GetDlgItemText(kep::kIdcCommentsText);
    EXPECT_EQ(text.size(), 20001u - 2000u + 4u);
    EXPECT_EQ(text.find('b'), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 4), "tail");
}

TEST(UsageSampleTest, TheServerWritesASampleEveryTenMinutesOfItsTick) {
    test_support::TempDir folder;
    test_support::TempDir home;
    test_support::ScopedEnv configEnv{"XDG_CONFIG_HOME", home.Path()};
    std::uint32_t tick = 5000;
    // The server's time comes from tick alone, so ten minutes pass in an instant and the sample
    // falls on an exact step.
    clock::SetTickSource([&] { return tick; });
    {
        kep::KepConfig config;
        config.verbose = true;
        kep::KepServer server(config, folder.Path());
        server.Initialise(24123);
        server.OnTimer();  // the first tick only starts things
        // 599 steps of 1000 ms after the first tick stop one second short of the 600 s interval,
        // so no file may exist yet. The single step after the loop completes it.
        for (int second = 0; second < 599; ++second) {
            tick += 1000;
            server.OnTimer();
        }
        EXPECT_FALSE(std::filesystem::exists(folder / "kepMinutes-24123.csv"));
        tick += 1000;
        server.OnTimer();
        std::string csv = test_support::ReadWholeFile(folder / "kepMinutes-24123.csv");
        // The expected ending is 9 characters long. A missing or short file is compared whole,
        // because taking 9 from a smaller size would wrap around and make substr throw; the
        // failure then shows what was read.
        EXPECT_EQ(csv.size() > 30 ? csv.substr(csv.size() - 9) : csv, "\", 0, 0\r\n") << csv;
        EXPECT_TRUE(server.TakeUsageSampled());
        EXPECT_EQ(server.Usage().Position(kep::UsageFigures::kClients), 1);
    }
    // The source refers to the local tick, so it is removed before the test returns. The server
    // that reads it has already gone with the inner block.
    clock::SetTickSource({});
}

// MORVANE_UPDATE_GOLDEN=1 rewrites the picture instead of comparing.
TEST(LogWindowPicture, MatchesTheStoredPictureWithFixedRings) {
    test_support::TempDir folder;
    test_support::TempDir home;
    test_support::ScopedEnv configEnv{"XDG_CONFIG_HOME", home.Path()};
    StartWindowSystem();
    {
        kep::KepConfig config;
        config.masterPort = 23999;  // the master role draws both rings
        kep::KepServer server(config, folder.Path());
        // Fixed figures make the curves the same on every run: players go from 20 to 49 and
        // clients from 0 to 16. For i = 5 they are 20 + 35 % 30 = 25 and 15.
        std::array<int, kep::kUsageRingSize> players{}, clients{};
        for (int i = 0; i < kep::kUsageRingSize; ++i) {
            players[std::size_t(i)] = 20 + (i * 7) % 30;
            clients[std::size_t(i)] = (i * 3) % 17;
        }
        server.Usage().SetRing(kep::UsageFigures::kServerPlayers, players, 40);
        server.Usage().SetRing(kep::UsageFigures::kClients, clients, 40);
        kep::CLogDlg log(server, nullptr);
        ASSERT_TRUE(log.CreateModeless());
        for (const char* line : {"KEP Server Started", "Listening for incoming calls to 10.0.0.1:24000",
                                 "Connect from client: 10.0.0.7:50000"})
            log.AddLine(line);
        log.MoveWindow(Rect{10, 10, 10 + log.GetWindowRect().Width(), 10 + log.GetWindowRect().Height()});
        log.ShowWindow(SW_SHOW);
        // The queued messages, paints among them, must be handled before the desktop is composed,
        // or the picture would lack what is still waiting to be drawn.
        Message m;
        while (PeekMessage(m)) DispatchMessage(m);
        ComposeDesktop();
        const Surface& desk = DesktopSurface();
        const Rect r = log.GetWindowRect();
        // Only the window's own rectangle is copied, so the desktop around it has no part in the
        // comparison.
        Surface actual(r.Width(), r.Height(), Surface::Format::kRgb32);
        for (int y = 0; y < r.Height(); ++y)
            for (int x = 0; x < r.Width(); ++x) actual.Row32(y)[x] = desk.Row32(r.top + y)[r.left + x];
        const std::string golden = test_support::TestDataDir() + "/server/log_window.png";
        if (const char* update = std::getenv("MORVANE_UPDATE_GOLDEN"); update && std::string(update) == "1") {
            ASSERT_TRUE(WritePng(actual, golden));
        } else {
            Surface expected;
            std::string error;
            ASSERT_TRUE(ReadPng(golden, expected, &error)) << error << " (MORVANE_UPDATE_GOLDEN=1 makes it)";
            // The loop below runs over the actual size and reads the same rows of expected, so a
            // difference in size has to end the test first.
            ASSERT_EQ(actual.Width(), expected.Width());
            ASSERT_EQ(actual.Height(), expected.Height());
            int differing = 0;
            for (int y = 0; y < actual.Height(); ++y)
                for (int x = 0; x < actual.Width(); ++x)
                    differing += actual.Row32(y)[x] != expected.Row32(y)[x];
            EXPECT_EQ(differing, 0);
        }
    }
    ShutdownWindowSystem();
}

}  // namespace

namespace {

// Both limits are checked on a cache filled before the server starts. The limit on the number of
// files concerns new ones only: f1 still takes a value although the folder is full.
TEST(VariableCacheLimits, NoNewFileBeyondAThousandAndNoFileBeyondAMegabyte) {
    test_support::TempDir folder;
    test_support::TempDir home;
    test_support::ScopedEnv configEnv{"XDG_CONFIG_HOME", home.Path()};
    const std::string cache = folder / "kepVariableCache";
    std::filesystem::create_directories(cache);
    for (int i = 0; i < kep::kVariableFileMax; ++i)
        test_support::WriteWholeFile(cache + "/f" + std::to_string(i) + ".ini", "[c]\nv=1\n");
    // The value alone is as long as a file may be; the section line, the key and the line end add
    // 7 bytes, so f0 is already over the limit.
    test_support::WriteWholeFile(cache + "/f0.ini",
                                 "[c]\nv=" + std::string(kep::kVariableFileBytesMax, 'x') + "\n");
    kep::KepServer server(kep::KepConfig{}, folder.Path());
    server.Initialise(0);
    // After the first eight characters the request names the file, the section, the key and the
    // value, separated by commas.
    server.HandleVariableRequest(true, 0, "0000A001fresh,c,v,1");
    EXPECT_FALSE(std::filesystem::exists(cache + "/fresh.ini"));
    server.HandleVariableRequest(true, 0, "0000A001f0,c,w,1");
    EXPECT_EQ(test_support::ReadWholeFile(cache + "/f0.ini").find("w=1"), std::string::npos);
    server.HandleVariableRequest(true, 0, "0000A001f1,c,w,stored");
    EXPECT_NE(test_support::ReadWholeFile(cache + "/f1.ini").find("w=stored"), std::string::npos);
}

}  // namespace
