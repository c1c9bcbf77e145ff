/*
 * Fills a dialog with the tactics maps that the current world allows and lets one action button
 * host, join, launch or reset a battle. RefreshMaps reads the map list, settles on a map and loads
 * it. From then on a repeating timer drives UpdateControls, which derives the button's text and
 * the enabled states from the battle's state, so nothing has to tell the dialog that a battle
 * changed. Presses come in through OnCommand, and OnMainButton picks its action by the same tests
 * in the same order as UpdateControls, so the two must be changed together.
 */
#include "minigames/tactics/book_of_tactics_dlg.h"

#include <algorithm>
#include <cstdio>

#include "core/frame_commands.h"
#include "core/main_frame.h"
#include "minigames/minigame_services.h"
#include "minigames/tactics/tactics_data.h"
#include "minigames/tactics/tactics_download.h"
#include "minigames/tactics/tactics_files.h"
#include "minigames/tactics/tactics_game.h"
#include "minigames/tactics/tactics_panels.h"
#include "platform/controls_buttons.h"
#include "platform/controls_common.h"
#include "platform/controls_lists.h"
#include "platform/input.h"
#include "platform/message_ids.h"
#include "platform/profile.h"
#include "platform/window_dc.h"
#include "play/script/scene_script.h"
#include "world/options.h"
#include "world/world_state.h"

namespace {
using namespace platform;
namespace prof = platform::profile;

constexpr std::uint32_t kTab = WS_VISIBLE | WS_TABSTOP;
constexpr std::uint32_t kPush = kTab | BS_PUSHBUTTON;
constexpr std::uint32_t kDropList = kTab | CBS_DROPDOWNLIST | WS_VSCROLL;
constexpr const char* kDefaultArmy = "010203040506070809";
constexpr const char* kHelpDefault = "http://www.morvane.example/tactics/help.htm";

// Positions are in dialog units, and a combo box's height includes its dropped list, hence 120 for
// the maps. CBS_SORT puts the maps in alphabetical order, so a row index says nothing about the
// map number; that number travels as item data.
const DialogItemTemplate kItems[] = {
    {ControlKind::kStatic, IDC_STATIC, "Map:", 4, 4, 20, 10, WS_VISIBLE | SS_LEFT},
    {ControlKind::kComboBox, kIdcTacticsMaps, "", 26, 2, 160, 120, kDropList | CBS_SORT},
    {ControlKind::kButton, kIdcTacticsAction, "Host/Join Battle", 190, 2, 90, 14, kPush},
    {ControlKind::kCustom, kIdcTacticsPanel, "", 4, 19, 276, 116, WS_VISIBLE, WS_EX_CLIENTEDGE},
    {ControlKind::kComboBox, kIdcTacticsOption, "", 4, 139, 80, 80, kDropList},
    {ControlKind::kComboBox, kIdcTacticsPage, "", 88, 139, 46, 60, kDropList},
    {ControlKind::kButton, kIdcTacticsAddBot, "Add Bot", 138, 139, 40, 14, kPush},
    {ControlKind::kButton, kIdcTacticsDownload, "Download Tactics", 182, 139, 58, 14, kPush},
    {ControlKind::kButton, kIdcTacticsHelp, "Tactics Help", 244, 139, 36, 14, kPush},
};

const DialogTemplate kTemplate{
    kBookOfTacticsTemplate, "Book of Tactics", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 284, 156, kItems};

// The row index is the option value itself: GetBookOption returns the selected row and the range
// checks elsewhere assume 0 to 4. Reordering or adding texts changes what is sent to the battle.
const char* const kOptions[] = {"All rested pieces", "1 piece per turn", "2 pieces per turn",
                                "3 pieces per turn", "4 pieces per turn"};
const char* const kPages[] = {"Map", "Army", "Stats"};

void Enable(const Dialog& d, int id, bool on) {
    if (Window* w = d.GetDlgItem(id)) w->EnableWindow(on);
}

std::string WorldName() {
    return CurrentWorldName();
}

}  // namespace

const DialogTemplate& BookOfTacticsTemplate() {
    return kTemplate;
}

// Returns a reference so that Create and the destructor can set the pointer. It does not own the
// dialog.
CBookOfTacticsDlg*& TheBookOfTactics() {
    static CBookOfTacticsDlg* book = nullptr;
    return book;
}

CBookOfTacticsDlg::CBookOfTacticsDlg() : Dialog(kTemplate) {
    BindControl(kIdcTacticsPanel, panel_);
}

CBookOfTacticsDlg::~CBookOfTacticsDlg() {
    // Only the registered book clears the pointer, so destroying an older dialog leaves a newer
    // one registered.
    if (TheBookOfTactics() == this) TheBookOfTactics() = nullptr;
    if (timer_ && IsWindow()) KillTimer(kBookTimerId);
}

bool CBookOfTacticsDlg::Create(Window* parent) {
    // An existing window is kept and merely registered again. On failure the registered pointer
    // stays as it was.
    if (!IsWindow() && !CreateModeless(parent)) return false;
    TheBookOfTactics() = this;
    return true;
}

bool CBookOfTacticsDlg::OnInitDialog() {
    if (auto* c = Item<ComboBox>(kIdcTacticsOption))
        for (const char* o : kOptions) c->AddString(o);
    if (auto* c = Item<ComboBox>(kIdcTacticsPage))
        for (const char* p : kPages) c->AddString(p);
    timer_ = SetTimer(kBookTimerId, kBookTimerMs);
    Dialog::OnInitDialog();
    // False keeps the dialog manager from moving the keyboard focus to the default control.
    return false;
}

void CBookOfTacticsDlg::InvalidatePanel() {
    if (panel_.IsWindow()) panel_.InvalidateRect(nullptr, false);
}

// Rebuilds the list from sections map1 up to numMaps, capped at 1000. Entries without a name or
// bitmap, or whose requirements fail, are skipped but keep their number: with numMaps 3 and no
// bitmap for map2, the rows carry 1 and 3 and mapCount_ is 2.
void CBookOfTacticsDlg::FillMapList() {
    auto* maps = Item<ComboBox>(kIdcTacticsMaps);
    if (maps) maps->ResetContent();
    mapCount_ = 0;
    std::string ini = TacticsIniPath();
    TacticsFileChecksum();
    int listed = ini.empty() ? 0 : prof::GetInt("General", "numMaps", 0, ini);
    // Records that the ini lists maps at all, which can be true even when every entry is then
    // rejected and mapCount_ stays 0.
    TheBookPanel().mapsListed = listed > 0;
    for (int n = 1; n <= std::min(listed, 1000); ++n) {
        char section[16];
        std::snprintf(section, sizeof section, "map%d", n);
        std::string name = prof::GetString(section, "name", "", ini);
        std::string bitmap = prof::GetString(section, "bitmap", "", ini);
        if (name.empty() || bitmap.empty()) continue;
        std::string needs = prof::GetString(section, "requirements", "", ini);
        if (!needs.empty() && !EvaluateCondition(needs)) continue;
        std::string author = prof::GetString(section, "author", "", ini);
        ++mapCount_;
        if (!maps) continue;
        int at = maps->AddString(name + " - by " + author);
        // The sorted box decides where the text lands, so the number must be attached at the
        // returned index and not at the loop's count.
        maps->SetItemData(at, std::uintptr_t(n));
    }
    // The first row is the fallback; the stored map replaces it below if it is in the list.
    // Setting the selection from code sends no CBN_SELCHANGE, so RefreshMaps has to copy the
    // result into chosenMap_.
    if (maps && maps->GetCount() > 0) maps->SetCurSel(0);
    int stored = int(ReadTacticsSetting("preferences", "mapId", kDefaultMapId));
    if (maps)
        for (int i = 0; i < maps->GetCount(); ++i)
            if (int(maps->GetItemData(i)) == stored) maps->SetCurSel(i);
}

void CBookOfTacticsDlg::RefreshMaps() {
    givesDownload_ = !TacticsSourceBase().empty();
    FillMapList();
    if (auto* c = Item<ComboBox>(kIdcTacticsOption)) c->SetCurSel(std::clamp(option_, 0, 4));
    SetPage(kBookPageStatus);
    char caption[200];
    std::snprintf(caption, sizeof caption,
                  mapCount_ > 0 ? "MVN Tactics - for '%s'" : "MVN Tactics - not available in '%s'",
                  WorldName().c_str());
    if (IsWindow()) SetWindowText(caption);
    auto* maps = Item<ComboBox>(kIdcTacticsMaps);
    if (mapCount_ > 0 && maps && maps->GetCurSel() >= 0) {
        int selected = int(maps->GetItemData(maps->GetCurSel()));
        if (chosenMap_ == 0 || selected != chosenMap_) chosenMap_ = selected;
    }
    // Zero means that no map was ever chosen, and then nothing is loaded.
    if (chosenMap_ > 0) LoadTacticsMap(chosenMap_);
    UpdateControls();
}

// Changes only the dialog's own choice and sends nothing to the battle. A map that is not listed
// leaves the selection alone, and an option outside 0 to 4, such as -1, leaves the option alone.
void CBookOfTacticsDlg::SelectMapInBook(int map, int option) {
    if (auto* maps = Item<ComboBox>(kIdcTacticsMaps))
        for (int i = 0; i < maps->GetCount(); ++i)
            if (int(maps->GetItemData(i)) == map) {
                maps->SetCurSel(i);
                chosenMap_ = map;
            }
    if (option >= 0 && option <= 4) {
        option_ = option;
        if (auto* c = Item<ComboBox>(kIdcTacticsOption)) c->SetCurSel(option);
    }
}

int CBookOfTacticsDlg::GetBookOption() const {
    auto* c = Item<ComboBox>(kIdcTacticsOption);
    int sel = c ? c->GetCurSel() : -1;
    // An absent box or an empty selection gives -1, and the last remembered option answers
    // instead.
    return sel < 0 ? option_ : sel;
}

bool CBookOfTacticsDlg::IsMouseOverBookPanel(const Rect* within) const {
    if (!IsWindow() || !IsWindowVisible() || !panel_.IsWindow()) return false;
    const Point p = panel_.ScreenToClient(GetCursorPos());
    return (within ? *within : panel_.GetClientRect()).Contains(p);
}

void CBookOfTacticsDlg::SetPage(int page) {
    // The clamp turns -1 into page 0; a fourth page in kPages would need a higher limit here.
    page_ = std::clamp(page, 0, 2);
    if (auto* c = Item<ComboBox>(kIdcTacticsPage)) c->SetCurSel(page_);
    InvalidatePanel();
}

void CBookOfTacticsDlg::UpdateControls() {
    if (!IsWindow()) return;
    const char* text = "Join Tactics Battle";
    bool button = false, options = false;
    // The first matching state wins, so the order matters. If none matches, the button reads "Join
    // Tactics Battle" but stays disabled. Joining leaves the map and option boxes disabled.
    if (mapCount_ == 0) {
        text = "Not Supported";
    } else if (CanReset()) {
        text = "Reset Tactics Battle";
        button = true;
        options = CanChangeMap();
    } else if (CanLaunch()) {
        text = "Launch Tactics Battle";
        // With one slot used the launch text already shows, but the button waits for a second
        // army.
        button = UsedSlots() >= 2;
        options = CanChangeMap();
    } else if (CanHost()) {
        text = "Host Tactics Battle";
        button = true;
        options = CanChangeMap();
    } else if (CanJoin()) {
        button = true;
    }
    SetDlgItemText(kIdcTacticsAction, text);
    Enable(*this, kIdcTacticsAction, button);
    Enable(*this, kIdcTacticsOption, options);
    Enable(*this, kIdcTacticsMaps, options);
    Enable(*this, kIdcTacticsAddBot, CanAddBot());
    Enable(*this, kIdcTacticsDownload,
           givesDownload_ && DownloadPhaseNow() == kDownloadIdle && !IsTacticsStarted() && !IsTacticsScene());
    InvalidatePanel();
}

void CBookOfTacticsDlg::OnMainButton() {
    SetPage(kBookPageStatus);
    std::string army = ReadFormationBox(0);
    if (army.empty()) army = kDefaultArmy;
    // The states are tested again because the button's look may be a timer step old, about 100 ms.
    if (CanReset())
        ResetTacticsBattle(army);
    else if (CanLaunch() && UsedSlots() > 1)
        LaunchTacticsBattle();
    else if (CanHost())
        HostTacticsBattle(chosenMap_, GetBookOption(), army);
    else if (CanJoin())
        JoinTacticsBattle(army);
}

void CBookOfTacticsDlg::OnCommand(int id, std::uint32_t code) {
    switch (id) {
        case kIdcTacticsMaps:
            if (code == CBN_SELCHANGE)
                if (auto* maps = Item<ComboBox>(kIdcTacticsMaps); maps && maps->GetCurSel() >= 0) {
                    chosenMap_ = int(maps->GetItemData(maps->GetCurSel()));
                    SetPage(kBookPageStatus);
                    ChangeTacticsMap(chosenMap_);
                }
            return;
        case kIdcTacticsOption:
            if (code == CBN_SELCHANGE) {
                option_ = GetBookOption();
                SetTacticsOption(option_);
            }
            return;
        case kIdcTacticsPage:
            if (code == CBN_SELCHANGE)
                if (auto* c = Item<ComboBox>(kIdcTacticsPage)) SetPage(std::max(0, c->GetCurSel()));
            return;
        default:
            break;
    }
    // The combo boxes have returned by now, so what remains are buttons, which act on a plain
    // click only.
    if (code != BN_CLICKED) return;
    switch (id) {
        case kIdcTacticsAction:
            OnMainButton();
            break;
        case kIdcTacticsAddBot:
            if (CanAddBot()) {
                SetPage(kBookPageStatus);
                AddTacticsBot();
            }
            break;
        case kIdcTacticsDownload:
            SetPage(kBookPageStatus);
            StartTacticsDownload();
            break;
        case kIdcTacticsHelp:
            OpenWebPage(ClientSettings().GetString("Preferences", "tacticsHelp", kHelpDefault).c_str());
            break;
        default:
            break;
    }
}

std::intptr_t CBookPanelWnd::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    switch (message) {
        case WM_ERASEBKGND:
            // Claims the background is erased, since the page is drawn over the whole client area;
            // erasing first would make it flicker.
            return 1;
        case WM_PAINT: {
            PaintDc dc(*this);
            Rect r = GetClientRect();
            DrawBookPanel(dc, r, book_.Page(), ScreenToClient(GetCursorPos()));
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN: {
            Rect r = GetClientRect();
            // Mouse coordinates are packed as signed 16-bit halves, so they must be widened with
            // their sign.
            OnTacticsPanelClick(message == WM_RBUTTONDOWN, Point{LowSigned(lParam), HighSigned(lParam)},
                                Point{r.Width(), r.Height()}, book_.Page(), &book_);
            return 0;
        }
        default:
            break;
    }
    return Window::WindowProc(message, wParam, lParam);
}

std::intptr_t CBookOfTacticsDlg::WindowProc(std::uint32_t message, std::uintptr_t wParam,
                                            std::intptr_t lParam) {
    switch (message) {
        case WM_TIMER:
            if (wParam == kBookTimerId) {
                // A hidden book skips the work but still consumes its timer message.
                if (IsWindowVisible()) UpdateControls();
                return 0;
            }
            break;
        case WM_CLOSE:
            // The book stays until the frame hides it (leaving the tactics scene).
            return 0;
        case WM_DESTROY:
            if (timer_) KillTimer(kBookTimerId);
            // Zeroing the handle keeps the destructor from killing the timer a second time.
            timer_ = 0;
            break;
        case WM_COMMAND:
            OnCommand(int(LowWord(wParam)), HighWord(wParam));
            // Commands end here and do not reach the base class, including those the dialog
            // manager sends for Enter and Escape.
            return 0;
        default:
            break;
    }
    return Dialog::WindowProc(message, wParam, lParam);
}
