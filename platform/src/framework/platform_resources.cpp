// The platform's own resource module: the templates of the common dialogs.
#include "framework/common_dialog_ids.h"
#include "platform/menu.h"
#include "platform/resources.h"

namespace platform {

namespace {

using namespace common_ids;
// Holds the fixed layouts of the file, colour and font dialogs as constant tables, and hands them
// out as one resource module. Each item array lists its controls in tab order, kDialogs ties each
// array to a dialog id, caption, style and size, and PlatformResources wraps kDialogs. Sizes are
// in dialog units, so they scale with the dialog's font.
constexpr std::uint32_t kTab = WS_VISIBLE | WS_TABSTOP;
constexpr std::uint32_t kFieldEx = WS_EX_CLIENTEDGE;

// A label comes directly before its field, because an access key on a static moves the focus to
// the next control that can take it; keep such pairs adjacent. The type combo's height of 80 runs
// to 224, past the dialog's 164, since by Win32 convention it includes the dropped list.
constexpr DialogItemTemplate kFileItems[] = {
    {ControlKind::kStatic, IDC_STATIC, "Look in:", 7, 9, 40, 8},
    {ControlKind::kEdit, kFileFolder, "", 50, 7, 170, 12, kTab | ES_READONLY | ES_AUTOHSCROLL, kFieldEx},
    {ControlKind::kButton, kFileUp, "Up", 224, 6, 30, 14, kTab},
    {ControlKind::kListBox, kFileList, "", 7, 24, 247, 96, kTab | LBS_NOTIFY | WS_VSCROLL, kFieldEx},
    {ControlKind::kStatic, IDC_STATIC, "File &name:", 7, 128, 50, 8},
    {ControlKind::kEdit, kFileName, "", 60, 126, 140, 12, kTab | ES_AUTOHSCROLL, kFieldEx},
    {ControlKind::kStatic, IDC_STATIC, "Files of &type:", 7, 146, 50, 8},
    {ControlKind::kComboBox, kFileType, "", 60, 144, 140, 80, kTab | CBS_DROPDOWNLIST},
    {ControlKind::kButton, IDOK, "&Open", 204, 125, 50, 14, kTab | BS_DEFPUSHBUTTON | WS_GROUP},
    {ControlKind::kButton, IDCANCEL, "Cancel", 204, 143, 50, 14, kTab},
};

// The two custom controls need window code that can draw and handle a grid of colours, and the
// sample is owner-drawn, so the dialog must paint it. The three number fields accept digits only,
// which does not limit their range.
constexpr DialogItemTemplate kColourItems[] = {
    {ControlKind::kStatic, IDC_STATIC, "&Basic colors:", 4, 4, 140, 9},
    {ControlKind::kCustom, kColourBasic, "", 4, 14, 140, 86, kTab},
    {ControlKind::kStatic, IDC_STATIC, "&Custom colors:", 4, 106, 140, 9},
    {ControlKind::kCustom, kColourCustom, "", 4, 116, 140, 44, kTab},
    {ControlKind::kStatic, kColourSample, "", 152, 14, 60, 40, WS_VISIBLE | SS_OWNERDRAW},
    {ControlKind::kStatic, IDC_STATIC, "&Red:", 152, 62, 24, 8},
    {ControlKind::kEdit, kColourRed, "", 180, 60, 30, 12, kTab | ES_NUMBER, kFieldEx},
    {ControlKind::kStatic, IDC_STATIC, "&Green:", 152, 78, 24, 8},
    {ControlKind::kEdit, kColourGreen, "", 180, 76, 30, 12, kTab | ES_NUMBER, kFieldEx},
    {ControlKind::kStatic, IDC_STATIC, "Bl&ue:", 152, 94, 24, 8},
    {ControlKind::kEdit, kColourBlue, "", 180, 92, 30, 12, kTab | ES_NUMBER, kFieldEx},
    {ControlKind::kButton, kColourAdd, "&Add to Custom Colors", 152, 112, 80, 14, kTab},
    {ControlKind::kButton, IDOK, "OK", 152, 146, 40, 14, kTab | BS_DEFPUSHBUTTON | WS_GROUP},
    {ControlKind::kButton, IDCANCEL, "Cancel", 196, 146, 40, 14, kTab},
};

// Faces are sorted by the list box, but sizes keep the order in which they are added: sorted as
// text, 10 would come before 8.
constexpr DialogItemTemplate kFontItems[] = {
    {ControlKind::kStatic, IDC_STATIC, "&Font:", 7, 7, 98, 9},
    {ControlKind::kListBox, kFontFace, "", 7, 18, 98, 76, kTab | LBS_NOTIFY | LBS_SORT | WS_VSCROLL,
     kFieldEx},
    {ControlKind::kStatic, IDC_STATIC, "&Size:", 112, 7, 36, 9},
    {ControlKind::kListBox, kFontSize, "", 112, 18, 36, 76, kTab | LBS_NOTIFY | WS_VSCROLL, kFieldEx},
    {ControlKind::kButton, kFontBold, "&Bold", 156, 18, 50, 10, kTab | BS_AUTOCHECKBOX},
    {ControlKind::kButton, kFontItalic, "&Italic", 156, 32, 50, 10, kTab | BS_AUTOCHECKBOX},
    {ControlKind::kButton, kFontUnderline, "&Underline", 156, 46, 50, 10, kTab | BS_AUTOCHECKBOX},
    {ControlKind::kStatic, kFontSample, "AaBbYyZz", 7, 100, 199, 30, WS_VISIBLE | SS_OWNERDRAW},
    {ControlKind::kButton, IDOK, "OK", 210, 18, 50, 14, kTab | BS_DEFPUSHBUTTON | WS_GROUP},
    {ControlKind::kButton, IDCANCEL, "Cancel", 210, 36, 50, 14, kTab},
};

// Width and height must enclose the items: the font dialog's buttons end at 210 + 50 = 260 within
// its 267.
constexpr DialogTemplate kDialogs[] = {
    {kFileDialog, "Open", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 261, 164, kFileItems},
    {kColourDialog, "Color", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 240, 166,
     kColourItems},
    {kFontDialog, "Font", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 267, 137, kFontItems},
};

}  // namespace

const ResourceModule& PlatformResources() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const ResourceModule module{"platform", kDialogs, {}, {}, {}, {}, {}};
    return module;
}

}  // namespace platform
