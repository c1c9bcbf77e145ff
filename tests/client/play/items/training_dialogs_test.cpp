// The skill training dialogs: they stay open beside the game, hide on close and drag from beside
// their spots.
#include <gtest/gtest.h>

#include "items_fixture.h"
#include "platform/message_ids.h"
#include "play/items/element_training_dlg.h"
#include "play/items/hand_training_dlg.h"
#include "play/items/skill_training.h"

namespace items_test {
namespace {

class TrainingDialogs : public ItemsTest {};

// The mask keeps a negative x from spilling its sign bits into the half that holds y.
std::intptr_t Packed(platform::Point p) {
    return std::intptr_t(p.y) << 16 | (p.x & 0xFFFF);
}

// The registration is taken as a reference to the pointer, so each check reads its current value:
// set while the dialog exists, kept while it is hidden, and cleared when it is destroyed.
template <class Dialog>
void ExpectStaysBesideTheGame(Dialog& dlg, platform::Window*& registered, const platform::Rect& spot) {
    ASSERT_TRUE(dlg.CreateModeless(nullptr));
    dlg.ShowWindow(platform::SW_SHOW);
    EXPECT_EQ(registered, &dlg);
    const platform::Point centre{(spot.left + spot.right) / 2, (spot.top + spot.bottom) / 2};
    // Hit tests come in screen coordinates. A spot must answer as client area to receive clicks;
    // the rest answers as caption, which makes the system drag the window.
    EXPECT_EQ(dlg.SendMessage(platform::WM_NCHITTEST, 0, Packed(dlg.ClientToScreen(centre))),
              platform::HTCLIENT);
    EXPECT_EQ(dlg.SendMessage(platform::WM_NCHITTEST, 0, Packed(dlg.ClientToScreen(platform::Point{2, 2}))),
              platform::HTCAPTION);
    // Closing only hides the dialog, so the same object can be shown again.
    dlg.SendMessage(platform::WM_CLOSE, 0, 0);
    EXPECT_TRUE(dlg.IsWindow());
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_EQ(registered, &dlg);
    dlg.DestroyWindow();
    EXPECT_EQ(registered, nullptr);
}

TEST_F(TrainingDialogs, CloseHidesThemAndBesideTheSpotsDrags) {
    {
        CElementTrainingDlg element;
        ExpectStaysBesideTheGame(element, ElementTrainingWindow(), element.CircleRect(0));
    }
    {
        CHandTrainingDlg hand;
        ExpectStaysBesideTheGame(hand, HandTrainingWindow(), hand.RowRect(0));
    }
}

}  // namespace
}  // namespace items_test
