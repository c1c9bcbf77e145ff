/*
 * Describes the community dialogs as constant tables and draws the two browser button faces in
 * code. The item arrays feed kDialogs, the painters feed kBitmaps, and kModule ties both to the
 * module name. CommunityResources registers kModule on its first call and returns it, so that call
 * has to come before the dialogs or bitmaps are looked up by id. Items whose style lacks
 * WS_VISIBLE belong to their dialog but do not show.
 */
#include "community/community_resources.h"

#include "platform/controls_common.h"
#include "platform/device_context.h"
#include "platform/dialog_template.h"

namespace {
using namespace platform;

// The visible and tab-stop bits come from here; an item given style 0 instead is hidden and out of
// the tab order.
constexpr std::uint32_t kTab = WS_VISIBLE | WS_TABSTOP;
constexpr std::uint32_t kPush = kTab | BS_PUSHBUTTON;
constexpr std::uint32_t kList = kTab | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
constexpr std::uint32_t kModalStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

// Each item gives kind, id, text, left, top, width, height and styles. The first three buttons are
// 6 apart (7 + 70 + 6 = 83), and Cancel ends at 293 + 50 = 343, level with the list at 7 + 336.
// That leaves a margin of 7 in the dialog's width of 350.
constexpr DialogItemTemplate kUniformItems[] = {
    {ControlKind::kStatic, kIdcUniformStatus,
     "You belong to the following guilds, pick the one you would like to champion for now:", 7, 7, 336, 18,
     WS_VISIBLE | SS_NOPREFIX},
    {ControlKind::kListView, kIdcUniformList, "", 7, 28, 336, 110, kList, WS_EX_CLIENTEDGE},
    {ControlKind::kButton, kIdcPutOnUniform, "Put On Uniform", 7, 146, 70, 14, kPush},
    {ControlKind::kButton, kIdcRemoveUniform, "Remove Uniform", 83, 146, 70, 14, kPush},
    {ControlKind::kButton, kIdcQuitGuild, "Quit Guild", 159, 146, 60, 14, kPush},
    {ControlKind::kButton, IDCANCEL, "Cancel", 293, 146, 50, 14, kPush},
    {ControlKind::kButton, IDOK, "OK", 7, 146, 1, 1, 0},  // hidden: Enter must not close it
};

// The text, the bar and Cancel all end at 193, which leaves 7 of the dialog's width of 200. OK is
// hidden here as well.
constexpr DialogItemTemplate kFetchItems[] = {
    {ControlKind::kStatic, kIdcFetchText, "Downloading file from web site...", 7, 7, 186, 10, WS_VISIBLE},
    {ControlKind::kProgressBar, kIdcFetchProgress, "", 7, 22, 186, 12, WS_VISIBLE},
    {ControlKind::kButton, IDCANCEL, "Cancel", 143, 40, 50, 14, kPush},
    {ControlKind::kButton, IDOK, "OK", 7, 40, 1, 1, 0},
};

// Both buttons are hidden and 1 by 1, yet they give the dialog controls for IDOK and IDCANCEL, the
// ids that Enter and Escape send in a Win32 dialog.
constexpr DialogItemTemplate kPlayerInfoItems[] = {
    // Only its place is used: the window paints the text there itself.
    {ControlKind::kStatic, kIdcPlayerInfoFrame, "", 7, 7, 246, 236, SS_BLACKFRAME},
    {ControlKind::kButton, IDOK, "OK", 7, 248, 1, 1, 0},
    {ControlKind::kButton, IDCANCEL, "Cancel", 9, 248, 1, 1, 0},
};

// OK is the visible default button here, so Enter presses it. Cancel ends at 343 + 50 = 393, level
// with the list at 7 + 386.
constexpr DialogItemTemplate kGuildWarItems[] = {
    {ControlKind::kStatic, IDC_STATIC,
     "You can declare war on one of these WAR GUILDS which are above you on this world's WAR LADDER", 7, 7,
     386, 18, WS_VISIBLE | SS_NOPREFIX},
    {ControlKind::kListView, kIdcWarList, "", 7, 28, 386, 130, kList, WS_EX_CLIENTEDGE},
    {ControlKind::kStatic, kIdcWarStatus, "", 7, 164, 240, 10, WS_VISIBLE | SS_NOPREFIX},
    {ControlKind::kButton, kIdcDeclareWar, "Declare War!", 7, 178, 70, 14, kPush},
    {ControlKind::kButton, IDOK, "OK", 289, 178, 50, 14, kTab | BS_DEFPUSHBUTTON},
    {ControlKind::kButton, IDCANCEL, "Cancel", 343, 178, 50, 14, kPush},
};

// The texts are drawn by the window over the places of 1217, 1218, 1229 and 1051.
constexpr DialogItemTemplate kHaloItems[] = {
    {ControlKind::kStatic, kIdcHaloCount, "You have NO halos.", 7, 7, 236, 14, SS_NOPREFIX},
    {ControlKind::kStatic, kIdcHaloArea, "", 7, 24, 236, 110, SS_BLACKFRAME},
    {ControlKind::kStatic, kIdcHaloProgressText, "", 7, 138, 236, 10, SS_NOPREFIX},
    {ControlKind::kProgressBar, kIdcHaloProgress, "", 7, 150, 236, 10, WS_VISIBLE},
    {ControlKind::kEdit, kIdcHaloAmount, "1", 7, 166, 50, 12, kTab | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE},
    {ControlKind::kStatic, kIdcHaloPrice, "Halo Points (at 1000 PP each.)", 62, 168, 120, 10, SS_NOPREFIX},
    {ControlKind::kButton, kIdcHaloPurchase, "Purchase", 193, 165, 50, 14, kPush},
    {ControlKind::kButton, IDOK, "OK", 7, 184, 1, 1, 0},
    {ControlKind::kButton, IDCANCEL, "Cancel", 9, 184, 1, 1, 0},
};

// The combo box height of 60 includes its dropped list, so 162 + 60 = 222 may run past the
// dialog's height of 178. The graph static has no WS_VISIBLE, so the control itself does not show.
constexpr DialogItemTemplate kLagItems[] = {
    {ControlKind::kStatic, kIdcLagGraph, "", 7, 7, 269, 80, SS_BLACKFRAME},
    {ControlKind::kStatic, IDC_STATIC, "Skin transfers in progress (green is bits sent, red is bits rec'd):",
     7, 90, 269, 9, WS_VISIBLE | SS_NOPREFIX},
    {ControlKind::kListView, kIdcLagTransfers, "", 7, 100, 269, 44, kList, WS_EX_CLIENTEDGE},
    {ControlKind::kButton, kIdcLagAllData, "Graph ALL Data (white is in, blue is out)", 7, 150, 150, 10,
     kTab | BS_AUTOCHECKBOX},
    {ControlKind::kButton, kIdcLagSmooth, "Smooth Chart", 160, 150, 60, 10, kTab | BS_AUTOCHECKBOX},
    {ControlKind::kComboBox, kIdcLagScale, "", 7, 162, 70, 60, kTab | CBS_DROPDOWNLIST | WS_VSCROLL},
    {ControlKind::kStatic, kIdcLagIncoming, "#in: 0", 226, 150, 50, 9, WS_VISIBLE | SS_NOPREFIX},
};

// The list leaves a margin of 4 on each side: 4 + 178 + 4 = 186 and 4 + 86 + 4 = 94.
// LBS_NOINTEGRALHEIGHT keeps its height exact instead of rounding it to whole rows.
constexpr DialogItemTemplate kFunPakItems[] = {
    {ControlKind::kListBox, kIdcFunPakList, "", 4, 4, 178, 86,
     WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | LBS_NOINTEGRALHEIGHT, WS_EX_CLIENTEDGE},
};

constexpr std::uint32_t kEditStyle = kTab | ES_AUTOHSCROLL;
// The list takes 7 to 157 across and the details 165 to 393; the list and the notes both end at
// 253 down. The name, alias, e-mail and location edits are hidden and 1 by 1, placed over the
// corner of the bio block. ES_WANTRETURN lets Enter start a new line in the notes instead of
// pressing the default button.
constexpr DialogItemTemplate kDiaryItems[] = {
    {ControlKind::kListView, kIdcDiaryList, "", 7, 7, 150, 246, kList | LVS_SORTASCENDING, WS_EX_CLIENTEDGE},
    {ControlKind::kStatic, kIdcDiaryTitle, "", 165, 7, 228, 16, SS_NOPREFIX},
    {ControlKind::kStatic, kIdcDiaryPicture, "", 165, 26, 64, 64, SS_BLACKFRAME},
    {ControlKind::kStatic, kIdcDiaryBioBlock, "", 235, 26, 158, 64, SS_NOPREFIX},
    {ControlKind::kEdit, kIdcDiaryName, "", 235, 26, 1, 1, ES_AUTOHSCROLL},
    {ControlKind::kEdit, kIdcDiaryAlias, "", 235, 28, 1, 1, ES_AUTOHSCROLL},
    {ControlKind::kEdit, kIdcDiaryEmail, "", 235, 30, 1, 1, ES_AUTOHSCROLL},
    {ControlKind::kEdit, kIdcDiaryLoc, "", 235, 32, 1, 1, ES_AUTOHSCROLL},
    {ControlKind::kEdit, kIdcDiaryStats, "", 165, 94, 228, 60,
     WS_VISIBLE | ES_MULTILINE | ES_READONLY | WS_VSCROLL, WS_EX_CLIENTEDGE},
    {ControlKind::kButton, kIdcDiaryHomeButton, "Home:", 165, 158, 30, 12, kPush},
    {ControlKind::kEdit, kIdcDiaryHome, "", 198, 158, 160, 12, kEditStyle, WS_EX_CLIENTEDGE},
    {ControlKind::kButton, kIdcDiaryGuild, "Guild", 363, 158, 30, 12, kPush},
    {ControlKind::kStatic, kIdcDiaryCommentLabel, "Public Comment:", 165, 174, 228, 9,
     WS_VISIBLE | SS_NOPREFIX},
    {ControlKind::kEdit, kIdcDiaryComment, "", 165, 184, 228, 12, kEditStyle, WS_EX_CLIENTEDGE},
    {ControlKind::kStatic, IDC_STATIC, "My private notes about this vessa:", 165, 200, 228, 9,
     WS_VISIBLE | SS_NOPREFIX},
    {ControlKind::kEdit, kIdcDiaryNotes, "", 165, 210, 228, 43,
     kTab | ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL, WS_EX_CLIENTEDGE},
    {ControlKind::kButton, kIdcDiaryDelete, "Delete Entry", 7, 256, 1, 1, 0},
    {ControlKind::kButton, kIdcDiaryBySerial, "By Sernum", 9, 256, 1, 1, 0},
    {ControlKind::kButton, IDOK, "OK", 11, 256, 1, 1, 0},
    {ControlKind::kButton, IDCANCEL, "Cancel", 13, 256, 1, 1, 0},
};

// Neither item shows, so this template puts nothing visible into its window.
constexpr DialogItemTemplate kGaieaItems[] = {
    {ControlKind::kButton, IDOK, "OK", 0, 0, 1, 1, 0},
    {ControlKind::kButton, IDCANCEL, "Cancel", 2, 0, 1, 1, 0},
};

// Unlike kModalStyle this has no DS_MODALFRAME; the entries below that add WS_THICKFRAME get a
// border the user can resize.
constexpr std::uint32_t kToolStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;

// An item array reaches the module only through its entry here. Width and height have to be kept
// in step with the item positions by hand, as nothing derives one from the other.
constexpr DialogTemplate kDialogs[] = {
    {kGuildUniformsDialogId, "Available Guild Uniforms", kModalStyle | DS_CENTER, 0, 0, 350, 167,
     kUniformItems},
    {kFetchFileDialogId, "Fetching File", kModalStyle | DS_CENTER, 0, 0, 200, 61, kFetchItems},
    {kPlayerInfoDialogId, "Player Info (may be out of date)", kModalStyle, 0, 0, 260, 250, kPlayerInfoItems},
    {kGuildWarDialogId, "Guild War Declarations", kModalStyle, 0, 0, 400, 199, kGuildWarItems},
    {kHaloPointsDialogId, "Halo Points (Halos have no purpose but collectability)", kModalStyle, 0, 0, 250,
     187, kHaloItems},
    {kLagOMeterDialogId, "Uncle Brev's Lag-o-Meter", kToolStyle, 0, 0, 283, 178, kLagItems},
    {kVessaDiaryDialogId, "Vessa Diary", kToolStyle, 0, 0, 400, 260, kDiaryItems},
    {kBookOfGaieaDialogId, "Book of Gaiea", kToolStyle | WS_THICKFRAME, 0, 0, 320, 180, kGaieaItems},
    {kFunPakDialogId, "Uncle Brev's FunPak", kToolStyle | WS_THICKFRAME, 0, 0, 186, 94, kFunPakItems},
};

// The browser's Back and Fwd faces, 50 x 20: a raised grey face, an arrow and the word.
bool MakeBrowserButton(Surface& out, bool back) {
    MemoryDeviceContext dc(kBrowserButtonWidth, kBrowserButtonHeight, Surface::Format::kRgb32);
    Rect inside = DrawButtonFace(dc, {0, 0, kBrowserButtonWidth, kBrowserButtonHeight}, false, false);
    const Colour ink = Rgb(0, 0, 128);
    // With a 50 x 20 face, cy is 10 and the arrow's tip lies at column 5 for Back and 44 for Fwd.
    const int cy = kBrowserButtonHeight / 2, tip = back ? 5 : kBrowserButtonWidth - 6;
    // Draws the arrow head as five one-pixel columns, each 2i + 1 high: 1 pixel at the tip and 9
    // at the last, rows 6 to 14. Right and bottom edges are exclusive, hence the + 1.
    for (int i = 0; i < 5; ++i) {
        const int x = back ? tip + i : tip - i;
        dc.FillSolidRect({x, cy - i, x + 1, cy + i + 1}, ink);
    }
    // The shaft is 5 wide and 3 high and touches the head: Back has its head in columns 5 to 9 and
    // its shaft in 10 to 14, Fwd its shaft in 35 to 39 and its head in 40 to 44.
    dc.FillSolidRect(back ? Rect{tip + 5, cy - 1, tip + 10, cy + 2} : Rect{tip - 9, cy - 1, tip - 4, cy + 2}, ink);
    // The size counts tenths of a point, as in MFC, so 80 is 8 points.
    dc.SelectFont(CreatePointFont(80, "MS Sans Serif", kFontWeightBold));
    dc.SetBkMode(BkMode::kTransparent);
    dc.SetTextColour(Rgb(0, 0, 0));
    // The word gets the space beside the arrow: Back starts at 16, just clear of the shaft, and
    // Fwd stops at 34, just before it. These two numbers are fixed and do not follow
    // kBrowserButtonWidth.
    Rect text = back ? Rect{16, inside.top, inside.right, inside.bottom} : Rect{inside.left, inside.top, 34, inside.bottom};
    dc.DrawText(back ? "Back" : "Fwd", text, kDtCenter | kDtVCenter | kDtSingleLine);
    // Comes last, once all drawing into dc is done.
    out = dc.OwnSurface();
    return true;
}
// The bitmap table holds plain function pointers that take only the surface, so each direction
// needs a function of its own.
bool MakeBrowserBack(Surface& out) {
    return MakeBrowserButton(out, true);
}
bool MakeBrowserForward(Surface& out) {
    return MakeBrowserButton(out, false);
}

constexpr BitmapResource kBitmaps[] = {
    {kBrowserBackBitmapId, nullptr, &MakeBrowserBack},
    {kBrowserForwardBitmapId, nullptr, &MakeBrowserForward},
};

// Only the dialog and bitmap lists are filled. The object has static storage, so references to it
// stay valid for the whole run.
constexpr ResourceModule kModule{kCommunityResourceModuleName, kDialogs, {}, {}, kBitmaps, {}, {}};

}  // namespace

const platform::ResourceModule& CommunityResources() {
    // A static local is initialised once, even with several threads calling, so the module is
    // registered a single time however often this runs.
    static const bool registered = [] {
        platform::RegisterResourceModule(kModule);
        return true;
    }();
    (void)registered;
    return kModule;
}
