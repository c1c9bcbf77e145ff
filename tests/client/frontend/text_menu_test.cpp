// The animated text items: interpolation, the end of an animation, groups shared by two instances,
// the full array, the accessors' range, hover and the click's message.
#include "frontend/text_menu.h"

#include <gtest/gtest.h>

#include "frontend_fixture.h"
#include "platform/clock.h"
#include "platform/device_context.h"
#include "platform/input.h"
#include "platform/message_loop.h"
#include "platform/null_backend.h"

namespace {

constexpr platform::Colour kGreen = platform::Rgb(0, 255, 0);

// Only exact matches count, so pixels blended at the edges of letters are left out. The top byte
// of the 32-bit pixel is not part of the colour and is masked off on both sides.
int CountColour(platform::MemoryDeviceContext& dc, platform::Colour c) {
    int n = 0;
    platform::Surface& s = dc.OwnSurface();
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            if ((s.Row32(y)[x] & 0xFFFFFF) == (platform::ColourToPixel32(c) & 0xFFFFFF)) ++n;
    return n;
}

// The client size matches the bitmap, so drawn positions and hit rectangles can be compared
// directly. Item positions are in thousandths of that size.
class TextItems : public FrontendTest {
protected:
    void SetUp() override { menu.SetClientSize(640, 480); }
    CTextMenuWnd menu;
    platform::MemoryDeviceContext dc{640, 480, platform::Surface::Format::kRgb32};
};

TEST_F(TextItems, InterpolatesBeforeDuringAndAfter) {
    // Runs for 1000 ticks from size 100 at (0, 0) to size 300 at (1000, 500). Halfway, at t0 +
    // 500, x is 500 and the size is 200.
    int slot = menu.AddItem(0, 0, 1000, "x", "Arial", kGreen, 100, 0, 0, 300, 1000, 500);
    const TextMenuItem& item = TextMenuItemAt(slot);
    const std::uint32_t t0 = item.startTime;
    // Times outside the run are clamped: before the start the first value holds, after the end the
    // last one.
    EXPECT_EQ(InterpolateTextMenuValue(item, 0, 1000, t0 - 5), 0);
    EXPECT_EQ(InterpolateTextMenuValue(item, 0, 1000, t0), 0);
    EXPECT_EQ(InterpolateTextMenuValue(item, 0, 1000, t0 + 250), 250);
    // 999 * 1 / 1000 is cut to 0, where a range of 1000 would already give 1.
    EXPECT_EQ(InterpolateTextMenuValue(item, 0, 999, t0 + 1), 0) << "integer division";
    EXPECT_EQ(InterpolateTextMenuValue(item, 0, 1000, t0 + 1000), 1000);
    EXPECT_EQ(InterpolateTextMenuValue(item, 0, 1000, t0 + 9000), 1000);
    // Advancing writes the current values into the slot, and item refers to that slot, so the
    // checks below see them.
    EXPECT_EQ(AdvanceTextMenuItem(slot, t0 + 500), kTextAnimating);
    EXPECT_EQ(item.x, 500);
    EXPECT_EQ(item.size, 200);
}

TEST_F(TextItems, AnItemWhoseTimeHasPassedIsDrawnAtItsEndAndSoundsOnce) {
    // x starts at 1062, beyond the right edge at 1000, and slides to 62.
    int slot = menu.AddItem(0, kTextEndSound, 750, "Play", "Arial", kGreen, 500, 1062, 125, 500, 62, 125);
    int gone = menu.AddItem(0, kTextGoneAtEnd, 100, "brief", "Arial", kGreen, 500, 0, 0, 500, 0, 0);
    EXPECT_EQ(CountAnimatingTextMenuItems(), 2);
    // Jumps past both durations, 750 and 100, with no draw in between, so a single late draw has
    // to bring the items to their end.
    platform::null_backend::AdvanceTime(2000);
    menu.DrawAll(dc, {0, 0, 640, 480}, 0, platform::clock::TickCount());
    const TextMenuItem& item = TextMenuItemAt(slot);
    EXPECT_EQ(item.state, kTextFinished);
    EXPECT_EQ(item.x, 62);
    // 62 thousandths of 640 pixels is 39 after integer division.
    EXPECT_EQ(item.hit.left, 62 * 640 / 1000);
    // Clearing the flag in the item is what keeps later draws from playing the sound again.
    EXPECT_EQ(item.flags & kTextEndSound, 0u) << "the end sound is played once";
    EXPECT_EQ(GetTextMenuItemState(gone), kTextGone);
    EXPECT_EQ(CountAnimatingTextMenuItems(), 0);
}

TEST_F(TextItems, GroupsAreSharedWithASecondInstanceAndFreedOnce) {
    int menuItem = menu.AddItem(0, 0, 10, "menu", "Arial", kGreen, 100, 0, 0, 100, 0, 0);
    int sceneItem = -1;
    {
        // Both instances add to the same array, so the slots must differ although each object
        // holds one item.
        CTextMenuWnd scene;
        sceneItem = scene.AddItem(7, 0, 10, "scene line", "Arial", kGreen, 100, 0, 0, 100, 0, 0);
        EXPECT_NE(sceneItem, menuItem);
        menu.RemoveGroup(0);
        EXPECT_EQ(GetTextMenuItemState(menuItem), kTextGone);
        EXPECT_EQ(GetTextMenuItemState(sceneItem), kTextAnimating) << "other groups stay";
        EXPECT_EQ(menu.AddItem(0, 0, 10, "again", "Arial", kGreen, 100, 0, 0, 100, 0, 0), menuItem)
            << "a gone slot is reused";
    }
    // The scene ended at the brace above. That freed the menu's items too, so a menu that outlives
    // another instance has to add its items again.
    EXPECT_EQ(GetTextMenuItemState(sceneItem), kTextFree) << "an instance's end frees all items";
    EXPECT_EQ(TextMenuItemAt(menuItem).text, "");
}

TEST_F(TextItems, AFullArrayAddsNothingAndAccessorsIgnoreSlotsOutOfRange) {
    // An empty array fills from slot 0 upwards, so each call must return its own index.
    for (int i = 0; i < kTextMenuItemCount; ++i)
        ASSERT_EQ(menu.AddItem(1, 0, 10, "w", "Arial", kGreen, 100, 0, 0, 100, 0, 0), i);
    EXPECT_EQ(menu.AddItem(1, 0, 10, "one too many", "Arial", kGreen, 100, 0, 0, 100, 0, 0), -1);
    // The two nearest slots outside the range. Writes to them change nothing, and reads give
    // colour 0, the free state and empty text.
    for (int slot : {-1, kTextMenuItemCount}) {
        SetTextMenuItemColor(slot, kGreen);
        SetTextMenuItemText(slot, "x");
        EXPECT_EQ(GetTextMenuItemColor(slot), 0u);
        EXPECT_EQ(GetTextMenuItemState(slot), kTextFree);
        EXPECT_EQ(DetachTextMenuItemText(slot), "");
        EXPECT_EQ(TextMenuItemAt(slot).text, "");
    }
    SetTextMenuItemColor(3, platform::Rgb(1, 2, 3));
    EXPECT_EQ(GetTextMenuItemColor(3), platform::Rgb(1, 2, 3));
    // Detaching hands the text to the caller and leaves the item's own text empty.
    EXPECT_EQ(DetachTextMenuItemText(3), "w");
    EXPECT_EQ(TextMenuItemAt(3).text, "");
    SetTextMenuItemText(3, "v");
    EXPECT_EQ(TextMenuItemAt(3).text, "v");
}

TEST_F(TextItems, HoverGrowsAndRecoloursOnlyItemsWithAMessage) {
    // Start and end are equal for both items, so any change in size below comes from hovering and
    // not from the animation.
    int title = menu.AddItem(0, 0, 0, "Where", "Arial", kGreen, 500, 100, 100, 500, 100, 100);
    int item = menu.AddItem(1, kTextClickable, 0, "Play", "Arial", kGreen, 500, 100, 500, 500, 100, 500,
                            host.Handle(), 0x46B, 9);
    platform::null_backend::AdvanceTime(10);
    const std::uint32_t tick = platform::clock::TickCount();
    // One draw per group, before the cursor is moved onto an item, fills in the hit rectangles
    // that the rest of the test measures and aims at.
    menu.DrawAll(dc, {0, 0, 640, 480}, 0, tick);
    menu.DrawAll(dc, {0, 0, 640, 480}, 1, tick);
    const platform::Rect titleHit = TextMenuItemAt(title).hit;
    const platform::Rect itemHit = TextMenuItemAt(item).hit;

    for (int slot : {title, item}) {
        const platform::Rect hit = TextMenuItemAt(slot).hit;
        platform::SetCursorPos({(hit.left + hit.right) / 2, (hit.top + hit.bottom) / 2});
        Pump();
        // Cleared so that pixels from an earlier draw are not counted. The tick stays the same for
        // every draw.
        dc.FillSolidRect({0, 0, 640, 480}, 0);
        menu.DrawAll(dc, {0, 0, 640, 480}, slot == title ? 0 : 1, tick);
        const bool hovered = slot == item;
        EXPECT_EQ(CountColour(dc, kTextHoverColour) > 0, hovered) << slot;
        EXPECT_EQ(CountColour(dc, kGreen) > 0, !hovered) << slot;
        const platform::Rect after = TextMenuItemAt(slot).hit;
        if (hovered) {
            EXPECT_GT(after.Width(), itemHit.Width());
        } else {
            EXPECT_EQ(after, titleHit);
        }
    }

    // Read again, because hovering has enlarged the rectangle since itemHit was taken.
    const platform::Rect now = TextMenuItemAt(item).hit;
    EXPECT_EQ(menu.HitTest((now.left + now.right) / 2, (now.top + now.bottom) / 2), 1);
    EXPECT_EQ(menu.HitTest(titleHit.left + 1, titleHit.top + 1), 0) << "not clickable";
    platform::Message m;
    bool posted = false;
    // The message's wParam carries the slot, and its lParam the 9 given to AddItem.
    while (platform::PeekMessage(m))
        if (m.id == 0x46B) posted = m.wParam == std::uintptr_t(item) && m.lParam == 9;
    EXPECT_TRUE(posted);
}

}  // namespace
