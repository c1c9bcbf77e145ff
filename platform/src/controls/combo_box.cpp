// The combo box: a drop-down (edit and list) or a drop list (list only), with prefix search.
#include <algorithm>

#include "controls/list_navigation.h"
#include "platform/clock.h"
#include "platform/controls_edit.h"
#include "platform/controls_lists.h"
#include "platform/input.h"
#include "platform/window_dc.h"

namespace platform {

namespace {
// Keeps the items and the selection itself and shows them through two helper windows: an edit, for
// kinds other than CBS_DROPDOWNLIST, and a pop-up list built anew from items_ at each drop.
// Choices by keyboard or list go through SelectByUser, which sends CBN_SELCHANGE; SetCurSel does
// not send it. A parent's handler may destroy the combo box during a notification. Code that goes
// on afterwards therefore tests NotifyParent's result, or saves the handle first and checks that
// FromHandle still gives this object.
constexpr int kDropButtonWidth = 16;
constexpr int kDropRows = 8;
constexpr int kFieldPadding = 8;
constexpr std::uint32_t kPrefixResetMs = 1000;  // a pause this long starts a new typed prefix
}  // namespace

// The dropped list: a pop-up list box that never takes the focus from the combo box.
class DropList : public ListBox {
public:
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
        // A click never activates the pop-up: the focus stays with the combo box, and a box that
        // the choice opens belongs to the combo box's window, not to this list.
        if (message == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
        // Not passed on, so the list box's own processing never reacts to an activation.
        if (message == WM_ACTIVATE) return 0;
        return ListBox::WindowProc(message, wParam, lParam);
    }

protected:
    // Losing the focus makes the combo box close its list, so a list that took the focus would
    // close itself at the first click.
    bool TakesFocus() const override { return false; }
};

ComboBox::ComboBox() = default;
// Uses CloseDropList rather than ShowDropDown, so no CBN_CLOSEUP goes out from a half-destroyed
// object.
ComboBox::~ComboBox() {
    CloseDropList();
}

// The list may be closed by what its own click set off (a box the choice opened took the focus, or
// the choice destroyed this box): its object lives until that click's handling has returned.
void ComboBox::CloseDropList() {
    if (!drop_) return;
    // The list object may outlive this call, so its link back is cut first. The move then leaves
    // drop_ null, and the box counts as closed at once.
    drop_->SetOwnerCombo(nullptr);
    Window::Retire(std::move(drop_));
}

int ComboBox::AddString(std::string_view text) {
    items_.SetSorted((GetStyle() & CBS_SORT) != 0);
    int i = items_.Add(text);
    // An item placed at or before the selected one pushes it down: with 2 selected, an insertion
    // at 1 makes it 3. With nothing selected, -1 stays as it is.
    if (sel_ >= i) ++sel_;
    return i;
}

int ComboBox::InsertString(int index, std::string_view text) {
    // An index equal to the count is accepted and appends.
    if (index > GetCount()) return CB_ERR;
    int i = items_.Insert(index, text);
    if (sel_ >= i) ++sel_;
    return i;
}

// Returns the number of items left. The edit's text is not touched, even if it came from the
// deleted item.
int ComboBox::DeleteString(int index) {
    if (!items_.Delete(index)) return CB_ERR;
    sel_ = controls::SelectionAfterDelete(sel_, index);
    Invalidate();
    return GetCount();
}

void ComboBox::ResetContent() {
    items_.Clear();
    sel_ = -1;
    if (edit_) edit_->SetWindowText("");
    Invalidate();
}

// Index -1 clears the selection and the edit. An index out of range also clears the selection, but
// leaves the edit's text and returns CB_ERR.
int ComboBox::SetCurSel(int index) {
    if (index != -1 && !items_.Valid(index)) {
        sel_ = -1;
        Invalidate();
        return CB_ERR;
    }
    sel_ = index;
    if (edit_) {
        edit_->SetWindowText(index >= 0 ? items_.At(index).text : std::string());
        // Selects the whole text, so that typing replaces it.
        edit_->SetSel(0, -1);
    }
    Invalidate();
    return index;
}

int ComboBox::SelectString(int start, std::string_view prefix) {
    int i = items_.FindPrefix(start, prefix);
    if (i >= 0) SetCurSel(i);
    return i;
}

void ComboBox::LimitText(int maxChars) {
    // Remembered because the edit may not exist yet; WM_CREATE applies a nonzero limit when it
    // makes one.
    limit_ = maxChars;
    if (edit_) edit_->LimitText(maxChars);
}

std::string ComboBox::GetText() const {
    // This is what the user typed, which need not match an item.
    if (edit_) return edit_->GetWindowText();
    return sel_ >= 0 ? items_.At(sel_).text : std::string();
}

bool ComboBox::GetDroppedState() const {
    return drop_ && drop_->IsWindow() && drop_->IsWindowVisible();
}

void ComboBox::ShowDropDown(bool show) {
    // Repeated calls do nothing, so closing on lost focus and again on WM_DESTROY sends one
    // CBN_CLOSEUP.
    if (show == GetDroppedState()) return;
    if (!show) {
        CloseDropList();
        // Sent once the list is gone, so a handler that asks GetDroppedState gets false.
        if (!NotifyParent(CBN_CLOSEUP)) return;
        Invalidate();
        return;
    }
    // Goes out before the items are counted and copied, which lets the parent fill the box in its
    // handler.
    if (!NotifyParent(CBN_DROPDOWN)) return;
    drop_ = std::make_unique<DropList>();
    // Set before the row height is read, because the height of the pop-up is worked out from it.
    drop_->SetFont(GetFont(), false);
    Rect w = GetWindowRect();
    int rowHeight = drop_->GetItemHeight();
    // An empty box still drops one blank row, and 20 items give 8 rows. With rows 16 high, 3 items
    // make the list 3 * 16 + 2 = 50 high, the 2 being for the border.
    int rows = std::clamp(GetCount(), 1, kDropRows);
    Rect r{w.left, w.bottom, w.right, w.bottom + rows * rowHeight + 2};
    if (!drop_->CreateEx(WS_EX_TOPMOST, "", WS_POPUP | WS_BORDER | LBS_NOTIFY, r, GetTopLevelParent())) {
        drop_.reset();
        return;
    }
    drop_->SetOwnerCombo(this);
    for (int i = 0; i < GetCount(); ++i) {
        drop_->AddString(items_.At(i).text);
        drop_->SetItemData(i, items_.At(i).data);
    }
    drop_->SetCurSel(sel_);
    // The list was created hidden and is shown only when filled, without being activated.
    drop_->ShowWindow(SW_SHOWNA);
    Invalidate();
}

// False means that the notification failed and the caller must not touch the object again.
// Choosing the selected item again counts as success but sends nothing.
bool ComboBox::SelectByUser(int index) {
    if (!items_.Valid(index) || index == sel_) return true;
    SetCurSel(index);
    return NotifyParent(CBN_SELCHANGE);
}

void ComboBox::ListChose(int index, bool close) {
    // Closing the list sends CBN_CLOSEUP, whose handler may destroy this box. The handle is a
    // plain number and can still be looked up afterwards.
    const WindowHandle self = Handle();
    if (!SelectByUser(index) || !close) return;
    ShowDropDown(false);
    if (FromHandle(self) == this) NotifyParent(CBN_SELENDOK);
}

// Templates and layouts give the height with the list dropped; the box itself is one line high.
void ComboBox::KeepOneLineHigh() {
    MemoryDeviceContext measure;
    measure.SelectFont(GetFont());
    const int field = measure.GetTextMetrics().height + kFieldPadding;
    Rect r = GetWindowRect();
    // Also ends the recursion: the move below changes the size, which brings WM_SIZE and this
    // method back, now with the height equal to field. With text 13 high, a box laid out 200 high
    // shrinks to 21.
    if (r.Height() <= field) return;
    // GetWindowRect answers in desktop coordinates, while MoveWindow expects the parent's client
    // coordinates.
    if (Window* parent = GetParent()) r = parent->ScreenToClient(r);
    MoveWindow(Rect{r.left, r.top, r.right, r.top + field}, false);
}

Rect ComboBox::ButtonRect() const {
    Rect c = GetClientRect();
    return Rect{c.right - kDropButtonWidth, c.top, c.right, c.bottom};
}

std::intptr_t ComboBox::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    // It redraws for focus itself: focus passes to its edit, or the list closes and the parent hears first.
    if (auto answer = PaintMessage(message, false)) return *answer;
    switch (message) {
        case WM_SIZE:
            KeepOneLineHigh();
            // A box made before its place was known gets its field when it is moved there.
            if (edit_ && edit_->IsWindow()) {
                Rect c = GetClientRect();
                // A box narrower than the drop button would otherwise give the edit a negative
                // width.
                edit_->MoveWindow(Rect{0, 0, std::max(0, c.right - kDropButtonWidth), c.bottom});
            }
            break;
        case WM_CREATE: {
            KeepOneLineHigh();
            if (Kind() != CBS_DROPDOWNLIST) {
                edit_ = std::make_unique<Edit>();
                Rect c = GetClientRect();
                edit_->SetFont(GetFont(), false);
                edit_->Create("", WS_VISIBLE | ES_AUTOHSCROLL,
                              Rect{0, 0, c.right - kDropButtonWidth, c.bottom}, this, GetDlgCtrlID());
                if (limit_) edit_->LimitText(limit_);
            }
            break;
        }
        case WM_COMMAND:
            // The edit's notifications become the combo box's.
            if (edit_ && std::intptr_t(edit_->Handle()) == lParam) {
                const unsigned code = HighWord(wParam);
                if (code == EN_CHANGE) NotifyParent(CBN_EDITCHANGE);
                if (code == EN_SETFOCUS) NotifyParent(CBN_SETFOCUS);
                // The parent hears first here, and the list is closed only if the box survived
                // that.
                if (code == EN_KILLFOCUS && NotifyParent(CBN_KILLFOCUS)) ShowDropDown(false);
                return 0;
            }
            break;
        case WM_SETFONT:
            if (edit_ && wParam) edit_->SetFont(*reinterpret_cast<const Font*>(wParam));
            break;
        case WM_SETFOCUS:
            if (edit_) {
                // The parent's CBN_SETFOCUS then comes from the edit's EN_SETFOCUS, so it is not
                // sent here as well.
                edit_->SetFocus();
                return 0;
            }
            NotifyParent(CBN_SETFOCUS);
            Invalidate();
            return 0;
        case WM_KILLFOCUS:
            // With an edit, this message may only mean that the focus moved on to it; the real
            // loss is reported by EN_KILLFOCUS.
            if (!edit_) {
                const WindowHandle self = Handle();
                ShowDropDown(false);
                if (FromHandle(self) == this && NotifyParent(CBN_KILLFOCUS)) Invalidate();
            }
            return 0;
        case WM_SETTEXT:
            if (edit_) {
                edit_->SetWindowText(lParam ? reinterpret_cast<const char*>(lParam) : "");
                return 1;
            }
            break;
        case WM_GETTEXTLENGTH:
            return std::intptr_t(GetText().size());
        case WM_LBUTTONDOWN: {
            const WindowHandle self = Handle();
            Control::WindowProc(message, wParam, lParam);
            if (FromHandle(self) == this) ShowDropDown(!GetDroppedState());
            return 0;
        }
        case WM_KEYDOWN: {
            if (wParam == VK_F4 || ((wParam == VK_DOWN || wParam == VK_UP) && GetKeyState(VK_MENU) < 0)) {
                ShowDropDown(!GetDroppedState());
                return 0;
            }
            // Enter and Escape both close the list, but only Enter sends CBN_SELENDOK. Escape does
            // not bring back an earlier selection, since the arrow keys have already changed it.
            if (GetDroppedState() && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
                const WindowHandle self = Handle();
                ShowDropDown(false);
                if (wParam == VK_RETURN && FromHandle(self) == this) NotifyParent(CBN_SELENDOK);
                return 0;
            }
            // Single steps and the ends move a combo box's selection; it does not page.
            int i = sel_;
            if (wParam == VK_PRIOR || wParam == VK_NEXT ||
                !controls::ListNavigationTarget(std::uint32_t(wParam), sel_, GetCount(), 1, i))
                break;
            // The drop_ test comes after SelectByUser because its notification can close the list
            // or destroy the box; on failure the member is not read.
            if (GetCount() > 0 && SelectByUser(std::max(0, i)) && drop_) drop_->SetCurSel(sel_);
            return 0;
        }
        case WM_CHAR: {
            const unsigned char c = static_cast<unsigned char>(wParam);
            if (c < 32) return 0;
            const std::uint32_t now = clock::TickCount();
            // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x100
            // is 0x200, or 512 ms, and the prefix is kept.
            if (now - typedAt_ > kPrefixResetMs) typed_.clear();
            typedAt_ = now;
            typed_ += char(c);
            int i = items_.FindPrefix(-1, typed_);
            // When the longer prefix matches nothing, the last character starts a new one. The
            // search then begins from the selection rather than the top, so a repeated letter can
            // move on through items sharing it.
            if (i < 0 && typed_.size() > 1) {
                typed_ = std::string(1, char(c));
                i = items_.FindPrefix(sel_, typed_);
            }
            if (i >= 0 && SelectByUser(i) && drop_) drop_->SetCurSel(sel_);
            return 0;
        }
        case WM_DESTROY:
            // The list is owned by the top-level window, not by this box, so it would not be
            // destroyed along with it.
            ShowDropDown(false);
            break;
        default:
            break;
    }
    return Control::WindowProc(message, wParam, lParam);
}

// With an edit only the drop button is drawn here, as the edit paints the field itself.
void ComboBox::Paint() {
    PaintDc dc(*this);
    Rect client = GetClientRect();
    const bool enabled = IsWindowEnabled();
    ControlColours colours =
        QueryColours(dc, WM_CTLCOLOREDIT, SystemColour(enabled ? kColorWindowText : kColorGrayText),
                     SystemColour(enabled ? kColorWindow : kColorBtnFace));
    Rect button = ButtonRect();
    Rect field{client.left, client.top, button.left, client.bottom};
    if (!edit_) {
        dc.FillSolidRect(field, colours.background);
        dc.SelectFont(GetFont());
        dc.SetBkMode(BkMode::kTransparent);
        // While the list is down it shows the selection, so the field drops its highlight.
        const bool focused = GetFocus() == this && !GetDroppedState();
        Rect text{field.left + 2, field.top + 2, field.right - 2, field.bottom - 2};
        if (focused) dc.FillSolidRect(text, SystemColour(kColorHighlight));
        dc.SetTextColour(focused ? SystemColour(kColorHighlightText) : colours.text);
        Rect tr{text.left + 1, text.top, text.right, text.bottom};
        if (sel_ >= 0) dc.DrawText(items_.At(sel_).text, tr, kDtSingleLine | kDtVCenter | kDtNoPrefix);
        if (focused) DrawFocusRect(dc, text);
    }
    Rect inner = DrawButtonFace(dc, button, GetDroppedState(), false);
    // The arrow: a small triangle pointing down.
    const Colour ink = SystemColour(enabled ? kColorBtnText : kColorGrayText);
    // The four rows of the arrow are 7, 5, 3 and 1 pixels wide, each centred on cx.
    int cx = (inner.left + inner.right) / 2, cy = (inner.top + inner.bottom) / 2 - 1;
    for (int row = 0; row < 4; ++row)
        dc.FillSolidRect(Rect{cx - 3 + row, cy + row, cx + 4 - row, cy + row + 1}, ink);
}

}  // namespace platform
