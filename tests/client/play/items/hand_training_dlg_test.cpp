// The hand training window: clicks on its rows and its picture.
#include "play/items/hand_training_dlg.h"

#include <gtest/gtest.h>

#include "golden_image.h"
#include "items_fixture.h"
#include "play/items/skill_training.h"

namespace items_test {
namespace {

class HandTrainingDialog : public ItemsTest {};

TEST_F(HandTrainingDialog, ClicksTrainAndUntrainTheRowUnderThePointer) {
    CopyArt();
    CHandTrainingDlg dlg;
    ASSERT_TRUE(dlg.CreateModeless(nullptr));
    dlg.ShowWindow(platform::SW_SHOW);
    // A left click moves 200 points into the hand, 500 - 200 = 300 left. A right click takes the
    // 200 back but returns half, 300 + 100 = 400.
    Me().unspentPP = 500;
    Me().handPP[2] = 9000;
    const platform::Rect r = dlg.RowRect(2);
    // Mouse messages carry y in the high word and x in the low word. The point lies just inside
    // the row's top left corner.
    const std::intptr_t at = (r.top + 2) << 16 | (r.left + 5);
    dlg.SendMessage(platform::WM_LBUTTONUP, 0, at);
    EXPECT_EQ(Me().handPP[2], 9200);
    EXPECT_EQ(Me().unspentPP, 300);
    dlg.SendMessage(platform::WM_RBUTTONUP, 0, at);
    EXPECT_EQ(Me().handPP[2], 9000);
    EXPECT_EQ(Me().unspentPP, 400);
    // The pointer rests on the row, so the picture includes its hover state.
    dlg.SendMessage(platform::WM_MOUSEMOVE, 0, at);
    Pump();
    EXPECT_EQ(test_support::CompareWithGolden("data/items/hand_training.png", dlg.GetWindowRect()), 0);
    dlg.SendMessage(platform::WM_COMMAND, platform::IDOK);
    EXPECT_FALSE(dlg.IsWindowVisible());
    dlg.DestroyWindow();
}

}  // namespace
}  // namespace items_test
