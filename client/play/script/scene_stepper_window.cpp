/*
 * Builds the stepper's dialog and keeps it a plain view of the stepper's state. User input goes
 * the other way: WindowProc() passes clicks and menu choices to the stepper, then calls Sync(),
 * which rewrites the controls from that state. The control rows follow the order of Lines(), so a
 * row number from the list can be used directly as an index into the stepper's rows. Cancelling
 * hides the window and closes the stepper, while destroying it also closes the stepper, so neither
 * leaves the script held.
 */
#include "play/script/scene_stepper_window.h"

#include <algorithm>

#include "core/window_positions.h"
#include "platform/controls_buttons.h"
#include "platform/controls_common.h"
#include "platform/controls_list_view.h"
#include "platform/input.h"
#include "platform/menu.h"
#include "platform/message_ids.h"
#include "platform/surface.h"
#include "play/script/scene_stepper.h"

namespace {

constexpr char kPositionKey[] = "Stepper";
constexpr int kIconSide = 16;
constexpr int kLabelColumn = 70;
constexpr int kNameColumn = 120;
// Background colour of the icon strips, given to the image lists as their mask so that those
// pixels are not drawn.
constexpr platform::Colour kMask = platform::Rgb(255, 0, 255);

using platform::ControlKind;
constexpr std::uint32_t kShown = platform::WS_VISIBLE | platform::WS_TABSTOP;
constexpr std::uint32_t kList =
    kShown | platform::LVS_REPORT | platform::LVS_SINGLESEL | platform::LVS_SHOWSELALWAYS;

constexpr platform::DialogItemTemplate kItems[] = {
    {ControlKind::kButton, kStepperPauseId, "Pause Script Execution", 7, 7, 100, 10,
     kShown | platform::BS_AUTOCHECKBOX},
    {ControlKind::kButton, kStepperStepId, "Step", 140, 5, 48, 14, kShown | platform::BS_PUSHBUTTON},
    {ControlKind::kStatic, kStepperHelpId, "", 7, 22, 181, 20, platform::WS_VISIBLE | platform::SS_NOPREFIX},
    {ControlKind::kListView, kStepperLinesId, "", 7, 44, 181, 80, kList},
    {ControlKind::kListView, kStepperVariablesId, "", 7, 128, 181, 55, kList},
};
const platform::DialogTemplate kTemplate{kStepperTemplate,
                                         "Quest Scene Stepper",
                                         platform::WS_POPUP | platform::WS_CAPTION | platform::WS_SYSMENU,
                                         0,
                                         0,
                                         195,
                                         190,
                                         kItems};

// A green arrow on the mask colour; the breakpoint mark (state image 3) a red dot.
void MakeIcons(platform::Surface& out, bool arrow) {
    // State images are counted from one, with zero for none. The dot must therefore be the third
    // picture in its strip to match kStepperBreakpointState; the first two stay blank.
    const int icons = arrow ? 1 : 3;
    out.Reset(kIconSide * icons, kIconSide, platform::Surface::Format::kRgb32);
    const std::uint32_t mask = platform::ColourToPixel32(kMask);
    const std::uint32_t ink = arrow ? platform::ToPixel32(0, 200, 0) : platform::ToPixel32(220, 0, 0);
    for (int y = 0; y < kIconSide; ++y)
        for (int x = 0; x < out.Width(); ++x) {
            // The arrow has a shaft at x 3 to 7, five pixels high, and a head at x 8 to 12 that
            // reaches 5 pixels from the middle row at x 8 and 1 at x 12. The dot fills x 36 to 43
            // and y 4 to 11, inside the third picture, which starts at x 32.
            bool on = false;
            if (arrow)
                on = x >= 3 && x < 13 && std::abs(y - 8) <= (x < 8 ? 2 : 13 - x);
            else
                on = x >= 2 * kIconSide + 4 && x < 2 * kIconSide + 12 && y >= 4 && y < 12;
            out.Row32(y)[x] = on ? ink : mask;
        }
}

}  // namespace

CSceneStepperWnd& TheSceneStepperWindow() {
    static CSceneStepperWnd* window = new CSceneStepperWnd;  // lives to the end of the program
    return *window;
}

void SyncSceneStepperWindow() {
    CSceneStepperWnd& w = TheSceneStepperWindow();
    if (w.IsWindow()) w.Sync();
}

CSceneStepperWnd::CSceneStepperWnd() : Dialog(kTemplate) {}

// While this body runs, virtual calls still reach this class, so a WM_DESTROY sent by
// DestroyWindow() is handled by the WindowProc() below. In the base destructor it would not be.
CSceneStepperWnd::~CSceneStepperWnd() {
    if (IsWindow()) DestroyWindow();
}

// Creates the icons and columns once, then fills the controls. The image lists are members because
// the list view is handed their addresses and uses them after this method returns.
bool CSceneStepperWnd::OnInitDialog() {
    Dialog::OnInitDialog();
    RestoreWindowPosition(*this, kPositionKey);
    platform::Surface strip;
    arrows_.Create(kIconSide, kIconSide, kMask);
    MakeIcons(strip, true);
    arrows_.Add(strip);
    marks_.Create(kIconSide, kIconSide, kMask);
    MakeIcons(strip, false);
    marks_.Add(strip);
    if (auto* lines = Item<platform::ListView>(kStepperLinesId)) {
        const int width = lines->GetClientRect().Width();
        lines->SetImageList(&arrows_, platform::LVSIL_SMALL);
        lines->SetImageList(&marks_, platform::LVSIL_STATE);
        lines->InsertColumn(0, "@label", platform::LVCFMT_LEFT, kLabelColumn);
        // The two columns together stop 20 short of the client width: at 270 they take 70 and 180.
        // The lower bound keeps the column usable in a narrow list.
        lines->InsertColumn(1, "Scene Command", platform::LVCFMT_LEFT, std::max(kLabelColumn, width - 90));
    }
    if (auto* vars = Item<platform::ListView>(kStepperVariablesId)) {
        const int width = vars->GetClientRect().Width();
        vars->InsertColumn(0, "Cookie Name", platform::LVCFMT_LEFT, kNameColumn);
        // Also 20 short of the full width, here with 120 for the name column.
        vars->InsertColumn(1, "Cookie Value", platform::LVCFMT_LEFT, std::max(kNameColumn, width - 140));
    }
    Sync();
    return true;
}

// Rewrites the controls from the stepper and changes nothing in it, so it can be called after any
// change. Both lists are emptied and refilled, which keeps their row numbers equal to the
// stepper's indexes.
void CSceneStepperWnd::Sync() {
    const CSceneStepperDlg& s = TheSceneStepper();
    SetWindowText(s.Title());
    if (auto* box = Item<platform::Button>(kStepperPauseId)) box->SetCheck(s.Paused() ? 1 : 0);
    if (platform::Window* step = GetDlgItem(kStepperStepId)) step->EnableWindow(s.StepEnabled());
    SetDlgItemText(kStepperHelpId, s.HelpText());
    if (auto* lines = Item<platform::ListView>(kStepperLinesId)) {
        lines->DeleteAllItems();
        for (std::size_t i = 0; i < s.Lines().size(); ++i) {
            const CSceneStepperDlg::LineRow& r = s.Lines()[i];
            // Image 0 is the arrow and goes to the current row; -1 gives the other rows no
            // picture.
            const int row = lines->InsertItem(int(i), r.label, int(i) == s.CurrentRow() ? 0 : -1);
            lines->SetItemText(row, 1, r.command);
            lines->SetItemData(row, std::uintptr_t(r.line));
            // State 0 clears the mark and kStepperBreakpointState shows the dot.
            lines->SetItemState(row, platform::IndexToStateImageMask(std::uint32_t(r.state)),
                                platform::LVIS_STATEIMAGEMASK);
        }
        // Refilling the list loses its scroll position, so the current row is brought back into
        // view. With no current row there is nothing to scroll to.
        if (s.CurrentRow() >= 0) lines->EnsureVisible(s.CurrentRow());
    }
    if (auto* vars = Item<platform::ListView>(kStepperVariablesId)) {
        vars->DeleteAllItems();
        for (const CSceneStepperDlg::VariableRow& r : s.Variables()) {
            const int row = vars->InsertItem(vars->GetItemCount(), r.name);
            vars->SetItemText(row, 1, r.value);
        }
    }
}

// The window is hidden, not destroyed, so opening the stepper again reuses it. Close() comes
// before Sync() so that the emptied state is what the controls take over.
void CSceneStepperWnd::OnCancel() {
    SaveWindowPosition(*this, kPositionKey);
    TheSceneStepper().Close();
    Sync();
    ShowWindow(platform::SW_HIDE);
}

std::intptr_t CSceneStepperWnd::WindowProc(std::uint32_t message, std::uintptr_t wParam,
                                           std::intptr_t lParam) {
    using namespace platform;
    CSceneStepperDlg& s = TheSceneStepper();
    switch (message) {
        case WM_COMMAND: {
            const int id = int(LowWord(wParam));
            if (id == kStepperPauseId) {
                // The box is an automatic one and has already flipped itself by the time this
                // arrives, so its check is the new state.
                const auto* box = Item<Button>(kStepperPauseId);
                s.OnPauseClicked(box && box->GetCheck() != 0);
                Sync();
                return 0;
            }
            if (id == kStepperStepId) {
                s.OnStep();
                Sync();
                return 0;
            }
            if (id == kCmdStepperBreakpoint) {
                // The menu command carries no row, so this uses the one remembered at the right
                // click.
                s.ToggleBreakpoint(menuRow_);
                Sync();
                return 0;
            }
            break;
        }
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NotifyHeader*>(lParam);
            if (header && int(header->idFrom) == kStepperLinesId && header->code == NM_RCLICK) {
                const int row = reinterpret_cast<const NmListView*>(header)->iItem;
                // A right click on the empty part of the list reports row -1, and no menu is shown
                // for it.
                if (row < 0 || row >= int(s.Lines().size())) break;
                // Must be stored before the menu opens, because the chosen command reads it.
                menuRow_ = row;
                Menu menu;
                const bool marked = s.Lines()[std::size_t(row)].state == kStepperBreakpointState;
                menu.AppendMenu(MF_STRING | (marked ? MF_CHECKED : 0u), kCmdStepperBreakpoint,
                                "Pause when this line is reached.");
                TrackPopupMenu(menu, TPM_RIGHTBUTTON, GetCursorPos(), this);
            }
            break;
        }
        // The position is saved while the window still exists, and the message then goes on to the
        // base class.
        case WM_DESTROY:
            SaveWindowPosition(*this, kPositionKey);
            // Gone with its owner: nothing is held any more.
            s.Close();
            break;
        default:
            break;
    }
    return Dialog::WindowProc(message, wParam, lParam);
}
