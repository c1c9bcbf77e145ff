/*
 * Plays a falling-block game driven by timer steps. Each step polls the keyboard into pressed_,
 * lets the current state act on it, clears pressed_ and asks for a repaint; Paint only draws what
 * the step left behind. Space starts a game, PlayStep moves the piece until it rests, and every
 * locked piece leads through the clearing state, where full rows vanish and points are counted,
 * before play goes on. The well holds 0 for an empty cell, 1 to 7 for a locked kind and 8 for a
 * row about to vanish.
 */
#include "minigames/quadris_wnd.h"

#include <algorithm>
#include <cstdio>

#include "core/main_frame.h"
#include "frontend/shadow_text.h"
#include "image/back_buffer.h"
#include "image/game_palette.h"
#include "minigames/game_window_messages.h"
#include "minigames/minigame_services.h"
#include "platform/clock.h"
#include "platform/game_random.h"
#include "platform/input.h"
#include "platform/message_ids.h"
#include "platform/window_dc.h"
#include "world/art_path.h"

namespace {
using namespace platform;

// The four masks are the rotations 0 to 3 of one kind; the edge colour lights the upper and left
// sides of its cells.
struct PieceLook {
    std::uint16_t masks[4];
    Colour fill;
    Colour edge;
};
constexpr PieceLook kPieces[kQuadrisKinds] = {
    {{0x4C40, 0x4E00, 0x4640, 0x0E40}, Rgb(192, 192, 0), Rgb(255, 255, 0)},
    {{0x00F0, 0x4444, 0x00F0, 0x4444}, Rgb(128, 128, 255), Rgb(192, 192, 255)},
    {{0x4C80, 0x0C60, 0x4C80, 0x0C60}, Rgb(255, 0, 0), Rgb(255, 128, 128)},
    {{0x0C88, 0x0E20, 0x044C, 0x08E0}, Rgb(64, 64, 128), Rgb(64, 64, 255)},
    {{0x0660, 0x0660, 0x0660, 0x0660}, Rgb(128, 128, 128), Rgb(192, 192, 192)},
    {{0x4620, 0x06C0, 0x4620, 0x06C0}, Rgb(64, 128, 64), Rgb(64, 255, 64)},
    {{0x0C44, 0x02E0, 0x088C, 0x0E80}, Rgb(192, 0, 192), Rgb(255, 0, 255)},
};
// The order must match the Key enum in the class, since PollKeys uses one index for both.
constexpr std::uint32_t kKeys[] = {VK_RIGHT, VK_LEFT, 'A', 'S', VK_DOWN, VK_UP, VK_SPACE};
constexpr std::uint32_t kKeyRepeatMs = 50;
constexpr int kSpawnColumn = 3;
constexpr int kFastDropUnits = 5;  // two thirds of a cell a step
constexpr std::uint32_t kClearPauseMs = 1000;
constexpr std::uint32_t kCountScoreFromMs = 250;
constexpr int kSpeedUpPercent = 120;
constexpr int kLinesPerLevel = 10;
constexpr int kPointsPerRow = 100;
constexpr int kQuadrisBonusRows = 4;
constexpr int kWellLeft = 120;
constexpr int kWellTop = 40;
constexpr int kQueueColumn = 11;
constexpr int kQueueGap = 5;
constexpr int kExchangeColumn = -5;
constexpr Colour kDarkGrey = Rgb(64, 64, 64);
constexpr const char* kHelpText =
    "High Score: %d\r\n\r\nG A M E   O V E R\r\n\r\nPress [space] to start\r\n\r\n--------\r\n\r\nGame "
    "Controls:\r\n\r\n[A] = Left\r\n[S] = Right\r\n[<--],[-->] = Rotate\r\n[up] = Exchange\r\n[down] = "
    "Drop\r\n[B] = Background\r\n";

// Lives as long as the program run and is shared by all windows of this class; nothing here writes
// it to disk.
int& TheHighScore() {
    static int high = 0;
    return high;
}

bool& FallingBlockFlag() {
    static bool open = false;
    return open;
}

// Kinds run from 1 to 7, because 0 stands for an empty cell in the well.
int NewKind() {
    return GameRand().Next() % kQuadrisKinds + 1;
}

}  // namespace

bool IsFallingBlockOpen() {
    return FallingBlockFlag();
}

void SetFallingBlockOpen(bool open) {
    FallingBlockFlag() = open;
}

// An unknown kind yields an empty mask, which collides with nothing and draws nothing. The
// rotation wraps, so 5 reads as 1.
std::uint16_t QuadrisMask(int kind, int rotation) {
    if (kind < 1 || kind > kQuadrisKinds) return 0;
    return kPieces[kind - 1].masks[rotation & 3];
}

int CQuadrisWnd::HighScore() const {
    return TheHighScore();
}

void CQuadrisWnd::ForgetHighScore() {
    TheHighScore() = 0;
}

// Creates the window centred over the main frame on the first call and reuses it afterwards. Every
// call drops back to the title state, abandoning a game in progress.
void CQuadrisWnd::LoadArt() {
    if (!IsWindow()) {
        Rect area{0, 0, kQuadrisWidth, kQuadrisHeight};
        if (Window* frame = MainFrame()) {
            Rect f = frame->GetWindowRect();
            int left = (f.left + f.right - kQuadrisWidth) / 2, top = (f.top + f.bottom - kQuadrisHeight) / 2;
            area = Rect{left, top, left + kQuadrisWidth, top + kQuadrisHeight};
        }
        if (!CreateEx(0, "Quadris", WS_POPUP | WS_CAPTION | WS_SYSMENU, area, MainFrame())) return;
    }
    ShowWindow(SW_SHOW);
    state_ = kQuadrisOver;
    background_.Free();
    background_.Load(ArtPath("quadris.jpg"), GamePalettePointer());
    Invalidate(false);
}

void CQuadrisWnd::StopGame() {
    if (IsWindow()) KillTimer(1);
    SetFallingBlockOpen(false);
}

// Tests the four cells of a piece against the walls, the floor and the locked cells. Bit 5, for
// instance, is mask 0x0400 and lies at column 1, row 1 of the piece. Cells above the well are
// allowed, and the range test comes before the lookup so that the well is not indexed outside its
// bounds.
bool CQuadrisWnd::Collides(int kind, int rotation, int column, int row) const {
    std::uint16_t mask = QuadrisMask(kind, rotation);
    for (int bit = 0; bit < 16; ++bit) {
        if (!(mask & (0x8000u >> bit))) continue;
        int c = column + bit % 4, r = row + bit / 4;
        if (c < 0 || c >= kWellColumns || r >= kWellRows) return true;
        if (r >= 0 && well_[std::size_t(r)][std::size_t(c)] != 0) return true;
    }
    return false;
}

// Turns key states into single presses: pressed_ is set only when a key goes from up to down, so a
// held rotate key turns the piece once. For A and S the held mark is dropped after a quiet spell,
// and the next poll takes the key for newly pressed. GetAsyncKeyState reads the keyboard itself,
// so the window needs no focus.
void CQuadrisWnd::PollKeys(std::uint32_t now) {
    for (int k = 0; k < kKeyCount; ++k) {
        bool down = (GetAsyncKeyState(kKeys[k]) & 0x8000) != 0;
        if (down == held_[std::size_t(k)]) continue;
        held_[std::size_t(k)] = down;
        lastKeyChange_ = now;
        if (down) pressed_[std::size_t(k)] = true;
    }
    // Held A and S count again once the keys are quiet, so holding them repeats.
    if (clock::Elapsed(now, lastKeyChange_, kKeyRepeatMs + 1)) held_[kKeyA] = held_[kKeyS] = false;
}

// Puts a new piece at the top, three columns in, and takes over baseSpeed_. A level gained later
// therefore changes only the pieces spawned after it.
void CQuadrisWnd::Spawn(int kind, std::uint32_t now) {
    piece_.kind = kind;
    piece_.rotation = 0;
    piece_.y = 0;
    piece_.x = kSpawnColumn * kQuadrisCell;
    piece_.fastDrop = false;
    piece_.exchangeAllowed = true;
    piece_.fallStart = now;
    piece_.speed = baseSpeed_;
}

// The first piece is always kind 1; the queue behind it is random. baseSpeed_ has to be reset
// before Spawn copies it.
void CQuadrisWnd::NewGame(std::uint32_t now) {
    state_ = kQuadrisPlaying;
    for (auto& row : well_) row.fill(0);
    baseSpeed_ = kStartSpeed;
    Spawn(1, now);
    lines_ = 0;
    level_ = 1;
    score_ = pending_ = 0;
    storedRotation_ = 0;
    for (int& k : queue_) k = NewKind();
}

void CQuadrisWnd::OnTimerStep() {
    // Hidden, the game stands still and leaves the keyboard to the chat line.
    if (!IsWindowVisible()) return;
    std::uint32_t now = clock::TickCount();
    PollKeys(now);
    if (state_ == kQuadrisOver) {
        if (pressed_[kKeySpace]) NewGame(now);
    } else if (state_ == kQuadrisPlaying) {
        PlayStep(now);
    } else if (state_ == kQuadrisClearing) {
        ClearingStep(now);
    }
    // Presses are used up by the step that saw them, whatever the state, so the space that starts
    // a game does not also exchange its first piece.
    pressed_.fill(false);
    if (IsWindow()) Invalidate(false);
}

// Applies the keys, then either takes the move back, locks the piece, or lets it fall. The piece
// counts as resting when it would collide one row further down.
void CQuadrisWnd::PlayStep(std::uint32_t now) {
    int oldX = piece_.x, oldRotation = piece_.rotation;
    if (pressed_[kKeyRight]) piece_.rotation = (piece_.rotation + 1) % 4;
    // Adding 3 turns back by one without going negative: 0 becomes 3.
    if (pressed_[kKeyLeft]) piece_.rotation = (piece_.rotation + 3) % 4;
    if (pressed_[kKeyS]) piece_.x += kQuadrisCell;
    if (pressed_[kKeyA]) piece_.x -= kQuadrisCell;
    if (pressed_[kKeyDown]) piece_.fastDrop = true;
    // Entry 0 of the queue and its stored rotation trade places with the falling piece, which
    // keeps its height but returns to the spawn column. This works once per piece; Spawn allows it
    // again.
    if ((pressed_[kKeyUp] || pressed_[kKeySpace]) && piece_.exchangeAllowed) {
        std::swap(piece_.kind, queue_[0]);
        std::swap(piece_.rotation, storedRotation_);
        piece_.x = kSpawnColumn * kQuadrisCell;
        piece_.exchangeAllowed = false;
    }
    int column = piece_.x / kQuadrisCell, row = piece_.y / kQuadrisCell;
    if (Collides(piece_.kind, piece_.rotation, column, row + 1)) {
        // A sideways move or turn that would make the piece rest is undone and costs this step.
        // Only a piece that rests without such a change is locked.
        if (piece_.x != oldX || piece_.rotation != oldRotation) {
            piece_.x = oldX;
            piece_.rotation = oldRotation;
            return;
        }
        Lock();
        // Runs before Spawn, so that a level gained by these rows already speeds up the next
        // piece.
        ClearRows(now);
        // Entry 0 stays put as the exchange piece and the rest move up: 5, 2, 7, 1, 3 spawns kind
        // 2 and leaves 5, 7, 1, 3 and a new one.
        int next = queue_[1];
        for (int i = 1; i < kQuadrisQueue - 1; ++i) queue_[std::size_t(i)] = queue_[std::size_t(i + 1)];
        queue_[kQuadrisQueue - 1] = NewKind();
        Spawn(next, now);
        // No room at the top ends the game, overriding the clearing state that ClearRows has just
        // set.
        if (Collides(piece_.kind, piece_.rotation, piece_.x / kQuadrisCell, 0)) state_ = kQuadrisOver;
        return;
    }
    // A normal fall is computed from the start time: at speed 32, after 1500 ms, the target is 48
    // units, which is row 6. A fast drop instead adds 5 units to the present height at every step.
    int target = piece_.fastDrop ? piece_.y + kFastDropUnits
                                 : int(std::int64_t(now - piece_.fallStart) * piece_.speed / 1000);
    // The piece never moves back up, even if the time formula gives less than its present height.
    target = std::max(target, piece_.y);
    // Row by row, so a late step or a high speed never carries the piece through a locked cell.
    int reach = target / kQuadrisCell;
    while (row < reach && !Collides(piece_.kind, piece_.rotation, column, row + 1)) ++row;
    // A piece stopped early sits exactly on its last free row; otherwise it keeps the part of a
    // cell it has fallen.
    piece_.y = row < reach ? row * kQuadrisCell : target;
}

void CQuadrisWnd::Lock() {
    std::uint16_t mask = QuadrisMask(piece_.kind, piece_.rotation);
    int column = piece_.x / kQuadrisCell, row = piece_.y / kQuadrisCell;
    for (int bit = 0; bit < 16; ++bit) {
        if (!(mask & (0x8000u >> bit))) continue;
        int c = column + bit % 4, r = row + bit / 4;
        if (c >= 0 && c < kWellColumns && r >= 0 && r < kWellRows)
            well_[std::size_t(r)][std::size_t(c)] = piece_.kind;
    }
}

// Full rows are only marked here; ClearingStep removes them after the pause. The level rises when
// the lines exceed ten times the level, so the eleventh line brings level 2 and speed 32 becomes
// 38. Points use the new level: four rows at level 2 give 2 * 4 * 100, doubled to 1600.
void CQuadrisWnd::ClearRows(std::uint32_t now) {
    int n = 0;
    for (auto& row : well_)
        if (std::all_of(row.begin(), row.end(), [](int c) { return c != 0; })) {
            row.fill(kClearingMark);
            ++n;
        }
    // Every locked piece pauses the fall, also one that fills no row.
    lines_ += n;
    if (lines_ > level_ * kLinesPerLevel) {
        ++level_;
        baseSpeed_ = baseSpeed_ * kSpeedUpPercent / 100;
    }
    pending_ = level_ * n * kPointsPerRow * (n == kQuadrisBonusRows ? 2 : 1);
    state_ = kQuadrisClearing;
    clearStart_ = now;
}

// Holds the game until the pause is over, no marked row is left and all points have been counted,
// which may take longer than the pause itself.
void CQuadrisWnd::ClearingStep(std::uint32_t now) {
    // The next piece has already been spawned, so its fall start is pushed along to keep it from
    // dropping by the length of the pause.
    piece_.fallStart = now;
    std::uint32_t elapsed = now - clearStart_;
    if (elapsed >= kClearPauseMs) {
        for (int r = kWellRows - 1; r >= 0; --r) {
            // Rows are marked as a whole, so the first cell speaks for the row. One row is removed
            // per step, the lowest first, and the rows above move down by one.
            if (well_[std::size_t(r)][0] != kClearingMark) continue;
            for (int above = r; above > 0; --above) well_[std::size_t(above)] = well_[std::size_t(above - 1)];
            well_[0].fill(0);
            break;
        }
    }
    if (elapsed >= kCountScoreFromMs && pending_ > 0) {
        // Moves a fifth of the rest at each step, so the count slows towards the end: 100 gives
        // 20, then 16, then 12. The minimum of 1 makes sure it reaches zero.
        int moved = std::max(1, pending_ / 5);
        moved = std::min(moved, pending_);
        pending_ -= moved;
        score_ += moved;
    }
    bool marked =
        std::any_of(well_.begin(), well_.end(), [](const auto& row) { return row[0] == kClearingMark; });
    if (elapsed >= kClearPauseMs && !marked && pending_ == 0) {
        TheHighScore() = std::max(TheHighScore(), score_);
        state_ = kQuadrisPlaying;
    }
}

// The dark lower and right sides are drawn last and so cover the corners they share with the light
// edge.
void CQuadrisWnd::DrawCell(DeviceContext& dc, int left, int top, Colour fill, Colour edge) {
    dc.FillSolidRect(Rect{left, top, left + kQuadrisCell, top + kQuadrisCell}, fill);
    dc.FillSolidRect(Rect{left, top, left + kQuadrisCell, top + 1}, edge);
    dc.FillSolidRect(Rect{left, top, left + 1, top + kQuadrisCell}, edge);
    dc.FillSolidRect(Rect{left, top + kQuadrisCell - 1, left + kQuadrisCell, top + kQuadrisCell}, kDarkGrey);
    dc.FillSolidRect(Rect{left + kQuadrisCell - 1, top, left + kQuadrisCell, top + kQuadrisCell}, kDarkGrey);
}

void CQuadrisWnd::DrawPiece(DeviceContext& dc, int kind, int rotation, int left, int top) {
    std::uint16_t mask = QuadrisMask(kind, rotation);
    for (int bit = 0; bit < 16; ++bit)
        if (mask & (0x8000u >> bit))
            DrawCell(dc, left + bit % 4 * kQuadrisCell, top + bit / 4 * kQuadrisCell, kPieces[kind - 1].fill,
                     kPieces[kind - 1].edge);
}

void CQuadrisWnd::Paint() {
    PaintDc dc(*this);
    Rect c = GetClientRect();
    DeviceContext* drawn = FitBackBuffer(back_, c);
    if (!drawn) return;
    DeviceContext& b = *drawn;
    b.FillSolidRect(c, Rgb(0, 0, 0));
    if (showBackground_ && background_.IsLoaded()) background_.Draw(b, &c, nullptr);
    wellRect_ = Rect{kWellLeft, kWellTop, kWellLeft + kWellColumns * kQuadrisCell,
                     kWellTop + kWellRows * kQuadrisCell};
    b.SelectPen(Pen{PenStyle::kSolid, 1, Rgb(255, 0, 0)});
    b.SelectBrush(Brush::Null());
    b.Rectangle(Rect{wellRect_.left - 2, wellRect_.top - 2, wellRect_.right + 2, wellRect_.bottom + 2});
    // The cap at the pause length keeps the grey from falling below 0. After 500 ms the edge grey
    // is 128 and the fill grey 102.
    std::uint32_t fade = std::min<std::uint32_t>(clock::TickCount() - clearStart_, kClearPauseMs);
    int grey = 255 - int(fade * 255 / kClearPauseMs);
    for (int r = 0; r < kWellRows; ++r)
        for (int col = 0; col < kWellColumns; ++col) {
            int k = well_[std::size_t(r)][std::size_t(col)];
            int x = wellRect_.left + col * kQuadrisCell, y = wellRect_.top + r * kQuadrisCell;
            if (k == kClearingMark) {
                int g = grey * 8 / 10;
                DrawCell(b, x, y, Rgb(std::uint8_t(g), std::uint8_t(g), std::uint8_t(g)),
                         Rgb(std::uint8_t(grey), std::uint8_t(grey), std::uint8_t(grey)));
            } else if (k > 0) {
                DrawCell(b, x, y, kPieces[k - 1].fill, kPieces[k - 1].edge);
            }
        }
    if (state_ != kQuadrisOver) {
        b.SelectClipRect(wellRect_);
        // Dividing and multiplying by the cell size snaps the piece to whole cells: y 13 is drawn
        // at 8, the same row that the collision test uses.
        DrawPiece(b, piece_.kind, piece_.rotation, wellRect_.left + piece_.x / kQuadrisCell * kQuadrisCell,
                  wellRect_.top + piece_.y / kQuadrisCell * kQuadrisCell);
        // The clip must be lifted here, because the queue and the exchange piece lie outside the
        // well.
        b.ResetClip();
        for (int i = 1; i < kQuadrisQueue; ++i)
            DrawPiece(b, queue_[std::size_t(i)], 0, wellRect_.left + kQueueColumn * kQuadrisCell,
                      wellRect_.top + (i - 1) * kQueueGap * kQuadrisCell);
        DrawPiece(b, queue_[0], storedRotation_, wellRect_.left + kExchangeColumn * kQuadrisCell,
                  wellRect_.top);
    } else {
        char help[600];
        std::snprintf(help, sizeof help, kHelpText, TheHighScore());
        DrawShadowText(b, Rect{c.left, wellRect_.top, c.right, c.bottom}, help, Rgb(0, 255, 0), "Arial Bold",
                       -120, 0, 0);
    }
    char status[200];
    std::snprintf(status, sizeof status, "LEVEL:\r\n%8d\r\n\r\nLINES:\r\n%8d\r\n\r\nPOINTS:\r\n%8d\r\n",
                  level_, lines_, score_);
    DrawShadowText(b, Rect{8, kWellTop + 120, kWellLeft - 8, c.bottom}, status, Rgb(255, 255, 255),
                   "Arial Bold", 120, 0, 0);
    if (pending_ > 0)
        DrawShadowText(b, Rect{wellRect_.left, wellRect_.top, wellRect_.right, wellRect_.bottom},
                       std::to_string(pending_), Rgb(255, 255, 128), "Arial Bold", -230, 0,
                       kDtSingleLine | kDtVCenter);
    back_.Draw(dc, &c, nullptr);
}

std::intptr_t CQuadrisWnd::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    // Messages handled there, through Paint and OnTimerStep, return at once; the rest go on to the
    // switch.
    if (auto answer = AnswerGameWindow(*this, message, &CQuadrisWnd::Paint, &CQuadrisWnd::OnTimerStep))
        return *answer;
    switch (message) {
        case WM_CHAR:
            if (wParam == 'B' || wParam == 'b') {
                showBackground_ = !showBackground_;
                Invalidate(false);
            }
            return 0;
        case WM_CLOSE:
            // Stopping the timer ends the steps, while the hidden window stays for LoadArt to show
            // again.
            StopGame();
            ShowWindow(SW_HIDE);
            return 0;
        default:
            break;
    }
    return Window::WindowProc(message, wParam, lParam);
}
