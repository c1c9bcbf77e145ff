// One dialog with most controls, composed headless, must match the stored picture.
// MORVANE_UPDATE_GOLDEN=1 rewrites the picture instead of comparing.
#include <cstdlib>

#include "controls_fixture.h"
#include "platform/dialog.h"
#include "platform/png_file.h"
#include "test_support.h"

namespace controls_test {
namespace {

// Builds one dialog with many kinds of control, fills them with fixed content, draws the desktop
// in memory and compares the dialog's pixels with a stored PNG. Everything that could change the
// picture is settled before composing: the content, the position, the active window and the focus.
// The pixels are then cut out of the desktop surface and either written as the new picture or
// compared one by one.
constexpr std::uint32_t kTab = WS_VISIBLE | WS_TABSTOP;
// Only the first radio button is a tab stop; its WS_GROUP opens the group and the one on the combo
// box closes it. The combo box height of 60 includes the dropped list.
constexpr DialogItemTemplate kItems[] = {
    {ControlKind::kButton, IDC_STATIC, "Player", 4, 2, 120, 62, WS_VISIBLE | BS_GROUPBOX},
    {ControlKind::kStatic, IDC_STATIC, "Name:", 10, 14, 30, 8},
    {ControlKind::kEdit, 10, "", 42, 12, 76, 12, kTab, WS_EX_CLIENTEDGE},
    {ControlKind::kStatic, IDC_STATIC, "Password:", 10, 30, 32, 8},
    {ControlKind::kEdit, 11, "", 42, 28, 76, 12, kTab | ES_PASSWORD, WS_EX_CLIENTEDGE},
    {ControlKind::kButton, 12, "Remember me", 10, 46, 60, 10, kTab | BS_AUTOCHECKBOX},
    {ControlKind::kButton, 13, "Solo", 130, 6, 40, 10, kTab | BS_AUTORADIOBUTTON | WS_GROUP},
    {ControlKind::kButton, 14, "Network", 130, 18, 40, 10, WS_VISIBLE | BS_AUTORADIOBUTTON},
    {ControlKind::kComboBox, 15, "", 130, 32, 70, 60, kTab | CBS_DROPDOWNLIST | WS_GROUP},
    {ControlKind::kListBox, 16, "", 4, 68, 60, 40, kTab | LBS_NOTIFY, WS_EX_CLIENTEDGE},
    {ControlKind::kListView, 17, "", 68, 68, 132, 40, kTab | LVS_REPORT, WS_EX_CLIENTEDGE},
    {ControlKind::kTrackBar, 18, "", 4, 112, 96, 14, kTab},
    {ControlKind::kProgressBar, 19, "", 104, 114, 96, 8, WS_VISIBLE},
    {ControlKind::kRichEdit, 20, "", 4, 130, 150, 24, kTab | ES_MULTILINE | ES_READONLY, WS_EX_CLIENTEDGE},
    {ControlKind::kButton, IDOK, "OK", 160, 128, 40, 12, kTab | BS_DEFPUSHBUTTON},
    {ControlKind::kButton, IDCANCEL, "Cancel", 160, 142, 40, 12, kTab},
};
constexpr DialogTemplate kTemplate{
    700, "Most controls", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 204, 158, kItems};

// Holds no state of its own; all content is set during creation, so the picture does not depend on
// any later input.
class ShowcaseDialog : public Dialog {
public:
    explicit ShowcaseDialog(Window* parent) : Dialog(kTemplate, parent) {}
    // Each control is put into a state other than its plain empty one, such as a checked box, a
    // selected row, a moved slider or coloured text, so that the drawing of these states is
    // compared too.
    bool OnInitDialog() override {
        SetDlgItemText(10, "Wanderer");
        SetDlgItemText(11, "secret");
        CheckDlgButton(12, BST_CHECKED);
        CheckDlgButton(14, BST_CHECKED);
        auto* combo = Item<ComboBox>(15);
        combo->AddString("Any server");
        combo->SetCurSel(0);
        auto* list = Item<ListBox>(16);
        for (const char* s : {"Apple", "Birch", "Cedar"}) list->AddString(s);
        list->SetCurSel(1);
        auto* view = Item<ListView>(17);
        view->InsertColumn(0, "Name", LVCFMT_LEFT, 80);
        view->InsertColumn(1, "Ping", LVCFMT_RIGHT, 40);
        view->InsertItem(0, "Riverside");
        view->SetItemText(0, 1, "42");
        view->InsertItem(1, "Hilltop");
        view->SetItemText(1, 1, "7");
        // The first argument after the row is the new state and the second the mask of bits to
        // change, so other state bits stay as they are.
        view->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        Item<TrackBar>(18)->SetRange(0, 10);
        Item<TrackBar>(18)->SetPos(3);
        Item<ProgressBar>(19)->SetPos(60);
        auto* log = Item<RichEdit>(20);
        log->AppendText("Welcome! ", Rgb(0, 128, 0));
        log->AppendText("Beware of wolves.\r\n", Rgb(200, 0, 0), CFE_BOLD);
        return true;
    }
};

using GoldenDialog = ControlsTest;

TEST_F(GoldenDialog, ShowcaseMatchesTheStoredPicture) {
    // The host would otherwise be part of the desktop next to the dialog; the dialog is also
    // created without an owner.
    host.ShowWindow(SW_HIDE);
    ShowcaseDialog dialog(nullptr);
    ASSERT_TRUE(dialog.CreateModeless());
    // Moves the dialog to 10,10 and keeps the size it got from the template.
    dialog.MoveWindow(
        Rect{10, 10, 10 + dialog.GetWindowRect().Width(), 10 + dialog.GetWindowRect().Height()});
    dialog.ShowWindow(SW_SHOW);
    dialog.SetActiveWindow();
    // With the focus on OK the focus mark has a known place, and no edit holds the caret.
    dialog.GotoDlgCtrl(dialog.GetDlgItem(IDOK));
    // Messages still waiting are handled before the desktop is drawn, so the picture shows the
    // settled state.
    Pump();
    ComposeDesktop();
    const Surface& desk = DesktopSurface();
    const Rect r = dialog.GetWindowRect();
    // The copy starts at 0,0 while the dialog sits at r.left, r.top on the desktop, so each read
    // adds that offset.
    Surface actual(r.Width(), r.Height(), Surface::Format::kRgb32);
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x) actual.Row32(y)[x] = desk.Row32(r.top + y)[r.left + x];
    const std::string golden = test_support::TestDataDir() + "/controls/showcase_dialog.png";
    // Only the exact value "1" rewrites the picture. The test then counts as skipped, because
    // nothing was compared.
    if (const char* update = std::getenv("MORVANE_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        ASSERT_TRUE(WritePng(actual, golden));
        GTEST_SKIP() << "rewrote " << golden;
    }
    Surface expected;
    std::string error;
    ASSERT_TRUE(ReadPng(golden, expected, &error)) << error << " (MORVANE_UPDATE_GOLDEN=1 makes it)";
    // Both sizes must agree first: the loop below takes its bounds from the new picture and reads
    // the stored one at the same places.
    ASSERT_EQ(actual.Width(), expected.Width());
    ASSERT_EQ(actual.Height(), expected.Height());
    // Counts all differing pixels but keeps the place of the first one only, going row by row from
    // the top; with no difference the point stays at -1,-1.
    int differing = 0;
    Point first{-1, -1};
    for (int y = 0; y < actual.Height(); ++y)
        for (int x = 0; x < actual.Width(); ++x)
            if (actual.Row32(y)[x] != expected.Row32(y)[x] && differing++ == 0) first = {x, y};
    EXPECT_EQ(differing, 0) << "first at " << first.x << "," << first.y;
}

}  // namespace
}  // namespace controls_test
