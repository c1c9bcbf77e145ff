// Dialogs from templates: creation, the keyboard interface, default buttons and modal runs.
#include "platform/dialog.h"

#include <algorithm>
#include <cstdlib>

#include "controls/child_list.h"
#include "platform/menu.h"
#include "platform/message_loop.h"

namespace platform {

namespace {

// Accepts null. Hidden and disabled controls don't count, so the keyboard passes over them.
bool IsTabStop(Window* w) {
    return w && (w->GetStyle() & WS_TABSTOP) && w->IsWindowVisible() && w->IsWindowEnabled();
}

// Asks the control anew each time, as its answer may change with its state. Null gives 0, which
// claims no keys.
std::uint32_t CodeOf(Window* w) {
    return w ? std::uint32_t(w->SendMessage(WM_GETDLGCODE)) : 0;
}

// Check boxes, radio buttons and group boxes are Button objects as well, so the kind decides. Null
// in gives null out.
Button* AsPushButton(Window* w) {
    auto* b = dynamic_cast<Button*>(w);
    if (!b) return nullptr;
    const std::uint32_t k = b->Kind();
    return k == BS_PUSHBUTTON || k == BS_DEFPUSHBUTTON ? b : nullptr;
}

}  // namespace

// Without a module the one current at construction is kept, not the one current when the window is
// made. The template itself is looked up at creation.
Dialog::Dialog(int templateId, Window* parent, const ResourceModule* module)
    : module_(module ? module : CurrentResourceModule()), templateId_(templateId), parentWanted_(parent) {}

// Keeps the template's address, not a copy, so the template must outlive the dialog.
Dialog::Dialog(const DialogTemplate& dialogTemplate, Window* parent)
    : template_(&dialogTemplate),
      module_(CurrentResourceModule()),
      templateId_(dialogTemplate.id),
      parentWanted_(parent) {}

// By now the derived part is gone, so messages sent during this destruction reach Dialog's own
// virtuals and not a derived class's.
Dialog::~Dialog() {
    if (IsWindow()) DestroyWindow();
}

const DialogTemplate* Dialog::Template() const {
    return template_ ? template_ : FindDialogTemplate(templateId_, module_);
}

// Stores the address without taking ownership. It must be called before the window is created,
// because MakeControls looks here while it goes through the template. A second call for the same
// id replaces the first.
void Dialog::BindControl(int id, Window& control) {
    bound_[id] = &control;
}

// Builds the window hidden, corrects its size, makes the controls, centres it and then sends
// WM_INITDIALOG, so that handler finds every step before it done. Fails when there is no template,
// when a window exists already, or when the handler destroyed the window.
bool Dialog::CreateFromTemplate(Window* parent, bool forModal) {
    if (!template_) template_ = FindDialogTemplate(templateId_, module_);
    if (!template_ || IsWindow()) return false;
    ScopedResourceModule scope(module_);
    // Set before WM_INITDIALOG goes out, because a handler may call EndDialog, which reads it.
    modal_ = forModal;
    const Size base = DialogBaseUnits(*template_);
    Rect pixels = MapDialogUnits(
        Rect{template_->x, template_->y, template_->x + template_->cx, template_->y + template_->cy}, base);
    // Kept hidden while it is built; DoModal and CreateModeless show it afterwards.
    std::uint32_t style = template_->style & ~WS_VISIBLE;
    // A dialog inside another window gives up its popup style, caption and sizing frame.
    if (IsChildDialog()) style = (style & ~(WS_POPUP | WS_CAPTION | WS_THICKFRAME)) | WS_CHILD;
    std::uint32_t exStyle = template_->exStyle;
    if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
    // The template gives the client size; the frame comes around it.
    Rect client{0, 0, pixels.Width(), pixels.Height()};
    if (!CreateEx(exStyle, template_->caption, style,
                  Rect{pixels.left, pixels.top, pixels.left + client.right, pixels.top + client.bottom},
                  parent))
        return false;
    // Grow the window so that the client area has the template's size.
    Rect wr = GetWindowRect(), cr = GetClientRect();
    // If the template asks for 200 by 100 and the client area came out as 194 by 75, the window
    // grows by 6 and 25.
    const int dx = client.right - cr.Width(), dy = client.bottom - cr.Height();
    if (dx || dy) {
        Rect r = wr;
        // The window rectangle is in screen coordinates and is converted to the parent's before
        // the move.
        if (Window* p = GetParent()) r = p->ScreenToClient(wr);
        MoveWindow(Rect{r.left, r.top, r.right + dx, r.bottom + dy}, false);
    }
    SetBackground(SystemColour(kColorBtnFace));
    MakeControls(base);
    // Done after the resize so that the final size is centred, and before WM_INITDIALOG so that a
    // handler can still move the window. A modal dialog is centred unless DS_ABSALIGN is set; a
    // modeless one also needs DS_CENTER.
    if (!IsChildDialog() && !(template_->style & DS_ABSALIGN) && (forModal || (template_->style & DS_CENTER)))
        CenterWindow();
    // A nonzero answer puts the focus on the first tab stop; zero leaves the focus to the handler.
    const bool focusFirst = SendMessage(WM_INITDIALOG, 0, 0) != 0;
    // The handler may have destroyed the window, and the focus code below needs one.
    if (!IsWindow()) return false;
    if (focusFirst) {
        Window* first = GetNextDlgTabItem(nullptr);
        if (first) GotoDlgCtrl(first);
    }
    return true;
}

void Dialog::MakeControls(Size base) {
    const Font font = CreatePointFont(template_->fontPointSize * 10, template_->fontFace);
    for (const DialogItemTemplate& item : template_->items) {
        Rect r = MapDialogUnits(Rect{item.x, item.y, item.x + item.cx, item.y + item.cy}, base);
        Window* control = nullptr;
        // IDC_STATIC is shared by any number of labels, so it can't identify one bound control.
        if (auto it = bound_.find(item.id); it != bound_.end() && item.id != IDC_STATIC) {
            control = it->second;
        } else {
            std::unique_ptr<Control> made = MakeControl(item.kind);
            if (!made) continue;
            control = made.get();
            // Controls made here are owned by the dialog until PostNcDestroy; bound ones never
            // enter this list.
            owned_.push_back(std::move(made));
        }
        if (auto* c = dynamic_cast<Control*>(control)) c->SetFont(font, false);
        std::uint32_t style = item.style | WS_CHILD;
        // A default chosen earlier through defId_ marks its button here. BS_PUSHBUTTON is 0, so
        // adding the bit is enough to change the type.
        if (item.id == defId_ && item.kind == ControlKind::kButton && (style & BS_TYPEMASK) == BS_PUSHBUTTON)
            style |= BS_DEFPUSHBUTTON;
        if (!control->CreateEx(item.exStyle, item.text, style, r, this, item.id)) continue;
        // A default button in the template takes over defId_; if there are several, the last one
        // created wins.
        if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && item.kind == ControlKind::kButton) defId_ = item.id;
    }
}

// Blocks until EndDialog and returns its result, or -1 if the dialog could not be created. The
// window is gone on return but the object stays, so the caller can still read its members.
int Dialog::DoModal() {
    Window* owner = ModalOwner(parentWanted_);
    ended_ = false;
    if (!CreateFromTemplate(owner, true)) {
        if (IsWindow()) DestroyWindow();
        return -1;
    }
    // No modal loop was running when EndDialog was called from WM_INITDIALOG, so this flag is the
    // one sign that the loop must not start.
    if (ended_) {
        // Ended during initialisation: never shown.
        DestroyWindow();
        return result_;
    }
    ShowWindow(SW_SHOW);
    SetActiveWindow();
    result_ = RunModalLoop();
    if (IsWindow()) {
        ShowWindow(SW_HIDE);
        DestroyWindow();
    }
    // The owner may have lost its window while the dialog ran, hence the test before activating
    // it.
    if (owner && owner->IsWindow()) owner->SetActiveWindow();
    return result_;
}

// A child dialog gets exactly the wanted parent, while any other is owned by that parent's
// top-level window. It is shown only if the template has WS_VISIBLE, which CreateFromTemplate took
// out of the style.
bool Dialog::CreateModeless(Window* parent) {
    if (parent) parentWanted_ = parent;
    Window* owner =
        parentWanted_ ? (IsChildDialog() ? parentWanted_ : parentWanted_->GetTopLevelParent()) : nullptr;
    if (!CreateFromTemplate(owner, false)) return false;
    if (template_->style & WS_VISIBLE) ShowWindow(SW_SHOW);
    return true;
}

// Records the result first, as DoModal reads it even when no loop ran. A running modal loop is
// ended and DoModal then destroys the window; otherwise the window is only hidden and still
// exists.
void Dialog::EndDialog(int result) {
    result_ = result;
    ended_ = true;
    if (modal_ && InModalLoop())
        EndModalLoop(result);
    else if (IsWindow())
        ShowWindow(SW_HIDE);
}

// True lets CreateFromTemplate focus the first tab stop; an override that sets the focus itself
// returns false.
bool Dialog::OnInitDialog() {
    return true;
}
void Dialog::OnOK() {
    EndDialog(IDOK);
}
void Dialog::OnCancel() {
    EndDialog(IDCANCEL);
}

// The old button loses its mark before defId_ changes. An id that names no push button is still
// stored, and Enter then goes to it through PressButton.
void Dialog::SetDefID(int id) {
    if (auto* old = AsPushButton(GetDlgItem(defId_))) old->SetDefault(false);
    defId_ = id;
    if (auto* b = AsPushButton(GetDlgItem(id))) b->SetDefault(true);
}

// Null starts at the first child, or at the last when going back. The search takes up to n steps
// and so comes round to its starting point: a lone tab stop is its own successor. Null is returned
// when there is no tab stop at all.
Window* Dialog::GetNextDlgTabItem(Window* from, bool previous) const {
    std::vector<Window*> all = ChildrenOf(const_cast<Dialog&>(*this));
    if (all.empty()) return nullptr;
    const int n = int(all.size());
    int at = -1;
    // The focus may sit in a window inside a child, so a child that contains it counts as the
    // place to start.
    for (int i = 0; i < n; ++i)
        if (all[std::size_t(i)] == from || (from && all[std::size_t(i)]->IsChild(from))) at = i;
    for (int k = 1; k <= n; ++k) {
        // The second remainder repairs negative values: with four children, back from 0 gives (-1
        // % 4 + 4) % 4 = 3, and forward from 3 gives 0.
        int i = at < 0 ? (previous ? n - k : k - 1) : ((at + (previous ? -k : k)) % n + n) % n;
        Window* w = all[std::size_t(i)];
        if (!IsTabStop(w)) continue;
        // Within a radio group the tab goes to the checked button.
        if (CodeOf(w) & DLGC_RADIOBUTTON) {
            for (Window* g : GroupOf(*w))
                if (auto* b = dynamic_cast<Button*>(g);
                    b && b->GetCheck() && g->IsWindowVisible() && g->IsWindowEnabled())
                    return g;
        }
        // Reached for a radio group only when none of its visible, enabled buttons is checked; the
        // tab then lands on this button.
        return w;
    }
    return nullptr;
}

// Goes round the group in a circle and passes over labels, hidden and disabled controls. When
// nothing else qualifies it returns the control it was given, which IsDialogMessage takes as no
// move.
Window* Dialog::GetNextDlgGroupItem(Window* from, bool previous) const {
    if (!from) return nullptr;
    std::vector<Window*> group = GroupOf(*from);
    const int n = int(group.size());
    int at = int(std::find(group.begin(), group.end(), from) - group.begin());
    for (int k = 1; k <= n; ++k) {
        Window* w = group[std::size_t(((at + (previous ? -k : k)) % n + n) % n)];
        if (w->IsWindowVisible() && w->IsWindowEnabled() && !(CodeOf(w) & DLGC_STATIC)) return w;
    }
    return from;
}

void Dialog::GotoDlgCtrl(Window* control) {
    if (!control) return;
    // Remembered: a dialog not shown yet gives the focus to it when it is activated.
    lastFocus_ = control->Handle();
    control->SetFocus();
    // Arriving by keyboard selects the whole text, so typing replaces it. The WM_SETFOCUS case
    // avoids this function when it returns to the former control.
    if (CodeOf(control) & DLGC_HASSETSEL) {
        if (auto* e = dynamic_cast<Edit*>(control))
            e->SetSel(0, -1);
        else if (auto* r = dynamic_cast<RichEdit*>(control))
            r->SetSel(0, -1);
    }
    UpdateDefaultButton(control);
}

void Dialog::UpdateDefaultButton(Window* focus) {
    // A focused push button is the default while it has the focus; otherwise the dialog's own.
    Button* focused = AsPushButton(focus);
    for (Window* w : ChildrenOf(*this)) {
        Button* b = AsPushButton(w);
        if (!b) continue;
        const bool isDefault = focused ? b == focused : b->GetDlgCtrlID() == defId_;
        // Touches only the buttons whose mark really changes.
        if (b->IsDefault() != isDefault) b->SetDefault(isDefault);
    }
}

// A disabled button blocks the command. A missing one doesn't: WM_COMMAND is then sent with lParam
// 0, so Escape reaches OnCancel even in a dialog without a Cancel button.
void Dialog::PressButton(int id) {
    Window* w = GetDlgItem(id);
    if (w && !w->IsWindowEnabled()) return;
    if (auto* b = dynamic_cast<Button*>(w)) {
        b->Click();
        return;
    }
    SendMessage(WM_COMMAND, MakeWParam(id, int(BN_CLICKED)), w ? std::intptr_t(w->Handle()) : 0);
}

// Expects letters in upper case, as IsDialogMessage passes them. The first visible, enabled match
// in child order wins; false means the key was not used.
bool Dialog::PressAccessKey(char key) {
    if (!key) return false;
    const std::vector<Window*> all = ChildrenOf(*this);
    for (std::size_t i = 0; i < all.size(); ++i) {
        Window* w = all[i];
        if (!w->IsWindowVisible() || !w->IsWindowEnabled() || AccessKeyOf(w->GetWindowText()) != key)
            continue;
        if (auto* b = dynamic_cast<Button*>(w)) {
            // A group box can't be pressed, so the search goes on past it.
            if (b->Kind() == BS_GROUPBOX) continue;
            if (AsPushButton(b)) {
                // A push button is pressed without moving the focus; check boxes and radio buttons
                // below take the focus first and are then clicked.
                PressButton(b->GetDlgCtrlID());
            } else {
                GotoDlgCtrl(b);
                b->Click();
            }
            return true;
        }
        if (dynamic_cast<Static*>(w)) {
            // A label's key goes to the control after it.
            for (std::size_t j = i + 1; j < all.size(); ++j)
                if (IsTabStop(all[j])) {
                    GotoDlgCtrl(all[j]);
                    return true;
                }
        }
    }
    return false;
}

// True means the key was used and must not be dispatched. The focused control has the first say
// through its WM_GETDLGCODE answer, and what it doesn't claim drives tabbing, access keys, Enter,
// Escape and the arrows.
bool Dialog::IsDialogMessage(Message& m) {
    if (m.id != WM_KEYDOWN && m.id != WM_CHAR && m.id != WM_SYSKEYDOWN) return false;
    Window* target = FromHandle(m.window);
    // Keys for windows outside this dialog are left alone.
    if (!target || (target != this && !IsChild(target))) return false;
    const std::uint32_t code = CodeOf(target);
    if (code & DLGC_WANTALLKEYS) return false;
    if (m.id == WM_SYSKEYDOWN) {
        // Alt and an access key, from anywhere in the dialog.
        const bool letter = (m.wParam >= 'A' && m.wParam <= 'Z') || (m.wParam >= '0' && m.wParam <= '9');
        // For letters and digits the key code equals the upper-case character, so it needs no
        // conversion. An unmatched key returns false and takes its normal way.
        return letter && PressAccessKey(char(m.wParam));
    }
    if (m.id == WM_CHAR) {
        // The characters of keys the dialog uses are swallowed; where the focus takes no
        // characters a letter is an access key.
        if (m.wParam == '\t' || m.wParam == '\r' || m.wParam == 27) return true;
        // A control that takes characters gets its letters as text; access keys there need Alt.
        if (code & DLGC_WANTCHARS) return false;
        const char c = char(m.wParam);
        return PressAccessKey(c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c);
    }
    switch (m.wParam) {
        case VK_TAB: {
            if (code & DLGC_WANTTAB) return false;
            // GetKeyState is negative while the key is held, so Shift+Tab goes backwards.
            const bool back = GetKeyState(VK_SHIFT) < 0;
            if (Window* next = GetNextDlgTabItem(Window::GetFocus(), back)) GotoDlgCtrl(next);
            return true;
        }
        case VK_RETURN: {
            // Alt+Enter is not treated as Enter.
            if (GetKeyState(VK_MENU) < 0) return false;
            Button* focused = AsPushButton(Window::GetFocus());
            // A focused push button is pressed in preference to the dialog's default one.
            PressButton(focused ? focused->GetDlgCtrlID() : defId_);
            return true;
        }
        case VK_ESCAPE:
            PressButton(IDCANCEL);
            return true;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            if (code & DLGC_WANTARROWS) return false;
            const bool back = m.wParam == VK_LEFT || m.wParam == VK_UP;
            Window* next = GetNextDlgGroupItem(Window::GetFocus(), back);
            if (next && next != Window::GetFocus()) {
                GotoDlgCtrl(next);
                // Moving by arrow onto an automatic radio button also checks it, so choice and
                // focus travel together.
                if (auto* b = dynamic_cast<Button*>(next); b && b->Kind() == BS_AUTORADIOBUTTON) b->Click();
            }
            return true;
        }
        default:
            return false;
    }
}

// The base class looks first, so what it handles never reaches the dialog keys.
bool Dialog::PreTranslateMessage(Message& message) {
    if (Window::PreTranslateMessage(message)) return true;
    return IsDialogMessage(message);
}

std::intptr_t Dialog::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            auto r = Window::WindowProc(message, wParam, lParam);
            // A map entry for WM_INITDIALOG replaces the virtual; without one the virtual runs.
            if (GetMessageMap().FindMessage(WM_INITDIALOG)) return r;
            return OnInitDialog() ? 1 : 0;
        }
        case WM_COMMAND: {
            const int id = int(LowWord(wParam));
            // Command handlers come first: one that handles IDOK or IDCANCEL takes the place of
            // OnOK or OnCancel.
            if (OnCmdMsg(id, HighWord(wParam), wParam, lParam)) return 0;
            const unsigned code = HighWord(wParam);
            // A button's click is known by its code. The branches with lParam 0 take commands that
            // no control sent, such as an accelerator's, whose code differs from BN_CLICKED.
            if (code == BN_CLICKED && id == IDOK)
                OnOK();
            else if (code == BN_CLICKED && id == IDCANCEL)
                OnCancel();
            else if (lParam == 0 && id == IDOK)
                OnOK();
            else if (lParam == 0 && id == IDCANCEL)
                OnCancel();
            return 0;
        }
        case WM_CLOSE:
            // Closing goes by way of the Cancel button, so disabling that button also stops the
            // window from being closed this way.
            PressButton(IDCANCEL);
            return 0;
        case DM_GETDEFID:
            return MakeLParam(defId_, 0x534B);
        case DM_SETDEFID:
            SetDefID(int(wParam));
            return 1;
        case WM_NEXTDLGCTL:
            // With lParam set, wParam is the handle of the control to go to; otherwise a nonzero
            // wParam means the previous tab stop.
            if (lParam)
                GotoDlgCtrl(FromHandle(WindowHandle(wParam)));
            else if (Window* next = GetNextDlgTabItem(Window::GetFocus(), wParam != 0))
                GotoDlgCtrl(next);
            return 0;
        case WM_SETFOCUS: {
            Window* last = FromHandle(lastFocus_);
            // The remembered control may have been removed, hidden or disabled since; the first
            // tab stop then gets the focus.
            if (last && IsChild(last) && last->IsWindowVisible() && last->IsWindowEnabled()) {
                // Coming back to the control that had the focus keeps its caret and selection:
                // selecting all there would let the next key replace a whole text.
                last->SetFocus();
                UpdateDefaultButton(last);
            } else if (Window* first = GetNextDlgTabItem(nullptr))
                GotoDlgCtrl(first);
            return 0;
        }
        case WM_ERASEBKGND: {
            // The dialog's own colour comes from its answer to WM_CTLCOLORDLG, like its controls'.
            auto* target = reinterpret_cast<DrawTarget*>(wParam);
            if (!target || !target->surface) return 0;
            DeviceContext dc(*target->surface, target->origin, target->clip);
            ControlColours colours{SystemColour(kColorWindowText), SystemColour(kColorBtnFace), false, &dc};
            // The handler changes the colours in place, starting from the defaults. A nonzero
            // answer with transparent set skips the fill, and the erase still counts as done.
            if (SendMessage(WM_CTLCOLORDLG, reinterpret_cast<std::uintptr_t>(&colours),
                            std::intptr_t(Handle())) &&
                colours.transparent)
                return 1;
            dc.FillSolidRect(dc.ClipBox(), colours.background);
            return 1;
        }
        default:
            break;
    }
    return Window::WindowProc(message, wParam, lParam);
}

void Dialog::PostNcDestroy() {
    // The controls made from the template live until the dialog's window is gone; bound ones stay
    // with their owners.
    owned_.clear();
    Window::PostNcDestroy();
}

void Dialog::SetDlgItemText(int id, std::string_view text) {
    if (Window* w = GetDlgItem(id)) w->SetWindowText(text);
}

std::string Dialog::GetDlgItemText(int id) const {
    Window* w = GetDlgItem(id);
    if (!w) return {};
    if (auto* r = dynamic_cast<RichEdit*>(w)) return r->GetText();
    if (auto* c = dynamic_cast<ComboBox*>(w)) return c->GetText();
    return w->GetWindowText();
}

// Without isSigned, -1 is written as 4294967295.
void Dialog::SetDlgItemInt(int id, int value, bool isSigned) {
    SetDlgItemText(id, isSigned ? std::to_string(value) : std::to_string(unsigned(value)));
}

// Allows spaces around the number but nothing else after it: "12a" gives 0 with ok false. As 0 can
// also be a real value, ok is the way to tell them apart.
int Dialog::GetDlgItemInt(int id, bool* ok, bool isSigned) const {
    std::string text = GetDlgItemText(id);
    std::size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos) {
        if (ok) *ok = false;
        return 0;
    }
    const char* begin = text.c_str() + start;
    char* end = nullptr;
    // Digits beyond the range of long long stop at its limit, which the range test below then
    // rejects.
    long long v = std::strtoll(begin, &end, 10);
    const bool whole = end != begin && std::string_view(end).find_first_not_of(' ') == std::string_view::npos;
    const bool fits = isSigned ? (v >= INT32_MIN && v <= INT32_MAX) : (v >= 0 && v <= UINT32_MAX);
    if (ok) *ok = whole && fits;
    if (!whole || !fits) return 0;
    // An unsigned value above INT32_MAX comes back negative, 4294967295 as -1, and the caller
    // converts it back to unsigned.
    return int(v);
}

void Dialog::CheckDlgButton(int id, int check) {
    if (auto* b = Item<Button>(id)) b->SetCheck(check);
}

int Dialog::IsDlgButtonChecked(int id) const {
    auto* b = Item<Button>(id);
    return b ? b->GetCheck() : 0;
}

// Expects the group's ids to be consecutive; a checked id outside the range clears all of them.
void Dialog::CheckRadioButton(int first, int last, int checked) {
    for (int id = first; id <= last; ++id) CheckDlgButton(id, id == checked ? BST_CHECKED : BST_UNCHECKED);
}

// Returns the lowest checked id, or 0 when none is checked, so 0 can't serve as a button's id
// here.
int Dialog::GetCheckedRadioButton(int first, int last) const {
    for (int id = first; id <= last; ++id)
        if (IsDlgButtonChecked(id)) return id;
    return 0;
}

// Works before the window exists, since it needs just the template's base units; if no template is
// found, a default one supplies them.
Rect Dialog::MapDialogRect(const Rect& units) const {
    const DialogTemplate* t = Template();
    return MapDialogUnits(units, DialogBaseUnits(t ? *t : DialogTemplate{}));
}

}  // namespace platform
