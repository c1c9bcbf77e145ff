/*
 * Runs the form that creates a vessa. OnInitDialog clears the results and fills the class and
 * variant boxes from the world's tables, WindowProc passes selection changes to small handlers,
 * and OnOK checks everything, asks its questions and writes most of the results. Rows carry their
 * table index as item data, because skipped entries make row numbers and table indexes differ. The
 * variant is stored as soon as it is picked and the name before the questions are asked, so the
 * results mean something only once the dialog has ended with IDOK.
 */
#include "frontend/new_vessa_dlg.h"

#include <algorithm>
#include <cstring>

#include "core/frame_services.h"
#include "core/game_message_box.h"
#include "core/password_dialog.h"
#include "frontend/pick_vessa_wnd.h"
#include "frontend/vessa_names.h"
#include "hero/hero.h"
#include "hero/hero_file.h"
#include "hero/saved_heroes_path.h"
#include "image/game_palette.h"
#include "platform/common_dialogs.h"
#include "platform/controls_buttons.h"
#include "platform/controls_common.h"
#include "platform/controls_edit.h"
#include "platform/controls_lists.h"
#include "platform/files.h"
#include "platform/message_ids.h"
#include "platform/window_dc.h"
#include "play/gender_words.h"
#include "sound/sound_tables.h"
#include "world/art_path.h"
#include "world/game_tables.h"
#include "world/game_text.h"
#include "world/world_state.h"

namespace {
using namespace platform;

// Both are numbers for GameText: the first gives the message for a refused name, the second the
// name of the sound played before the player-killer question.
constexpr int kBadNameText = 26;
constexpr int kWiselySoundText = 92;
// Tenths of a point, so 110 is 11 points. The template divides it by 10 and drops any remainder,
// so a value such as 115 would lay the dialog out for 11 points but show text at 11.5 before
// scaling.
constexpr int kFontTenths = 110;
constexpr const char* kFace = "Tempus Sans ITC";
// A probe word: OnInitDialog has it converted for each variant to learn which variants have a word
// of their own.
constexpr std::string_view kMenuWord = "menu";

constexpr std::uint32_t kTab = WS_VISIBLE | WS_TABSTOP;
// The variant box is the one item without WS_VISIBLE; OnInitDialog shows it when there is
// something to choose.
constexpr DialogItemTemplate kItems[] = {
    {ControlKind::kComboBox, kIdcVariantChoice, "", 190, 120, 130, 60,
     WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL},
    {ControlKind::kStatic, kIdcClassDescription, "", 190, 48, 134, 68, WS_VISIBLE | SS_NOPREFIX},
    {ControlKind::kButton, IDOK, "OK", 214, 152, 50, 14, kTab | BS_DEFPUSHBUTTON},
    {ControlKind::kButton, IDCANCEL, "Cancel", 270, 152, 50, 14, kTab | BS_PUSHBUTTON},
    {ControlKind::kStatic, kIdcPkHint, "(PKers can only kill other PKers)", 14, 152, 170, 8, WS_VISIBLE},
    {ControlKind::kStatic, kIdcPkQuestion, "and is this vessa a Player-Killer?", 14, 126, 170, 8, WS_VISIBLE},
    {ControlKind::kStatic, kIdcClassPrompt, "and your vessa's class...", 14, 38, 170, 8, WS_VISIBLE},
    {ControlKind::kStatic, kIdcNamePrompt, "Select a name for your new vessa....", 14, 10, 200, 8,
     WS_VISIBLE},
    {ControlKind::kListBox, kIdcClassList, "", 14, 48, 170, 74, kTab | LBS_NOTIFY | WS_VSCROLL | WS_BORDER},
    {ControlKind::kButton, kIdcPkChoice, "Yes!  I want to kill other players!", 14, 138, 170, 10,
     kTab | BS_AUTOCHECKBOX},
    {ControlKind::kEdit, kIdcVessaName, "", 14, 20, 170, 12, kTab | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE},
};
// Laid out in units of the font its texts are shown in, so that every row holds its line.
constexpr DialogTemplate kTemplate{kNewVessaDialogId, "", WS_POPUP | DS_CENTER, 0, 0, 334, 175, kItems, kFace,
                                   kFontTenths / 10};

constexpr std::string_view kDuplicateText =
    "A vessa already exists in this world with that same name.\r\n\r\nWould you like to overwrite that "
    "vessa?";
constexpr std::string_view kKillerText =
    "You have chosen to be a Player-Killer.\r\n\r\nThis means that while you will be able to hurt other "
    "PKers, "
    "they will also be able to hurt YOU.  And they very likely will... repeatedly.  In fact, some players do "
    "nothing more than pound on young PKers and will enjoy making your life miserable.  Only choose this "
    "path if you have the stomach for it.\r\n\r\nPlayer-Killers can NOT use resurrection spells on most "
    "maps.\r\n\r\nIs this as you wish?";
constexpr std::string_view kNoClassesText =
    "This world has no classes to choose from, so no vessa can be made for it.  Its classes.txt is "
    "missing or lists none: the world's author must add it (the template world \"evergreen\" has one).";
constexpr std::string_view kChooseClassText = "Choose your vessa's class in the list first.";
constexpr std::string_view kPeacefulText =
    "You have chosen NOT to be a Player-Killer.\r\n\r\nThis means you will be free from attack by other "
    "players (except on so-called 'dangerous' maps).  But you will also be frustrated in your desires to "
    "spill their stuffings.\r\n\r\nIs this as you wish?";

// Copies a fixed-size text field up to its zero, or the whole field when no zero is found within
// size.
std::string FixedText(const char* text, std::size_t size) {
    return std::string(text, strnlen(text, size));
}

// Cuts spaces from both ends and keeps those inside: in "  Al Bo " the first letter is at 2 and
// the last at 6, so 5 characters remain, "Al Bo". Text made only of spaces gives an empty string.
std::string TrimBlanks(std::string text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

}  // namespace

const platform::DialogTemplate& NewVessaTemplate() {
    return kTemplate;
}

CNewVessaDlg::CNewVessaDlg(platform::Window* parent) : Dialog(kTemplate, parent) {}

bool CNewVessaDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    border_.Load(ArtPath("shopBorder256.bmp"), GamePalettePointer());
    if (auto* edit = Item<Edit>(kIdcVessaName)) edit->LimitText(kVessaNameChars);
    // Clears whatever an earlier run of the same dialog object may have left in the results.
    maxMagicPoints = maxHitPoints = playerKiller = classIndex = magicRatio = handRatio = hand = 0;
    name.clear();
    variant = 0;
    if (auto* box = Item<Button>(kIdcPkChoice)) box->SetCheck(0);
    font_ = CreatePointFont(ScaleFont(kFontTenths), kFace);
    for (const DialogItemTemplate& item : kItems)
        if (auto* control = Item<Control>(item.id)) control->SetFont(font_);

    const ClassRecord* classes = ClassTable();
    if (auto* list = Item<ListBox>(kIdcClassList)) {
        list->ResetContent();
        // Without a class table the loop does not run; the list stays empty and OnOK later
        // explains why.
        for (int i = 0; classes && i < kClassCount; ++i) {
            const ClassRecord& c = classes[i];
            // Title variant 0 at level 0 serves as the class's name; a class without one is
            // treated as absent.
            const std::string className = FixedText(c.titles[0][0], kLongTextSize);
            if (className.empty() || c.hiddenClass) continue;
            // The ratios come from the first entry of each column: a class "Mage" with 80 and 20
            // gives "Mage (80% magic)(20% hand)".
            const std::string row = className + " (" + std::to_string(c.levelColumns[kColMagicRatio][0]) +
                                    "% magic)(" + std::to_string(c.levelColumns[kColHandRatio][0]) +
                                    "% hand)";
            const int at = list->AddString(row);
            // Stores the table index with the row. If class 1 is hidden, class 2 sits in row 1,
            // and only this value leads back to the right record.
            list->SetItemData(at, std::uintptr_t(i));
        }
        list->SetCurSel(0);
    }
    if (auto* text = GetDlgItem(kIdcClassDescription))
        text->SetWindowText(classes ? FixedText(classes[0].description, kLongTextSize) : std::string());

    if (auto* combo = Item<ComboBox>(kIdcVariantChoice)) {
        int added = 0;
        for (int v = 0; v < kTitleVariants; ++v) {
            char word[kGenderWordSize];
            const std::string_view w = GenderizeWord(v, kMenuWord, word, sizeof word);
            // An empty result, the probe word unchanged or a lone "." means the variant has no
            // word to show, so it is left out of the box.
            if (w.empty() || w == kMenuWord || w == ".") continue;
            const int at = combo->AddString(w);
            combo->SetItemData(at, std::uintptr_t(v));
            ++added;
        }
        combo->SetCurSel(0);
        // A world that names no variants gets no empty box, and variant keeps the 0 set above.
        combo->ShowWindow(added > 0 ? SW_SHOW : SW_HIDE);
    }
    return true;
}

// Refreshes only the description. The chosen class itself is read from the list again in OnOK, so
// nothing has to be remembered here.
void CNewVessaDlg::OnClassChanged() {
    auto* list = Item<ListBox>(kIdcClassList);
    const ClassRecord* classes = ClassTable();
    if (!list || !classes || list->GetCurSel() < 0) return;
    const auto index = list->GetItemData(list->GetCurSel());
    // The comparison is unsigned, so an error value of -1 becomes a huge number and is refused by
    // the same test.
    if (index >= std::uintptr_t(kClassCount)) return;
    if (auto* text = GetDlgItem(kIdcClassDescription))
        text->SetWindowText(FixedText(classes[index].description, kLongTextSize));
}

// Takes the variant number from the row's item data, not from its position: if variant 0 was
// skipped, row 0 may stand for variant 1.
void CNewVessaDlg::OnVariantChanged() {
    auto* combo = Item<ComboBox>(kIdcVariantChoice);
    if (combo && combo->GetCurSel() >= 0) variant = std::int32_t(combo->GetItemData(combo->GetCurSel()));
}

int CNewVessaDlg::Ask(std::string_view text, std::string_view caption, int type) {
    return GameMessageBox(this, text, caption, type);
}

int CNewVessaDlg::AskPassword(Hero& hero) {
    return AskVessaPassword(this, hero);
}

// Works from harmless checks to the one destructive step. The name, the class, the duplicate and
// the player-killer choice are settled first, and each early return leaves the dialog open with
// the old files untouched. Erasing comes after the last question, and the numeric results are
// filled just before the dialog ends. A new check belongs above the erasing, or a refusal could
// cost the player the old vessa.
void CNewVessaDlg::OnOK() {
    const Window* edit = GetDlgItem(kIdcVessaName);
    std::string cleaned = TrimBlanks(edit ? edit->GetWindowText() : std::string());
    // The name is kept 7-bit, and the player is told so rather than finding another name saved.
    if (const std::string c = FirstEightBitLetter(cleaned); !c.empty()) {
        Ask(EightBitLetterLine("A name", c), "Not Allowed", MB_OK);
        return;
    }
    TrimName(cleaned);
    // The check works on a copy, whose text afterwards serves as the caption of the refusal, while
    // cleaned keeps the name that will be used.
    std::string verdict = cleaned;
    if (ValidateVessaName(verdict)) {
        Ask(GameText(kBadNameText), verdict, MB_OK);
        return;
    }
    // Without a class the vessa would have no hit points: OK waits for one, and says why.
    {
        const auto* list = Item<ListBox>(kIdcClassList);
        const ClassRecord* classes = ClassTable();
        if (!list || !classes || list->GetCount() == 0) {
            Ask(kNoClassesText, "No Classes", MB_OK);
            return;
        }
        if (list->GetCurSel() < 0) {
            Ask(kChooseClassText, "Choose a Class", MB_OK);
            return;
        }
    }
    name = cleaned;
    const std::string herPath = GetSavedHeroesPath(name, "her");
    // An empty path means there is no file to look for, so it counts as no duplicate.
    const bool duplicate = !herPath.empty() && fs::Exists(herPath);
    if (duplicate && Ask(kDuplicateText, "Duplicate Vessa Name", MB_YESNO) != IDYES) return;

    PlaySoundByName(GameText(kWiselySoundText));
    const auto* box = Item<Button>(kIdcPkChoice);
    const bool killer = box && box->GetCheck();
    if (Ask(killer ? kKillerText : kPeacefulText, "Review Your PK Choice", MB_YESNO) != IDYES) return;

    const auto* list = Item<ListBox>(kIdcClassList);
    const ClassRecord* classes = ClassTable();
    // The selection is read afresh after the message boxes, because the index below must come from
    // a row that still exists.
    if (!list || !classes || list->GetCurSel() < 0) return;
    const auto index = list->GetItemData(list->GetCurSel());
    if (index >= std::uintptr_t(kClassCount)) return;

    // The old vessa goes only now, and only with its password when it has one.
    if (duplicate) {
        Hero old{};
        // A stored password of 0 means none is set and skips the question. A zero answer from
        // AskPassword leaves before anything is erased.
        if (ReadHeroRecord(CurrentWorldName(), name, &old) && old.password != 0 && !AskPassword(old)) return;
        EraseVessaFiles(name);
    }
    const ClassRecord& c = classes[index];
    // Entry 0 of the two gain columns supplies the starting maximums.
    maxHitPoints = c.levelColumns[kColHpGain][0];
    maxMagicPoints = c.levelColumns[kColMpGain][0];
    classIndex = std::int32_t(index);
    // World data may exceed what a new vessa is allowed: a ratio of 130 becomes 100 and a hand
    // number of 12 becomes 8. Smaller values pass unchanged.
    magicRatio = std::min(c.levelColumns[kColMagicRatio][0], kMaxClassRatio);
    handRatio = std::min(c.levelColumns[kColHandRatio][0], kMaxClassRatio);
    hand = std::min(c.levelColumns[kColHandClass][0], kMaxStartHand);
    playerKiller = killer ? 1 : 0;
    EndDialog(IDOK);
}

// Stretches the border picture over the whole client area, whatever its own size. If the picture
// did not load, the area is left as it is.
void CNewVessaDlg::Paint() {
    PaintDc dc(*this);
    const Rect client = GetClientRect();
    if (border_.IsLoaded() && border_.Dc())
        dc.StretchBlt(0, 0, client.Width(), client.Height(), border_.Dc(), 0, 0, border_.GetWidth(),
                      border_.GetHeight());
}

std::intptr_t CNewVessaDlg::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    switch (message) {
        case WM_ERASEBKGND:
            // Claims the background is erased; Paint covers all of it, and erasing first would
            // flicker.
            return 1;
        case WM_PAINT:
            Paint();
            return 0;
        // The window has no title bar, so its bare client area is reported as one, which lets the
        // player drag the dialog by any empty spot.
        case WM_NCHITTEST: {
            const std::intptr_t hit = Dialog::WindowProc(message, wParam, lParam);
            return hit == HTCLIENT ? HTCAPTION : hit;
        }
        case WM_CTLCOLORSTATIC: {
            // For this message wParam carries a pointer to a colour record, which is filled in
            // place.
            auto* colours = reinterpret_cast<ControlColours*>(wParam);
            if (!colours) break;
            // The black brush fills each label; only its text cells are left unfilled.
            colours->text = Rgb(255, 255, 0);
            colours->background = Rgb(0, 0, 0);
            return 1;
        }
        // The low word is the control and the high word its notification. Only the two selection
        // changes are taken here; other commands, OK and Cancel among them, go on to the base
        // class.
        case WM_COMMAND: {
            const int id = int(LowWord(wParam));
            const std::uint32_t code = HighWord(wParam);
            if (id == kIdcClassList && code == LBN_SELCHANGE) {
                OnClassChanged();
                return 0;
            }
            if (id == kIdcVariantChoice && code == CBN_SELCHANGE) {
                OnVariantChanged();
                return 0;
            }
            break;
        }
        default:
            break;
    }
    return Dialog::WindowProc(message, wParam, lParam);
}
