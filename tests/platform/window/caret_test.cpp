// The caret: drawn inverted over its owner's pixels where it stands, hidden and shown by count,
// blinking on the tick from its visible phase, covered by windows above, gone with its owner.
#include "platform/caret.h"

#include <gtest/gtest.h>

#include "platform/window_dc.h"
#include "window_fixture.h"

namespace window_test {
namespace {

constexpr Colour kPaper = 0x00204060;
// A Colour keeps red in its low byte and a pixel keeps it in the high one, so 204060 becomes
// 604020, and inverting that gives 9FBFDF.
constexpr std::uint32_t kInverted = 0x00FFFFFF ^ 0x00604020;  // the paper's pixel, inverted

class Paper : public Window {
public:
    const MessageMap& GetMessageMap() const override {
        // Built once and chained to the base map, so messages other than WM_PAINT still reach
        // Window's handlers.
        static const MessageMap map{&Window::GetMessageMap(), {OnMessage(WM_PAINT, &Paper::OnPaint)}};
        return map;
    }
    void OnPaint() {
        PaintDc dc(*this);
        dc.FillSolidRect(GetClientRect(), kPaper);
    }
};

std::uint32_t Pixel(int x, int y) {
    // The desktop is composed anew before each read, so the pixel reflects the current caret and
    // windows. Coordinates are the desktop's, and the mask drops the unused top byte.
    ComposeDesktop();
    return DesktopSurface().Row32(y)[x] & 0xFFFFFF;
}

class CaretTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The client area starts at (100, 50), so a caret at (16, 32) appears at (116, 82). Pump
        // then lets the window paint its background.
        ASSERT_TRUE(paper_.CreateEx(0, "", WS_POPUP | WS_VISIBLE, Rect{100, 50, 300, 150}, nullptr));
        Pump();
    }
    Paper paper_;
};

TEST_F(CaretTest, DrawnInvertedWhereItStandsOnceShownAsOftenAsHidden) {
    ASSERT_TRUE(CreateCaret(paper_, 8, 16));
    ASSERT_TRUE(SetCaretPos(Point{16, 32}));
    EXPECT_EQ(Pixel(100 + 16, 50 + 32), ColourToPixel32(kPaper)) << "a new caret is hidden";
    EXPECT_TRUE(ShowCaret(&paper_));
    EXPECT_TRUE(IsCaretDrawn());
    EXPECT_EQ(Pixel(116, 82), kInverted);
    // The last pixel inside an 8 by 16 caret: it covers x 116 to 123 and y 82 to 97, and the next
    // two checks sit just outside.
    EXPECT_EQ(Pixel(116 + 7, 82 + 15), kInverted);
    EXPECT_EQ(Pixel(116 + 8, 82), ColourToPixel32(kPaper)) << "one cell wide";
    EXPECT_EQ(Pixel(116, 82 + 16), ColourToPixel32(kPaper));

    HideCaret(&paper_);
    HideCaret(&paper_);
    ShowCaret(&paper_);
    EXPECT_EQ(Pixel(116, 82), ColourToPixel32(kPaper)) << "hidden twice needs two shows";
    ShowCaret(&paper_);
    SetCaretPos(Point{0, 0});
    EXPECT_EQ(Pixel(100, 50), kInverted);
    EXPECT_EQ(Pixel(116, 82), ColourToPixel32(kPaper)) << "the old place is clean again";

    // Never created and not the caret's owner, so its request must be refused.
    Window other;
    EXPECT_FALSE(ShowCaret(&other)) << "only the owner shows it";
}

TEST_F(CaretTest, BlinksOnTheTickAndAMoveRestartsTheVisiblePhase) {
    ASSERT_TRUE(CreateCaret(paper_, 8, 16));
    ShowCaret(&paper_);
    const std::uint32_t blink = GetCaretBlinkTime();
    EXPECT_EQ(blink, kDefaultCaretBlinkMs);
    // One millisecond before the turn the caret is still visible, and the next one reaches it.
    null_backend::AdvanceTime(blink - 1);
    EXPECT_EQ(Pixel(100, 50), kInverted);
    null_backend::AdvanceTime(1);
    Pump();
    EXPECT_EQ(Pixel(100, 50), ColourToPixel32(kPaper)) << "off for the second half of the blink";
    SetCaretPos(Point{8, 0});
    EXPECT_EQ(Pixel(108, 50), kInverted) << "moving shows it at once";
    // Two full turns after the move bring back the visible phase and end exactly on a turn, so the
    // wait below lasts one whole blink.
    null_backend::AdvanceTime(2 * blink);
    Pump();
    EXPECT_EQ(Pixel(108, 50), kInverted);

    // A waiting loop wakes for the blink: one wait takes the virtual clock to the next turn.
    const std::uint32_t before = clock::TickCount();
    WaitMessage(-1);
    EXPECT_EQ(clock::TickCount() - before, blink);
    Pump();
    EXPECT_EQ(Pixel(108, 50), ColourToPixel32(kPaper));
}

TEST_F(CaretTest, CoveredByWindowsAboveAndGoneWithItsOwner) {
    ASSERT_TRUE(CreateCaret(paper_, 8, 16));
    ShowCaret(&paper_);
    {
        Paper above;
        // This window spans (90, 40) to (120, 70) and covers the caret's corner at (100, 50).
        // Leaving the block destroys it, and the caret must show again.
        ASSERT_TRUE(above.CreateEx(0, "", WS_POPUP | WS_VISIBLE, Rect{90, 40, 120, 70}, nullptr));
        Pump();
        EXPECT_EQ(Pixel(100, 50), ColourToPixel32(kPaper)) << "the window above hides it";
    }
    Pump();
    EXPECT_EQ(Pixel(100, 50), kInverted);
    paper_.DestroyWindow();
    EXPECT_FALSE(IsCaretDrawn());
    EXPECT_FALSE(DestroyCaret()) << "it went with its owner";
}

}  // namespace
}  // namespace window_test
