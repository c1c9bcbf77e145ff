// The ability-points dialog on the virtual clock.
#include "play/items/ability_points_dlg.h"

#include <gtest/gtest.h>

#include "golden_image.h"
#include "items_fixture.h"
#include "platform/null_backend.h"

namespace items_test {
namespace {

// Abilities start at 250, five below the 255 where they stop, so the room left is known: 5 in each
// of five abilities.
class AbilityPointsDialog : public ItemsTest {
protected:
    AbilityPointsDialog() {
        CopyArt();
        for (int& a : Me().abilities) a = 250;
    }
};

TEST_F(AbilityPointsDialog, OffersTheRoomHurriesOnceAndSpreadsTheRestAtSixtySeconds) {
    CAbilityPointsDlg dlg;
    dlg.SetPointsToSpend(30);
    // Both flags start at the opposite of what is expected, so a step that does not run is
    // noticed.
    bool hurried = false, hurriedAgain = true;
    int offered = 0;
    // Steps are queued before DoModal, because that call does not return until the dialog closes.
    script.Then([&](platform::Window&) {
        offered = dlg.PointsToSpend();
        dlg.ClickRow(0, false);
        platform::null_backend::AdvanceTime(30500);
    });
    script.Then([&](platform::Window&) {
        dlg.SendMessage(platform::WM_TIMER, kAbilityTimerId);  // the tick due after the jump
        hurried = dlg.Hurried();
        dlg.ClickRow(-1, false);  // a click anywhere clears it
        hurriedAgain = dlg.Hurried();
        // This jump carries the clock past sixty seconds, where the points left are spread and the
        // dialog closes with IDOK without a click on OK.
        platform::null_backend::AdvanceTime(61000);
    });
    EXPECT_EQ(dlg.DoModal(), platform::IDOK);
    EXPECT_EQ(offered, 25);  // five abilities with room for 5 each
    EXPECT_TRUE(hurried);
    EXPECT_FALSE(hurriedAgain);
    for (int a : Me().abilities) EXPECT_EQ(a, 255);
}

TEST_F(AbilityPointsDialog, EscapeAndTheCloseBoxKeepTheDialog) {
    CAbilityPointsDlg dlg;
    dlg.SetPointsToSpend(3);
    bool stillOpen = false;
    script.Then([&](platform::Window& d) {
        d.SendMessage(platform::WM_CLOSE);
        d.SendMessage(platform::WM_COMMAND, platform::IDCANCEL);
        stillOpen = d.IsWindowVisible();
        dlg.ClickRow(1, false);
        dlg.ClickRow(1, false);
        // True takes a point back: 2 - 1 leaves row 1 at 251 and 2 of the 3 points unspent, which
        // is what makes OK ask.
        dlg.ClickRow(1, true);
        // Dexterity hovered: its description shows in the bottom strip, clear of OK.
        const platform::Rect& row = dlg.RowRect(4);
        // The position packs y into the high 16 bits and x into the low ones.
        d.SendMessage(platform::WM_MOUSEMOVE, 0, ((row.top + row.bottom) / 2) << 16 | (row.left + 10));
    });
    script.Then([&](platform::Window&) {
        EXPECT_EQ(test_support::CompareWithGolden("data/items/ability_points.png", dlg.GetWindowRect()), 0);
        // The answer is laid ready first, because OK opens its question inside the SendMessage
        // call.
        Answer(platform::IDYES);
        dlg.SendMessage(platform::WM_COMMAND, kAbilityPointsOk);
    });
    EXPECT_EQ(dlg.DoModal(), platform::IDOK);
    EXPECT_TRUE(stillOpen);
    int sum = 0;
    for (int a : Me().abilities) sum += a - 250;
    EXPECT_EQ(sum, 3);
    // At least 251, since the spread may have given this row more.
    EXPECT_GE(Me().abilities[1], 251);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Ability Points Not Used");
}

}  // namespace
}  // namespace items_test
