// Text crossing the desktop's edge: what is typed and pasted in UTF-8 reaches controls as the
// game's 8-bit bytes, and what the game copies leaves in UTF-8.
#include <string>

#include "controls_fixture.h"

namespace controls_test {
namespace {

constexpr const char* kTypedUtf8 = "Zo\xC3\xAB caf\xC3\xA9";
constexpr const char* kGameBytes = "Zo\xEB caf\xE9";

void CtrlKey(char letter) {
    null_backend::InjectKey(VK_CONTROL, true);
    Key(std::uint32_t(letter));
    null_backend::InjectKey(VK_CONTROL, false);
}

using DesktopTextTest = ControlsTest;

TEST_F(DesktopTextTest, TypedAndPastedTextReachesTheControlAsGameBytesAndLeavesAsUtf8) {
    Edit edit;
    Make(edit, WS_BORDER, Rect{10, 10, 300, 30});
    edit.SetFocus();
    null_backend::InjectText(kTypedUtf8);
    Pump();
    EXPECT_EQ(edit.GetWindowText(), kGameBytes);

    CtrlKey('A');
    CtrlKey('C');
    Pump();
    EXPECT_EQ(null_backend::DesktopClipboard(), kTypedUtf8);

    // A character the code page cannot hold becomes '?' and does not cut what follows.
    null_backend::SetDesktopClipboard("\xE2\x98\x83 Zo\xC3\xAB");
    CtrlKey('A');
    CtrlKey('V');
    Pump();
    EXPECT_EQ(edit.GetWindowText(), "? Zo\xEB");
}

}  // namespace
}  // namespace controls_test
