/*
 * Runs a modeless trace window: a list of stamped lines above four check boxes that mirror flags
 * in the library state. One instance is held behind Scope(), and TheScope() hands it out only
 * while its window exists. CreateScope fills the window with the recent lines and then registers
 * its handle with the trace code; from then on kTraceLinesWaitingMessage makes WindowProc move the
 * waiting lines into the list. A click on a box writes its flag through SwitchOf, and ShowSwitches
 * copies the flags back to the boxes. QFNShowScope creates the window on demand and shows or hides
 * it.
 */
#include "dialogs/scope_dialog.h"

#include <cstdio>

#include "library_state.h"
#include "platform/clock.h"
#include "platform/controls_buttons.h"
#include "platform/controls_common.h"
#include "platform/controls_lists.h"
#include "platform/message_ids.h"
#include "qfnet_exports.h"
#include "trace.h"

namespace qfnet {

namespace {

using platform::ControlKind;

constexpr std::uint32_t kCheck = platform::WS_VISIBLE | platform::WS_TABSTOP | platform::BS_AUTOCHECKBOX;
// This margin and the height below are pixels in Layout, unlike the two widths after them, which
// go through MapDialogRect.
constexpr int kMargin = 4;
constexpr int kCheckHeight = 16;
// The switches' width and pitch along the bottom, in dialog units as the template has them.
constexpr int kCheckUnits = 60;
constexpr int kCheckPitchUnits = 80;

const platform::DialogItemTemplate kItems[] = {
    {ControlKind::kListBox, kIdcScopeList, "", 4, 4, 312, 150,
     platform::WS_VISIBLE | platform::WS_BORDER | platform::WS_VSCROLL | platform::WS_HSCROLL |
         platform::LBS_NOINTEGRALHEIGHT},
    {ControlKind::kButton, kIdcScopeIncoming, "Log Incoming", 4, 160, 60, 10, kCheck},
    {ControlKind::kButton, kIdcScopeOutgoing, "Log Outgoing", 84, 160, 60, 10, kCheck},
    {ControlKind::kButton, kIdcScopeDecrypt, "Decrypt", 164, 160, 60, 10, kCheck},
    {ControlKind::kButton, kIdcScopeScroll, "Scroll", 244, 160, 60, 10, kCheck},
};

const platform::DialogTemplate kTemplate{
    kScopeDialogId,
    "Uncle Brev's Commun-o-Scope",
    platform::WS_POPUP | platform::WS_CAPTION | platform::WS_SYSMENU | platform::WS_THICKFRAME,
    0,
    0,
    320,
    174,
    kItems};

// Never freed: the window lives until the program's window system goes, which destroys it.
CScopeDlg*& Scope() {
    // Returned by reference, so that CreateScope and DestroyScope can replace the pointer itself.
    static CScopeDlg* scope = nullptr;
    return scope;
}

// Null for an id that is no switch, which is how WindowProc tells its own commands from the base
// dialog's. ShowSwitches dereferences the result untested, so each id it loops over needs a case
// here.
bool* SwitchOf(int id) {
    LibraryState& lib = Lib();
    switch (id) {
        case kIdcScopeIncoming:
            return &lib.traceIncoming;
        case kIdcScopeOutgoing:
            return &lib.traceOutgoing;
        case kIdcScopeDecrypt:
            return &lib.unscrambledTrace;
        case kIdcScopeScroll:
            return &lib.traceScroll;
        default:
            return nullptr;
    }
}

}  // namespace

CScopeDlg::CScopeDlg(platform::Window* parent) : platform::Dialog(kTemplate, parent) {}

bool CScopeDlg::OnInitDialog() {
    platform::Dialog::OnInitDialog();
    if (auto* list = Item<platform::ListBox>(kIdcScopeList)) list->SetHorizontalExtent(kScopeListExtent);
    Layout();
    ShowSwitches();
    // These lines carry their stamps already; AddLine would stamp them a second time.
    for (const std::string& line : RecentStampedTraceLines()) AddStampedLine(line);
    AddLine("Scope loaded.");
    return false;  // made hidden: it must not take the focus from the client
}

// Works up from the bottom edge. In a client area of 400 by 300 the boxes start at 300 - 4 - 16 =
// 280, and the list spans 4 to 396 across and 4 to 276 down.
void CScopeDlg::Layout() {
    const platform::Rect c = GetClientRect();
    const int checksTop = c.bottom - kMargin - kCheckHeight;
    if (platform::Window* list = GetDlgItem(kIdcScopeList))
        list->MoveWindow(
            platform::Rect{c.left + kMargin, c.top + kMargin, c.right - kMargin, checksTop - kMargin});
    // Sized by the font the labels are drawn in, so that each holds its text.
    const platform::Rect units = MapDialogRect(platform::Rect{0, 0, kCheckPitchUnits, 0});
    // If 80 units map to 160 pixels, 60 map to 120: the boxes are 120 wide and start at 4, 164,
    // 324 and 484.
    const int width = MapDialogRect(platform::Rect{0, 0, kCheckUnits, 0}).Width();
    int left = c.left + kMargin;
    for (int id : {kIdcScopeIncoming, kIdcScopeOutgoing, kIdcScopeDecrypt, kIdcScopeScroll}) {
        if (platform::Window* box = GetDlgItem(id))
            box->MoveWindow(platform::Rect{left, checksTop, left + width, checksTop + kCheckHeight});
        // Advances even when a box is missing, so the others keep their places.
        left += units.Width();
    }
}

void CScopeDlg::ShowSwitches() {
    for (int id : {kIdcScopeIncoming, kIdcScopeOutgoing, kIdcScopeDecrypt, kIdcScopeScroll})
        CheckDlgButton(id, *SwitchOf(id) ? 1 : 0);
}

void CScopeDlg::AddLine(std::string_view text) {
    AddStampedLine(StampTraceLine(text));
}

// Once the list holds kScopeLinesKept lines, the oldest goes before the new one is added, so the
// count stays at that limit. Without the list control the line is dropped.
void CScopeDlg::AddStampedLine(const std::string& line) {
    auto* list = Item<platform::ListBox>(kIdcScopeList);
    if (!list) return;
    // The newest lines stay; a long session must not grow the list without end.
    while (list->GetCount() >= kScopeLinesKept) list->DeleteString(0);
    const int at = list->AddString(line);
    if (Lib().traceScroll && at >= 0) {
        // Selecting the line scrolls it into view; clearing the selection straight after leaves no
        // highlight behind.
        list->SetCurSel(at);
        list->SetCurSel(-1);
    }
}

std::intptr_t CScopeDlg::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    switch (message) {
        case platform::WM_SIZE:
            // The base dialog still gets the message after the controls have moved.
            Layout();
            break;
        case platform::WM_CLOSE:
            // Returning here keeps the message from the base dialog, so the window and its lines
            // remain for the next show.
            ShowWindow(platform::SW_HIDE);
            return 0;
        case kTraceLinesWaitingMessage:
            for (const std::string& line : TakeWaitingTraceLines()) AddStampedLine(line);
            return 0;
        case platform::WM_COMMAND: {
            // The low word is the control's id. An automatic check box has already toggled itself
            // when its click arrives, so the state read below is the new one.
            const int id = int(platform::LowWord(wParam));
            if (bool* flag = SwitchOf(id)) {
                *flag = IsDlgButtonChecked(id) != 0;
                return 0;
            }
            break;
        }
        default:
            break;
    }
    return platform::Dialog::WindowProc(message, wParam, lParam);
}

void CreateScope(platform::Window* frame) {
    if (TheScope()) return;
    // TheScope() is also null when the object outlived its window; that leftover is freed before a
    // new one takes its place.
    delete Scope();
    Scope() = new CScopeDlg(frame);
    if (!Scope()->CreateModeless(frame)) {
        delete Scope();
        Scope() = nullptr;
        return;
    }
    // Done only once the window exists, since the trace code is given its handle.
    SetTraceWindow(Scope()->Handle());
}

void DestroyScope() {
    // The trace code lets go of the handle first, so it is not left holding one for a destroyed
    // window.
    SetTraceWindow(platform::kNoWindow);
    if (Scope() && Scope()->IsWindow()) Scope()->DestroyWindow();
    delete Scope();
    Scope() = nullptr;
}

CScopeDlg* TheScope() {
    CScopeDlg* scope = Scope();
    return scope && scope->IsWindow() ? scope : nullptr;
}

}  // namespace qfnet

// Returns 1 when a scope exists to show or hide, else 0. Hiding does not create one, so a hide
// before the first show returns 0.
extern "C" std::int32_t QFNShowScope(std::int32_t show) {
    if (show && !qfnet::TheScope()) qfnet::CreateScope(platform::Window::FromHandle(qfnet::Lib().window));
    qfnet::CScopeDlg* scope = qfnet::TheScope();
    if (!scope) return 0;
    // The flags belong to the library state and may have changed since the boxes were last set.
    scope->ShowSwitches();
    scope->ShowWindow(show ? platform::SW_SHOW : platform::SW_HIDE);
    return 1;
}
