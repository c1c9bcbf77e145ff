// The colour picker (48 basic colours, 32 custom ones, red/green/blue entry) and the font picker.
#include <algorithm>
#include <array>

#include "framework/common_dialog_ids.h"
#include "platform/common_dialogs.h"
#include "platform/dialog.h"
#include "platform/font.h"
#include "platform/window_dc.h"

namespace platform {

using namespace common_ids;

namespace {

constexpr int kBasicColumns = 8;
constexpr int kBasicRows = 6;
constexpr int kCustomColumns = 8;
constexpr int kCustomRows = kCustomColourCount / kCustomColumns;
constexpr int kCellGap = 3;

// Four rows scale the eight hues and two rows hold sixteen greys. The second hue in the second row
// is (255, 128, 0) times 192 / 255, which gives (192, 96, 0) after integer division.
std::array<Colour, kBasicColumns * kBasicRows> BasicColours() {
    // Rows of hues in falling lightness, then greys: a fixed, even spread.
    static constexpr std::uint8_t kLevels[] = {255, 192, 128, 64};
    std::array<Colour, kBasicColumns * kBasicRows> out{};
    static constexpr Colour kHues[kBasicColumns] = {Rgb(255, 0, 0),   Rgb(255, 128, 0), Rgb(255, 255, 0),
                                                    Rgb(0, 255, 0),   Rgb(0, 255, 255), Rgb(0, 0, 255),
                                                    Rgb(255, 0, 255), Rgb(128, 64, 0)};
    for (int row = 0; row < kBasicRows - 2; ++row)
        for (int c = 0; c < kBasicColumns; ++c) {
            Colour h = kHues[c];
            auto scale = [&](std::uint8_t v) { return std::uint8_t(v * kLevels[row] / 255); };
            out[std::size_t(row * kBasicColumns + c)] =
                Rgb(scale(RedOf(h)), scale(GreenOf(h)), scale(BlueOf(h)));
        }
    for (int c = 0; c < 2 * kBasicColumns; ++c) {
        // The divisor is 15, so each grey is 17 darker than the last: 255, 238 and so on, ending
        // exactly at 0.
        std::uint8_t v = std::uint8_t(255 - c * 255 / (2 * kBasicColumns - 1));
        out[std::size_t((kBasicRows - 2) * kBasicColumns + c)] = Rgb(v, v, v);
    }
    return out;
}

// A grid of colour cells; a click selects one and tells the parent (BN_CLICKED).
class ColourGrid : public Control {
public:
    ColourGrid(int columns, int rows) : columns_(columns), rows_(rows) {}
    std::vector<Colour> colours;
    // -1 means no cell is chosen; ColourDialog tests for it before using this as an index into
    // colours.
    int selected = -1;

    // Cells run row by row. The gap halves to 1 pixel on each side, so with cells 20 pixels square
    // and eight columns, cell 9 is {21, 21, 39, 39}. Pixels left over by the division stay unused
    // at the right and bottom.
    Rect Cell(int i) const {
        Rect c = GetClientRect();
        const int w = c.Width() / columns_, h = c.Height() / rows_;
        const int x = (i % columns_) * w, y = (i / columns_) * h;
        return Rect{x + kCellGap / 2, y + kCellGap / 2, x + w - kCellGap / 2, y + h - kCellGap / 2};
    }

    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
        switch (message) {
            case WM_PAINT: {
                PaintDc dc(*this);
                dc.FillSolidRect(GetClientRect(), SystemColour(kColorBtnFace));
                for (int i = 0; i < int(colours.size()); ++i) {
                    Rect r = Cell(i);
                    if (i == selected)
                        dc.FrameRect(Rect{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1}, Brush::Solid(0));
                    DrawSunkenField(dc, r, colours[std::size_t(i)]);
                }
                if (GetFocus() == this) DrawFocusRect(dc, GetClientRect());
                return 0;
            }
            // WM_PAINT fills the whole client area itself, so the erase is reported as done; a
            // separate fill before it would flicker.
            case WM_ERASEBKGND:
                return 1;
            case WM_LBUTTONDOWN: {
                Control::WindowProc(message, wParam, lParam);
                Point p{LowSigned(lParam), HighSigned(lParam)};
                // A click in the gap between cells hits none of them and leaves the selection as
                // it is.
                for (int i = 0; i < int(colours.size()); ++i)
                    if (Cell(i).Contains(p)) Select(i);
                return 0;
            }
            case WM_KEYDOWN: {
                int n = int(colours.size());
                // With nothing chosen the arrows count from cell 0, so Right picks cell 1 and Left
                // the last cell.
                int i = selected < 0 ? 0 : selected;
                if (wParam == VK_LEFT)
                    i = (i + n - 1) % n;
                else if (wParam == VK_RIGHT)
                    i = (i + 1) % n;
                else if (wParam == VK_UP)
                    i = (i + n - columns_) % n;
                else if (wParam == VK_DOWN)
                    i = (i + columns_) % n;
                else
                    break;
                // The steps above wrap round, and adding n first keeps the remainder from going
                // negative: with 48 colours in eight columns, Up from cell 3 gives (3 + 48 - 8) %
                // 48 = 43, and Down from 43 returns to 3.
                Select(i);
                return 0;
            }
            default:
                break;
        }
        return Control::WindowProc(message, wParam, lParam);
    }

    // The index is stored before the parent is told, because the parent's handler reads it to
    // fetch the colour. Choosing the same cell again also notifies.
    void Select(int i) {
        selected = i;
        Invalidate();
        NotifyParent(BN_CLICKED);
    }

protected:
    // Keeps the arrow keys for the grid; without it Dialog::IsDialogMessage would use them to move
    // between the controls of the group.
    std::uint32_t DialogCode() const override { return DLGC_WANTARROWS; }

private:
    int columns_;
    int rows_;
};

// Works on colour_ and on the custom grid's own copy of the colours, and writes to the request
// only in OnOK. Cancelling therefore also drops custom colours added meanwhile. The request is
// held by reference and must outlive the dialog.
class ColourDialog : public Dialog {
public:
    ColourDialog(Window* owner, ColourRequest& request)
        : Dialog(kColourDialog, owner, &PlatformResources()),
          request_(request),
          basic_(kBasicColumns, kBasicRows),
          custom_(kCustomColumns, kCustomRows) {
        // Binding has to come before the window is created: MakeControls then uses these grids for
        // the two ids instead of making controls of its own.
        BindControl(kColourBasic, basic_);
        BindControl(kColourCustom, custom_);
    }

    bool OnInitDialog() override {
        auto basics = BasicColours();
        basic_.colours.assign(basics.begin(), basics.end());
        custom_.colours.assign(request_.customColours.begin(), request_.customColours.end());
        // Drops the top byte and keeps the three colour channels.
        colour_ = request_.colour & 0x00FFFFFF;
        ShowValues();
        return true;
    }

    void OnOK() override {
        // Takes the fields as they stand now, so the result is what the user last typed.
        ReadValues();
        request_.colour = colour_;
        std::copy(custom_.colours.begin(), custom_.colours.end(), request_.customColours.begin());
        EndDialog(IDOK);
    }

    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
        if (message == WM_COMMAND) {
            const int id = int(LowWord(wParam));
            const unsigned code = HighWord(wParam);
            // A chosen cell goes into colour_ and from there into the number fields and the
            // sample.
            if (id == kColourBasic && code == BN_CLICKED && basic_.selected >= 0) {
                colour_ = basic_.colours[std::size_t(basic_.selected)];
                ShowValues();
                return 0;
            }
            if (id == kColourCustom && code == BN_CLICKED && custom_.selected >= 0) {
                colour_ = custom_.colours[std::size_t(custom_.selected)];
                ShowValues();
                return 0;
            }
            if ((id == kColourRed || id == kColourGreen || id == kColourBlue) && code == EN_CHANGE &&
                !showing_) {
                ReadValues();
                if (Window* s = GetDlgItem(kColourSample)) s->Invalidate();
                return 0;
            }
            if (id == kColourAdd && code == BN_CLICKED) {
                ReadValues();
                // Fills the chosen custom cell, or the next one in turn.
                const int at = custom_.selected >= 0 ? custom_.selected : nextCustom_;
                custom_.colours[std::size_t(at)] = colour_;
                // The turn goes on from the cell just filled: after cell 5 comes 6, and after the
                // last comes 0.
                nextCustom_ = (at + 1) % kCustomColourCount;
                // Clearing the choice lets the next addition go to the next cell; otherwise it
                // would overwrite the same one.
                custom_.selected = -1;
                custom_.Invalidate();
                return 0;
            }
        }
        if (message == WM_DRAWITEM) {
            auto* dis = reinterpret_cast<DrawItemStruct*>(lParam);
            if (dis && dis->ctlId == kColourSample) {
                DrawSunkenField(*dis->dc, dis->rcItem, colour_);
                return 1;
            }
        }
        return Dialog::WindowProc(message, wParam, lParam);
    }

private:
    void ShowValues() {
        // An EN_CHANGE raised while the fields are being written must not reach ReadValues. After
        // red alone was set, it would put the old green and blue back into colour_.
        showing_ = true;
        SetDlgItemInt(kColourRed, RedOf(colour_));
        SetDlgItemInt(kColourGreen, GreenOf(colour_));
        SetDlgItemInt(kColourBlue, BlueOf(colour_));
        showing_ = false;
        if (Window* s = GetDlgItem(kColourSample)) s->Invalidate();
    }

    void ReadValues() {
        // Clamped before it is narrowed, so 300 becomes 255 and not 44. An empty field or one that
        // is no number counts as 0, as GetDlgItemInt returns.
        auto part = [&](int id) { return std::uint8_t(std::clamp(GetDlgItemInt(id), 0, 255)); };
        colour_ = Rgb(part(kColourRed), part(kColourGreen), part(kColourBlue));
    }

    ColourRequest& request_;
    ColourGrid basic_;
    ColourGrid custom_;
    Colour colour_ = 0;
    int nextCustom_ = 0;
    bool showing_ = false;
};

// Kept in ascending order; the search for the starting size in FontDialog depends on it.
constexpr int kFontSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// Keeps the choice in the controls themselves. Read collects it, into a scratch copy for each
// drawing of the sample and into the request only on OK, so cancelling leaves the request as it
// was.
class FontDialog : public Dialog {
public:
    FontDialog(Window* owner, FontRequest& request)
        : Dialog(kFontDialog, owner, &PlatformResources()), request_(request) {}

    bool OnInitDialog() override {
        auto* faces = Item<ListBox>(kFontFace);
        for (const std::string& f : FontPickerFaces()) faces->AddString(f);
        // A face that is not in the list falls back to the first one.
        if (faces->SelectString(-1, request_.faceName) < 0) faces->SetCurSel(0);
        auto* sizes = Item<ListBox>(kFontSize);
        // The number is stored beside its text, so Read gets the size without parsing.
        for (int s : kFontSizes) sizes->SetItemData(sizes->AddString(std::to_string(s)), std::uintptr_t(s));
        // Ends on the last listed size not above the requested one: 13 selects 12, and 100 selects
        // 72. A size below 8 keeps index 0.
        int best = 0;
        for (int i = 0; i < sizes->GetCount(); ++i)
            if (int(sizes->GetItemData(i)) <= request_.pointSize) best = i;
        sizes->SetCurSel(best);
        // The box knows only two weights, so a request heavier than kFontWeightBold comes back
        // from OK as kFontWeightBold.
        CheckDlgButton(kFontBold, request_.weight >= kFontWeightBold);
        CheckDlgButton(kFontItalic, request_.italic);
        CheckDlgButton(kFontUnderline, request_.underline);
        // The hidden box keeps its check mark, so Read still returns the underline the request
        // came with.
        if (!request_.effects)
            if (Window* u = GetDlgItem(kFontUnderline)) u->ShowWindow(SW_HIDE);
        return true;
    }

    void OnOK() override {
        Read(request_);
        EndDialog(IDOK);
    }

    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
        if (message == WM_COMMAND) {
            const unsigned code = HighWord(wParam);
            // OK and Cancel send BN_CLICKED too and must go on to Dialog::WindowProc, which ends
            // the dialog; other clicks and selections just redraw the sample.
            if ((code == LBN_SELCHANGE || code == BN_CLICKED) && LowWord(wParam) != IDOK &&
                LowWord(wParam) != IDCANCEL) {
                if (Window* s = GetDlgItem(kFontSample)) s->Invalidate();
                return 0;
            }
            if (code == LBN_DBLCLK) {
                OnOK();
                return 0;
            }
        }
        if (message == WM_DRAWITEM) {
            auto* dis = reinterpret_cast<DrawItemStruct*>(lParam);
            if (dis && dis->ctlId == kFontSample) {
                // Starting from the request keeps what the controls don't cover, such as the text
                // colour.
                FontRequest now = request_;
                Read(now);
                Rect r = dis->rcItem;
                DrawSunkenField(*dis->dc, r, SystemColour(kColorWindow));
                // CreatePointFont counts in tenths of a point, so 12 points are passed as 120.
                Font f = CreatePointFont(now.pointSize * 10, now.faceName, now.weight);
                f.italic = now.italic;
                f.underline = now.underline;
                dis->dc->SelectFont(f);
                dis->dc->SetBkMode(BkMode::kTransparent);
                dis->dc->SetTextColour(now.colour);
                dis->dc->DrawText("AaBbYyZz", r, kDtCenter | kDtVCenter | kDtSingleLine);
                return 1;
            }
        }
        return Dialog::WindowProc(message, wParam, lParam);
    }

private:
    void Read(FontRequest& into) const {
        auto* faces = Item<ListBox>(kFontFace);
        auto* sizes = Item<ListBox>(kFontSize);
        // With nothing selected in a list, the value already in the target stays.
        if (faces->GetCurSel() >= 0) into.faceName = faces->GetText(faces->GetCurSel());
        if (sizes->GetCurSel() >= 0) into.pointSize = int(sizes->GetItemData(sizes->GetCurSel()));
        into.weight = IsDlgButtonChecked(kFontBold) ? kFontWeightBold : kFontWeightNormal;
        into.italic = IsDlgButtonChecked(kFontItalic) != 0;
        into.underline = IsDlgButtonChecked(kFontUnderline) != 0;
    }

    FontRequest& request_;
};

}  // namespace

// False means cancelled or not created, since DoModal then returns something other than IDOK; the
// request is unchanged in both cases.
bool ChooseColour(Window* owner, ColourRequest& request) {
    ColourDialog dialog(owner, request);
    return dialog.DoModal() == IDOK;
}

// Offers just those faces of the fixed list that IsFaceKnown accepts, so the result can be shorter
// than the list or empty.
std::vector<std::string> FontPickerFaces() {
    static constexpr const char* kFaces[] = {"Arial",           "Courier New",     "MS Sans Serif",
                                             "Tempus Sans ITC", "Times New Roman", "Verdana"};
    std::vector<std::string> out;
    for (const char* f : kFaces)
        if (IsFaceKnown(f)) out.emplace_back(f);
    return out;
}

bool ChooseFont(Window* owner, FontRequest& request) {
    FontDialog dialog(owner, request);
    return dialog.DoModal() == IDOK;
}

}  // namespace platform
