/*
 * Draws a blank sprite sheet, a grid of cells with optional guide lines, from the numbers typed in
 * the dialog, previews it and saves it as a bitmap. OnCreateForm reads the controls into a
 * FormLayout, has FormLayoutProblem check it and BuildFormTemplate draw it into template_. That
 * picture is the state the other steps share: WM_PAINT shows it and OnSaveFile writes it, and both
 * do nothing with it until a form has been created.
 */
#include "editor/form_maker_dialog.h"

#include <algorithm>

#include "editor/editor_prompt.h"
#include "image/game_palette.h"
#include "platform/controls_buttons.h"
#include "platform/controls_common.h"
#include "platform/controls_edit.h"
#include "platform/message_map.h"
#include "platform/window_dc.h"

namespace {

using platform::ControlKind;
constexpr std::uint32_t kTab = platform::WS_VISIBLE | platform::WS_TABSTOP;
constexpr std::uint32_t kText = platform::WS_VISIBLE;
constexpr std::uint32_t kNumber = kTab | platform::ES_AUTOHSCROLL;
constexpr std::uint32_t kCheck = kTab | platform::BS_AUTOCHECKBOX;
// In dialog units; WM_PAINT converts it to pixels.
constexpr platform::Rect kPreviewUnits{4, 52, 278, 202};
constexpr platform::Colour kSheetTransparent = platform::Rgb(0, 0x80, 0x80);
constexpr platform::Colour kBlack = platform::Rgb(0, 0, 0);

constexpr platform::DialogItemTemplate kItems[] = {
    {ControlKind::kStatic, -1, "Close this immediately if you don't know what you are doing.", 4, 4, 260, 10, kText},
    {ControlKind::kStatic, -1, "Cell Height:", 4, 20, 44, 10, kText},
    {ControlKind::kEdit, kIdcFormCellHeight, "64", 50, 18, 30, 12, kNumber, platform::WS_EX_CLIENTEDGE},
    {ControlKind::kStatic, -1, "Cell Width:", 84, 20, 44, 10, kText},
    {ControlKind::kEdit, kIdcFormCellWidth, "64", 128, 18, 30, 12, kNumber, platform::WS_EX_CLIENTEDGE},
    {ControlKind::kStatic, -1, "# columns:", 4, 36, 44, 10, kText},
    {ControlKind::kEdit, kIdcFormColumns, "4", 50, 34, 30, 12, kNumber, platform::WS_EX_CLIENTEDGE},
    {ControlKind::kStatic, -1, "# Rows:", 86, 36, 40, 10, kText},
    {ControlKind::kEdit, kIdcFormRows, "1", 128, 34, 30, 12, kNumber, platform::WS_EX_CLIENTEDGE},
    {ControlKind::kButton, kIdcFormShadow, "Shadow Line", 164, 18, 60, 10, kCheck},
    {ControlKind::kButton, kIdcFormGrid, "Map Grid", 164, 34, 60, 10, kCheck},
    {ControlKind::kButton, kIdcFormCreate, "Create Form", 228, 18, 50, 26, kTab},
    {ControlKind::kEdit, kIdcFormFile, "", 4, 208, 200, 12, kNumber, platform::WS_EX_CLIENTEDGE},
    {ControlKind::kButton, kIdcFormSave, "Save File", 208, 207, 70, 14, kTab},
    {ControlKind::kStatic, kIdcFormStatus,
     "Push this button to overwrite the specified file with your new form.  Be very very thoughtful before "
     "pushing this button.",
     4, 224, 274, 20, kText},
};
constexpr platform::DialogTemplate kTemplate{0,
                                             "Form Maker",
                                             platform::WS_POPUP | platform::WS_CAPTION | platform::WS_SYSMENU |
                                                 platform::DS_MODALFRAME | platform::DS_CENTER,
                                             0,
                                             0,
                                             282,
                                             248,
                                             kItems};

// Finds the palette entry nearest to the colour, falling back to index 0 when there is no palette
// or no match.
std::uint8_t IndexOf(platform::Colour colour) {
    const platform::LogicalPalette* palette = GamePalettePointer();
    const int index = palette ? palette->NearestIndex(colour) : -1;
    return std::uint8_t(index < 0 ? 0 : index);
}

}  // namespace

// Returns the first broken rule as text for the user, or an empty string for a usable layout. Both
// BuildFormTemplate and the dialog rely on it, so a limit changed here holds for both.
std::string FormLayoutProblem(const FormLayout& s) {
    if (s.cellWidth < 1 || s.cellHeight < 1 || s.columns < 1 || s.rows < 1)
        return "Every number of the form must be at least 1.";
    if (s.cellWidth > kMaxFormCell || s.cellHeight > kMaxFormCell) return "A cell may be at most 1024 pixels a side.";
    // Columns and rows have no limit of their own, so the product needs 64 bits: 1024 * 4194304
    // would wrap to 0 in 32 bits and pass. Cells 1024 wide fit 4 columns (4096) but not 5 (5120).
    if (std::int64_t(s.cellWidth) * s.columns > kMaxFormSide || std::int64_t(s.cellHeight) * s.rows > kMaxFormSide)
        return "A form may be at most 4096 pixels a side.";
    return "";
}

// Returns 1 with the sheet drawn, or 0 when the layout is refused or the picture cannot be
// created. The old picture is freed before either check, so it never survives a refused layout.
int BuildFormTemplate(const FormLayout& s, CDIB& picture) {
    picture.Free();
    if (!FormLayoutProblem(s).empty()) return 0;
    const int w = s.cellWidth, h = s.cellHeight;
    const int width = s.columns * w, height = s.rows * h;
    const std::uint8_t clear = IndexOf(kSheetTransparent), black = IndexOf(kBlack);
    if (!picture.Create(width, height, clear, GamePalettePointer())) return 0;
    // Both line helpers clip to the sheet and leave out the end position, so callers may pass
    // positions outside it.
    auto hline = [&](int y, int from, int to) {
        if (y < 0 || y >= height) return;
        for (int x = std::max(0, from); x < std::min(width, to); ++x) picture.Row(y)[x] = black;
    };
    auto vline = [&](int x, int from, int to) {
        if (x < 0 || x >= width) return;
        for (int y = std::max(0, from); y < std::min(height, to); ++y) picture.Row(y)[x] = black;
    };
    // Draws the left and top edge of each cell; the sheet's own right and bottom edges get no
    // closing line.
    for (int c = 0; c < s.columns; ++c) vline(c * w, 0, height);
    for (int r = 0; r < s.rows; ++r) hline(r * h, 0, width);
    // Divides the first cell alone into thirds: a 64 by 64 cell gets lines at 21 and 42 both ways.
    if (s.mapGrid) {
        hline(h / 3, 0, w);
        hline(2 * h / 3, 0, w);
        vline(w / 3, 0, h);
        vline(2 * w / 3, 0, h);
    }
    // Lies a sixth of a cell above the bottom of the last row: one row of 64 gives 64 - 10 = 54.
    // With the map grid on, it starts after the first cell, so a single column gets no line. Cells
    // under 6 high put it at the sheet's height, where it is clipped away.
    if (s.shadowLine) hline(s.rows * h - h / 6, s.mapGrid ? w : 0, width);
    // Has to come last, since the first column and row lines have just painted this pixel black.
    picture.Row(0)[0] = clear;  // the top-left pixel names the transparent colour
    return 1;
}

CFormMakerDlg::CFormMakerDlg() : platform::Dialog(kTemplate) {}

const platform::MessageMap& CFormMakerDlg::GetMessageMap() const {
    using namespace platform;
    using D = CFormMakerDlg;
    static const MessageMap map{&Dialog::GetMessageMap(),
                                {
                                    OnCommand(kIdcFormCreate, &D::OnCreateForm),
                                    OnCommand(kIdcFormSave, &D::OnSaveFile),
                                    OnControl(EN_CHANGE, kIdcFormCellWidth, &D::OnWidthTyped),
                                }};
    return map;
}

bool CFormMakerDlg::OnInitDialog() {
    // Filling the edit boxes with their template text can raise EN_CHANGE; the flag keeps that
    // from counting as the user's typing.
    filling_ = true;
    const bool focus = platform::Dialog::OnInitDialog();
    filling_ = false;
    widthTyped_ = false;
    return focus;
}

void CFormMakerDlg::OnWidthTyped() {
    if (!filling_) widthTyped_ = true;
}

void CFormMakerDlg::OnCreateForm() {
    FormLayout layout;
    layout.cellHeight = GetDlgItemInt(kIdcFormCellHeight);
    // Until the width is typed, the height serves for both: typing 32 as the height gives 32 by 32
    // cells, although the width box still shows 64.
    layout.cellWidth = widthTyped_ ? GetDlgItemInt(kIdcFormCellWidth) : layout.cellHeight;
    layout.columns = GetDlgItemInt(kIdcFormColumns);
    layout.rows = GetDlgItemInt(kIdcFormRows);
    layout.shadowLine = IsDlgButtonChecked(kIdcFormShadow) != 0;
    layout.mapGrid = IsDlgButtonChecked(kIdcFormGrid) != 0;
    if (const std::string problem = FormLayoutProblem(layout); !problem.empty()) {
        // Drops the earlier form, so the preview and Save File cannot use one that no longer
        // matches the numbers shown.
        template_.Free();
        EditorAsk(problem, "Form Maker", kBoxOk);
    } else {
        BuildFormTemplate(layout, template_);
    }
    Invalidate();
}

void CFormMakerDlg::OnSaveFile() {
    if (!template_.IsLoaded()) return;
    if (EditorAsk("Overwrite this file?", "Are You Sure?", kBoxYesNo) != kAnswerYes) return;
    const std::string path = GetDlgItemText(kIdcFormFile);
    // An empty path is caught before Save is tried and gets the same message as a failed write.
    if (path.empty() || !template_.Save(path, kDibFormatRle8))
        EditorAsk("The form could not be written:\r\n" + path, "Not Saved", kBoxOk);
}

std::intptr_t CFormMakerDlg::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (message == platform::WM_PAINT) {
        // Made even when there is no form, because it is what marks the window as painted; without
        // it WM_PAINT would keep coming.
        platform::PaintDc dc(*this);
        if (template_.IsLoaded()) {
            const platform::Rect r = MapDialogRect(kPreviewUnits);
            // The preview is cropped, not scaled: a form larger than the area shows its top-left
            // part at full size.
            const int w = std::min(template_.GetWidth(), r.right - r.left);
            const int h = std::min(template_.GetHeight(), r.bottom - r.top);
            const platform::Rect dest{r.left, r.top, r.left + w, r.top + h};
            const platform::Rect source{0, 0, w, h};
            template_.Draw(dc, &dest, &source);
        }
        return 0;
    }
    if (message == platform::WM_CLOSE) {
        // Ends the dialog with the cancel result; a form not yet saved is not asked about.
        EndDialog(platform::IDCANCEL);
        return 0;
    }
    return platform::Dialog::WindowProc(message, wParam, lParam);
}
