// The drag-reporting list and the rich edit that takes every key.
#include "frontend/small_controls.h"

#include <gtest/gtest.h>

#include <vector>

#include "frontend_fixture.h"
#include "platform/controls_common.h"
#include "platform/input.h"
#include "platform/message_ids.h"
#include "platform/message_loop.h"

namespace {

// Empties the whole queue and drops everything but the two drag messages, so a second call sees
// only what was posted after the first.
std::vector<platform::Message> PostedTo(const platform::Window& w) {
    std::vector<platform::Message> out;
    platform::Message m;
    while (platform::PeekMessage(m))
        if (m.window == w.Handle() && (m.id == kMsgDragDrop || m.id == kMsgDragMove)) out.push_back(m);
    return out;
}

TEST_F(FrontendTest, DragListReportsMovesWhileDraggingAndTheRelease) {
    CDragListCtrl list;
    ASSERT_TRUE(list.Create("", platform::WS_VISIBLE | platform::LVS_REPORT, {10, 10, 210, 110}, &host, 5));
    Pump();
    // The cursor is placed where client point (40, 50) of the list lies on the desktop: the list
    // starts at (10, 10), which gives (50, 60).
    platform::SetCursorPos({50, 60});
    Pump();
    list.SendMessage(platform::WM_MOUSEMOVE, 0, platform::MakeLParam(40, 50));
    EXPECT_TRUE(PostedTo(host).empty()) << "no drag yet";
    // The drag is switched on through the fields, without a begin-drag notification. The same
    // mouse move that posted nothing above must now be reported.
    list.dragging = 1;
    list.draggedItem = 3;
    list.SendMessage(platform::WM_MOUSEMOVE, 0, platform::MakeLParam(40, 50));
    list.SendMessage(platform::WM_LBUTTONUP, 0, platform::MakeLParam(40, 50));
    std::vector<platform::Message> posted = PostedTo(host);
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].id, kMsgDragMove);
    EXPECT_EQ(posted[1].id, kMsgDragDrop);
    // The release carries the dragged item in wParam and the desktop position in lParam.
    EXPECT_EQ(posted[1].wParam, 3u);
    EXPECT_EQ(posted[1].lParam, platform::MakeLParam(50, 60)) << "desktop position, y high";
}

TEST_F(FrontendTest, AllKeysRichEditWantsEveryKey) {
    CAllKeysRichEdit edit;
    ASSERT_TRUE(edit.Create("", platform::WS_VISIBLE | platform::ES_MULTILINE, {0, 0, 100, 50}, &host, 44));
    // Masked, because the reply may hold other dialog code flags as well.
    EXPECT_EQ(edit.SendMessage(platform::WM_GETDLGCODE) & platform::DLGC_WANTALLKEYS,
              platform::DLGC_WANTALLKEYS);
}

}  // namespace
