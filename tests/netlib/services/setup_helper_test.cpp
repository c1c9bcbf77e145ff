// The set-up helper under a test home: desktop entries where the desktop and the menu look for them.

#include <gtest/gtest.h>

#include <filesystem>

#include "dialogs/setup_dialog.h"
#include "test_support.h"

namespace {

namespace stdfs = std::filesystem;

// The members are built in the order they are declared, so home_ has to stay first: the three
// environment overrides take their paths from it. They are also destroyed in reverse, which drops
// the overrides before the folder.
class SetupHelperTest : public ::testing::Test {
protected:
    test_support::TempDir home_;
    test_support::ScopedEnv homeEnv_{"HOME", home_.Path()};
    test_support::ScopedEnv dataEnv_{"XDG_DATA_HOME", home_ / "data"};
    test_support::ScopedEnv desktopEnv_{"XDG_DESKTOP_DIR", home_ / "Desk"};
};

TEST_F(SetupHelperTest, WritesTheEntriesAskedFor) {
    // The program is given as "vessas.exe" but the Exec line must name "vessas", so the ending is
    // dropped on the way. The two flags ask for the desktop entry and the menu entry, in that
    // order.
    qfnet::SetupRequest r{home_ / "game", "vessas.exe", "morvane.hlp", "Morvane", true, true};
    EXPECT_TRUE(qfnet::WriteSetupEntries(r).empty());
    std::string desktop = test_support::ReadWholeFile(home_ / "Desk/shortcut to Morvane.desktop");
    EXPECT_NE(desktop.find("Exec=\"" + home_.Path() + "/game/vessas\"\n"), std::string::npos) << desktop;
    EXPECT_NE(desktop.find("Path=" + home_.Path() + "/game\n"), std::string::npos);
    EXPECT_NE(desktop.find("Comment=Shortcut to the amazing Morvane\n"), std::string::npos);
    EXPECT_TRUE(stdfs::exists(home_ / "data/applications/Morvane/Morvane.desktop"));
    std::string help = test_support::ReadWholeFile(home_ / "data/applications/Morvane/Morvane Help.desktop");
    EXPECT_NE(help.find("URL=file://" + home_.Path() + "/game/morvane.hlp\n"), std::string::npos);

    // A slash in the name would add a folder level, so "Other/Name" has to come out as
    // "Other_Name" in both the folder and the file name. The empty help file means no Help entry.
    qfnet::SetupRequest onlyMenu{home_ / "game", "vessas", "", "Other/Name", false, true};
    EXPECT_TRUE(qfnet::WriteSetupEntries(onlyMenu).empty());
    EXPECT_TRUE(stdfs::exists(home_ / "data/applications/Other_Name/Other_Name.desktop"));
    EXPECT_FALSE(stdfs::exists(home_ / "data/applications/Other_Name/Other_Name Help.desktop"));
    EXPECT_FALSE(stdfs::exists(home_ / "Desk/shortcut to Other_Name.desktop"));
}

TEST_F(SetupHelperTest, AFailedWriteIsNamed) {
    // A plain file in the folder's place makes the write fail even for root, which permission bits
    // would not.
    test_support::WriteWholeFile(home_ / "Desk", "a file where the folder should be");
    qfnet::SetupRequest r{home_ / "game", "vessas", "", "Morvane", true, false};
    std::vector<std::string> failed = qfnet::WriteSetupEntries(r);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0], home_ / "Desk/shortcut to Morvane.desktop");
}

TEST_F(SetupHelperTest, DialogOffersBothAndCancelWritesNothing) {
    qfnet::CSetupDlg dialog(nullptr, {"", "vessas", "", "Morvane", true, true}, "by the makers");
    ASSERT_TRUE(dialog.CreateModeless());
    EXPECT_EQ(dialog.GetWindowText(), "Morvane Setup");
    EXPECT_EQ(dialog.GetDlgItemText(qfnet::kSetupStartMenuId), "Create a start menu entry for Morvane ?");
    EXPECT_EQ(dialog.GetDlgItemText(qfnet::kSetupDesktopId), "Create a desktop shortcut to Morvane ?");
    // Both flags were passed as true, so an absent Desk folder shows that cancelling overrides
    // them.
    dialog.OnCancel();
    EXPECT_EQ(dialog.Result(), 2);
    EXPECT_FALSE(stdfs::exists(home_ / "Desk"));
    dialog.DestroyWindow();
}

}  // namespace
