/*
 * Gives the possession panels their shared frame: a canvas picture above a report list, plus small
 * helpers for list clicks, sorting and row menus. The message map sends create, size, mouse and
 * destroy messages to handlers the derived panel supplies, while painting stays here: OnPaint has
 * PaintTop redraw the canvas, then copies it to the window. A derived panel calls CreateList and
 * PlaceList from its own handlers.
 */
#include "play/items/list_panel.h"

#include <algorithm>
#include <cctype>

#include "core/frame_services.h"
#include "platform/gdi.h"
#include "platform/input.h"
#include "play/items/canvas_paint.h"

namespace {

constexpr int kListFontTenths = 110;
constexpr char kFace[] = "Tempus Sans ITC";
constexpr platform::Colour kListGrey = platform::Rgb(64, 64, 64);
constexpr platform::Colour kWhite = platform::Rgb(255, 255, 255);

}  // namespace

// A null record counts as column 0. From column 0 ascending, clicking 0 turns to descending;
// clicking 2 then sorts column 2 ascending.
void ListSortOrder::Click(const platform::NotifyHeader* header) {
    const auto* record = reinterpret_cast<const platform::NmListView*>(header);
    const int clicked = record ? record->iSubItem : 0;
    descending = clicked == column ? !descending : false;
    column = clicked;
}

int CompareNames(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        const int x = std::tolower((unsigned char)*a), y = std::tolower((unsigned char)*b);
        if (x != y) return x - y;
    }
    // At least one name has ended here, so a prefix sorts first: "Axe" against "axes" gives 0 -
    // 115, below zero, and equal names give 0.
    return int((unsigned char)*a) - int((unsigned char)*b);
}

void SelectListRow(platform::ListView& list, int row) {
    list.SetItemState(row, platform::LVIS_SELECTED | platform::LVIS_FOCUSED,
                      platform::LVIS_SELECTED | platform::LVIS_FOCUSED);
    list.EnsureVisible(row);
}

int ClickedListRow(const platform::NotifyHeader* header) {
    const auto* record = reinterpret_cast<const platform::NmListView*>(header);
    return record ? record->iItem : -1;
}

void TrackRowMenu(platform::Menu& menu, platform::Window* owner) {
    if (menu.GetMenuItemCount() == 0) return;
    platform::TrackPopupMenu(menu, platform::TPM_RIGHTBUTTON, platform::GetCursorPos(), owner);
}

const platform::MessageMap& ListPanel::GetMessageMap() const {
    using namespace platform;
    using C = ListPanel;
    // Pointers to the virtual handlers dispatch to the derived override, so a derived map only
    // needs to chain to this one.
    static const MessageMap map{&Window::GetMessageMap(),
                                {
                                    OnMessage(WM_CREATE, &C::OnCreate),
                                    OnMessage(WM_DESTROY, &C::OnDestroy),
                                    OnMessage(WM_SIZE, &C::OnSize),
                                    OnMessage(WM_MOUSEMOVE, &C::OnMouseMove),
                                    OnMessage(WM_LBUTTONDOWN, &C::OnLButtonDown),
                                    OnMessage(WM_ERASEBKGND, &C::OnEraseBkgnd),
                                    OnMessage(WM_PAINT, &C::OnPaint),
                                }};
    return map;
}

bool ListPanel::CreateList(int id, std::initializer_list<ListColumn> columns) {
    using namespace platform;
    listFont_ = CreatePointFont(ScaleFont(kListFontTenths), kFace);
    if (!list_.Create("", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, {}, this,
                      id))
        return false;
    list_.SetFont(listFont_);
    list_.SetTextColour(kWhite);
    list_.SetBkColour(kListGrey);
    list_.SetTextBkColour(kListGrey);
    int index = 0;
    for (const ListColumn& column : columns)
        list_.InsertColumn(index++, column.title, LVCFMT_LEFT, column.width);
    return true;
}

void ListPanel::PlaceList(int top) {
    const platform::Rect c = GetClientRect();
    // A client area shorter than top gives an empty list rectangle instead of an inverted one:
    // bottom 300 with top 352 becomes 352.
    if (list_.IsWindow()) list_.MoveWindow({0, top, c.right, std::max(c.bottom, top)});
}

int ListPanel::SelectedRow() const {
    return list_.IsWindow() ? list_.GetNextItem(-1, platform::LVNI_SELECTED) : -1;
}

void ListPanel::PaintBackground() {
    canvas_.Fill(0);
    if (background_.IsLoaded()) canvas_.CopyFrom(background_, 0, 0, nullptr, -1);
}

std::intptr_t ListPanel::OnEraseBkgnd(std::uintptr_t) {
    // Reports the erase as done without drawing; OnPaint copies the finished canvas, so the window
    // doesn't flash in between.
    return 1;
}

void ListPanel::OnPaint() {
    if (canvas_.IsLoaded() && canvas_.Dc()) PaintTop();
    PaintCanvas(*this, canvas_);
}
