// The player info window: the page of a met player word for word, a player met under another
// name, one never met, values far too long for the window, and the picture once it has unrolled.
#include <gtest/gtest.h>

#include <string>

#include "community/player_info_dlg.h"
#include "community_fixture.h"
#include "core/main_frame.h"
#include "golden_image.h"
#include "platform/desktop.h"
#include "platform/files.h"
#include "platform/null_backend.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"

namespace community_test {
namespace {

// What Bran's own client puts in his bio.
constexpr char kBransBio[] =
    "name=Bran Hollis,alias=Bran,email=bran@example.invalid,loc=Reed Ferry,home=http://bran.example.invalid/,"
    "guild=Fishing mostly.,hLev=12,bV=2711,bSec=0,nSec=7380,rating=1600,nPK=3,nK=210,nD=4,nI=2,travel=1,"
    "mods=2";

// Checks how a stored diary page becomes the text of the player info window. A page gets onto disk
// either through ReceiveIncarnatedBio, as when a player is met, or through WritePage, which lets a
// test leave out keys or make them far too long. BuildBioText then looks the page up by serial and
// name and fills the window's title and text. After that the timer enlarges the text rectangle
// with the clock until the whole text shows.
class PlayerInfoTest : public CommunityTest {
protected:
    void WritePage(const std::string& folder, const std::string& file, const std::string& text) {
        platform::fs::CreateFolder(programDir / folder);
        test_support::WriteWholeFile(programDir / (folder + "/" + file), text);
    }
    CPlayerInfoDlg& Dialog() { return MainFrame()->PlayerInfo(); }
    // Bran, a level-12 Warden of the Rangers, incarnates and his client sends his bio.
    void MeetBran() {
        // The bio is received with class number 3 while the titles go into record 2, so class
        // numbers count from one. Title 0 is the class name shown in brackets, and title 12 is the
        // one for level 12.
        ClassRecord& rangers = ClassTable()[2];
        CopyFixedText(rangers.titles[0][0], "Ranger");
        CopyFixedText(rangers.titles[0][12], "Warden");
        ReceiveIncarnatedBio(kBran, "Bran", 3, 12, kBransBio, "heron");
    }
    // The birth time is printed as local time, so a fixed zone keeps the expected text the same on
    // each machine.
    test_support::ScopedEnv utc{"TZ", "UTC"};
};

TEST_F(PlayerInfoTest, AMetPlayersPageWordForWord) {
    MeetBran();
    BuildBioText(Dialog(), kBran, "Bran");
    // The title shows the serial in decimal: 0x00B0B0B0 is 11579568.
    EXPECT_EQ(Dialog().GetWindowText(), "Bran [Vessa 11579568]");
    // Several values are converted on the way: bV 2711 is printed in hex as A97, bSec 0 is the
    // start of 1970, and nSec 7380 is 2 hours and 3 minutes, so 2:03. The date brings its own line
    // feed, hence the extra \n before \r\n.
    EXPECT_EQ(
        Dialog().Text(),
        "BIO INFO\r\n------------\r\nName: Bran Hollis\r\nAlias: Bran\r\nEmail: bran@example.invalid\r\n"
        "Location: Reed Ferry\r\nHome Page: http://bran.example.invalid/\r\nPersonal Comment: Fishing "
        "mostly.\r\n\r\nCHARACTER INFO\r\n----------------------\r\nName: Bran\r\nStats: Level 12 Warden "
        "(Ranger)\r\nBorn: A97 Thu Jan 01 00:00:00 1970\n\r\nAge: 2:03  Rating: 1600\r\n# PKs: 3\r\n"
        "# Monster Kills: 210\r\n# Deaths: 4\r\n# Incarnations: 2\r\n# Mods: 1, At least one mod was "
        "unofficial.\r\n");
}

TEST_F(PlayerInfoTest, AnotherNameOfTheSameSerialIsShownAsAlsoKnownAs) {
    // The file name carries Bran's serial but the name Heron, so the lookup has to match by serial
    // when the name differs.
    WritePage("BIO", "00B0B0B0-Heron.ini", "[BIO]\r\nname=Bran Hollis\r\n");
    BuildBioText(Dialog(), kBran, "Bran");
    EXPECT_NE(
        Dialog().Text().find("CHARACTER INFO\r\n----------------------\r\nName: (also known as) Heron\r\n"),
        std::string::npos)
        << Dialog().Text();
    EXPECT_NE(Dialog().Text().find("Stats: Level 0 Unknown (Unknown)"), std::string::npos) << "missing keys";
}

TEST_F(PlayerInfoTest, APlayerNeverMet) {
    BuildBioText(Dialog(), kCora, "Cora");
    EXPECT_EQ(Dialog().Text(), "Nothing recorded in Vessa Diary for Cora");
}

TEST_F(PlayerInfoTest, OverlongValuesStayWithinTheWindowsText) {
    std::string huge(10000, 'x');
    WritePage("bio", "00B0B0B0-Bran.ini",
              "[BIO]\r\nname=" + huge + "\r\nalias=" + huge + "\r\nguild=" + huge + "\r\n");
    BuildBioText(Dialog(), kBran, "Bran");
    EXPECT_LT(Dialog().Text().size(), kPlayerInfoTextBytes);
    // The line end right after the 999 characters proves that the value was cut there and the
    // following text still starts on its own line.
    EXPECT_NE(Dialog().Text().find("Name: " + std::string(999, 'x') + "\r\n"), std::string::npos);
}

TEST_F(PlayerInfoTest, TheTextUnrollsOverASecond) {
    MeetBran();
    Dialog().MoveWindow(platform::Rect{20, 20, 420, 460});
    Dialog().ShowWindow(platform::SW_SHOW);
    BuildBioText(Dialog(), kBran, "Bran");
    // After 500 of 1000 ms the rectangle has half its width and height. Another 600 ms makes 1100,
    // past the end, where the size must stop at the whole.
    platform::null_backend::AdvanceTime(500);
    Dialog().OnTimer();
    platform::Rect half = Dialog().TextRect();
    platform::null_backend::AdvanceTime(600);
    Dialog().OnTimer();
    platform::Rect whole = Dialog().TextRect();
    EXPECT_EQ(half.Width(), whole.Width() * 500 / 1000);
    EXPECT_EQ(half.Height(), whole.Height() * 500 / 1000);
    Dialog().OnTimer();
    EXPECT_EQ(Dialog().Timer(), 0u) << "the timer stops once the text is whole";
    Dialog().UpdateWindow();
    EXPECT_EQ(
        test_support::CompareWithGolden("client/community/golden/player_info.png", Dialog().GetWindowRect()),
        0);
}

}  // namespace
}  // namespace community_test
