/*
 * Shows the trophy bag as a grid of framed cells above a status line, and turns drags and a
 * right-click menu into calls on the bag. The window holds no stacks of its own: Paint reads them
 * from the bag each time. It does cache the column, row and cell counts, which FitToBag must
 * refresh after the bag changes size. The bag reaches the window through hooks that OnInitDialog
 * installs and WM_DESTROY removes. A drag is remembered in pressCell_ from press to release, and a
 * menu command acts on the cell BuildCellMenu stored in menuCell_.
 */
#include "play/items/trophy_bag_window.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/vessas_view.h"
#include "frontend/shadow_text.h"
#include "frontend/view_panels.h"
#include "hero/hero_table.h"
#include "image/game_palette.h"
#include "platform/device_context.h"
#include "platform/input.h"
#include "platform/message_ids.h"
#include "platform/window_dc.h"
#include "play/items/art_strips.h"
#include "play/items/canvas_paint.h"
#include "play/items/equipment_rules.h"
#include "play/items/trophy_bag.h"
#include "play/play_rules.h"
#include "play/play_windows.h"
#include "play/scene/scene_hover.h"
#include "sound/sound_tables.h"
#include "world/game_tables.h"
#include "world/world_config.h"

namespace {

constexpr int kMinColumns = 4;
constexpr int kPictureInset = 4;
constexpr int kCountCorner = 16;
constexpr int kStatusInset = 2;
constexpr platform::Colour kDark = platform::Rgb(64, 64, 64);
constexpr platform::Colour kLight = platform::Rgb(128, 128, 128);
constexpr platform::Colour kYellow = platform::Rgb(255, 255, 0);
const platform::DialogTemplate kTemplate{
    231, "Trophy Bag", platform::WS_POPUP | platform::WS_CAPTION | platform::WS_SYSMENU, 0, 0, 120, 80, {}};

// Returns a reference so that callers can set or clear the pointer. It names the window
// initialised last, or null.
CTrophyBagWnd*& Instance() {
    static CTrophyBagWnd* window = nullptr;
    return window;
}

std::string Fmt(const char* fmt, auto... args) {
    // Longer text is cut to 199 characters and stays terminated.
    char text[200];
    std::snprintf(text, sizeof text, fmt, args...);
    return text;
}

// Dark at the top and left, light at the bottom and right.
void Frame3d(platform::DeviceContext& dc, const platform::Rect& r) {
    // The canvas's context is shared with the rest of the painting, so the pen found here is put
    // back at the end.
    platform::Pen old = dc.SelectPen(platform::Pen{platform::PenStyle::kSolid, 1, kDark});
    dc.MoveTo({r.left, r.bottom - 1});
    dc.LineTo({r.left, r.top});
    dc.LineTo({r.right - 1, r.top});
    dc.SelectPen(platform::Pen{platform::PenStyle::kSolid, 1, kLight});
    dc.LineTo({r.right - 1, r.bottom - 1});
    dc.LineTo({r.left, r.bottom - 1});
    dc.SelectPen(old);
}

}  // namespace

const platform::DialogTemplate& TrophyBagDialogTemplate() {
    return kTemplate;
}

CTrophyBagWnd::CTrophyBagWnd() : Dialog(kTemplate) {}

CTrophyBagWnd::~CTrophyBagWnd() {
    // Clearing the pointer first makes the hooks do nothing while the window is being torn down.
    if (Instance() == this) Instance() = nullptr;
    // Destroyed here and not left to the base class, because once this destructor has finished,
    // WM_DESTROY would no longer reach this class's WindowProc.
    if (IsWindow()) DestroyWindow();
}

bool CTrophyBagWnd::OnInitDialog() {
    Dialog::OnInitDialog();
    Instance() = this;
    TrophyBagHooks& hooks = TheTrophyBagHooks();
    // The hooks are plain function pointers, so these lambdas can capture nothing and must find
    // the window through Instance(), which may be null.
    hooks.invalidateCell = [](int cell) {
        if (Instance()) Instance()->InvalidateBagCell(cell);
    };
    hooks.refit = [] {
        // A hidden window is not refitted, so its cached counts stay as they were until FitToBag
        // next runs.
        if (Instance() && Instance()->IsWindowVisible()) Instance()->FitToBag();
    };
    hooks.hide = [] {
        if (Instance()) Instance()->Close();
    };
    FitToBag();
    return false;
}

// Hides the window without destroying it, so the hooks and Instance() remain in place.
void CTrophyBagWnd::Close() {
    // The scripts read the bag as open until the view's panel state says otherwise.
    ShowTrophyBag(0);
    ShowWindow(platform::SW_HIDE);
}

void CTrophyBagWnd::FitToBag() {
    cells_ = GetTrophyBagSize(columns_, rows_);
    // A bag of 2 x 3 gets a window 4 cells wide and 3 high plus the status line; with no bag it is
    // 4 x 1 plus the status line. CellAt answers -1 for the unused part.
    const int width = std::max(columns_, kMinColumns) * kTrophyCellSide;
    const int height = std::max(rows_, 1) * kTrophyCellSide + kTrophyStatusHeight;
    if (IsWindow()) {
        const platform::Rect outer = GetWindowRect();
        const platform::Rect inner = GetClientRect();
        // SetWindowPos takes the outer size, while width and height describe the client area. The
        // difference is the frame and caption: an outer width of 200 around a client width of 194
        // adds 6.
        const int extraW = outer.Width() - inner.Width(), extraH = outer.Height() - inner.Height();
        SetWindowPos(nullptr, outer.left, outer.top, width + extraW, height + extraH, platform::SWP_NOZORDER);
    }
    status_ = {kStatusInset, height - kTrophyStatusHeight, width - kStatusInset, height};
    // The canvas has to match the new client size before Refresh, as Paint places the cells and
    // the status line by these measurements.
    canvas_.Create(width, height, 0, GamePalettePointer());
    Refresh();
}

void CTrophyBagWnd::InvalidateBagCell(int cell) {
    // The column test also guards the divisions below, since columns_ is 0 without a bag.
    if (!IsWindow() || columns_ < 1 || cell < 0) return;
    // Cells run row by row: with 4 columns, cell 6 lies in column 2 of row 1.
    const platform::Rect r{(cell % columns_) * kTrophyCellSide, (cell / columns_) * kTrophyCellSide,
                           (cell % columns_ + 1) * kTrophyCellSide, (cell / columns_ + 1) * kTrophyCellSide};
    InvalidateRect(&r, false);
    // The status line may be showing this cell's name and count, so it is redrawn too.
    InvalidateRect(&status_, false);
}

int CTrophyBagWnd::CellAt(platform::Point p) const {
    // Negative points must be caught before dividing: division truncates toward zero, so a point
    // just left of or above the grid would otherwise land in column or row 0.
    if (p.x < 0 || p.y < 0 || columns_ < 1) return -1;
    const int column = p.x / kTrophyCellSide, row = p.y / kTrophyCellSide;
    if (column >= columns_ || row >= rows_) return -1;
    return row * columns_ + column;
}

void CTrophyBagWnd::Paint() {
    if (!canvas_.IsLoaded()) return;
    canvas_.Fill(0);
    platform::DeviceContext& dc = *canvas_.Dc();
    for (int cell = 0; cell < cells_; ++cell) {
        const int x = (cell % columns_) * kTrophyCellSide, y = (cell / columns_) * kTrophyCellSide;
        Frame3d(dc, {x + 2, y + 2, x + kTrophyCellSide - 2, y + kTrophyCellSide - 2});
        int trophy = 0, count = 0;
        GetTrophySlot(cell, trophy, count);
        if (trophy == 0 || count == 0) continue;
        const TrophyRecord& t = TrophyTable()[trophy];
        DrawArtStripFrame(canvas_, t.artSlot, t.imageIndex, x + kPictureInset, y + kPictureInset);
        // A lone trophy shows its picture without a number.
        if (count > 1)
            DrawShadowText(dc,
                           {x + kTrophyCellSide - kCountCorner, y + kTrophyCellSide - kCountCorner,
                            x + kTrophyCellSide, y + kTrophyCellSide},
                           Fmt("%d", count), kYellow, "Verdana", 90, 1,
                           platform::kDtNoPrefix | platform::kDtSingleLine);
    }
    int trophy = 0, count = 0;
    if (hover_ >= 0 && GetTrophySlot(hover_, trophy, count) && trophy != 0 && count > 0)
        DrawShadowText(dc, status_, Fmt("%s - %d", GetTrophyName(trophy).c_str(), count), kYellow, "Verdana",
                       90, 1, platform::kDtNoPrefix | platform::kDtSingleLine);
}

// An empty cell, or -1 for a click outside the grid, gives an empty menu, and WindowProc then
// opens none. A negative value offers only the payment entry, because giving and throwing away
// both require a value of zero or more.
platform::Menu CTrophyBagWnd::BuildCellMenu(int cell) {
    platform::Menu menu;
    int trophy = 0, count = 0;
    if (!GetTrophySlot(cell, trophy, count) || trophy == 0 || count < 1) return menu;
    // WM_COMMAND brings only the command's id, so the cell is remembered here for the handlers.
    menuCell_ = cell;
    const int value = GetSlotValue(cell);
    const int flags = GetSlotFlags(cell);
    // Greyed entries explain why an action is unavailable and cannot be chosen. The trophy's flags
    // take effect here alone: OnSell, OnThrowAway and the bag functions they call do not test
    // them, so any new route to those must check the flags itself.
    const std::uint32_t off = platform::MF_STRING | platform::MF_GRAYED | platform::MF_DISABLED;
    const std::string& gold = TheWorldConfig().goldName;
    if (!IsShopOnOffer())
        menu.AppendMenu(off, kCmdSellTrophy, "Visit shop to sell trophies.");
    else if (flags & kTrophyNoSell)
        menu.AppendMenu(off, kCmdSellTrophy, "Cannot be sold");
    else if (value >= 0)
        menu.AppendMenu(platform::MF_STRING, kCmdSellTrophy, Fmt("Sell for %d %s?", value, gold.c_str()));
    else
        menu.AppendMenu(platform::MF_STRING, kCmdSellTrophy,
                        Fmt("Pay %d %s to be rid of this?", -value, gold.c_str()));
    if (value >= 0 && IsInScene()) {
        if (flags & kTrophyNoGive)
            menu.AppendMenu(off, kCmdGiveTrophy, "Cannot be given away");
        else
            menu.AppendMenu(platform::MF_STRING, kCmdGiveTrophy, "Give to someone in scene?");
    }
    if (value >= 0) {
        if (flags & kTrophyNoDiscard)
            menu.AppendMenu(off, kCmdThrowTrophy, "Cannot be discarded.");
        else
            menu.AppendMenu(platform::MF_STRING, kCmdThrowTrophy, "Throw away?");
    }
    return menu;
}

void CTrophyBagWnd::OnSell() {
    SellTrophySlot(menuCell_);
}

void CTrophyBagWnd::OnThrowAway() {
    ClearTrophySlot(menuCell_);
}

void CTrophyBagWnd::OnGive() {
    int trophy = 0, count = 0;
    // Reads the cell again, as its contents may have changed while the menu was open.
    if (!GetTrophySlot(menuCell_, trophy, count) || trophy == 0 || count < 1) return;
    // One at a time: the next click on an actor gives it.
    SetTrophyGiveMode(menuCell_, trophy, 1);
}

std::intptr_t CTrophyBagWnd::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    using namespace platform;
    const Point p{LowSigned(lParam), HighSigned(lParam)};
    switch (message) {
        case WM_DESTROY:
            if (Instance() == this) Instance() = nullptr;
            TheTrophyBagHooks().invalidateCell = nullptr;
            TheTrophyBagHooks().refit = nullptr;
            TheTrophyBagHooks().hide = nullptr;
            break;
        case WM_ERASEBKGND:
        case WM_PAINT:
            return PaintCanvasMessage(*this, canvas_, message, [this] { Paint(); });
        case WM_CLOSE:
            // Closing from the title bar also ends a pending gift. The hide hook calls Close
            // directly and does not do this.
            CancelTrophyGive();
            Close();
            return 0;
        case WM_LBUTTONDOWN:
            // A press outside the grid stores -1, so no drag starts. Shift is read at the press,
            // and releasing the key during the drag changes nothing.
            pressCell_ = CellAt(p);
            shift_ = (wParam & MK_SHIFT) != 0;
            return 0;
        case WM_MOUSEMOVE:
            if (pressCell_ >= 0) dragging_ = true;
            if (CellAt(p) != hover_) {
                hover_ = CellAt(p);
                // Cells look the same with or without the pointer over them, so only the status
                // line needs redrawing.
                InvalidateRect(&status_, false);
            }
            return 0;
        case WM_LBUTTONUP: {
            releaseCell_ = CellAt(p);
            // Only a drag from a filled cell to a different cell moves anything; a plain click
            // falls through to the reset below.
            if (pressCell_ >= 0 && releaseCell_ >= 0 && releaseCell_ != pressCell_ &&
                !IsCellEmpty(pressCell_)) {
                MoveTrophyStack(pressCell_, releaseCell_, shift_);
                PlaySoundByName("trophySlotMoved.wav");
            }
            hover_ = releaseCell_;
            // The drag state is reset whether or not anything moved, otherwise the next mouse move
            // would count as dragging.
            pressCell_ = -1;
            dragging_ = false;
            shift_ = false;
            Refresh();
            return 0;
        }
        case WM_RBUTTONDOWN: {
            Menu menu = BuildCellMenu(CellAt(p));
            if (menu.GetMenuItemCount() > 0) TrackPopupMenu(menu, TPM_RIGHTBUTTON, GetCursorPos(), this);
            // The pointer may have travelled while the menu was up, so the hover is forgotten
            // until the next mouse move sets it.
            hover_ = -1;
            InvalidateRect(&status_, false);
            return 0;
        }
        case WM_COMMAND:
            if (LowWord(wParam) == kCmdSellTrophy)
                OnSell();
            else if (LowWord(wParam) == kCmdThrowTrophy)
                OnThrowAway();
            else if (LowWord(wParam) == kCmdGiveTrophy)
                OnGive();
            else
                break;
            return 0;
        default:
            break;
    }
    return Dialog::WindowProc(message, wParam, lParam);
}
