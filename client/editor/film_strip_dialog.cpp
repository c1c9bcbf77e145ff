/*
 * Lists the bitmaps of one folder, from the program and from the current world, and draws the
 * selected sheet as two strips of square frames at different scales. LoadFolder fills the list and
 * hands over to LoadSelected, which loads the sheet and resets the selected frame. Painting and
 * clicking both derive the first visible frame from that selection through FilmFirstShown, so a
 * click lands on the frame that was drawn there.
 */
#include "editor/film_strip_dialog.h"

#include <algorithm>

#include "editor/editor_services.h"
#include "frontend/listed_names.h"
#include "frontend/shadow_text.h"
#include "image/game_palette.h"
#include "platform/controls_common.h"
#include "platform/controls_lists.h"
#include "platform/message_map.h"
#include "platform/window_dc.h"
#include "world/world_state.h"

namespace {

using platform::ControlKind;
constexpr platform::DialogItemTemplate kItems[] = {
    {ControlKind::kListBox, kIdcFilmList, "", 2, 2, 80, 150,
     platform::WS_VISIBLE | platform::WS_TABSTOP | platform::LBS_NOTIFY | platform::LBS_SORT | platform::WS_VSCROLL |
         platform::WS_BORDER},
};
constexpr platform::DialogTemplate kTemplate{
    kFilmStripTemplate,
    "Film Strip Viewer",
    platform::WS_POPUP | platform::WS_CAPTION | platform::WS_SYSMENU | platform::WS_THICKFRAME,
    0,
    0,
    360,
    156,
    kItems};
constexpr char kWorldPrefix[] = "w\\";
constexpr int kListGap = 4;
constexpr int kNumberLeft = 8;
constexpr int kNumberRise = 20;
constexpr platform::Colour kYellow = platform::Rgb(255, 255, 0);

}  // namespace

// A 640 by 64 sheet has 10 frames; a remainder narrower than a frame is not counted.
int FilmFrameCount(int sheetWidth, int sheetHeight) {
    return sheetHeight > 0 && sheetWidth > 0 ? sheetWidth / sheetHeight : 0;
}

// Converts the strip's width to sheet pixels and steps back half of that in frames. A strip 320
// wide and 32 high shows 640 pixels of a sheet 64 high, so half is 640 / 128 = 5: frame 12
// selected starts the strip at 7, and frame 3 starts it at 0. The product is taken in 64 bits so
// that it cannot overflow.
int FilmFirstShown(int selected, int stripWidth, int side, int sheetHeight) {
    if (side <= 0 || sheetHeight <= 0 || stripWidth <= 0) return 0;
    const long long visible = static_cast<long long>(stripWidth) * sheetHeight / side;
    return std::max(0, selected - int(visible / (2LL * sheetHeight)));
}

// With the strip starting at 90, side 32 and first frame 7, x = 170 gives 7 + 80 / 32 = 9; on a
// sheet of 8 frames that is limited to 7.
int FilmFrameAt(int x, int stripLeft, int side, int first, int frames) {
    if (side <= 0 || frames <= 0) return -1;
    return std::clamp(first + (x - stripLeft) / side, 0, frames - 1);
}

CFilmStripDlg::CFilmStripDlg() : EditorToolDialog(kTemplate, "VillagerSkins") {}

const platform::MessageMap& CFilmStripDlg::GetMessageMap() const {
    using namespace platform;
    static const MessageMap map{&Dialog::GetMessageMap(),
                                {OnControl(LBN_SELCHANGE, kIdcFilmList, &CFilmStripDlg::LoadSelected)}};
    return map;
}

bool CFilmStripDlg::OnInitDialog() {
    const bool focus = EditorToolDialog::OnInitDialog();
    // Fits the list to the restored window at once, without waiting for a size message.
    OnSized();
    return focus;
}

void CFilmStripDlg::LoadFolder(std::string_view folder) {
    auto* list = Item<platform::ListBox>(kIdcFilmList);
    if (!list) return;
    list->ResetContent();
    folder_ = folder;
    for (const std::string& name : ListNamesWithoutExtension(ProgramFolder() + "\\" + folder_, "*.bmp"))
        list->AddString(name);
    const std::string world = ProgramFolder() + "\\worlds\\" + CurrentWorldName() + "\\" + folder_;
    // The list is sorted, so program and world names mix; the prefix is what lets LoadSelected
    // tell them apart.
    for (const std::string& name : ListNamesWithoutExtension(world, "*.bmp")) list->AddString(kWorldPrefix + name);
    list->SetCurSel(list->GetCount() > 0 ? 0 : -1);
    // Also needed when no name was found, since it then clears the sheet of the previous folder.
    LoadSelected();
}

void CFilmStripDlg::LoadSelected() {
    auto* list = Item<platform::ListBox>(kIdcFilmList);
    const int sel = list ? list->GetCurSel() : -1;
    // Freed first, so that with no selection the strips go empty instead of keeping the old sheet.
    sheet_.Free();
    if (sel >= 0) {
        const std::string name = list->GetText(sel);
        // In folder "monsters", "w\ogre" loses its two prefix characters and becomes
        // worlds\<world>\monsters\ogre.bmp, while "ogre" is taken from the program's own monsters
        // folder.
        const std::string path =
            name.rfind(kWorldPrefix, 0) == 0
                ? ProgramFolder() + "\\worlds\\" + CurrentWorldName() + "\\" + folder_ + "\\" + name.substr(2) + ".bmp"
                : ProgramFolder() + "\\" + folder_ + "\\" + name + ".bmp";
        sheet_.Load(path, GamePalettePointer());
    }
    frames_ = sheet_.IsLoaded() ? FilmFrameCount(sheet_.GetWidth(), sheet_.GetHeight()) : 0;
    selected_ = 1;
    Invalidate();
}

platform::Rect CFilmStripDlg::UpperStrip() const {
    const platform::Rect client = GetClientRect();
    platform::Rect listRect{};
    if (platform::Window* list = GetDlgItem(kIdcFilmList)) listRect = ScreenToClient(list->GetWindowRect());
    // Starts right of the list, or near the left edge if there is no list. From 1 to 31 it is 30
    // pixels high, which is also the width of a frame in it.
    return {listRect.right + 1, 1, client.right - 1, kUpperStripHeight - 1};
}

platform::Rect CFilmStripDlg::LowerStrip() const {
    const platform::Rect upper = UpperStrip();
    const platform::Rect client = GetClientRect();
    return {upper.left, kUpperStripHeight + 1, upper.right, client.bottom - 1};
}

void CFilmStripDlg::PaintStrip(platform::DeviceContext& dc, const platform::Rect& strip, bool numbers) {
    const int s = strip.bottom - strip.top, w = strip.right - strip.left;
    const int h = sheet_.IsLoaded() ? sheet_.GetHeight() : 0;
    // A strip or sheet without size draws nothing.
    if (s <= 0 || w <= 0 || h <= 0 || frames_ <= 0) return;
    const int first = FilmFirstShown(selected_, w, s, h);
    // Must match the scale in FilmFirstShown: the strip's height stands for the sheet's full
    // height, so w pixels of strip cover w * h / s pixels of sheet.
    const int visible = int(static_cast<long long>(w) * h / s);
    const platform::Rect source{first * h, 0, first * h + visible, h};
    sheet_.Draw(dc, &strip, &source);
    if (!numbers) return;
    // Stops at the strip's right edge or after the last frame, so the empty part of a strip gets
    // no numbers.
    for (int i = 0; i * s < w && first + i < frames_; ++i) {
        const platform::Rect r{strip.left + kNumberLeft + i * s, strip.bottom - kNumberRise, strip.left + (i + 1) * s,
                               strip.bottom};
        DrawShadowText(dc, r, std::to_string(first + i), kYellow, "Tempus Sans ITC", 120, 0, 0);
    }
}

void CFilmStripDlg::OnPaint() {
    platform::PaintDc dc(*this);
    PaintStrip(dc, UpperStrip(), false);
    PaintStrip(dc, LowerStrip(), true);
}

void CFilmStripDlg::OnClick(int x, int y) {
    for (const platform::Rect& strip : {UpperStrip(), LowerStrip()}) {
        if (x < strip.left || x >= strip.right || y < strip.top || y >= strip.bottom) continue;
        const int s = strip.bottom - strip.top;
        const int h = sheet_.IsLoaded() ? sheet_.GetHeight() : 0;
        const int frame = FilmFrameAt(x, strip.left, s, FilmFirstShown(selected_, strip.right - strip.left, s, h), frames_);
        // No sheet is loaded, or it has no whole frame; the selection stays.
        if (frame < 0) return;
        selected_ = frame;
        // Both strips are repainted, because the new selection moves the first frame of each.
        Invalidate();
        return;
    }
}

void CFilmStripDlg::OnSized() {
    const platform::Rect client = GetClientRect();
    if (platform::Window* list = GetDlgItem(kIdcFilmList)) {
        const platform::Rect r = ScreenToClient(list->GetWindowRect());
        // Only the bottom edge follows the window; the list's left, top and width stay, and with
        // them the left edge of the strips.
        list->MoveWindow({r.left, r.top, r.right, client.bottom - kListGap}, true);
    }
    Invalidate();
}
