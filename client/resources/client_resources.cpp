// The client's dialog templates and bitmaps.
#include "resources/client_resources.h"

#include "platform/controls_common.h"
#include "platform/menu.h"
#include "platform/path.h"
#include "platform/png_file.h"
#include "play/items/item_icons.h"
#include "resources/client_menus.h"
#include "world/art_path.h"

namespace {
using namespace platform;

// A control is shown and reached with the Tab key only through these two flags; a row that leaves
// out kTab has to name WS_VISIBLE itself to be seen.
constexpr std::uint32_t kTab = WS_VISIBLE | WS_TABSTOP;
constexpr std::uint32_t kPush = kTab | BS_PUSHBUTTON;

// The message box is laid out by its code from the text; these places are replaced at once.
constexpr DialogItemTemplate kMessageBoxItems[] = {
    {ControlKind::kButton, IDOK, "OK", 10, 60, 46, 16, kTab | BS_DEFPUSHBUTTON},
    {ControlKind::kButton, IDCANCEL, "Cancel", 60, 60, 46, 16, kPush},
    {ControlKind::kButton, kIdcYes, "Yes", 110, 60, 46, 16, kPush},
    {ControlKind::kButton, kIdcNo, "No", 160, 60, 46, 16, kPush},
};

// Places and sizes are in dialog units and have to agree with the size in kDialogs: the edit box
// ends at 78 + 48 = 126, which leaves a margin of 7 in the width of 133. ES_AUTOHSCROLL lets an
// entry grow beyond the visible width of the box.
constexpr DialogItemTemplate kAmountItems[] = {
    {ControlKind::kStatic, IDC_STATIC, "Amount to Give:", 7, 9, 68, 8},
    {ControlKind::kEdit, kIdcAmount, "", 78, 7, 48, 12, kTab | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE},
    {ControlKind::kButton, IDOK, "OK", 20, 26, 50, 14, kTab | BS_DEFPUSHBUTTON},
    {ControlKind::kButton, IDCANCEL, "Cancel", 76, 26, 50, 14, kPush},
};

// SS_NOPREFIX shows an ampersand in the question as it is; without it the character would vanish
// and underline the next letter.
constexpr DialogItemTemplate kQuestionItems[] = {
    {ControlKind::kStatic, kIdcQuestion, "I have a question for you, please answer it here.", 7, 7, 226, 34,
     WS_VISIBLE | SS_NOPREFIX},
    {ControlKind::kEdit, kIdcAnswer, "", 7, 45, 226, 12, kTab | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE},
    {ControlKind::kButton, IDOK, "OK", 129, 64, 50, 14, kTab | BS_DEFPUSHBUTTON},
    {ControlKind::kButton, IDCANCEL, "Cancel", 183, 64, 50, 14, kPush},
};

// The last button has neither WS_VISIBLE nor WS_TABSTOP, so it is not seen or reached with Tab,
// yet it holds the default style. Its id is IDOK and not kIdcAccept, which lets the dialog tell a
// default press from a real acceptance.
constexpr DialogItemTemplate kTermsItems[] = {
    {ControlKind::kStatic, kIdcTermsFrame, "", 7, 7, 262, 176, WS_VISIBLE | SS_BLACKFRAME | SS_SUNKEN},
    {ControlKind::kButton, kIdcAccept, "I Accept", 151, 192, 56, 16, kPush},
    {ControlKind::kButton, IDCANCEL, "Cancel", 213, 192, 56, 16, kPush},
    {ControlKind::kButton, IDOK, "OK", 7, 192, 10, 10, BS_DEFPUSHBUTTON},  // hidden default
};

// Both edit boxes have ES_PASSWORD, so typed characters are masked. Each label sits 2 units lower
// than its box to line up with the text inside it.
constexpr DialogItemTemplate kPasswordItems[] = {
    {ControlKind::kStatic, kIdcPasswordPrompt, "", 7, 7, 200, 26, WS_VISIBLE | SS_NOPREFIX},
    {ControlKind::kStatic, kIdcPasswordLabel1, "", 7, 40, 84, 8, WS_VISIBLE | SS_NOPREFIX},
    {ControlKind::kEdit, kIdcPassword1, "", 94, 38, 113, 12, kTab | ES_PASSWORD | ES_AUTOHSCROLL,
     WS_EX_CLIENTEDGE},
    {ControlKind::kStatic, kIdcPasswordLabel2, "", 7, 58, 84, 8, WS_VISIBLE | SS_NOPREFIX},
    {ControlKind::kEdit, kIdcPassword2, "", 94, 56, 113, 12, kTab | ES_PASSWORD | ES_AUTOHSCROLL,
     WS_EX_CLIENTEDGE},
    {ControlKind::kButton, IDOK, "OK", 103, 76, 50, 14, kTab | BS_DEFPUSHBUTTON},
    {ControlKind::kButton, IDCANCEL, "Cancel", 157, 76, 50, 14, kPush},
};

constexpr std::uint32_t kModalStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

// The message box uses a bare WS_POPUP and so has no caption or close box. "Amount" lacks
// DS_CENTER, so unlike the three dialogs after it, it is not centred by its style.
constexpr DialogTemplate kDialogs[] = {
    {kMessageBoxDialogId, "", WS_POPUP, 0, 0, 260, 90, kMessageBoxItems},
    {kAmountDialogId, "Amount", kModalStyle, 0, 0, 133, 47, kAmountItems},
    {kQuestionDialogId, "Question", kModalStyle | DS_CENTER, 0, 0, 240, 85, kQuestionItems},
    {kTermsDialogId, "Terms of Service", kModalStyle | DS_CENTER, 0, 0, 276, 215, kTermsItems},
    {kPasswordDialogId, "Password Dialog", kModalStyle | DS_CENTER, 0, 0, 214, 97, kPasswordItems},
};

// Made by the content generator beside the other art, found like any art file (a theme may have
// its own).
bool ReadArtPicture(const char* name, Surface& out) {
    // The result of ReadPng goes straight back through the Make functions, so a picture that
    // cannot be read shows up as false from them.
    std::string path = ArtPath(name);
    return ReadPng(platform::path::Resolve(path), out, nullptr);
}
// A row of kBitmaps holds a plain function that takes only the surface, so each file name needs a
// small function of its own.
bool MakeStatusIcons(Surface& out) {
    return ReadArtPicture("statusIcons.png", out);
}
bool MakeBuddyIcons(Surface& out) {
    return ReadArtPicture("buddyIcons.png", out);
}
bool MakePartyMarks(Surface& out) {
    return ReadArtPicture("partyMarks.png", out);
}
bool MakeDiaryMarks(Surface& out) {
    return ReadArtPicture("diaryMarks.png", out);
}
bool MakeDragSkin(Surface& out) {
    return ReadArtPicture("dragSkin.png", out);
}

// The icon of an NPC waiting for an answer: a speech balloon with three dots.
bool MakeAnswerIcon(Surface& out) {
    constexpr int kSide = 32;
    out.Reset(kSide, kSide, Surface::Format::kRgb32);
    // Pixels outside the balloon and its tail keep this magenta, which is not the kIconMaskColour
    // of the strips.
    const std::uint32_t clear = ToPixel32(255, 0, 255), ink = ToPixel32(0, 0, 0),
                        paper = ToPixel32(255, 255, 230);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const int dx = x - 16, dy = y - 13;
            // This is the equation of an ellipse with radii 15 and 11, scaled so that 100 is the
            // edge. Along the middle row dx 15 gives 100 and dx 14 gives 87, both ink, while dx 13
            // gives 75 and is paper: the outline there is two pixels thick.
            const int d = dx * dx * 100 / (15 * 15) + dy * dy * 100 / (11 * 11);
            // The tail narrows downwards along its left edge at x 8, from 8 pixels in row 22 to
            // one in row 29.
            const bool tail = y >= 22 && y < 30 && x >= 8 && x < 8 + (30 - y);
            std::uint32_t c = clear;
            // The tail wins over the outline where they overlap, which opens the balloon into it:
            // at x 13, y 23 d is 86, but the pixel is paper.
            if (d <= 100 || tail) c = d >= 80 && !tail ? ink : paper;
            const bool dot =
                y >= 12 && y < 15 && (x == 9 || x == 10 || x == 15 || x == 16 || x == 21 || x == 22);
            // The dots are applied last, over the paper; each is 2 pixels wide and 3 high.
            out.Row32(y)[x] = dot ? ink : c;
        }
    return true;
}

constexpr BitmapResource kIcons[] = {
    {kAnswerIconId, nullptr, &MakeAnswerIcon},
};

constexpr BitmapResource kBitmaps[] = {
    {kStatusIconsBitmapId, nullptr, &MakeStatusIcons},
    {kBuddyIconsBitmapId, nullptr, &MakeBuddyIcons},
    {kPartyMarksBitmapId, nullptr, &MakePartyMarks},
    {kDiaryMarksBitmapId, nullptr, &MakeDiaryMarks},
    {kDragSkinBitmapId, nullptr, &MakeDragSkin},
    {kEquipSlotIconsBitmapId, nullptr, &MakeEquipSlotIcons},
    {kEquipStateIconsBitmapId, nullptr, &MakeEquipStateIcons},
    {kSpellIconsBitmapId, nullptr, &MakeSpellCastIcons},
};

}  // namespace

const platform::ResourceModule& ClientResources() {
    // The module is static because a reference to it is handed to RegisterResourceModule and to
    // callers. It has to stand before registered, whose initialiser uses it.
    static const platform::ResourceModule kModule{
        kClientResourceModuleName, kDialogs, ClientStrings(), ClientMenus(), kBitmaps, kIcons, {}};
    // The initialiser of a local static runs once, so later calls skip the registration and just
    // return the module.
    static const bool registered = [] {
        platform::RegisterResourceModule(kModule);
        return true;
    }();
    (void)registered;
    return kModule;
}
