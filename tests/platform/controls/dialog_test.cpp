// Dialogs from templates: creation, keyboard, end codes, modeless dialogs and the template check.
#include "platform/dialog.h"

#include <algorithm>

#include "controls_fixture.h"
#include "platform/common_dialogs.h"

namespace controls_test {
namespace {

// Runs small template-built dialogs with injected keys, text and mouse clicks, then checks the end
// code, focus, visibility and position. Most tests use one dialog that records what its hooks saw;
// variants of it click a button, post a close or answer hit tests differently. A modal run blocks
// until it ends, so its input is queued before the call or from OnInitDialog. Modeless dialogs are
// created first, then shown, fed input and pumped before their state is read. The template check
// at the end works on plain data and needs no window.
constexpr int kEditId = 1001;
constexpr int kOtherEditId = 1002;
constexpr int kApplyId = 1003;

// Tab order is item order: the two edits, Apply, OK, Cancel. The tab test spells out this
// sequence, so moving or inserting a tab stop changes its expected list. BS_DEFPUSHBUTTON on OK is
// what makes Enter in an edit answer IDOK.
constexpr DialogItemTemplate kItems[] = {
    {ControlKind::kStatic, IDC_STATIC, "Name:", 7, 7, 40, 8},
    {ControlKind::kEdit, kEditId, "", 50, 5, 100, 12, WS_VISIBLE | WS_TABSTOP, WS_EX_CLIENTEDGE},
    {ControlKind::kEdit, kOtherEditId, "", 50, 20, 100, 12, WS_VISIBLE | WS_TABSTOP, WS_EX_CLIENTEDGE},
    {ControlKind::kButton, kApplyId, "Apply", 7, 40, 40, 14, WS_VISIBLE | WS_TABSTOP},
    {ControlKind::kButton, IDOK, "OK", 60, 40, 40, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
    {ControlKind::kButton, IDCANCEL, "Cancel", 110, 40, 40, 14, WS_VISIBLE | WS_TABSTOP},
};
constexpr DialogTemplate kTemplate{500, "Test", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 160,
                                   60,  kItems};

// The results live in members of the object, not in the window, so a test can still read them
// after the modal run has destroyed the window.
class NameDialog : public Dialog {
public:
    explicit NameDialog(Window* parent) : Dialog(kTemplate, parent) {}
    // Returning true leaves the first focus to the dialog, which gives it to the first edit with
    // its text selected.
    bool OnInitDialog() override {
        SetDlgItemText(kEditId, "start");
        initialised = true;
        return true;
    }
    // The edit is read before the base call, because that call ends the dialog. Cancel does not
    // come through here, so a cancelled run leaves the answer empty.
    void OnOK() override {
        answer = GetDlgItemText(kEditId);
        focusAtOk = Window::GetFocus() ? Window::GetFocus()->GetDlgCtrlID() : 0;
        Dialog::OnOK();
    }
    std::string answer;
    int focusAtOk = 0;
    bool initialised = false;
};

using DialogTest = ControlsTest;

TEST_F(DialogTest, KeyboardEndsModalRunsWithTheRightCode) {
    struct Case {
        std::vector<std::uint32_t> keys;
        int expected;
        const char* answer;
    };
    // In the third row "X" replaces the selected "start", so the answer is "X" and not "startX".
    // In the fourth, two Tabs go from the first edit over the second to Apply; if Space on Apply
    // ended the run, the code would be kApplyId instead of the IDCANCEL that Escape gives.
    const Case cases[] = {
        {{VK_RETURN}, IDOK, "start"},
        {{VK_ESCAPE}, IDCANCEL, ""},
        {{'X', VK_RETURN}, IDOK, "X"},  // the edit had everything selected: typing replaces it
        {{VK_TAB, VK_TAB, VK_SPACE, VK_ESCAPE}, IDCANCEL, ""},  // Space presses Apply, which does not end it
    };
    for (const Case& c : cases) {
        // A new dialog for each row starts with an empty answer and a cleared flag, so nothing
        // carries over from the row before.
        NameDialog dialog(&host);
        for (std::uint32_t k : c.keys) {
            // The letter goes in as text because the edit must receive a character; the other
            // entries are plain key presses.
            if (k == 'X')
                null_backend::InjectText("X");
            else
                Key(k);
        }
        EXPECT_EQ(dialog.DoModal(), c.expected);
        EXPECT_TRUE(dialog.initialised);
        EXPECT_EQ(dialog.answer, c.answer);
        // Only the window is gone here; the C++ object lives to the end of the loop body.
        EXPECT_FALSE(dialog.IsWindow());
        EXPECT_TRUE(host.IsWindowEnabled()) << "the owner is enabled again";
    }
}

TEST_F(DialogTest, TabCyclesThroughTabStopsBothWaysAndEnterPressesFocusedButton) {
    NameDialog dialog(&host);
    ASSERT_TRUE(dialog.CreateModeless(&host));
    dialog.ShowWindow(SW_SHOW);
    dialog.SetActiveWindow();
    // The walk starts from a known control, whatever had the focus after creation.
    dialog.GotoDlgCtrl(dialog.GetDlgItem(kEditId));
    std::vector<int> order;
    // Five Tabs for five tab stops: the fifth wraps from Cancel back to the first edit. The static
    // is passed over.
    for (int i = 0; i < 5; ++i) {
        Key(VK_TAB);
        // The key is only queued until the pump handles it, so reading the focus earlier would
        // give the previous control.
        Pump();
        order.push_back(Window::GetFocus()->GetDlgCtrlID());
    }
    EXPECT_EQ(order, (std::vector<int>{kOtherEditId, kApplyId, IDOK, IDCANCEL, kEditId}));
    // Shift is held around this one Tab and released again, so the Enter further down arrives
    // without it. Going back from the first edit wraps to Cancel.
    null_backend::InjectKey(VK_SHIFT, true);
    Key(VK_TAB);
    null_backend::InjectKey(VK_SHIFT, false);
    Pump();
    EXPECT_EQ(Window::GetFocus()->GetDlgCtrlID(), IDCANCEL);
    // The focused push button becomes the default while focused.
    EXPECT_TRUE(dialog.Item<Button>(IDCANCEL)->IsDefault());
    EXPECT_FALSE(dialog.Item<Button>(IDOK)->IsDefault());
    // Enter presses the focused Cancel although the template names OK as default, hence IDCANCEL
    // in the result.
    Key(VK_RETURN);
    Pump();
    EXPECT_EQ(dialog.Result(), IDCANCEL);
    EXPECT_FALSE(dialog.IsWindowVisible()) << "a modeless dialog is hidden by EndDialog";
}

// Clicks one of its buttons through the input path once the modal loop runs.
class ClickingDialog : public NameDialog {
public:
    // The button id is kept because the click can be made only once the controls exist, in
    // OnInitDialog.
    ClickingDialog(Window* parent, int button) : NameDialog(parent), button_(button) {}
    bool OnInitDialog() override {
        NameDialog::OnInitDialog();
        Window* b = GetDlgItem(button_);
        // A client rectangle starts at 0,0, so half of right and half of bottom is the centre of
        // the button.
        Rect r = b->GetClientRect();
        Click(*b, Point{r.right / 2, r.bottom / 2});
        return true;
    }

private:
    int button_;
};

TEST_F(DialogTest, ButtonsAndTheCloseBoxEndTheRun) {
    for (int button : {IDOK, IDCANCEL}) {
        ClickingDialog dialog(&host, button);
        EXPECT_EQ(dialog.DoModal(), button);
    }
    // The close box: WM_SYSCOMMAND SC_CLOSE, then WM_CLOSE, cancels.
    class ClosingDialog : public NameDialog {
    public:
        using NameDialog::NameDialog;
        bool OnInitDialog() override {
            // Posted rather than sent, so the close waits in the queue until the modal loop runs;
            // sent, it would arrive in the middle of initialisation.
            PostMessage(WM_SYSCOMMAND, SC_CLOSE);
            return NameDialog::OnInitDialog();
        }
    };
    ClosingDialog closing(&host);
    EXPECT_EQ(closing.DoModal(), IDCANCEL);
}

// Creation alone already runs OnInitDialog, so the edit holds "start" although the dialog was not
// shown until later.
TEST_F(DialogTest, ModelessDialogsStartHiddenAndShowOnDemand) {
    NameDialog dialog(&host);
    ASSERT_TRUE(dialog.CreateModeless(&host));
    EXPECT_TRUE(dialog.initialised);
    EXPECT_FALSE(dialog.IsWindowVisible());
    dialog.ShowWindow(SW_SHOW);
    EXPECT_TRUE(dialog.IsWindowVisible());
    EXPECT_EQ(dialog.GetDlgItemText(kEditId), "start");
    EXPECT_TRUE(dialog.DestroyWindow());
}

// A window wider and taller than the desktop would have its close box past the edge: it is fitted
// to the desktop when it shows, so a click on the box there closes it.
TEST_F(DialogTest, ADialogLargerThanTheDesktopShowsWithItsCloseBoxOnIt) {
    // The size is in dialog units; the test checks the width in pixels against the desktop before
    // it relies on it.
    constexpr DialogItemTemplate kWideItems[] = {
        {ControlKind::kEdit, kEditId, "", 0, 0, 900, 700, WS_VISIBLE | WS_TABSTOP, WS_EX_CLIENTEDGE},
    };
    const Size desktop = GetDesktopSize();
    // Runs once with a sizing frame and once with a fixed dialog frame, as the close box must be
    // reachable with both.
    for (std::uint32_t frame : {std::uint32_t(WS_THICKFRAME), std::uint32_t(DS_MODALFRAME)}) {
        const DialogTemplate wide{501, "Wide",    WS_POPUP | WS_CAPTION | WS_SYSMENU | frame, 40, 30, 900,
                                  700, kWideItems};
        Dialog dialog(wide, &host);
        ASSERT_TRUE(dialog.CreateModeless(&host));
        // Without this guard a large enough desktop would let the test go on with nothing to fit.
        ASSERT_GT(dialog.GetWindowRect().Width(), desktop.cx) << "the template is wider than the desktop";
        dialog.ShowWindow(SW_SHOW);
        // The template's position 40,30 gives way as well: the shown window covers the desktop
        // exactly.
        EXPECT_EQ(dialog.GetWindowRect(), (Rect{0, 0, desktop.cx, desktop.cy}));
        // The point is 12 pixels in from the right edge and 11 down. The hit test is asked first,
        // so a wrong point fails there and not as a click without effect.
        const Point closeBox{desktop.cx - 12, 11};
        EXPECT_EQ(dialog.SendMessage(WM_NCHITTEST, 0, MakeLParam(closeBox.x, closeBox.y)), HTCLOSE);
        null_backend::InjectMouse(null_backend::MouseAction::kMove, closeBox);
        null_backend::InjectMouse(null_backend::MouseAction::kLeftDown, closeBox);
        null_backend::InjectMouse(null_backend::MouseAction::kLeftUp, closeBox);
        Pump();
        EXPECT_FALSE(dialog.IsWindowVisible()) << "the close box closed it";
    }
}

// A dialog that fits but is placed half past the edge shows wholly inside, so its far button is
// on the screen and a click there presses it; one placed wholly inside stays where it was put.
TEST_F(DialogTest, ADialogPlacedHalfOffTheDesktopShowsWhollyOnIt) {
    const Size desktop = GetDesktopSize();
    NameDialog small(&host);
    ASSERT_TRUE(small.CreateModeless(&host));
    const Size size{small.GetWindowRect().Width(), small.GetWindowRect().Height()};
    // With a desktop 800 wide and a dialog 200 wide, the first row puts the left edge at 700 and
    // expects it at 600, so that the right edge meets 800. The second row is off at the left and
    // the bottom together, and both are corrected. The third fits and must not move. The size
    // stays the same in all three.
    struct Case {
        Point at;
        Rect shown;
    } cases[] = {
        {{desktop.cx - size.cx / 2, 50}, {desktop.cx - size.cx, 50, desktop.cx, 50 + size.cy}},
        {{-size.cx / 2, desktop.cy - size.cy / 3}, {0, desktop.cy - size.cy, size.cx, desktop.cy}},
        {{30, 40}, {30, 40, 30 + size.cx, 40 + size.cy}},
    };
    for (const Case& c : cases) {
        // Fitting happens on showing, so the dialog is hidden before each move; the next show then
        // has an unfitted position to work on.
        small.ShowWindow(SW_HIDE);
        small.MoveWindow(Rect{c.at.x, c.at.y, c.at.x + size.cx, c.at.y + size.cy});
        small.ShowWindow(SW_SHOW);
        EXPECT_EQ(small.GetWindowRect(), c.shown) << c.at.x << "," << c.at.y;
    }

    small.ShowWindow(SW_HIDE);
    small.MoveWindow(Rect{desktop.cx - size.cx / 2, 50, desktop.cx + size.cx / 2, 50 + size.cy});
    Window* cancel = small.GetDlgItem(IDCANCEL);
    ASSERT_NE(cancel, nullptr);
    // Proves that the hidden dialog really was left off the desktop, so the click below depends on
    // the move made by showing it.
    ASSERT_GT(cancel->GetWindowRect().left, desktop.cx) << "Cancel starts past the edge";
    small.ShowWindow(SW_SHOW);
    small.SetActiveWindow();
    const Rect button = cancel->GetClientRect();
    // Taken after the show, since the screen position of the button changes when the dialog is
    // fitted.
    const Point centre = cancel->ClientToScreen(Point{button.right / 2, button.bottom / 2});
    ASSERT_LT(centre.x, desktop.cx);
    Click(*cancel, Point{button.right / 2, button.bottom / 2});
    Pump();
    EXPECT_FALSE(small.IsWindowVisible()) << "the click on Cancel closed it";
}

TEST_F(DialogTest, DialogDataHelpers) {
    NameDialog dialog(&host);
    ASSERT_TRUE(dialog.CreateModeless(&host));
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // Spaces around a number and a minus sign are accepted. Empty text, trailing letters and a
    // number too large for a 32-bit int all give 0 with the flag false, so only the flag tells
    // them from a real "0".
    for (const Case& c : {Case{"42", true, 42}, Case{" -7 ", true, -7}, Case{"", false, 0},
                          Case{"12ab", false, 0}, Case{"99999999999", false, 0}}) {
        dialog.SetDlgItemText(kEditId, c.text);
        // Starts as the opposite of what is expected, so the check fails if the call leaves the
        // flag unwritten.
        bool ok = !c.ok;
        EXPECT_EQ(dialog.GetDlgItemInt(kEditId, &ok), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    // An id that no control has reads as empty text.
    EXPECT_EQ(dialog.GetDlgItemText(9999), "");
}

// With no template under this id the run reports -1, and the owner must not be left disabled.
TEST_F(DialogTest, MissingTemplateFailsCleanly) {
    Dialog dialog(987654, &host);
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_TRUE(host.IsWindowEnabled());
}

TEST_F(DialogTest, MessageBoxButtonSetsAndAnswers) {
    struct Case {
        std::uint32_t type;
        std::uint32_t key;
        int expected;
    };
    // A lone OK also answers Escape with IDOK. Yes/No has no Cancel, so Escape means No, while
    // Yes/No/Cancel gives IDCANCEL. MB_DEFBUTTON2 and MB_DEFBUTTON3 move the button that Enter
    // presses to the second or third of the set.
    const Case cases[] = {
        {MB_OK, VK_RETURN, IDOK},
        {MB_OK, VK_ESCAPE, IDOK},
        {MB_OKCANCEL, VK_RETURN, IDOK},
        {MB_OKCANCEL, VK_ESCAPE, IDCANCEL},
        {MB_YESNO, VK_RETURN, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, VK_RETURN, IDNO},
        {MB_YESNO, VK_ESCAPE, IDNO},
        {MB_YESNO, 'N', IDNO},
        {MB_YESNO, VK_RIGHT, IDNO},
        {MB_YESNOCANCEL | MB_ICONQUESTION, VK_ESCAPE, IDCANCEL},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, VK_RETURN, IDCANCEL},
        {MB_RETRYCANCEL, VK_RETURN, IDRETRY},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, VK_RETURN, IDIGNORE},
    };
    for (const Case& c : cases) {
        // All input is queued before the call, because MessageBox returns only when it has been
        // answered.
        if (c.key == 'N') {
            null_backend::InjectText("n");  // the access key of "&No"
        } else if (c.key == VK_RIGHT) {
            Key(VK_RIGHT);  // the arrows move among the buttons of the group
            Key(VK_RETURN);
        } else {
            Key(c.key);
        }
        EXPECT_EQ(MessageBox(&host, "Some words to show.", "Caption", c.type), c.expected) << c.type;
    }
    EXPECT_EQ(MessageBoxButtons(MB_YESNO), (std::vector<int>{IDYES, IDNO}));
    // The low four bits of the type select the button set, and 0xE names none of the known ones.
    EXPECT_EQ(MessageBoxButtons(0xE), (std::vector<int>{IDOK})) << "an unknown set still offers OK";
}

// A dialog dragged by any point of its client area (it answers HTCAPTION there) moves when its
// static text is dragged as well.
TEST_F(DialogTest, StaticsPassDragsToADialogThatCountsAsCaption) {
    class DragDialog : public NameDialog {
    public:
        using NameDialog::NameDialog;
        std::intptr_t WindowProc(std::uint32_t m, std::uintptr_t w, std::intptr_t l) override {
            if (m == WM_NCHITTEST) {
                // The base class is asked first, so the real caption, the frame and the close box
                // keep their own codes; only plain client area is turned into caption.
                const std::intptr_t hit = NameDialog::WindowProc(m, w, l);
                return hit == HTCLIENT ? HTCAPTION : hit;
            }
            return NameDialog::WindowProc(m, w, l);
        }
    };
    DragDialog dialog(&host);
    ASSERT_TRUE(dialog.CreateModeless(&host));
    dialog.ShowWindow(SW_SHOW);
    Pump();
    const Rect before = dialog.GetWindowRect();
    const Point label = dialog.ClientToScreen(Point{12, 13});  // on "Name:"
    null_backend::InjectMouse(null_backend::MouseAction::kMove, label);
    null_backend::InjectMouse(null_backend::MouseAction::kLeftDown, label);
    // The press is handled while the pointer is still on the label, so the drag starts from there
    // and the window follows by the full 30 and 20 pixels.
    Pump();
    null_backend::InjectMouse(null_backend::MouseAction::kMove, Point{label.x + 30, label.y + 20});
    Pump();
    null_backend::InjectMouse(null_backend::MouseAction::kLeftUp, Point{label.x + 30, label.y + 20});
    Pump();
    const Rect after = dialog.GetWindowRect();
    EXPECT_EQ(after.left - before.left, 30);
    EXPECT_EQ(after.top - before.top, 20);
}

TEST(DialogTemplateCheck, FindsDuplicatesAndControlsOutside) {
    // Of the pairs that share an id only the two buttons with id 1 count, since IDC_STATIC may
    // repeat. The edit reaches 45 + 10 = 55 in a dialog 50 wide and is reported; the combo box
    // reaches 45 + 80 = 125 in height and is not.
    constexpr DialogItemTemplate items[] = {
        {ControlKind::kButton, 1, "a", 0, 0, 10, 10},
        {ControlKind::kButton, 1, "b", 20, 0, 10, 10},
        {ControlKind::kStatic, IDC_STATIC, "", 0, 20, 10, 10},
        {ControlKind::kStatic, IDC_STATIC, "", 0, 30, 10, 10},
        {ControlKind::kEdit, 3, "", 45, 0, 10, 10},
        {ControlKind::kComboBox, 4, "", 0, 45, 20, 80},  // the dropped list may reach beyond
    };
    DialogTemplate t{1, "", 0, 0, 0, 50, 50, items};
    auto problems = CheckDialogTemplate(t);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].controlId, 1);
    EXPECT_EQ(problems[1].controlId, 3);
}

}  // namespace
}  // namespace controls_test
