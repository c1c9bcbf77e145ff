// The caret's state, its blinking on the tick, and its drawing over the composed desktop.
#include "platform/caret.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/window.h"
#include "window/window_system.h"

namespace platform {

namespace {

// Upper bound on the caret's width and height, applied in CreateCaret.
constexpr int kMaxCaretSide = 256;

struct Caret {
    WindowHandle owner = kNoWindow;
    Size size;
    Point position;
    // A count, not a flag: the caret shows at 0 alone. It starts at 1, so a new caret needs one
    // ShowCaret, and two HideCaret calls need two ShowCaret calls to undo.
    int hidden = 1;
    std::uint32_t blinkMs = kDefaultCaretBlinkMs;
    std::uint32_t phaseStart = 0;  // the tick the visible phase began
    bool drawnPhase = true;        // the phase last composed
};

Caret& TheCaret() {
    static Caret caret;
    return caret;
}

Window* OwnerWindow() {
    return Window::FromHandle(TheCaret().owner);
}

// A null owner matches whichever window has the caret, but still fails when there is no caret.
bool Owns(const Window* owner) {
    const Caret& c = TheCaret();
    return c.owner != kNoWindow && (!owner || owner->Handle() == c.owner);
}

// Even blink periods since phaseStart are visible, odd ones are not. With blinkMs 500 and
// phaseStart 1000, tick 1700 gives 700 / 500 = 1, hidden, and tick 2100 gives 2, visible. Unsigned
// subtraction keeps this right when the tick wraps past zero. A blink time of 0 means a steady
// caret and also avoids the division.
bool VisiblePhase(std::uint32_t now) {
    const Caret& c = TheCaret();
    if (c.blinkMs == 0) return true;
    return ((now - c.phaseStart) / c.blinkMs) % 2 == 0;
}

Rect DesktopCaretRect() {
    const Caret& c = TheCaret();
    Window* w = OwnerWindow();
    if (!w) return {};
    Point origin = ws::ClientOrigin(*w);
    Rect r{origin.x + c.position.x, origin.y + c.position.y, origin.x + c.position.x + c.size.cx,
           origin.y + c.position.y + c.size.cy};
    // Clipped to the client area, so a caret scrolled partly out never marks or inverts pixels of
    // the frame or of other windows beyond it.
    return ws::Intersect(r, ws::DesktopClientRect(*w));
}

void MarkCaretDirty() {
    Rect r = DesktopCaretRect();
    if (!r.IsEmpty()) ws::MarkDirty(r);
}

// Starting a new visible phase keeps the caret solid right after it is shown or moved.
void RestartBlink() {
    Caret& c = TheCaret();
    c.phaseStart = clock::TickCount();
    MarkCaretDirty();
}

}  // namespace

bool CreateCaret(Window& owner, int width, int height) {
    if (!owner.IsWindow()) return false;
    DestroyCaret();
    Caret& c = TheCaret();
    c.owner = owner.Handle();
    c.size = Size{std::clamp(width, 1, kMaxCaretSide), std::clamp(height, 1, kMaxCaretSide)};
    c.position = Point{};
    c.hidden = 1;
    c.phaseStart = clock::TickCount();
    return true;
}

bool DestroyCaret(const Window* owner) {
    if (!Owns(owner)) return false;
    // Must come before the owner is cleared, because the rectangle is found through the owner.
    MarkCaretDirty();
    Caret& c = TheCaret();
    c.owner = kNoWindow;
    c.hidden = 1;
    return true;
}

bool ShowCaret(const Window* owner) {
    if (!Owns(owner)) return false;
    Caret& c = TheCaret();
    // The count stops at 0, so surplus ShowCaret calls are not saved up against a later HideCaret.
    if (c.hidden > 0 && --c.hidden == 0) RestartBlink();
    return true;
}

bool HideCaret(const Window* owner) {
    if (!Owns(owner)) return false;
    Caret& c = TheCaret();
    if (c.hidden++ == 0) MarkCaretDirty();
    return true;
}

bool SetCaretPos(Point position) {
    if (!Owns(nullptr)) return false;
    Caret& c = TheCaret();
    if (c.position.x == position.x && c.position.y == position.y) return true;
    // Marks the old place for redrawing; RestartBlink then marks the new one.
    MarkCaretDirty();
    c.position = position;
    RestartBlink();
    return true;
}

Point GetCaretPos() {
    return TheCaret().position;
}

void SetCaretBlinkTime(std::uint32_t ms) {
    TheCaret().blinkMs = ms;
    if (Owns(nullptr)) RestartBlink();
}

std::uint32_t GetCaretBlinkTime() {
    return TheCaret().blinkMs;
}

bool IsCaretDrawn() {
    Window* w = OwnerWindow();
    return w && TheCaret().hidden == 0 && ws::IsShownOnDesktop(*w) && VisiblePhase(clock::TickCount());
}

namespace ws {

void ForgetCaretOf(const Window& w) {
    if (TheCaret().owner == w.Handle()) DestroyCaret();
}

int MsUntilCaretBlink() {
    const Caret& c = TheCaret();
    Window* w = OwnerWindow();
    if (!w || c.hidden > 0 || c.blinkMs == 0 || !IsShownOnDesktop(*w)) return -1;
    // With a period of 500 and 700 ms gone, into is 200 and the next flip is 300 ms away. The -1
    // above means that no blink is due.
    std::uint32_t into = (clock::TickCount() - c.phaseStart) % c.blinkMs;
    return int(c.blinkMs - into);
}

void StepCaretBlink() {
    Caret& c = TheCaret();
    if (c.owner == kNoWindow || c.hidden > 0) return;
    bool phase = VisiblePhase(clock::TickCount());
    // Redraws are requested when the phase differs from the last one composed, so calling this
    // often costs little.
    if (phase == c.drawnPhase) return;
    c.drawnPhase = phase;
    MarkCaretDirty();
}

void DrawCaretOver(const Window& w, const Rect& clip, Surface& desktop) {
    Caret& c = TheCaret();
    if (c.owner != w.Handle() || c.hidden > 0) return;
    c.drawnPhase = VisiblePhase(clock::TickCount());
    if (!c.drawnPhase) return;
    Rect r = Intersect(DesktopCaretRect(), clip);
    for (int y = r.top; y < r.bottom; ++y) {
        std::uint32_t* row = desktop.Row32(y);
        // Inverts the colour and leaves the top byte alone. A second pass over the same pixels
        // would erase the caret, so they must be composed afresh before each drawing.
        for (int x = r.left; x < r.right; ++x) row[x] ^= 0x00FFFFFF;
    }
}

}  // namespace ws

}  // namespace platform
