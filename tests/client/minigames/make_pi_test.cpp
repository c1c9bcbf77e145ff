// Let's Make Pi!: ten timer ticks from the seeded generator against the reference counters,
// text and dots.
#include <gtest/gtest.h>

#include <string>

#include "minigames/make_pi_dlg.h"
#include "minigames_fixture.h"
#include "platform/desktop.h"
#include "platform/dialog_template.h"
#include "platform/game_random.h"
#include "platform/null_backend.h"

namespace {

// lcg_reference.py make_pi(12345, 10).
constexpr double kSquareAfterTen = 1000;
// Four times the share of hits is the estimate: 4 * 775 / 1000 = 3.1. The long tail of digits in
// the expected text is the double nearest to 3.1, printed in full.
constexpr double kCircleAfterTen = 775;
constexpr const char* kTextAfterTen = "InSquare: 1000\r\nInCircle: 775\r\nPi = 3.10000000000000008882";
// Coordinates are raw draws from 0 to 32767, scaled to the frame's size when the pixel is looked
// up.
struct Dot {
    int x, y;
    bool inside;
};
constexpr Dot kFirstDots[] = {{7584, 19164, true}, {26075, 3949, true}, {6624, 20863, true}};

class MakePi : public MiniGameTest {};

TEST_F(MakePi, TenTicksGiveTheReferenceCountersTextAndDots) {
    CMakePiDlg pi;
    pi.Start();
    ASSERT_TRUE(pi.IsWindowVisible());
    Pump();
    // Seeded after the window has started and before any timer tick, so the first batch takes the
    // first numbers of the sequence.
    platform::GameRand().Seed(12345);
    EXPECT_EQ(pi.GetDlgItemText(kIdcPiText), "") << "no text before the first batch";
    for (int tick = 0; tick < 10; ++tick) {
        platform::null_backend::AdvanceTime(kPiTimerMs);
        Pump();
    }
    EXPECT_EQ(pi.InSquare(), kSquareAfterTen);
    EXPECT_EQ(pi.InCircle(), kCircleAfterTen);
    EXPECT_EQ(pi.GetDlgItemText(kIdcPiText), kTextAfterTen);

    platform::Window* frame = pi.GetDlgItem(kIdcPiFrame);
    ASSERT_NE(frame, nullptr);
    platform::Rect f = frame->GetClientRect();
    // The surface read below holds the windows' pixels only once the desktop has been composed.
    platform::ComposeDesktop();
    for (const Dot& d : kFirstDots) {
        // In a frame 200 pixels wide, x = 7584 falls on 200 * 7584 / 32767 = 46.3, cut to pixel
        // 46.
        platform::Point at = frame->ClientToScreen(
            platform::Point{int(f.Width() * double(d.x) / 32767), int(f.Height() * double(d.y) / 32767)});
        // The mask drops the top byte, which is not part of the colour.
        std::uint32_t pixel = platform::DesktopSurface().Row32(at.y)[at.x] & 0xFFFFFF;
        EXPECT_EQ(pixel, d.inside ? 0x800000u : 0x008000u) << d.x << "," << d.y;
    }

    // Starting again zeroes the counters and keeps the one timer.
    pi.Start();
    EXPECT_EQ(pi.InSquare(), 0);
}

TEST(WidePiRandom, StaysBelowTwoToThe31) {
    platform::GameRand().Seed(99);
    // Bit 31 must stay clear in a thousand draws from a fixed seed.
    for (int i = 0; i < 1000; ++i) EXPECT_LT(WidePiRandom(), 0x80000000u);
}

TEST(MakePiTemplate, Builds) {
    EXPECT_TRUE(platform::CheckDialogTemplate(MakePiDialogTemplate()).empty());
}

}  // namespace
