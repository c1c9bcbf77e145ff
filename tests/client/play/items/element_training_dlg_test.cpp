// The element training window: a click on a circle and its picture.
#include "play/items/element_training_dlg.h"

#include <gtest/gtest.h>

#include "golden_image.h"
#include "items_fixture.h"

namespace items_test {
namespace {

class ElementTrainingDialog : public ItemsTest {};

TEST_F(ElementTrainingDialog, AClickTrainsTheCircleWithTheOppositeLosses) {
    CopyArt();
    for (int& e : Me().elementPP) e = 1000;
    CElementTrainingDlg dlg;
    // A modeless window returns control at once, so the test drives it directly without a script
    // and destroys it itself at the end.
    ASSERT_TRUE(dlg.CreateModeless(nullptr));
    dlg.LoadHeroElements();
    dlg.ShowWindow(platform::SW_SHOW);
    Me().unspentPP = 300;
    const platform::Rect r = dlg.CircleRect(5);
    const std::intptr_t at = ((r.top + r.bottom) / 2) << 16 | ((r.left + r.right) / 2);
    // The click spends 200 of the 300 points: circle 5 goes from 1000 to 1200, and element 1 drops
    // by 30.
    dlg.SendMessage(platform::WM_LBUTTONUP, 0, at);
    EXPECT_EQ(Me().elementPP[5], 1200);
    EXPECT_EQ(Me().elementPP[1], 970);
    EXPECT_EQ(Me().unspentPP, 100);
    // The pointer rests on the circle before the picture is compared, and Pump lets pending
    // messages run first.
    dlg.SendMessage(platform::WM_MOUSEMOVE, 0, at);
    Pump();
    EXPECT_EQ(test_support::CompareWithGolden("data/items/element_training.png", dlg.GetWindowRect()), 0);
    dlg.DestroyWindow();
}

}  // namespace
}  // namespace items_test
