/*
 * Checks what reaches the desktop's surface when windows paint, overlap, hide, move, resize and
 * are destroyed. Tests change a window's state, let Pump deliver the paints that are due, then
 * compare single desktop pixels or count the paint messages. Reading a pixel is not passive: it
 * brings the picture up to date first and can itself cause paints, so the order of reads and
 * counts matters where painting is put off. Painter windows record the update rectangle of each
 * paint, while Recorder windows use hooks to handle paint, erase and frame messages by hand.
 */
#include <gtest/gtest.h>

#include "platform/window_dc.h"
#include "window_fixture.h"

namespace window_test {
namespace {

// Red is in the lowest byte and blue in the third, so a colour must go through ColourToPixel32
// before it is compared with a surface pixel.
constexpr Colour kRed = 0x000000FF;
constexpr Colour kBlue = 0x00FF0000;
constexpr Colour kGreen = 0x0000FF00;

// Fetches the surface anew for each read, so the pixel reflects the windows as they now stand. The
// point must lie on the desktop.
std::uint32_t DesktopPixel(Point p) {
    return DesktopSurface().Row32(p.y)[p.x];
}

// Paints its client area in one colour and remembers each update rectangle.
class Painter : public Window {
public:
    // Read at paint time, so a new value shows only once the window has been invalidated and
    // painted again.
    Colour colour = kRed;
    std::vector<Rect> painted;
    const MessageMap& GetMessageMap() const override {
        static const MessageMap map{&Window::GetMessageMap(),
                                    {
                                        OnMessage(WM_PAINT, &Painter::OnPaint),
                                    }};
        return map;
    }
    void OnPaint() {
        PaintDc dc(*this);
        painted.push_back(dc.Info().paint);
        // Fills the whole client area each time; the paint context clips this to the update
        // rectangle recorded above.
        dc.FillSolidRect(GetClientRect(), colour);
    }
};

TEST_F(WindowTest, InvalidRectanglesJoinIntoOnePaintClippedToThem) {
    Painter w;
    ASSERT_TRUE(w.CreateEx(0, "", WS_POPUP | WS_VISIBLE, Rect{0, 0, 200, 100}, nullptr));
    Pump();
    ASSERT_EQ(w.painted.size(), 1u);
    EXPECT_EQ(w.painted[0], (Rect{0, 0, 200, 100}));
    EXPECT_EQ(DesktopPixel({100, 50}), ColourToPixel32(kRed));

    w.colour = kBlue;
    // The joined area is the smallest rectangle around both, from 10,10 to 60,40, and not the two
    // separate pieces.
    Rect a{10, 10, 20, 20}, b{50, 30, 60, 40};
    w.InvalidateRect(&a, false);
    w.InvalidateRect(&b, false);
    // Lies wholly outside the 200 by 100 client area, so it must not stretch the update rectangle.
    Rect outside{500, 500, 600, 600};
    w.InvalidateRect(&outside, false);
    Rect update;
    ASSERT_TRUE(w.GetUpdateRect(update));
    EXPECT_EQ(update, (Rect{10, 10, 60, 40}));
    Pump();
    ASSERT_EQ(w.painted.size(), 2u);
    EXPECT_EQ(w.painted[1], (Rect{10, 10, 60, 40}));
    // This point is in neither a nor b but inside the rectangle around them, so it is painted too.
    EXPECT_EQ(DesktopPixel({30, 25}), ColourToPixel32(kBlue));
    EXPECT_EQ(DesktopPixel({100, 50}), ColourToPixel32(kRed)) << "drawing is clipped to the update area";

    w.Invalidate();
    // Null validates the whole window, which withdraws the Invalidate before the loop can act on
    // it.
    w.ValidateRect(nullptr);
    Pump();
    EXPECT_EQ(w.painted.size(), 2u);
}

// Headless, a program that paints only when seen is not painted by its loop, yet its picture is
// whole whenever the desktop's is read.
TEST_F(WindowTest, PaintsWaitWithoutADisplayUntilThePictureIsRead) {
    ASSERT_TRUE(IsHeadless());
    PaintOnlyWhenSeen(true);
    Painter w;
    ASSERT_TRUE(w.CreateEx(0, "", WS_POPUP | WS_VISIBLE, Rect{0, 0, 200, 100}, nullptr));
    Pump();
    EXPECT_TRUE(w.painted.empty());
    // This read is what triggers the paint, so the count of 1 can be checked only after it.
    EXPECT_EQ(DesktopPixel({100, 50}), ColourToPixel32(kRed));
    ASSERT_EQ(w.painted.size(), 1u);

    w.colour = kBlue;
    // Three rounds of change and pump leave a single joined update area, which the composition
    // below paints once.
    for (int i = 0; i < 3; ++i) {
        w.Invalidate();
        Pump();
    }
    EXPECT_EQ(w.painted.size(), 1u) << "nobody sees the changes";
    ComposeDesktop();
    EXPECT_EQ(w.painted.size(), 2u) << "the changes are painted once";
    EXPECT_EQ(DesktopPixel({100, 50}), ColourToPixel32(kBlue));
}

// A program asking for its window to be brought up to date at once (a server at start) paints
// nothing while nobody sees it, and its picture is still whole when read.
TEST_F(WindowTest, AnUpdateAskedForWhileUnseenWaitsForThePicture) {
    ASSERT_TRUE(IsHeadless());
    PaintOnlyWhenSeen(true);
    Painter w;
    ASSERT_TRUE(w.CreateEx(0, "", WS_POPUP | WS_VISIBLE, Rect{0, 0, 200, 100}, nullptr));
    // Both calls would normally paint before returning; here they must leave the update area
    // waiting.
    w.UpdateWindow();
    w.RedrawWindow();
    EXPECT_TRUE(w.painted.empty());
    EXPECT_EQ(DesktopPixel({100, 50}), ColourToPixel32(kRed));
    EXPECT_EQ(w.painted.size(), 1u);
}

TEST_F(WindowTest, ADesktopResizedWhileUnseenShowsItsColourWhenRead) {
    ASSERT_TRUE(IsHeadless());
    const std::uint32_t background = DesktopPixel({5, 5});
    PaintOnlyWhenSeen(true);
    const Size before = GetDesktopSize();
    SetDesktopSize(Size{before.cx + 40, before.cy + 30});
    // Within the strip the resize added, 20 of its 40 columns and 10 of its 30 rows in, where no
    // earlier picture existed.
    EXPECT_EQ(DesktopPixel({before.cx + 20, before.cy + 10}), background);
    EXPECT_EQ(DesktopPixel({5, 5}), background);
}

TEST_F(WindowTest, HiddenWindowsDoNotPaintAndAreRevealedWhenShown) {
    Painter w;
    ASSERT_TRUE(w.CreateEx(0, "", WS_POPUP, Rect{0, 0, 50, 50}, nullptr));
    w.Invalidate();
    Pump();
    EXPECT_TRUE(w.painted.empty());
    // Sampled while the window is hidden, to compare with what is uncovered after SW_HIDE.
    const std::uint32_t background = DesktopPixel({10, 10});
    // Showing the window is enough to have it painted; no further Invalidate is needed.
    w.ShowWindow(SW_SHOW);
    Pump();
    EXPECT_EQ(w.painted.size(), 1u);
    EXPECT_EQ(DesktopPixel({10, 10}), ColourToPixel32(kRed));
    w.ShowWindow(SW_HIDE);
    Pump();
    EXPECT_EQ(DesktopPixel({10, 10}), background) << "what the window covered shows again";
}

TEST_F(WindowTest, ChildrenClipToTheirParentAndZOrderDecidesOverlaps) {
    Painter back, child, front;
    back.colour = kRed;
    child.colour = kGreen;
    front.colour = kBlue;
    ASSERT_TRUE(back.CreateEx(0, "", WS_POPUP | WS_VISIBLE, Rect{0, 0, 100, 100}, nullptr));
    // The child sticks out of its parent by half.
    ASSERT_TRUE(child.CreateEx(0, "", WS_CHILD | WS_VISIBLE, Rect{50, 50, 150, 150}, &back));
    ASSERT_TRUE(front.CreateEx(0, "", WS_POPUP | WS_VISIBLE, Rect{80, 0, 200, 40}, nullptr));
    Pump();
    EXPECT_EQ(DesktopPixel({75, 75}), ColourToPixel32(kGreen));
    // The point is inside the child's rectangle, which reaches to 150, but outside the parent's,
    // which ends at 100.
    EXPECT_NE(DesktopPixel({120, 120}), ColourToPixel32(kGreen)) << "clipped to the parent";
    // Both top-level windows cover this point, and the one created later lies on top.
    EXPECT_EQ(DesktopPixel({90, 20}), ColourToPixel32(kBlue));
    EXPECT_EQ(DesktopPixel({20, 20}), ColourToPixel32(kRed));

    // The back window repaints while covered: the front one stays on top.
    back.colour = 0x00FFFFFF;
    back.Invalidate();
    Pump();
    EXPECT_EQ(DesktopPixel({90, 20}), ColourToPixel32(kBlue));
    EXPECT_EQ(DesktopPixel({20, 20}), ColourToPixel32(0x00FFFFFF));
    EXPECT_EQ(DesktopPixel({75, 75}), ColourToPixel32(kGreen)) << "a parent's paint leaves its children";
    // Activating the back window also raises it, so the shared point changes from blue to white.
    back.SetActiveWindow();
    Pump();
    EXPECT_EQ(DesktopPixel({90, 20}), ColourToPixel32(0x00FFFFFF));

    // Moving a window repaints nothing of what it uncovers, only composes.
    const std::size_t backPaints = back.painted.size();
    front.MoveWindow(Rect{300, 300, 420, 340});
    Pump();
    EXPECT_EQ(back.painted.size(), backPaints);
}

TEST_F(WindowTest, EraseBackgroundUsesTheWindowColourUnlessHandled) {
    Recorder plain;
    ASSERT_TRUE(plain.CreateEx(0, "", WS_POPUP | WS_VISIBLE, Rect{0, 0, 40, 40}, nullptr));
    plain.SetBackground(kGreen);
    plain.Invalidate(true);
    Pump();
    EXPECT_EQ(DesktopPixel({20, 20}), ColourToPixel32(kGreen));

    bool sawErase = false;
    Recorder custom;
    // Set before CreateEx so that the very first erase goes through it. The wParam carries the
    // target to draw on, and returning 1 reports the background as erased.
    custom.hook = [&](std::uint32_t m, std::uintptr_t w, std::intptr_t, bool& handled) -> std::intptr_t {
        if (m != WM_ERASEBKGND) return 0;
        sawErase = true;
        handled = true;
        TargetDc dc(*reinterpret_cast<DrawTarget*>(w));
        dc.FillSolidRect(Rect{0, 0, 10, 10}, kBlue);
        return 1;
    };
    ASSERT_TRUE(custom.CreateEx(0, "", WS_POPUP | WS_VISIBLE, Rect{100, 100, 140, 140}, nullptr));
    Pump();
    EXPECT_TRUE(sawErase);
    // Desktop point 105,105 is 5,5 in the window, inside the 10 by 10 square the hook filled.
    EXPECT_EQ(DesktopPixel({105, 105}), ColourToPixel32(kBlue));
}

TEST_F(WindowTest, APaintHandlerThatNeverPaintsIsNotAskedForever) {
    Recorder lazy;
    lazy.hook = [](std::uint32_t m, std::uintptr_t, std::intptr_t, bool& handled) -> std::intptr_t {
        // Claims the paint without ever making a PaintDc, so the handler never validates the
        // update area. The loop must drop the request itself, or Pump would go on delivering
        // WM_PAINT.
        handled = m == WM_PAINT;
        return 0;
    };
    ASSERT_TRUE(lazy.CreateEx(0, "", WS_POPUP | WS_VISIBLE, Rect{0, 0, 40, 40}, nullptr));
    Pump();
    EXPECT_EQ(lazy.Count(WM_PAINT), 1);
}

// A window made on the heap that goes with its destruction, as the game's dialogs do.
class SelfDeleting : public Recorder {
    // Instances must come from new, and no pointer to one may be used after its window is
    // destroyed.
    void PostNcDestroy() override { delete this; }
};

TEST_F(WindowTest, AFrameRepaintThatDestroysItsParentLeavesTheLoopSafeAndPaintsTheRest) {
    auto* parent = new SelfDeleting;
    ASSERT_TRUE(parent->CreateEx(0, "", WS_POPUP | WS_VISIBLE, Rect{0, 0, 200, 200}, nullptr));
    // Kept instead of the pointer, which dangles once the parent has deleted itself; FromHandle
    // gives null from then on.
    const WindowHandle parentHandle = parent->Handle();
    Recorder closer;
    ASSERT_TRUE(closer.CreateEx(0, "", WS_CHILD | WS_VISIBLE, Rect{0, 0, 50, 50}, parent, 1));
    // Later siblings of the closer, deleted with the parent while the walk is still among them.
    for (int id = 2; id <= 3; ++id)
        ASSERT_TRUE((new SelfDeleting)->CreateEx(0, "", WS_CHILD | WS_VISIBLE, Rect{60, 0, 90, 50}, parent, id));
    Recorder other;
    ASSERT_TRUE(other.CreateEx(0, "", WS_POPUP | WS_VISIBLE, Rect{300, 0, 400, 100}, nullptr));
    Pump();
    // Taken as a baseline, so that the one paint asked for below can be told from those of
    // creation.
    const int otherPaints = other.Count(WM_PAINT);
    closer.hook = [parentHandle](std::uint32_t m, std::uintptr_t, std::intptr_t, bool&) -> std::intptr_t {
        // The parent is destroyed while the closer, its child, is still handling its own frame
        // message. The lookup by handle makes a second WM_NCPAINT harmless.
        if (m == WM_NCPAINT)
            if (Window* p = Window::FromHandle(parentHandle)) p->DestroyWindow();
        return 0;
    };
    // The new border makes the frame due for repainting, which brings the WM_NCPAINT that the hook
    // waits for.
    closer.ModifyStyle(0, WS_BORDER);
    other.Invalidate();
    Pump();
    EXPECT_EQ(Window::FromHandle(parentHandle), nullptr);
    EXPECT_FALSE(closer.IsWindow());
    EXPECT_EQ(other.Count(WM_PAINT), otherPaints + 1);
}

TEST_F(WindowTest, DrawingOutsidePaintShowsAtTheNextCompositionAndFramesHaveCaptions) {
    Recorder w;
    ASSERT_TRUE(w.CreateEx(0, "Title", WS_OVERLAPPEDWINDOW | WS_VISIBLE, Rect{0, 0, 200, 100}, nullptr));
    Pump();
    {
        ClientDc dc(w);
        dc.FillSolidRect(Rect{0, 0, 5, 5}, kRed);
    }
    const int before = null_backend::PresentCount();
    ComposeDesktop();
    EXPECT_EQ(null_backend::PresentCount(), before + 1);
    // The frame and caption push the client area away from the window's corner, so the drawn point
    // has to be converted before it is read.
    Point client = w.ClientToScreen(Point{2, 2});
    EXPECT_EQ(DesktopPixel(client), ColourToPixel32(kRed));
    // The active caption is drawn in its colour; inactive in grey.
    EXPECT_EQ(DesktopPixel({100, 6}), ColourToPixel32(0x00800000));
    // Creating a second visible window takes the activation away, which turns the first window's
    // caption grey.
    Recorder other;
    ASSERT_TRUE(other.CreateEx(0, "", WS_POPUP | WS_VISIBLE, Rect{400, 400, 450, 450}, nullptr));
    Pump();
    EXPECT_EQ(DesktopPixel({100, 6}), ColourToPixel32(0x00808080));
    ComposeDesktop();
    // One present for the drawing and one for the change of windows; the last ComposeDesktop finds
    // nothing new and adds none.
    EXPECT_EQ(null_backend::PresentCount(), before + 2) << "nothing changed, nothing presented";
}

}  // namespace
}  // namespace window_test

namespace window_test {
namespace {

TEST_F(WindowTest, SeeThroughChildrenShowTheirParentAndFollowItsRepaints) {
    Painter parent;
    Recorder label;
    parent.colour = kRed;
    ASSERT_TRUE(parent.CreateEx(0, "", WS_POPUP | WS_VISIBLE, Rect{0, 0, 100, 100}, nullptr));
    ASSERT_TRUE(label.CreateEx(WS_EX_TRANSPARENT, "", WS_CHILD | WS_VISIBLE, Rect{10, 10, 60, 30}, &parent));
    // Fills only a corner of the label and leaves the rest untouched, so whatever shows there must
    // come from the parent.
    label.hook = [&](std::uint32_t m, std::uintptr_t, std::intptr_t, bool& handled) -> std::intptr_t {
        if (m != WM_PAINT) return 0;
        handled = true;
        PaintDc dc(label);
        dc.FillSolidRect(Rect{0, 0, 5, 5}, kGreen);  // its "text"
        return 0;
    };
    Pump();
    EXPECT_EQ(DesktopPixel({12, 12}), ColourToPixel32(kGreen));
    EXPECT_EQ(DesktopPixel({40, 20}), ColourToPixel32(kRed)) << "the parent shows through";
    parent.colour = kBlue;
    // Only the parent is invalidated, yet the label must be painted again over it: 40,20 turns
    // blue while 12,12, which is 2,2 in the label, stays green.
    parent.Invalidate();
    Pump();
    EXPECT_EQ(DesktopPixel({40, 20}), ColourToPixel32(kBlue));
    EXPECT_EQ(DesktopPixel({12, 12}), ColourToPixel32(kGreen));
}

}  // namespace
}  // namespace window_test
