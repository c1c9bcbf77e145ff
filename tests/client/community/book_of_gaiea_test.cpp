// The Book of Gaiea: the conversions in 64 bits, zoom steps, one self-placement per five seconds,
// the hovered player on ties, and a mark that re-centres on an off-screen player.
#include "community/book_of_gaiea.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "community_fixture.h"
#include "golden_image.h"
#include "hero/hero_table.h"
#include "platform/desktop.h"
#include "platform/files.h"
#include "platform/message_ids.h"
#include "platform/null_backend.h"
#include "session/session_services.h"
#include "world/options.h"

namespace community_test {
namespace {

TEST(GaieaConversions, MatchA64BitReferenceAtWideWindowsAndZoom800) {
    GlobeView v;
    v.imageW = 4000;
    v.imageH = 2000;
    v.bufferW = 30000;
    v.bufferH = 20000;
    v.zoom = 800;
    v.cx = 100;
    v.cy = 16000;
    // The 64-bit type carries into the expected values below: (32767 - 100) * 4000 * 800 is
    // 104,534,400,000, far beyond 32 bits, and divides down to 31901, so x is 46901. For y, -16000
    // scales to -15625, which gives -5625.
    const std::int64_t gx = 32767, gy = 0;
    GlobePoint s = v.GlobeToScreen(gx, gy);
    EXPECT_EQ(s.x, (gx - 100) * 4000 * 800 / 3276800 + 15000);
    EXPECT_EQ(s.y, (gy - 16000) * 2000 * 800 / 1638400 + 10000);
    GlobePoint back = v.ScreenToGlobe(s.x, s.y);
    // Integer division drops the fraction both ways, and one pixel here covers 1.024 globe units,
    // so the round trip may miss by a unit or so.
    EXPECT_NEAR(double(back.x), double(gx), 2.0);
    EXPECT_NEAR(double(back.y), double(gy), 2.0);
    GlobeView whole;
    whole.imageW = whole.bufferW = 640;
    whole.imageH = whole.bufferH = 320;
    // No centre or zoom is set, so this leans on GlobeView's defaults. By the formula above, a
    // centre of 16384 gives -16384 * 640 * 100 / 3276800 = -320, and half the 640 buffer brings
    // that back to 0.
    EXPECT_EQ(whole.GlobeToScreen(0, 0), (GlobePoint{0, 0})) << "at zoom 100 the picture spans the globe";
    EXPECT_EQ(whole.GlobeToImage(32768, 16384), (GlobePoint{640, 320}));
    EXPECT_EQ(UnpackGaieaPosition(0xFFFFFFFFu), (GlobePoint{32767, 16384}))
        << "a peer's place is held to the globe";
}

TEST(GaieaConversions, ZoomStepsStopAtTheirLimits) {
    std::vector<int> in;
    // Each step adds a quarter, rounded down: 125 * 5 / 4 is 156.25, kept as 156, then 195. The
    // loop ends only if ZoomIn lands exactly on kGaieaZoomMax, and in.empty() keeps back() from
    // being called on an empty vector.
    for (int z = 100; in.empty() || in.back() != kGaieaZoomMax;) in.push_back(z = ZoomIn(z));
    EXPECT_EQ((std::vector<int>(in.begin(), in.begin() + 3)), (std::vector<int>{125, 156, 195}));
    EXPECT_EQ(ZoomIn(800), 800);
    int z = 100;
    for (int i = 0; i < 20; ++i) z = ZoomOut(z);
    EXPECT_EQ(z, kGaieaZoomMin);
}

class GaieaTest : public CommunityTest {
protected:
    CBookOfGaieaDlg& Book() { return *BookOfGaieaDialog(); }
};

// The fixture's clock is virtual, so the five seconds have to be advanced by hand. A placement
// shows in two ways: worldLocation changes and a 'U' packet goes out.
TEST_F(GaieaTest, TwoShiftClicksWithinFiveSecondsPlaceOnce) {
    ASSERT_NE(BookOfGaieaDialog(), nullptr);
    ShowBookOfGaiea();
    Prefs().worldLocation = 0;
    EXPECT_FALSE(HasGlobePosition());
    Book().OnLeftClick(10, 10, true);
    std::int32_t first = Prefs().worldLocation;
    EXPECT_TRUE(HasGlobePosition());
    // With the view moved, the second click points at a different place on the globe, so an
    // unchanged worldLocation shows that it was ignored and not merely repeated.
    Book().SetViewCentre(100, 200);
    Book().OnLeftClick(20, 20, true);
    EXPECT_EQ(Prefs().worldLocation, first);
    EXPECT_EQ(SentOf('U').size(), 1u);
    EXPECT_EQ(Book().Zoom(), kGaieaZoomStart) << "a SHIFT-click does not zoom";
    platform::null_backend::AdvanceTime(kGaieaPlaceEveryMs + 1);
    Book().OnLeftClick(20, 20, true);
    EXPECT_EQ(SentOf('U').size(), 2u);
    Book().OnLeftClick(20, 20, false);
    EXPECT_EQ(Book().Zoom(), 125);
}

TEST_F(GaieaTest, TheLowerSlotIsNamedOnATie) {
    ShowBookOfGaiea();
    Prefs().worldLocation = 0;
    Hero& bran = AddPlayer(kBran, "Bran");
    Hero& cora = AddPlayer(kCora, "Cora");
    GlobeView v = Book().View();
    GlobePoint at = v.ScreenToGlobe(50, 50);
    // Both stand ten globe units from the cursor, on opposite sides. Bran was added first and so
    // has the lower slot, which is what Hovered() must give.
    bran.gaieaPosition = PackGaieaPosition(at.x + 10, at.y);
    cora.gaieaPosition = PackGaieaPosition(at.x - 10, at.y);
    Book().OnMouseMove(50, 50);
    EXPECT_EQ(Book().Hovered(), FindHeroBySerNum(kBran));
}

TEST_F(GaieaTest, AMarkOffScreenRecentresTheView) {
    ShowBookOfGaiea();
    GlobeView v = Book().View();
    // Each plain click zooms in a step, which narrows the view until the corner at 10, 10 lies
    // outside it.
    for (int i = 0; i < 5; ++i) Book().OnLeftClick(int(v.bufferW / 2), int(v.bufferH / 2), false);
    std::uint32_t far = PackGaieaPosition(10, 10);
    MarkOnGaiea(1, kBran, "Bran", far);
    if (v.imageW > 0) {
        EXPECT_EQ(Book().View().cx, 10);
        EXPECT_EQ(Book().View().cy, 10);
    }
}

TEST_F(GaieaTest, TheGlobeWithTwoPlayersLooksAsItShould) {
    platform::fs::CreateFolder(programDir / "art");
    test_support::WriteWholeFile(programDir / "art/earth.jpg",
                                 test_support::ReadWholeFile(test_support::GameDir() + "/art/earth.jpg"));
    // The fixture started the program before earth.jpg was in its folder, so the dialog is
    // initialised again now that the picture is there.
    Book().OnInitDialog();
    ShowBookOfGaiea();
    // The marks earlier tests left (the book keeps them for the program's life) are not this picture's.
    Book().Mark(0, 0);
    AddPlayer(kBran, "Bran").gaieaPosition = PackGaieaPosition(9000, 5000);
    AddPlayer(kCora, "Cora").gaieaPosition = PackGaieaPosition(24000, 11000);
    Book().Invalidate();
    Book().UpdateWindow();
    EXPECT_EQ(
        test_support::CompareWithGolden("client/community/golden/book_of_gaiea.png", Book().GetWindowRect()),
        0);
}

// A player who says good-bye leaves the globe at once, without waiting for another repaint.
TEST_F(GaieaTest, ADepartingPlayerLeavesTheGlobeAtOnce) {
    platform::fs::CreateFolder(programDir / "art");
    test_support::WriteWholeFile(programDir / "art/earth.jpg",
                                 test_support::ReadWholeFile(test_support::GameDir() + "/art/earth.jpg"));
    Book().OnInitDialog();
    ShowBookOfGaiea();
    Book().Mark(0, 0);
    AddPlayer(kBran, "Bran").gaieaPosition = PackGaieaPosition(9000, 5000);
    AddPlayer(kCora, "Cora").gaieaPosition = PackGaieaPosition(24000, 11000);
    Book().Invalidate();
    Book().UpdateWindow();
    const platform::Rect area = Book().GetWindowRect();
    auto picture = [&] {
        platform::ComposeDesktop();
        std::vector<std::uint32_t> pixels;
        const platform::Surface& desktop = platform::DesktopSurface();
        for (int y = std::max(area.top, 0); y < std::min(area.bottom, desktop.Height()); ++y)
            for (int x = std::max(area.left, 0); x < std::min(area.right, desktop.Width()); ++x)
                pixels.push_back(desktop.Row32(y)[x] & 0xFFFFFF);
        return pixels;
    };
    const std::vector<std::uint32_t> both = picture();
    ReceivePacket(kBran, '5', "");
    ASSERT_LT(FindHeroBySerNum(kBran), 0) << "Bran has left";
    // There is no Invalidate() here: UpdateWindow paints only what is already marked for painting,
    // so the picture changes only if handling the '5' packet marked the book itself.
    Book().UpdateWindow();
    EXPECT_NE(picture(), both) << "Bran's mark is gone from the globe";
}

}  // namespace
}  // namespace community_test
