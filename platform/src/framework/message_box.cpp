// The standard message box: text, an icon, and one of the usual button sets.
#include <algorithm>

#include "platform/common_dialogs.h"
#include "platform/dialog.h"
#include "platform/window_dc.h"

namespace platform {

namespace {

// Builds a dialog template in memory from a text, an optional icon and a button set, runs it
// modally and returns the id that ended it. MessageBoxButtons is the shared source of the set: it
// decides which buttons enter the template, how wide their row is and which clicks may close the
// box. Template positions are only starting values, because OnInitDialog measures the text once
// the controls exist, then moves them and resizes the window. WindowProc finally maps clicks,
// Escape and the close box to a result.
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;
constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kMinTextWidth = 120;
constexpr int kMaxTextWidth = 420;
// Controls are looked up by id, so these two must stay distinct from each other and from the
// button ids.
constexpr int kTextId = 0xFFFF;
constexpr int kIconId = 0xFFFE;

const char* ButtonText(int id) {
    switch (id) {
        case IDOK:
            return "OK";
        case IDCANCEL:
            return "Cancel";
        case IDABORT:
            return "&Abort";
        case IDRETRY:
            return "&Retry";
        case IDIGNORE:
            return "&Ignore";
        case IDYES:
            return "&Yes";
        case IDNO:
            return "&No";
        default:
            return "";
    }
}

// The icon statics: a coloured disc with a letter, drawn by the box.
class MessageIcon : public Static {
public:
    explicit MessageIcon(std::uint32_t icon) : icon_(icon) {}
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
        // Only painting is replaced; all other messages keep the behaviour of Static.
        if (message != WM_PAINT) return Static::WindowProc(message, wParam, lParam);
        PaintDc dc(*this);
        Rect c = GetClientRect();
        // The ellipse leaves the corners of the square uncovered, so they are filled with the
        // dialog's face colour first.
        dc.FillSolidRect(c, SystemColour(kColorBtnFace));
        // Question and information both fall through to blue and differ only in their letter.
        Colour fill = icon_ == MB_ICONSTOP          ? Rgb(255, 0, 0)
                      : icon_ == MB_ICONEXCLAMATION ? Rgb(255, 255, 0)
                                                    : Rgb(0, 0, 255);
        Colour ink = icon_ == MB_ICONEXCLAMATION ? Rgb(0, 0, 0) : Rgb(255, 255, 255);
        const char* letter = icon_ == MB_ICONSTOP          ? "X"
                             : icon_ == MB_ICONQUESTION    ? "?"
                             : icon_ == MB_ICONEXCLAMATION ? "!"
                                                           : "i";
        dc.SelectPen(Pen{PenStyle::kSolid, 1, Rgb(0, 0, 0)});
        dc.SelectBrush(Brush::Solid(fill));
        dc.Ellipse(c);
        dc.SelectFont(CreateFont(-20, kFontWeightBold, false, false, "Arial"));
        // Without transparent mode the text background would paint a box over the disc.
        dc.SetBkMode(BkMode::kTransparent);
        dc.SetTextColour(ink);
        dc.DrawText(letter, c, kDtCenter | kDtVCenter | kDtSingleLine);
        return 0;
    }

private:
    std::uint32_t icon_;
};

class MessageBoxDialog : public Dialog {
public:
    MessageBoxDialog(Window* owner, std::string_view text, std::uint32_t type, const DialogTemplate& t)
        : Dialog(t, owner), text_(text), type_(type), icon_(type & MB_ICONMASK) {
        // Bound only when an icon flag is set, the same test by which MessageBox adds the icon
        // item to the template.
        if (type & MB_ICONMASK) BindControl(kIconId, icon_);
    }

    // Lays out the box in pixels: measure the text, derive the client size, place text, icon and
    // buttons, then size and centre the window.
    bool OnInitDialog() override {
        std::vector<int> buttons = MessageBoxButtons(type_);
        MemoryDeviceContext dc;
        Static* text = Item<Static>(kTextId);
        // Measuring must use the font the static draws with, or the wrapped height would not fit.
        dc.SelectFont(text->GetFont());
        // The width caps the line length at 420; the calc-rect flag makes DrawText adjust this
        // rectangle instead of drawing.
        Rect measure{0, 0, kMaxTextWidth, 0};
        dc.DrawText(text_, measure, kDtWordBreak | kDtCalcRect | kDtNoPrefix | kDtExpandTabs);
        const int textWidth = std::max(kMinTextWidth, measure.Width());
        const int textHeight = std::max(measure.Height(), (type_ & MB_ICONMASK) ? kIconSize : 0);
        const int iconSpace = (type_ & MB_ICONMASK) ? kIconSize + kMargin : 0;
        // Three buttons give 3 * 75 + 2 * 6 = 237; with a 120-wide text and no icon the client
        // width is then max(120, 237) + 24 = 261.
        const int rowWidth = int(buttons.size()) * kButtonWidth + (int(buttons.size()) - 1) * kButtonGap;
        const int clientWidth = std::max(iconSpace + textWidth, rowWidth) + 2 * kMargin;
        const int clientHeight = kMargin + textHeight + kMargin + kButtonHeight + kMargin;
        text->MoveWindow(
            Rect{kMargin + iconSpace, kMargin, kMargin + iconSpace + textWidth, kMargin + textHeight});
        text->SetWindowText(text_);
        if (Window* icon = GetDlgItem(kIconId))
            icon->MoveWindow(Rect{kMargin, kMargin, kMargin + kIconSize, kMargin + kIconSize});
        int x = (clientWidth - rowWidth) / 2;
        const int y = clientHeight - kMargin - kButtonHeight;
        for (int id : buttons) {
            if (Window* b = GetDlgItem(id)) b->MoveWindow(Rect{x, y, x + kButtonWidth, y + kButtonHeight});
            x += kButtonWidth + kButtonGap;
        }
        // The difference between window and client rectangles is the frame and caption, which must
        // be added to the wanted client size.
        Rect wr = GetWindowRect(), cr = GetClientRect();
        SetWindowPos(nullptr, 0, 0, wr.Width() - cr.Width() + clientWidth,
                     wr.Height() - cr.Height() + clientHeight, SWP_NOMOVE | SWP_NOZORDER);
        CenterWindow();
        // The default-button field sits in bits 8 and up, so 0x100 gives index 1. Clamping to the
        // last button keeps an index too large for the set in range; the set has at least one
        // entry.
        const std::size_t def = std::min<std::size_t>((type_ & MB_DEFMASK) >> 8, buttons.size() - 1);
        SetDefID(buttons[def]);
        if (Window* b = GetDlgItem(buttons[def])) GotoDlgCtrl(b);
        // False tells the dialog code that the focus was already set here.
        return false;
    }

    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
        if (message == WM_COMMAND && HighWord(wParam) == BN_CLICKED) {
            const int id = int(LowWord(wParam));
            std::vector<int> buttons = MessageBoxButtons(type_);
            // Only ids in the set may end the box directly; anything else needs one of the
            // mappings below.
            if (std::find(buttons.begin(), buttons.end(), id) != buttons.end()) {
                EndDialog(id);
                return 0;
            }
            // Escape and the close box: Cancel when the set has it, OK for a lone OK, No for a
            // question of Yes and No.
            if (id == IDCANCEL && buttons.size() == 1 && buttons[0] == IDOK) {
                EndDialog(IDOK);
                return 0;
            }
            if (id == IDCANCEL && buttons == std::vector<int>{IDYES, IDNO}) {
                EndDialog(IDNO);
                return 0;
            }
            // Abort, Retry, Ignore has no cancelling answer, so Escape and the close box end here
            // and the box stays open.
            return 0;
        }
        return Dialog::WindowProc(message, wParam, lParam);
    }

private:
    std::string text_;
    std::uint32_t type_;
    MessageIcon icon_;
};

}  // namespace

std::vector<int> MessageBoxButtons(std::uint32_t type) {
    switch (type & MB_TYPEMASK) {
        case MB_OK:
            return {IDOK};
        case MB_OKCANCEL:
            return {IDOK, IDCANCEL};
        case MB_ABORTRETRYIGNORE:
            return {IDABORT, IDRETRY, IDIGNORE};
        case MB_YESNOCANCEL:
            return {IDYES, IDNO, IDCANCEL};
        case MB_YESNO:
            return {IDYES, IDNO};
        case MB_RETRYCANCEL:
            return {IDRETRY, IDCANCEL};
        // Unknown types get a lone OK, so callers can rely on a non-empty set.
        default:
            return {IDOK};
    }
}

int MessageBox(Window* owner, std::string_view text, std::string_view caption, std::uint32_t type) {
    std::vector<DialogItemTemplate> items;
    if (type & MB_ICONMASK)
        items.push_back({ControlKind::kStatic, kIconId, "", 8, 8, 20, 20, WS_VISIBLE | SS_ICON});
    items.push_back({ControlKind::kStatic, kTextId, "", 8, 8, 100, 20, WS_VISIBLE | SS_LEFT | SS_NOPREFIX});
    bool first = true;
    for (int id : MessageBoxButtons(type)) {
        // WS_GROUP on the first button alone puts the whole row in one group for arrow-key
        // movement.
        items.push_back({ControlKind::kButton, id, ButtonText(id), 8, 40, 50, 14,
                         WS_VISIBLE | WS_TABSTOP | (first ? WS_GROUP : 0u) | BS_PUSHBUTTON});
        first = false;
    }
    // The template takes a C string, while a string_view need not end in a null; this local string
    // supplies one and outlives DoModal.
    const std::string title(caption.empty() ? std::string_view(kDefaultMessageBoxCaption) : caption);
    DialogTemplate t;
    t.id = 0;
    t.caption = title.c_str();
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.cx = 200;
    t.cy = 80;
    t.items = items;
    MessageBoxDialog box(owner, text, type, t);
    return box.DoModal();
}

}  // namespace platform
