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

// Ctrl+Z as desktop text controls answer it: the edit keeps one step (a second Ctrl+Z redoes it);
// the rich edit keeps many, a run of typing as one, Ctrl+Y redoes, and new text starts afresh.
TEST_F(DesktopTextTest, CtrlZUndoesWhatTheUserTypedAndCtrlYRedoesIt) {
    Edit edit;
    Make(edit, WS_BORDER, Rect{10, 10, 300, 30});
    edit.SetWindowText("GIVE T1");
    edit.SetFocus();
    Key(VK_END);
    null_backend::InjectText("2");
    Pump();
    ASSERT_EQ(edit.GetWindowText(), "GIVE T12");
    CtrlKey('Z');
    Pump();
    EXPECT_EQ(edit.GetWindowText(), "GIVE T1");
    CtrlKey('Z');
    Pump();
    EXPECT_EQ(edit.GetWindowText(), "GIVE T12") << "the edit's second undo takes the first back";

    RichEdit text;
    Make(text, ES_MULTILINE | WS_BORDER, Rect{10, 40, 300, 200}, 101);
    text.SetWindowText("SCENE, 1\r\nEND");
    text.SetFocus();
    CtrlKey('Z');
    Pump();
    EXPECT_EQ(text.GetText(), "SCENE, 1\r\nEND") << "text the program set is no step to undo";
    Key(VK_DOWN);
    Key(VK_HOME);
    null_backend::InjectText("FIGHT, 1");
    Key(VK_RETURN);
    Pump();
    text.SetSel(0, 5);
    Key(VK_DELETE);
    Pump();
    ASSERT_EQ(text.GetText(), ", 1\r\nFIGHT, 1\r\nEND");
    const struct {
        char key;
        const char* text;
    } steps[] = {
        {'Z', "SCENE, 1\r\nFIGHT, 1\r\nEND"},  // the deletion
        {'Z', "SCENE, 1\r\nFIGHT, 1END"},      // the line end
        {'Z', "SCENE, 1\r\nEND"},              // the typing, as one step
        {'Z', "SCENE, 1\r\nEND"},              // nothing more to undo
        {'Y', "SCENE, 1\r\nFIGHT, 1END"},
        {'Y', "SCENE, 1\r\nFIGHT, 1\r\nEND"},
    };
    for (const auto& step : steps) {
        CtrlKey(step.key);
        Pump();
        EXPECT_EQ(text.GetText(), step.text) << step.key;
    }
    // Typing after an undo drops what could have been redone.
    null_backend::InjectText("x");
    Pump();
    const std::string typed = text.GetText();
    EXPECT_NE(typed.find('x'), std::string::npos);
    CtrlKey('Y');
    Pump();
    EXPECT_EQ(text.GetText(), typed) << "the deletion undone first is not redone over new typing";
}

}  // namespace
}  // namespace controls_test
