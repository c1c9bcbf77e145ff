// The edit control.
#include <algorithm>
#include <cctype>

#include "controls/mouse_wheel.h"
#include "controls/text_editing.h"
#include "platform/controls_edit.h"
#include "platform/input.h"
#include "platform/window_dc.h"

namespace platform {

namespace {
// Holds editable text in the window text and addresses it by byte offsets, with selEnd_ as the
// caret and selStart_ as the fixed end of the selection. Typing, deleting, pasting and ReplaceSel
// all meet in Insert, which applies the style filters and the limit, saves the undo text and hands
// the result to SetTextInternal for storing and notifying. Line positions are worked out afresh
// from the text on each query. Paint draws text, selection and caret itself, using firstLine_ for
// vertical scrolling and scrollX_ for a single line.
constexpr int kInnerMargin = 2;

// Line starts of text split at '\n' (a preceding '\r' belongs to the line end).
std::vector<int> LineStarts(const std::string& text) {
    // The list is never empty: empty text has one line starting at 0. A final '\n' opens an empty
    // last line, so "abc\n" gives 0 and 4.
    std::vector<int> starts{0};
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') starts.push_back(int(i + 1));
    return starts;
}

int LineEnd(const std::string& text, const std::vector<int>& starts, int line) {
    int end = line + 1 < int(starts.size()) ? starts[std::size_t(line) + 1] - 1 : int(text.size());
    if (end > starts[std::size_t(line)] && end <= int(text.size()) && end > 0 &&
        text[std::size_t(end) - 1] == '\r')
        --end;
    return end;
}
}  // namespace

void Edit::LimitText(int maxChars) {
    // Zero or a negative count restores the default limit rather than forbidding input.
    limit_ = maxChars > 0 ? maxChars : kDefaultEditLimit;
}

// A negative start collapses the selection to the caret, and a negative or too large end means the
// end of the text, so 0 and -1 select everything. A start beyond the end is kept as given, which
// puts the caret before the anchor.
void Edit::SetSel(int start, int end, bool noScroll) {
    const int n = int(GetWindowText().size());
    if (start < 0) {
        selStart_ = selEnd_;
    } else {
        if (end < 0 || end > n) end = n;
        selStart_ = std::clamp(start, 0, n);
        selEnd_ = std::clamp(end, 0, n);
    }
    if (!noScroll) ScrollCaretIntoView();
    Invalidate();
}

// Puts the two ends in order, because a selection extended to the left has its caret before its
// anchor.
void Edit::GetSel(int& start, int& end) const {
    start = std::min(selStart_, selEnd_);
    end = std::max(selStart_, selEnd_);
}

bool Edit::SetTextInternal(std::string text, bool notify) {
    // Calls the base class directly: going through Edit's own WM_SETTEXT would reset the
    // selection, the undo text and the modified flag on every keystroke.
    Window::WindowProc(WM_SETTEXT, 0, reinterpret_cast<std::intptr_t>(text.c_str()));
    Invalidate();
    if (!notify) return true;
    modified_ = true;
    // False means the parent destroyed the control during a notice. EN_CHANGE is not sent if
    // EN_UPDATE already did so, and callers must then leave the members alone.
    return NotifyParent(EN_UPDATE) && NotifyParent(EN_CHANGE);
}

// Replaces the selection with the typed text, or inserts at the caret if nothing is selected. An
// empty string therefore deletes the selection, which is how Clear, Backspace and Delete work.
void Edit::Insert(std::string_view typed) {
    std::string text = GetWindowText();
    int a, b;
    GetSel(a, b);
    std::string add;
    const std::uint32_t style = GetStyle();
    for (char c : typed) {
        if (!Multi() && (c == '\r' || c == '\n')) continue;
        if (style & ES_UPPERCASE) c = char(std::toupper(static_cast<unsigned char>(c)));
        if (style & ES_LOWERCASE) c = char(std::tolower(static_cast<unsigned char>(c)));
        add += c;
    }
    // The selected characters are about to go, so they count as free: limit 10, 8 characters and 3
    // selected leave room for 5. The result is negative when the limit was lowered below the
    // present length.
    const int room = limit_ - (int(text.size()) - (b - a));
    if (int(add.size()) > room) {
        add.resize(std::size_t(std::max(room, 0)));
        NotifyParent(EN_MAXTEXT);
        // With nothing to add and nothing selected the text would not change, so the undo text is
        // left alone. A selection is still removed.
        if (add.empty() && a == b) return;
    }
    // Only one step is kept; each edit overwrites the previous one.
    undoText_ = text;
    hasUndo_ = true;
    text.replace(std::size_t(a), std::size_t(b - a), add);
    // Set before the notices go out, so a parent that asks for the selection sees the caret after
    // the inserted text.
    selStart_ = selEnd_ = a + int(add.size());
    if (SetTextInternal(std::move(text), true)) ScrollCaretIntoView();
}

void Edit::ReplaceSel(std::string_view text, bool) {
    Insert(text);
}

void Edit::SetReadOnly(bool readOnly) {
    ModifyStyle(readOnly ? 0 : ES_READONLY, readOnly ? ES_READONLY : 0);
    Invalidate();
}

void Edit::Copy() {
    if (GetStyle() & ES_PASSWORD) return;  // a password never leaves the field
    int a, b;
    GetSel(a, b);
    // An empty selection leaves the clipboard as it was.
    if (a < b) SetClipboardText(GetWindowText().substr(std::size_t(a), std::size_t(b - a)));
}

void Edit::Cut() {
    // Password fields are refused here as well, because Copy would do nothing and Clear would then
    // lose the text.
    if (IsReadOnly() || (GetStyle() & ES_PASSWORD)) return;
    Copy();
    Clear();
}

void Edit::Clear() {
    if (IsReadOnly()) return;
    int a, b;
    GetSel(a, b);
    if (a < b) Insert("");
}

void Edit::Paste() {
    if (IsReadOnly()) return;
    std::string text = GetClipboardText();
    if (GetStyle() & ES_NUMBER) {
        // One character that is not a digit refuses the whole paste; the digits are not picked
        // out.
        if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return;
    }
    Insert(text);
}

bool Edit::Undo() {
    if (!hasUndo_ || IsReadOnly()) return false;
    std::string old = GetWindowText();
    std::string text = undoText_;
    // Swaps the two texts, so a second Undo brings the edit back: after "ab" became "abc", calls
    // alternate between "ab" and "abc".
    undoText_ = old;
    // The other text may be shorter, so the caret is held within its length.
    selStart_ = selEnd_ = std::min<int>(selEnd_, int(text.size()));
    SetTextInternal(std::move(text), true);
    return true;
}

int Edit::GetLineCount() const {
    return int(LineStarts(GetWindowText()).size());
}

int Edit::LineIndex(int line) const {
    auto starts = LineStarts(GetWindowText());
    // A negative line asks for the line with the caret; a line past the last one answers -1.
    if (line < 0) line = LineFromChar(-1);
    if (line >= int(starts.size())) return -1;
    return starts[std::size_t(line)];
}

int Edit::LineFromChar(int index) const {
    if (index < 0) index = selEnd_;
    auto starts = LineStarts(GetWindowText());
    auto it = std::upper_bound(starts.begin(), starts.end(), index);
    return int(it - starts.begin()) - 1;
}

// Takes a character offset, not a line number, and gives the length of the line holding it without
// its line break. A negative offset means the caret.
int Edit::LineLength(int index) const {
    const std::string& text = GetWindowText();
    auto starts = LineStarts(text);
    int line = LineFromChar(index < 0 ? selEnd_ : index);
    return LineEnd(text, starts, line) - starts[std::size_t(line)];
}

std::string Edit::GetLine(int line) const {
    const std::string& text = GetWindowText();
    auto starts = LineStarts(text);
    if (line < 0 || line >= int(starts.size())) return {};
    int s = starts[std::size_t(line)];
    return text.substr(std::size_t(s), std::size_t(LineEnd(text, starts, line) - s));
}

void Edit::LineScroll(int lines) {
    // The last line may become the top one, but no scrolling goes further. The caret does not
    // move.
    firstLine_ = std::clamp(firstLine_ + lines, 0, std::max(0, GetLineCount() - 1));
    Invalidate();
}

std::uint32_t Edit::DialogCode() const {
    std::uint32_t code = DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
    // Asks the dialog to leave Enter to the edit instead of pressing its default button.
    if (Multi() && (GetStyle() & ES_WANTRETURN)) code |= DLGC_WANTALLKEYS;
    return code;
}

std::string Edit::Shown() const {
    // The mask has one character per byte of text, so offsets into the text also fit the shown
    // string.
    if (GetStyle() & ES_PASSWORD) return std::string(GetWindowText().size(), passwordChar_);
    return GetWindowText();
}

void Edit::ScrollCaretIntoView() {
    // Measuring text needs a window, and SetSel may be called before there is one.
    if (!IsWindow()) return;
    ClientDc dc(*this);
    dc.SelectFont(GetFont());
    const int lineHeight = std::max(1, dc.GetTextMetrics().height);
    Rect c = GetClientRect();
    if (Multi()) {
        int line = LineFromChar(selEnd_);
        int rows = std::max(1, (c.Height() - 2 * kInnerMargin) / lineHeight);
        if (line < firstLine_) firstLine_ = line;
        if (line >= firstLine_ + rows) firstLine_ = line - rows + 1;
        return;
    }
    std::string shown = Shown();
    int x = dc.GetTextExtent(std::string_view(shown).substr(0, std::size_t(selEnd_))).cx;
    int width = c.Width() - 2 * kInnerMargin;
    // Leaves a quarter of the width free beyond the caret, so typing does not scroll at each
    // character. With width 100 and the caret at 130, the offset becomes 55 and the caret shows at
    // 75.
    if (x - scrollX_ > width) scrollX_ = x - width + width / 4;
    if (x < scrollX_) scrollX_ = std::max(0, x - width / 4);
}

int Edit::PointToIndex(Point p) {
    ClientDc dc(*this);
    dc.SelectFont(GetFont());
    const int lineHeight = std::max(1, dc.GetTextMetrics().height);
    const std::string& text = GetWindowText();
    auto starts = LineStarts(text);
    int line = 0;
    // A captured drag can deliver points above or below the window; these give lines outside the
    // view, and the clamp keeps them within the text.
    if (Multi()) line = std::clamp(firstLine_ + (p.y - kInnerMargin) / lineHeight, 0, int(starts.size()) - 1);
    int s = starts[std::size_t(line)], e = LineEnd(text, starts, line);
    std::string shown = Shown();
    int x = p.x - kInnerMargin + (Multi() ? 0 : scrollX_);
    return s +
           controls::CaretColumnAt(dc, std::string_view(shown).substr(std::size_t(s), std::size_t(e - s)), x);
}

void Edit::OnChar(unsigned char c) {
    if (controls::ClipboardShortcut(*this, c)) return;
    if (c == controls::kCtrlZ) {
        Undo();
        return;
    }
    // Tested after the clipboard keys, so that copying still works in a read-only field.
    if (IsReadOnly()) return;
    if (c == VK_BACK) {
        int a, b;
        GetSel(a, b);
        if (a == b && a > 0) {
            selStart_ = a - 1;
            // A line break of "\r\n" goes as a pair: in "ab\r\n" with the caret at 4 the selection
            // starts at 2, leaving no stray '\r'.
            if (a >= 2 && GetWindowText()[std::size_t(a) - 1] == '\n' &&
                GetWindowText()[std::size_t(a) - 2] == '\r')
                selStart_ = a - 2;
            selEnd_ = a;
        }
        if (selStart_ != selEnd_) Insert("");
        return;
    }
    if (c == '\r') {
        if (Multi()) Insert("\r\n");
        return;
    }
    if (c < 32 && c != '\t') return;
    if (c == '\t' && !Multi()) return;
    if ((GetStyle() & ES_NUMBER) && !(c >= '0' && c <= '9')) return;
    char s[1] = {char(c)};
    Insert(std::string_view(s, 1));
}

void Edit::OnKey(std::uint32_t vk) {
    const std::string& text = GetWindowText();
    const int n = int(text.size());
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    // Movement starts from the caret end of the selection, whichever side of the anchor it is on.
    int caret = selEnd_;
    auto starts = LineStarts(text);
    int line = LineFromChar(caret);
    switch (vk) {
        case VK_LEFT:
            caret = std::max(0, caret - 1);
            break;
        case VK_RIGHT:
            caret = std::min(n, caret + 1);
            break;
        case VK_HOME:
            caret = starts[std::size_t(line)];
            break;
        case VK_END:
            caret = LineEnd(text, starts, line);
            break;
        case VK_UP:
        case VK_DOWN: {
            int target = line + (vk == VK_UP ? -1 : 1);
            if (!Multi() || target < 0 || target >= int(starts.size())) return;
            int col = caret - starts[std::size_t(line)];
            // Keeps the column by offset and stops at the end of a shorter line: column 8 moved to
            // a line spanning 20 to 23 lands on 23.
            caret = std::min(starts[std::size_t(target)] + col, LineEnd(text, starts, target));
            break;
        }
        case VK_DELETE:
            if (IsReadOnly()) return;
            if (GetKeyState(VK_SHIFT) < 0) return Cut();
            if (selStart_ == selEnd_ && selEnd_ < n)
                selEnd_ = selEnd_ + ((text[std::size_t(selEnd_)] == '\r') ? 2 : 1);
            // The two-character step assumes a '\n' after the '\r'; a lone '\r' at the very end
            // would otherwise run past the text.
            selEnd_ = std::min(selEnd_, n);
            if (selStart_ != selEnd_) Insert("");
            return;
        case VK_INSERT:
            if (GetKeyState(VK_CONTROL) < 0)
                Copy();
            else if (shift)
                Paste();
            return;
        default:
            return;
    }
    selEnd_ = caret;
    // With Shift the anchor stays, so the move extends the selection; without it both ends meet at
    // the caret.
    if (!shift) selStart_ = caret;
    ScrollCaretIntoView();
    Invalidate();
}

std::intptr_t Edit::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (controls::ClipboardMessage(*this, message)) return 0;
    // Asks for a redraw on focus changes too, since the caret and normally the selection are drawn
    // only with the focus.
    if (auto answer = PaintMessage(message, true)) return *answer;
    switch (message) {
        case WM_CHAR:
            OnChar(static_cast<unsigned char>(wParam));
            return 0;
        case WM_KEYDOWN:
            OnKey(std::uint32_t(wParam));
            return 0;
        case WM_SETTEXT: {
            const char* s = lParam ? reinterpret_cast<const char*>(lParam) : "";
            std::string text(s);
            if (int(text.size()) > limit_ && limit_ > 0) text.resize(std::size_t(limit_));
            // Old offsets could lie past the end of the new text, so selection and scrolling go
            // back to the start before it is stored.
            selStart_ = selEnd_ = 0;
            scrollX_ = 0;
            firstLine_ = 0;
            hasUndo_ = false;
            SetTextInternal(std::move(text), false);
            // Text set by the program does not count as a user change. It is cleared before the
            // notice, after which no member is touched.
            modified_ = false;
            NotifyParent(EN_CHANGE);
            return 1;
        }
        case WM_SETFOCUS:
            NotifyParent(EN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            NotifyParent(EN_KILLFOCUS);
            return 0;
        case WM_LBUTTONDOWN: {
            Control::WindowProc(message, wParam, lParam);
            int i = PointToIndex(Point{LowSigned(lParam), HighSigned(lParam)});
            selEnd_ = i;
            // Shift and click keeps the old anchor and extends the selection to the clicked place.
            if (!(wParam & MK_SHIFT)) selStart_ = i;
            dragging_ = true;
            // With the capture, moves and the button release still arrive once the mouse has left
            // the window.
            SetCapture();
            Invalidate();
            return 0;
        }
        case WM_MOUSEMOVE:
            if (dragging_) {
                selEnd_ = PointToIndex(Point{LowSigned(lParam), HighSigned(lParam)});
                ScrollCaretIntoView();
                Invalidate();
            }
            return 0;
        case WM_LBUTTONUP:
            if (dragging_) {
                dragging_ = false;
                ReleaseCapture();
            }
            return 0;
        case WM_LBUTTONDBLCLK:
            // A double click selects the whole text, not one word.
            SetSel(0, -1);
            return 0;
        case WM_UNDO:
            return Undo();
        case WM_MOUSEWHEEL:
            if (Multi()) {
                LineScroll(controls::WheelRows(wParam));
                return 0;
            }
            break;
        default:
            break;
    }
    return Control::WindowProc(message, wParam, lParam);
}

void Edit::Paint() {
    PaintDc dc(*this);
    Rect client = GetClientRect();
    const bool enabled = IsWindowEnabled();
    const bool readOnly = IsReadOnly();
    // Read-only and disabled fields ask the parent as static text and default to the button face,
    // so a parent can colour them apart from editable ones.
    ControlColours colours = QueryColours(dc, readOnly || !enabled ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                                          SystemColour(enabled ? kColorWindowText : kColorGrayText),
                                          SystemColour(readOnly || !enabled ? kColorBtnFace : kColorWindow));
    Rect inner = client;  // the window system draws the border and client edge
    if (!colours.transparent) dc.FillSolidRect(inner, colours.background);
    dc.SelectFont(GetFont());
    dc.SetBkMode(BkMode::kTransparent);
    const int lineHeight = std::max(1, dc.GetTextMetrics().height);
    const std::string shown = Shown();
    auto starts = LineStarts(shown);
    int a, b;
    GetSel(a, b);
    const bool focused = GetFocus() == this;
    // Without the focus the selection is kept but not shown, unless the style asks for it.
    const bool showSel = focused || (GetStyle() & ES_NOHIDESEL);
    int y = inner.top + kInnerMargin;
    if (!Multi()) y = inner.top + std::max(0, (inner.Height() - lineHeight) / 2);
    const int firstLine = Multi() ? firstLine_ : 0;
    for (int line = firstLine; line < int(starts.size()) && y < inner.bottom; ++line, y += lineHeight) {
        int s = starts[std::size_t(line)], e = LineEnd(shown, starts, line);
        std::string_view lineText = std::string_view(shown).substr(std::size_t(s), std::size_t(e - s));
        int x0 = inner.left + kInnerMargin - (Multi() ? 0 : scrollX_);
        const std::uint32_t align = GetStyle() & (ES_CENTER | ES_RIGHT);
        if (align) {
            int w = dc.GetTextExtent(lineText).cx;
            int room = inner.Width() - 2 * kInnerMargin;
            x0 = inner.left + kInnerMargin + ((align & ES_CENTER) ? (room - w) / 2 : room - w);
        }
        dc.SetTextColour(colours.text);
        dc.TextOut(x0, y, lineText);
        // The part of the selection on this line: selection 3 to 12 on a line from 8 to 20 gives 8
        // to 12. It is then painted over the normal text.
        int ls = std::max(a, s), le = std::min(b, e);
        if (showSel && ls < le) {
            int xa = x0 + dc.GetTextExtent(lineText.substr(0, std::size_t(ls - s))).cx;
            int xb = x0 + dc.GetTextExtent(lineText.substr(0, std::size_t(le - s))).cx;
            dc.FillSolidRect(Rect{xa, y, xb, y + lineHeight}, SystemColour(kColorHighlight));
            dc.SetTextColour(SystemColour(kColorHighlightText));
            dc.TextOut(xa, y, lineText.substr(std::size_t(ls - s), std::size_t(le - ls)));
        }
        // Both ends are included, so the caret also shows after the last character and on an empty
        // line.
        if (focused && selEnd_ >= s && selEnd_ <= e) {
            int xc = x0 + dc.GetTextExtent(lineText.substr(0, std::size_t(selEnd_ - s))).cx;
            dc.FillSolidRect(Rect{xc, y, xc + 1, y + lineHeight}, colours.text);
        }
    }
}

}  // namespace platform
