// The Missions window's controls: the list of missions with their status, the description, the one
// action button, "X" and "Trophy Bag", over the border skin.
#include <algorithm>

#include "chat/chat_text_wnd.h"
#include "frontend/view_panels.h"
#include "image/game_palette.h"
#include "platform/controls_common.h"
#include "platform/controls_list_view.h"
#include "platform/controls_rich_edit.h"
#include "platform/device_context.h"
#include "platform/font.h"
#include "platform/message_ids.h"
#include "platform/window_dc.h"
#include "play/items/canvas_paint.h"
#include "play/script/missions.h"
#include "sound/sound_tables.h"
#include "world/art_path.h"

namespace {

constexpr platform::Colour kPaleYellow = platform::Rgb(255, 255, 204);
constexpr platform::Colour kListGrey = platform::Rgb(64, 64, 64);
constexpr platform::Colour kWhite = platform::Rgb(255, 255, 255);
constexpr int kTextPointsTenths = 120;
constexpr platform::Colour kBlack = platform::Rgb(0, 0, 0);
// The static control with this id only marks a rectangle: OnInitDialog measures it and creates the
// description window there under kMissionsTextId.
constexpr int kTextPlaceId = 1345;  // where the description window goes

using platform::ControlKind;
constexpr std::uint32_t kShown = platform::WS_VISIBLE | platform::WS_TABSTOP;

// The "X" button carries IDCANCEL, so WindowProc needs no case of its own for it and the press
// goes on to the base dialog.
constexpr platform::DialogItemTemplate kItems[] = {
    {ControlKind::kStatic, kTextPlaceId, "", 12, 22, 279, 110, 0},
    {ControlKind::kListView, kMissionsListId, "", 12, 138, 279, 82,
     kShown | platform::LVS_REPORT | platform::LVS_SINGLESEL | platform::LVS_SHOWSELALWAYS},
    {ControlKind::kButton, kMissionsActionId, "Accept Mission", 12, 228, 90, 14, kShown | platform::BS_PUSHBUTTON},
    {ControlKind::kButton, kMissionsBagId, "Trophy Bag", 110, 228, 70, 14, kShown | platform::BS_PUSHBUTTON},
    {ControlKind::kButton, platform::IDCANCEL, "X", 285, 4, 14, 12, kShown | platform::BS_PUSHBUTTON},
};

}  // namespace

const platform::DialogTemplate& MissionsDialogTemplate() {
    static const platform::DialogTemplate kTemplate{237, "Missions", platform::WS_POPUP, 0, 0, 303, 251, kItems};
    return kTemplate;
}

// Loads the skin and builds the child windows before the closing SyncControls, which fills them
// from the fields. Anything put in those fields before the window existed shows up at that point.
bool CMissionsDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    border_.Load(ArtPath("missionBorder256.bmp"), GamePalettePointer());
    const platform::Rect c = GetClientRect();
    // At least one pixel each way, so an empty client area still asks for a valid canvas.
    canvas_.Create(std::max(1, c.Width()), std::max(1, c.Height()), 0, GamePalettePointer());
    platform::Rect place{};
    // GetWindowRect gives screen coordinates while a child is placed in its parent's client area,
    // hence the conversion. Without the static control the rectangle stays empty.
    if (platform::Window* frame = GetDlgItem(kTextPlaceId)) place = ScreenToClient(frame->GetWindowRect());
    using namespace platform;
    if (text_.Create("", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY, place, this,
                     kMissionsTextId)) {
        text_.SetBackgroundColor(kPaleYellow);
        text_.faceName = "Tempus Sans ITC";
        text_.SetTextSize(kTextPointsTenths);
        text_.SetTextColor(kBlack);
        text_.SetEffects(0);
        // A mission's text is no chat: it stays out of the chat log and reads from its top.
        text_.SetLogToFile(0);
        text_.SetNoAutoScroll(1);
    }
    if (auto* list = Item<platform::ListView>(kMissionsListId)) {
        const int width = list->GetClientRect().Width();
        list->SetBkColour(kListGrey);
        list->SetTextBkColour(kListGrey);
        list->SetTextColour(kWhite);
        list->InsertColumn(0, "Mission", platform::LVCFMT_LEFT, width * 2 / 3);
        // The second column takes what the rounded division leaves, so both fill the width
        // exactly: 100 gives 66 and 34.
        list->InsertColumn(1, "Status", platform::LVCFMT_LEFT, width - width * 2 / 3);
    }
    SyncControls();
    return true;
}

// Rebuilds every control from the fields, which hold the real state; the controls are never read
// back here. Does nothing before the window exists or when entered again during a rebuild.
void CMissionsDlg::SyncControls() {
    if (!IsWindow() || syncing_) return;
    // Clearing the list and selecting a row can send LVN_ITEMCHANGED. WindowProc ignores list
    // notices while this is set; otherwise a half-built list would call ShowMission.
    syncing_ = true;
    SetWindowText(title_);
    if (auto* list = Item<platform::ListView>(kMissionsListId)) {
        list->DeleteAllItems();
        for (const Row& r : rows_) {
            const int row = list->InsertItem(list->GetItemCount(), r.name);
            list->SetItemData(row, std::uintptr_t(r.mission));
            list->SetItemText(row, 1, r.status);
            // selected_ is matched against the mission number, not the row index, so the highlight
            // follows its mission when rows move.
            if (r.mission == selected_)
                list->SetItemState(row, platform::LVIS_SELECTED | platform::LVIS_FOCUSED,
                                   platform::LVIS_SELECTED | platform::LVIS_FOCUSED);
        }
    }
    if (text_.IsWindow()) {
        text_.Clear();
        // Line by line, each well within what one append takes; a selected mission's first line,
        // its name, is the heading.
        std::string_view rest = description_;
        bool heading = selected_ >= 0;
        while (true) {
            const std::size_t end = rest.find("\r\n");
            text_.SetBold(heading);
            // For "Name\r\nText" the first pass adds "Name" with true and the second adds "Text"
            // with false, then stops. An empty description still makes one pass, with an empty
            // line.
            text_.AddText(rest.substr(0, end), end != std::string_view::npos);
            heading = false;
            if (end == std::string_view::npos) break;
            rest.remove_prefix(end + 2);
        }
        text_.SetBold(false);
    }
    SetDlgItemText(kMissionsActionId, buttonText_);
    if (platform::Window* button = GetDlgItem(kMissionsActionId))
        button->ShowWindow(action_ == kActionNone ? platform::SW_HIDE : platform::SW_SHOW);
    Invalidate(false);
    syncing_ = false;
}

// The window is hidden, not destroyed, so its rows, selection and controls remain for the next
// showing.
void CMissionsDlg::OnCancel() {
    PlaySoundByName("CloseDialog.wav");
    ShowWindow(platform::SW_HIDE);
}

void CMissionsDlg::Paint() {
    if (!canvas_.IsLoaded()) return;
    FillWithBorder(canvas_, border_);
}

std::intptr_t CMissionsDlg::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    using namespace platform;
    switch (message) {
        case WM_NCHITTEST: {
            const std::intptr_t hit = Dialog::WindowProc(message, wParam, lParam);
            // The window has no caption bar, so its bare client area answers as one and can be
            // dragged. Child controls get their own hit tests and still take clicks.
            return hit == HTCLIENT ? HTCAPTION : hit;
        }
        case WM_ERASEBKGND:
        case WM_PAINT:
            return PaintCanvasMessage(*this, canvas_, message, [this] { Paint(); });
        case WM_COMMAND: {
            const int id = int(LowWord(wParam));
            if (id == kMissionsActionId) {
                OnActionButton();
                return 0;
            }
            if (id == kMissionsBagId) {
                ShowTrophyBag(1);
                return 0;
            }
            break;
        }
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NotifyHeader*>(lParam);
            // A click and a selection change may both arrive for one press, so ShowMission can run
            // twice for the same row.
            if (!syncing_ && header && int(header->idFrom) == kMissionsListId &&
                (header->code == NM_CLICK || header->code == LVN_ITEMCHANGED)) {
                const auto* list = Item<ListView>(kMissionsListId);
                const int row = list ? list->GetNextItem(-1, LVNI_SELECTED) : -1;
                // A row losing its selection also sends LVN_ITEMCHANGED; with nothing selected the
                // row is -1 and the shown mission stays.
                if (row >= 0) ShowMission(row);
            }
            break;
        }
        default:
            break;
    }
    return Dialog::WindowProc(message, wParam, lParam);
}
