/*
 * Lets the player browse the skins folder, sort skins into categories and choose one.
 * FillSkinNames builds the name list from the current category and the filter text. A timer drives
 * the rest: OnTimer copies the selected row into selectedSkin, loads its sheet when the name
 * changes and asks for a repaint, and PaintPreview works out the animation from the clock. The
 * buttons act on selectedSkin, so they see a selection only after the next tick. Dragging a name
 * onto a category runs through OnBeginDrag, OnDragMove and OnDrop, which share draggedRow.
 */
#include "frontend/pick_skin_dlg.h"

#include <cstdio>
#include <string_view>
#include <vector>

#include "core/game_message_box.h"
#include "core/question_dialog.h"
#include "frontend/actor_sprite.h"
#include "frontend/skin_categories.h"
#include "frontend/vessa_names.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "image/game_palette.h"
#include "platform/clock.h"
#include "platform/common_dialogs.h"
#include "platform/controls_buttons.h"
#include "platform/controls_common.h"
#include "platform/controls_list_view.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/menu.h"
#include "platform/message_ids.h"
#include "platform/path.h"
#include "platform/process.h"
#include "platform/resources.h"
#include "platform/window_dc.h"
#include "play/play_rules.h"
#include "resources/client_resources.h"
#include "sound/sound_tables.h"
#include "world/art_path.h"

namespace {
using namespace platform;

constexpr std::uint32_t kTab = WS_VISIBLE | WS_TABSTOP;
// Single selection is what lets SelectedRow speak of one row. LVS_SHOWSELALWAYS keeps that row
// marked while the focus is in the filter box.
constexpr std::uint32_t kListStyle = kTab | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
constexpr const char* kHint =
    "To organize skins, drag skin name to new category, or right-click on categories for menu.";
// The last button has no WS_VISIBLE style and exists to receive the Enter key. Despite its caption
// it leads to OnOK, which applies the filter; the visible button of the same name has its own id.
constexpr DialogItemTemplate kItems[] = {
    {ControlKind::kStatic, -1, "Categories:", 7, 5, 85, 8},
    {ControlKind::kCustom, kIdcSkinCategories, "", 7, 15, 85, 150, kListStyle},
    {ControlKind::kStatic, kIdcSkinNamesLabel, "Skin Names:", 98, 5, 110, 8},
    {ControlKind::kCustom, kIdcSkinNames, "", 98, 15, 110, 150, kListStyle},
    {ControlKind::kStatic, -1, "Filter:", 98, 171, 24, 8},
    {ControlKind::kEdit, kIdcSkinFilter, "", 122, 169, 86, 12, kTab | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE},
    {ControlKind::kStatic, kIdcSkinPreviewLabel, "Skin Preview", 215, 5, 160, 8, WS_VISIBLE | SS_NOPREFIX},
    // Only its place is used: the dialog draws the frame and the preview itself, under no child.
    {ControlKind::kStatic, kIdcSkinPreviewFrame, "", 215, 15, 160, 120, SS_BLACKFRAME},
    {ControlKind::kButton, kIdcSkinCensored, "Censored", 215, 141, 60, 10, kTab | BS_AUTOCHECKBOX},
    {ControlKind::kButton, kIdcDeleteSkin, "Delete Skin", 290, 139, 85, 14, kTab | BS_PUSHBUTTON},
    {ControlKind::kButton, kIdcUseThisSkin, "Use This Skin", 290, 167, 85, 14, kTab | BS_PUSHBUTTON},
    {ControlKind::kStatic, -1, kHint, 7, 186, 368, 8, WS_VISIBLE | SS_NOPREFIX},
    {ControlKind::kButton, IDOK, "Use This Skin", 0, 0, 10, 10, BS_DEFPUSHBUTTON},  // hidden default
};
constexpr DialogTemplate kTemplate{kPickSkinDialogId,
                                   "Pick New Skin",
                                   WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER,
                                   0,
                                   0,
                                   382,
                                   198,
                                   kItems};

constexpr int kMaxListedFiles = 8192;
constexpr int kListColumnMargin = 20;
constexpr int kPreviewInset = 3;
constexpr int kPreviewFillIndex = 44;
constexpr int kDragImageSide = 32;
// Pixels of this colour in the drag picture are left transparent.
constexpr Colour kDragMaskColour = Rgb(0, 128, 128);
constexpr std::uint32_t kHoverMs = 500;
constexpr int kCategoryChars = 80;
constexpr int kRowTextChars = 300;
constexpr int kLargeFigureGround = 32;
constexpr int kWalkerGround = 12;
constexpr int kHoverFrame = 5;
// Sheet frames in the order the small walker shows them; PaintPreview indexes them modulo 8, so
// the two must change together.
constexpr int kWalkerFrames[] = {9, 8, 4, 0, 1, 2, 6, 10};
constexpr int kMissSound = 64;
constexpr int kSoundDirect = 1;

constexpr const char* kBadNameText =
    "You cannot use this skin because it contains at least one unacceptable character in its name.  If you "
    "rename the skin, you will be able to select it.\r\n\r\n Please avoid using '[', ']', and '=' in skin "
    "names.\r\nThese characters interfere with skin categories and filenames.";

// Folds only the letters A to Z, by adding 32 ('A' 65 becomes 'a' 97), so "Ab" equals "aB". Any
// other byte has to match exactly.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x + 32);
        if (y >= 'A' && y <= 'Z') y = char(y + 32);
        if (x != y) return false;
    }
    return true;
}

std::string WithoutExtension(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Names of the skins folder's files that match, without their extension; at most 8,192.
std::vector<std::string> SkinFolderNames(std::string_view pattern) {
    std::vector<std::string> names;
    for (const path::FindEntry& e : path::List(SkinsFolder() + "\\" + std::string(pattern))) {
        // Folders are passed over before the limit is tested, so they do not use up places.
        if (e.isFolder) continue;
        if (int(names.size()) >= kMaxListedFiles) break;
        names.push_back(WithoutExtension(e.name));
    }
    return names;
}

// Builds the path without looking at the name. Each caller that loads, deletes or opens the result
// tests IsSafeSkinName first, and a new caller must do the same.
std::string SkinFile(std::string_view skin) {
    return SkinsFolder() + "\\" + std::string(skin) + ".bmp";
}

// Starting from -1 searches from the first row; the result is -1 when nothing is selected.
int SelectedRow(const ListView& list) {
    return list.GetNextItem(-1, LVNI_SELECTED);
}

// A row outside the list is ignored, so callers may ask for row 0 of an empty list.
void SelectRow(ListView& list, int row) {
    if (row < 0 || row >= list.GetItemCount()) return;
    // Row -1 addresses all rows: the old selection and focus are cleared before the new row gets
    // them.
    list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.EnsureVisible(row);
}

// Old columns are removed first, so that running the dialog again does not add a second one. The
// column stays 20 pixels narrower than the list: a width of 200 gives 180.
void SetUpList(ListView& list, std::string_view heading) {
    const int width = list.GetClientRect().Width() - kListColumnMargin;
    while (list.GetColumnCount() > 0) list.DeleteColumn(0);
    list.InsertColumn(0, heading, LVCFMT_LEFT, width);
    list.DeleteAllItems();
}

}  // namespace

const platform::DialogTemplate& PickSkinTemplate() {
    return kTemplate;
}

// Ties the two list members to their template ids, so the other methods can use them directly.
CPickSkinDlg::CPickSkinDlg(platform::Window* parent) : Dialog(kTemplate, parent) {
    BindControl(kIdcSkinCategories, categories_);
    BindControl(kIdcSkinNames, skinNames_);
}

// Prepares the lists before the preview: the names must be filled before one can be selected, and
// the preview's place must be measured before its canvas is created. The timer starts last, when
// everything its ticks touch is ready.
bool CPickSkinDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    hovering = false;
    hoverStart = 0;
    draggedRow = -1;
    border.Load(ArtPath("shopBorder256.bmp"), GamePalettePointer());
    dragImages.Create(kDragImageSide, kDragImageSide, kDragMaskColour);
    Surface strip;
    if (LoadBitmapResource(kDragSkinBitmapId, strip, &ClientResources())) dragImages.Add(strip);

    SetUpList(categories_, "Category");
    // Row 0 stands for all skins. The rows after it are the .ini files of the skins folder, one
    // per category.
    categories_.InsertItem(0, kAllSkinsCategory);
    for (const std::string& name : SkinFolderNames("*.ini"))
        categories_.InsertItem(categories_.GetItemCount(), name);

    SetDlgItemText(kIdcSkinFilter, "");
    SetUpList(skinNames_, "Skin");
    // An empty category lists everything, so the skin already held in selectedSkin can be found
    // whatever category it belongs to.
    FillSkinNames({});
    // Puts the selection back on that skin; if its name is not in the list, no row is selected.
    for (int row = 0; row < skinNames_.GetItemCount(); ++row)
        if (skinNames_.GetItemText(row, 0) == selectedSkin) {
            SelectRow(skinNames_, row);
            break;
        }
    skinNames_.SetFocus();

    // The hidden frame control only marks a place. Its rectangle, moved to client coordinates and
    // drawn in by 3 on each side, becomes the picture area: a frame from 0 to 240 leaves 3 to 237.
    if (Window* frame = GetDlgItem(kIdcSkinPreviewFrame)) {
        Rect r = ScreenToClient(frame->GetWindowRect());
        previewRect = Rect{r.left + kPreviewInset, r.top + kPreviewInset, r.right - kPreviewInset,
                           r.bottom - kPreviewInset};
    }
    previewCanvas.Create(previewRect.Width(), previewRect.Height(), kPreviewFillIndex, GamePalettePointer());
    if (!timerId) timerId = SetTimer(kSkinPreviewTimer, kSkinPreviewTimerMs);
    // False, because the focus has already been given to the name list.
    return false;
}

void CPickSkinDlg::SetSkinNamesLabel() {
    char label[48];
    std::snprintf(label, sizeof label, "Skin Names (%d):", skinNames_.GetItemCount());
    SetDlgItemText(kIdcSkinNamesLabel, label);
}

// Rebuilds the name list for a category: empty means every skin, kNoCategory means those that no
// category claims, and any other text means that category's own. The result counts the files
// matching the filter, not the rows: with 40 matches of which 6 are in the category it returns 40,
// while the label shows 6.
int CPickSkinDlg::FillSkinNames(const std::string& category) {
    const bool uncategorized = category == kNoCategory;
    skinNames_.DeleteAllItems();
    std::string pattern = GetDlgItemText(kIdcSkinFilter);
    // A filter with a backslash could point to another folder, so it is treated like an empty one
    // and lists all skins.
    if (pattern.find('\\') != std::string::npos || pattern.empty()) pattern = "*.bmp";
    // A filter may be typed without its ending: "dra*" becomes "dra*.bmp".
    if (pattern.find(".bmp") == std::string::npos) pattern += ".bmp";
    std::vector<std::string> categoryFiles;
    // The category names are read once here instead of once per skin in the loop below.
    if (uncategorized) categoryFiles = SkinFolderNames("*.ini");
    const std::vector<std::string> skins = SkinFolderNames(pattern);
    for (const std::string& skin : skins) {
        bool listed;
        if (uncategorized) {
            listed = true;
            for (const std::string& c : categoryFiles)
                if (IsSkinInCategory(c, skin) != 0) {
                    listed = false;
                    break;
                }
        } else {
            listed = category.empty() || IsSkinInCategory(category, skin) != 0;
        }
        if (listed) skinNames_.InsertItem(skinNames_.GetItemCount(), skin);
    }
    SetSkinNamesLabel();
    return int(skins.size());
}

// Takes a row out and keeps a selection near it. With five rows, removing row 2 selects the one
// that moved up into 2, and removing row 4 selects row 3, the new last one.
void CPickSkinDlg::RemoveSkinRow(int row) {
    if (row < 0 || row >= skinNames_.GetItemCount()) return;
    skinNames_.DeleteItem(row);
    const int count = skinNames_.GetItemCount();
    if (count > 0) SelectRow(skinNames_, row < count ? row : count - 1);
    SetSkinNamesLabel();
}

// Polls instead of waiting for selection messages, so every way of changing the row, by mouse, by
// keyboard or by a refill, reaches the preview through this one path.
void CPickSkinDlg::OnTimer() {
    const Point cursor = ScreenToClient(GetCursorPos());
    const std::uint32_t now = clock::TickCount();
    if (previewRect.Contains(cursor)) {
        // A hoverStart of 0 means the cursor is outside. The first tick inside notes the time, and
        // hovering begins once more than 500 ms have passed; leaving resets both.
        if (hoverStart == 0)
            hoverStart = now;
        else if (now - hoverStart > kHoverMs)
            hovering = true;
    } else {
        hovering = false;
        hoverStart = 0;
    }
    const int row = SelectedRow(skinNames_);
    selectedSkin = row >= 0 ? skinNames_.GetItemText(row, 0) : std::string();
    // The sheet is loaded only when the name changes, not on each tick. Clearing previewedSkin is
    // therefore the way to force a reload, as OnCensored does.
    if (!EqualsNoCase(selectedSkin, previewedSkin)) {
        previewedSkin = selectedSkin;
        previewSheet.Free();
        previewSheet.SetPixelBudget(kSkinPixelBudget);
        const bool censored = IsSkinCensored(previewedSkin, kCensorQuery) != 0;
        CheckDlgButton(kIdcSkinCensored, censored ? 1 : 0);
        // A censored skin is previewed with the "adventurer" sheet, while the label below still
        // gives the chosen name.
        const std::string shown = censored ? std::string("adventurer") : previewedSkin;
        if (IsSafeSkinName(shown) && previewSheet.Load(SkinFile(shown), GamePalettePointer()))
            MaskSpriteGuides(previewSheet, 0);
        SetDlgItemText(kIdcSkinPreviewLabel, "Skin Preview: " + previewedSkin);
    }
    // Asks for a repaint on each tick even when nothing was loaded, because the animation moves on
    // with the clock.
    InvalidateRect(&previewRect, false);
}

// Paints the border, the frame line and then the picture. Both figures are drawn on the canvas and
// copied to the window in one go, so no half-drawn state is seen. The poses come from the tick
// count and paintCount, so no animation state has to be reset when the skin changes.
void CPickSkinDlg::PaintPreview() {
    PaintDc dc(*this);
    const Rect client = GetClientRect();
    if (border.IsLoaded() && border.Dc())
        dc.StretchBlt(0, 0, client.Width(), client.Height(), border.Dc(), 0, 0, border.GetWidth(),
                      border.GetHeight());
    // Widens the picture area by the same 3 pixels OnInitDialog took off, which gives back the
    // frame control's place.
    const Rect outline{previewRect.left - kPreviewInset, previewRect.top - kPreviewInset,
                       previewRect.right + kPreviewInset, previewRect.bottom + kPreviewInset};
    dc.FrameRect(outline, Brush::Solid(Rgb(0, 0, 0)));
    ++paintCount;
    if (!previewCanvas.IsLoaded()) return;
    previewCanvas.Fill(kPreviewFillIndex);
    if (!previewSheet.IsLoaded() || previewSheet.GetHeight() <= 0) {
        dc.FillSolidRect(previewRect, Rgb(0, 0, 0));
        return;
    }
    // Frames are square and as wide as the sheet is high: a sheet of 432 by 36 holds 12.
    const int side = previewSheet.GetHeight();
    const int frames = previewSheet.GetWidth() / side;
    // At least two are needed: the cycle below leaves frame 0 out and divides by frames - 1, which
    // would be zero for a single frame.
    if (frames < 2) return;
    // Black behind the figure, as the frame is without a skin: the sheet's clear colour is only its
    // marker and would show as a coloured square.
    previewCanvas.Fill(NearestPaletteIndex(platform::Rgb(0, 0, 0)));

    const std::uint32_t ms = clock::TickCount();
    const int width = previewRect.Width(), height = previewRect.Height();
    // Moves on once a second through 1 to frames - 1. With 12 frames, 15000 ms gives 15 % 11 = 4,
    // so frame 5.
    int frame = int((ms / 1000) % std::uint32_t(frames - 1)) + 1;
    // Rises one pixel every 512 ms from 0 to 31. Bit 0x4000 changes every 16384 ms, exactly 32
    // such steps, and turns the next run downwards: at 17000 ms the step is 1 and the lift 30.
    int lift = int((ms >> 9) & 31);
    if (ms & 0x4000) lift = 31 - lift;
    // Bit 0x8000 changes every 32768 ms, so the figure turns round after one full rise and fall.
    int mirror = (ms & 0x8000) ? 1 : 0;
    // Centres the figure, then moves it right by half the spare width when the sheet is narrower
    // than the picture: width 240 and sheet 200 give 120 + 20 = 140.
    const int x = width / 2 + (previewSheet.GetWidth() < width ? (width - previewSheet.GetWidth()) / 2 : 0);
    int ground = height - kLargeFigureGround;
    int shadow = kShadowSilhouette;
    if (hovering) {
        frame = kHoverFrame;
        shadow = kShadowNone;
    }
    // This also applies when the cycle itself reaches frame 5: it is shown unlifted and
    // unmirrored, with the ground one frame height below the top.
    if (frame == kHoverFrame) {
        lift = 0;
        mirror = 0;
        ground = side;
    }
    // The large figure's frame is counted from kStripFrameBase, while the walker below passes
    // plain sheet frame numbers.
    DrawActorSprite(previewCanvas, x, ground, previewSheet, kStripFrameBase + frame, shadow, lift, nullptr, 0,
                    mirror);

    // Halving paintCount holds each pose for two paints, so the eight poses take sixteen. The
    // walker's pace follows the repaints, not the clock.
    const int walker = kWalkerFrames[(paintCount / 2) % 8];
    DrawActorSprite(previewCanvas, side / 6 + 4, height - kWalkerGround, previewSheet, walker, kShadowRed, 0,
                    nullptr, 0, (ms & 0x8000) ? 1 : 0);
    previewCanvas.Draw(dc, &previewRect, nullptr);
}

// Stores the box's state for the selected skin, then forgets the previewed name so that the next
// tick loads the sheet that now applies. The same function sets, clears or queries, depending on
// its second argument.
void CPickSkinDlg::OnCensored() {
    IsSkinCensored(selectedSkin, IsDlgButtonChecked(kIdcSkinCensored) ? kCensorSet : kCensorClear);
    previewedSkin.clear();
    skinNames_.SetFocus();
    Invalidate();
}

void CPickSkinDlg::OnDeleteSkin() {
    const int row = SelectedRow(skinNames_);
    if (row < 0) return;
    const std::string text = skinNames_.GetItemText(row, 0).substr(0, kRowTextChars);
    // The row must still be the one the last tick saw, so a selection changed a moment ago is not
    // deleted by mistake. Names cut at 300 characters fail this test too.
    if (text != selectedSkin || text.empty()) return;
    const Hero* me = LocalHero();
    // The skin the local hero is wearing stays on disk; the comparison ignores case, as file names
    // on Windows do.
    if (me && EqualsNoCase(std::string_view(me->skinName, strnlen(me->skinName, kHeroSkinNameBytes)), text))
        return;
    // With the name limited to 300 characters, the whole question fits in the buffer.
    char question[400];
    std::snprintf(question, sizeof question, "You want to DELETE this skin file (%s) from disk?",
                  text.c_str());
    if (GameMessageBox(this, question, "Delete Skin", MB_YESNO) != IDYES) return;
    if (IsSafeSkinName(text)) fs::Delete(SkinFile(text));
    RemoveSkinRow(row);
    SetSkinCategory(currentCategory, text, {});
    skinNames_.SetFocus();
}

// A click below the last row gives no valid row and changes nothing. The all-skins row is stored
// as an empty category, the form FillSkinNames takes for no restriction.
void CPickSkinDlg::OnCategoryClick(int row) {
    if (row < 0 || row >= categories_.GetItemCount()) return;
    currentCategory = categories_.GetItemText(row, 0).substr(0, kCategoryChars);
    if (currentCategory == kAllSkinsCategory) currentCategory.clear();
    FillSkinNames(currentCategory);
    SelectRow(skinNames_, 0);
    skinNames_.SetFocus();
}

// The choice comes back to this window as WM_COMMAND, where WindowProc passes it to the matching
// method.
void CPickSkinDlg::OnCategoryMenu() {
    Menu menu;
    menu.AppendMenu(MF_STRING, kCmdAddSkinCategory, "Add Category");
    menu.AppendMenu(MF_STRING, kCmdShowUncategorizedSkins, "Show Un-categorized Skins");
    TrackPopupMenu(menu, 0, GetCursorPos(), this);
}

void CPickSkinDlg::OnAddCategory() {
    CQuestionDlg ask(this);
    ask.question = "Please enter a new skin category name. It should be short and unique.";
    ask.answer.clear();
    if (ask.DoModal() != IDOK) return;
    std::string name = ask.answer;
    if (const std::string c = FirstEightBitLetter(name); !c.empty()) {
        GameMessageBox(this, EightBitLetterLine("A category", c), "Not Allowed", MB_OK);
        return;
    }
    TrimName(name);
    // An empty name, the all-skins name, a name that fails the check and, just below, one already
    // listed all end quietly with nothing added.
    if (name.empty() || name == kAllSkinsCategory || !IsSafeSkinName(name)) return;
    for (int row = 0; row < categories_.GetItemCount(); ++row)
        if (categories_.GetItemText(row, 0) == name) return;
    SetSkinCategory(name, "dummy", {});
    categories_.InsertItem(categories_.GetItemCount(), name);
}

// Passes the marker that makes FillSkinNames look through every category file.
void CPickSkinDlg::OnShowUncategorized() {
    FillSkinNames(std::string(kNoCategory));
}

// Starts moving a skin name. The row is remembered now because the drop needs it later, and the
// mouse is captured so that the list keeps getting its messages outside its own area.
void CPickSkinDlg::OnBeginDrag() {
    draggedRow = SelectedRow(skinNames_);
    // The list reports its drags with this number, so its drops are told from the other list's.
    skinNames_.draggedItem = kIdcSkinNames;
    skinNames_.dragging = 1;
    skinNames_.SetCapture();
    // The hot spot is the middle of the 32-pixel picture, at (16, 16), so the cursor sits at its
    // centre.
    if (dragImages.BeginDrag(0, Point{kDragImageSide / 2, kDragImageSide / 2}))
        ImageList::DragEnter(GetCursorPos());
}

void CPickSkinDlg::OnDragMove(Point screen) {
    ImageList::DragMove(screen);
}

// Finishes a drag. The capture, the list's drag marks and the drag picture are cleared before the
// target is looked at, so a drop that misses ends as tidily as one that hits.
void CPickSkinDlg::OnDrop(int controlId, Point screen) {
    if (controlId != kIdcSkinNames || !skinNames_.dragging) return;
    Window::ReleaseCapture();
    skinNames_.dragging = 0;
    skinNames_.draggedItem = 0;
    ImageList::EndDrag();
    const int hit = categories_.HitTest(categories_.ScreenToClient(screen));
    // The remembered row is checked against the current count, and a negative hit means the drop
    // was not on a category; either case plays the miss sound.
    if (draggedRow >= 0 && draggedRow < skinNames_.GetItemCount() && hit >= 0) {
        const std::string skin = skinNames_.GetItemText(draggedRow, 0);
        const std::string target = categories_.GetItemText(hit, 0);
        if (target == kAllSkinsCategory)
            SetSkinCategory(currentCategory, skin, {});
        else
            MoveSkinToCategory(currentCategory, target, skin);
        RemoveSkinRow(draggedRow);
        PlaySoundByName("petSwallow.wav");
    } else {
        PlaySoundId(kMissSound, kSoundDirect, 0);
    }
    draggedRow = -1;
}

// The way the dialog ends with a choice: selectedSkin is what the caller reads after IDOK. A
// refused name leaves the dialog open, so another can be picked.
void CPickSkinDlg::OnUseThisSkin() {
    const std::string& name = selectedSkin;
    // Refuses a leading '[', an '=' anywhere, a step to a parent folder and characters above 7
    // bits.
    if ((!name.empty() && name[0] == '[') || name.find('=') != std::string::npos ||
        name.find("..\\") != std::string::npos || HasHighBitCharacter(name)) {
        GameMessageBox(this, kBadNameText, "Invalid Skin Name", MB_OK);
        return;
    }
    PlaySoundByName("CloseDialog.wav");
    EndDialog(IDOK);
}

// Enter does not close the dialog; it lists the current category again, which is how a newly typed
// filter takes effect.
void CPickSkinDlg::OnOK() {
    FillSkinNames(currentCategory);
}

void CPickSkinDlg::OnSkinDoubleClick() {
    if (IsSafeSkinName(selectedSkin)) process::OpenFile(SkinFile(selectedSkin));
}

// Routes messages to the methods above. Whatever is not finished here, including timers with other
// ids and unlisted commands, goes on to the base class.
std::intptr_t CPickSkinDlg::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    switch (message) {
        case WM_ERASEBKGND:
            return 1;  // the border picture is the background, drawn with the paint
        case WM_PAINT:
            PaintPreview();
            return 0;
        case WM_TIMER:
            if (wParam == kSkinPreviewTimer) {
                OnTimer();
                return 0;
            }
            break;
        case WM_CTLCOLORSTATIC: {
            auto* colours = reinterpret_cast<ControlColours*>(wParam);
            if (!colours) break;
            colours->text = Rgb(255, 255, 0);
            colours->background = Rgb(0, 0, 0);
            return 1;
        }
        // Only adds the sound; the base class does the closing.
        case WM_CLOSE:
            PlaySoundByName("CloseDialog.wav");
            break;
        // The base class handles the message first. Zeroing timerId then lets OnInitDialog start a
        // timer if the dialog is run again, and EndDrag covers a window destroyed in the middle of
        // a drag.
        case WM_DESTROY:
            Dialog::WindowProc(message, wParam, lParam);
            if (timerId) KillTimer(kSkinPreviewTimer);
            timerId = 0;
            ImageList::EndDrag();
            return 0;
        case kMsgDragMove:
            // The position is packed as two 16-bit halves. The signed casts keep places left of or
            // above the main screen: 0xFFF6 becomes -10, not 65526.
            OnDragMove(Point{std::int16_t(LowWord(std::uintptr_t(lParam))),
                             std::int16_t(HighWord(std::uintptr_t(lParam)))});
            return 0;
        case kMsgDragDrop:
            // Here wParam is the id the list gave when the drag began, which OnDrop compares with
            // its own list's.
            OnDrop(int(wParam), Point{std::int16_t(LowWord(std::uintptr_t(lParam))),
                                      std::int16_t(HighWord(std::uintptr_t(lParam)))});
            return 0;
        case WM_COMMAND:
            switch (int(LowWord(wParam))) {
                case kIdcSkinCensored:
                    OnCensored();
                    return 0;
                case kIdcDeleteSkin:
                    OnDeleteSkin();
                    return 0;
                case kIdcUseThisSkin:
                    OnUseThisSkin();
                    return 0;
                case kCmdAddSkinCategory:
                    OnAddCategory();
                    return 0;
                case kCmdShowUncategorizedSkins:
                    OnShowUncategorized();
                    return 0;
                default:
                    break;
            }
            break;
        case WM_NOTIFY: {
            const auto* note = reinterpret_cast<const NmListView*>(lParam);
            if (!note) break;
            // The sender's id tells the two lists apart. A click brings its row in the note, while
            // the drag and double-click handlers use the stored selection instead.
            if (note->hdr.idFrom == std::uintptr_t(kIdcSkinCategories)) {
                if (note->hdr.code == NM_CLICK) OnCategoryClick(note->iItem);
                if (note->hdr.code == NM_RCLICK) OnCategoryMenu();
                return 0;
            }
            if (note->hdr.idFrom == std::uintptr_t(kIdcSkinNames)) {
                if (note->hdr.code == LVN_BEGINDRAG) OnBeginDrag();
                if (note->hdr.code == NM_DBLCLK) OnSkinDoubleClick();
                return 0;
            }
            break;
        }
        default:
            break;
    }
    return Dialog::WindowProc(message, wParam, lParam);
}
