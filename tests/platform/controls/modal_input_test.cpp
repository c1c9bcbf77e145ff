// A modal box refuses input to the windows beneath it and keeps the keyboard: a box over a dialog
// over the main window, as a message box over a dialog is in the game.
#include <string>

#include "controls_fixture.h"
#include "platform/application.h"
#include "platform/common_dialogs.h"
#include "platform/dialog.h"

namespace controls_test {
namespace {

constexpr int kBarButtonId = 201;
constexpr int kToolButtonId = 202;

constexpr DialogItemTemplate kItems[] = {
    {ControlKind::kButton, IDOK, "OK", 10, 40, 40, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
    {ControlKind::kButton, IDCANCEL, "Cancel", 60, 40, 40, 14, WS_VISIBLE | WS_TABSTOP},
};
constexpr DialogTemplate kTemplate{510, "Points", WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 0, 120,
                                   60,  kItems};

struct TestApp : Application {
    bool InitInstance() override { return true; }
};

// A dialog made without a parent, as the game makes most of its dialogs; once shown it opens a
// message box over itself, and while that is up the program clicks and types as a player would.
class PointsDialog : public Dialog {
public:
    std::function<void()> whileBoxIsUp;
    int boxAnswer = 0;
    PointsDialog() : Dialog(kTemplate, nullptr) {}
    bool OnInitDialog() override {
        PostMessage(WM_USER);
        return true;
    }
    std::intptr_t WindowProc(std::uint32_t m, std::uintptr_t w, std::intptr_t l) override {
        if (m != WM_USER) return Dialog::WindowProc(m, w, l);
        whileBoxIsUp();
        boxAnswer = MessageBox(this, "Apply the rest at random?", "Points Not Used", MB_OKCANCEL);
        Key(VK_RETURN);  // now meant for this dialog
        return 0;
    }
};

class ModalInputTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        app.SetMainWindow(&host);
        ASSERT_TRUE(bar.Create("I", WS_VISIBLE, Rect{0, 0, 40, 30}, &host, kBarButtonId));
        ASSERT_TRUE(tool.CreateEx(0, "tool", WS_POPUP | WS_VISIBLE, Rect{430, 10, 630, 110}, &host));
        ASSERT_TRUE(toolButton.Create("M", WS_VISIBLE, Rect{0, 0, 60, 30}, &tool, kToolButtonId));
        host.SetActiveWindow();
        Pump();
    }
    void TearDown() override {
        tool.DestroyWindow();
        ControlsTest::TearDown();
    }
    TestApp app;
    Button bar, toolButton;
    Host tool;
};

TEST_F(ModalInputTest, ClicksBeneathAreRefusedAndTheTopmostBoxKeepsEnterAndEscape) {
    PointsDialog dialog;
    dialog.whileBoxIsUp = [&] {
        Click(bar, Point{10, 10});
        Click(toolButton, Point{10, 10});
        // The game's tick puts the focus back in its view now and then; keys still go to the box.
        bar.SetFocus();
        Key(VK_ESCAPE);
    };
    EXPECT_EQ(dialog.DoModal(), IDOK) << "Enter after the box reached the dialog";
    EXPECT_EQ(dialog.boxAnswer, IDCANCEL) << "Escape reached the message box";
    EXPECT_EQ(host.Count(BN_CLICKED), 0) << "the main window's button bar took a click";
    EXPECT_EQ(tool.Count(BN_CLICKED), 0) << "a window owned by the main window took a click";
    EXPECT_TRUE(host.IsWindowEnabled());
    EXPECT_TRUE(tool.IsWindowEnabled());
    // With no box up, both take clicks again.
    Click(bar, Point{10, 10});
    Click(toolButton, Point{10, 10});
    Pump();
    EXPECT_EQ(host.Count(BN_CLICKED), 1);
    EXPECT_EQ(tool.Count(BN_CLICKED), 1);
}

}  // namespace
}  // namespace controls_test
