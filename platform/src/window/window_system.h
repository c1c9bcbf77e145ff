#pragma once
// The window system's private state: the registry of live windows, the top-level z-order, focus,
// capture and activation, timers, the desktop picture and what changed on it, input state and the
// chosen video backend. GUI thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/input.h"
#include "platform/screen_places.h"
#include "platform/surface.h"
#include "platform/window.h"
#include "window/video_backend.h"

namespace platform {

struct Window::Internal {
    static Window* Parent(const Window& w) { return w.parent_; }
    static Window* Owner(const Window& w) { return w.owner_; }
    static std::vector<Window*>& Children(Window& w) { return w.children_; }
    static Rect& RectOf(Window& w) { return w.rect_; }
    static const Rect& ClientArea(const Window& w) { return w.clientArea_; }
    static Surface* EnsureSurface(Window& w);
    static Surface* SurfaceOf(Window& w) { return w.surface_.get(); }
    static bool NeedsPaint(const Window& w) { return !w.updateRect_.IsEmpty(); }
    static bool NeedsFrame(const Window& w) { return w.frameNeeded_; }
    static void ClearFrameNeeded(Window& w) { w.frameNeeded_ = false; }
    static void SetFrameNeeded(Window& w) { w.frameNeeded_ = true; }
    static bool& BeganPaint(Window& w) { return w.beganPaint_; }
    static void ForceValidate(Window& w) {
        w.updateRect_ = {};
        w.eraseNeeded_ = false;
    }
    static Colour Background(const Window& w, bool& has) {
        has = w.hasBackground_;
        return w.background_;
    }
    static Rect& NormalRect(Window& w) { return w.normalRect_; }
    static bool& Minimized(Window& w) { return w.minimized_; }
    static bool& Maximized(Window& w) { return w.maximized_; }
    static bool& Destroying(Window& w) { return w.destroying_; }
    // Applies a new window rectangle (parent client coordinates), sending WM_SIZE and WM_MOVE. For
    // the main window a new size is the desktop's (ws::ResizeDesktop).
    static void ApplyRect(Window& w, const Rect& rect, std::uint32_t sizeType, bool redraw);
    static void ApplyRectNow(Window& w, const Rect& rect, std::uint32_t sizeType);
    static void RecalcClientArea(Window& w);
    // Fits a captioned window that is larger than the desktop (or its parent) before it shows.
    static void KeepCaptionReachable(Window& w);
    // A see-through (WS_EX_TRANSPARENT) child starts each paint from its parent's pixels.
    static void CopyParentPixels(Window& w);
};

namespace ws {

inline constexpr int kCaptionHeight = 20;
inline constexpr int kThickFrame = 4;
inline constexpr int kDialogFrame = 3;
inline constexpr int kThinBorder = 1;
inline constexpr int kClientEdge = 2;
inline constexpr int kCloseButtonWidth = 16;
inline constexpr int kCloseButtonHeight = 14;
inline constexpr int kResizeCorner = 12;
inline constexpr int kMinTrackWidth = 112;
inline constexpr int kMinTrackHeight = 27;
inline constexpr int kKeepOnDesktop = 32;  // pixels of a top-level window kept reachable
inline constexpr int kMinTimerMs = 10;
// Deadlines are compared as signed differences of the 32-bit tick.
inline constexpr std::uint32_t kMaxTimerMs = 0x7FFFFFFF;
// Every window keeps its pixels, so a window may not grow past this on either side.
inline constexpr int kMaxWindowSide = 8192;
// Positions stay well inside int, so adding up the origins of nested windows cannot overflow.
inline constexpr int kMaxCoordinate = 1 << 24;
inline constexpr int kMinDesktopSide = 64;
inline constexpr int kMaxDesktopSide = 8192;
inline constexpr std::uint32_t kDoubleClickMs = 500;
inline constexpr int kDoubleClickDistance = 4;
inline constexpr std::size_t kMaxDirtyRects = 16;
inline constexpr int kMaxTransparentHits = 8;
inline constexpr Colour kDesktopColour = 0x00604020;

struct Timer {
    WindowHandle window;
    std::uintptr_t id;
    std::uint32_t elapse;
    std::uint32_t due;
};

// A drag of a window's caption or border, or a press of its close button, started by
// WM_NCLBUTTONDOWN and ended by the left button's release.
struct Tracking {
    WindowHandle window = kNoWindow;
    int hit = HTNOWHERE;
    Point start;
    Rect startRect;  // parent client coordinates
};

struct CursorImage {
    bool standard = false;
    StandardCursor kind = StandardCursor::kArrow;
    Surface pixels;  // 32-bit
    std::uint32_t transparent = 0;
    Point hotSpot;
};

struct State {
    bool started = false;
    std::unique_ptr<VideoBackend> backend;
    bool headless = false;
    bool displayMissing = false;
    bool displayLost = false;              // the display's connection closed under the program
    bool endsWithDisplay = true;           // a lost display ends the program (else it goes on headless)
    bool paintOnlyWhenSeen = false;        // headless with nothing watching: paints wait until read
    std::unique_ptr<ScreenPlaces> places;  // the other programs' windows on the display
    bool placedAmongOthers = false;
    std::unordered_map<WindowHandle, Window*> windows;
    WindowHandle nextHandle = 1;
    std::vector<Window*> topLevels;  // z-order, bottom first
    Window* host = nullptr;          // the main window: the system's window (main_window.cpp)
    Window* focus = nullptr;
    Window* capture = nullptr;
    Window* active = nullptr;
    std::vector<WindowHandle> modalStack;  // the running modal loops' windows, innermost last
    // Windows handed to Window::Retire while one of their own messages was being handled: deleted
    // when the last of those returns.
    std::vector<std::unique_ptr<Window>> retired;
    bool displayFocused = true;
    std::vector<Timer> timers;
    Surface desktop;
    std::vector<Rect> dirty;
    Tracking tracking;
    // Mouse and keyboard.
    Point cursorPos;
    std::uint32_t buttons = 0;  // MK_ bits
    std::uint32_t lastClickTime = 0;
    Point lastClickPos;
    WindowHandle lastClickWindow = kNoWindow;
    std::uint32_t lastClickMessage = 0;
    // The keys as they are now, and as of the key messages retrieved so far (what GetKeyState and
    // TranslateMessage see, so a message is read with the modifiers that went with it).
    std::array<std::uint8_t, 256> keyDown{};
    bool altAlone = false;  // Alt went down and no other key since
    std::array<std::uint8_t, 256> keyPressed{};
    std::array<std::uint8_t, 256> queueKeyDown{};
    std::array<std::uint8_t, 256> queueKeyToggled{};
    // Cursors: handle n is images[n - 1].
    std::vector<CursorImage> cursors;
    Cursor currentCursor = 0;
    // PLATFORM_NULL_RUN_MS.
    bool runLimit = false;
    std::uint32_t runStart = 0;
    std::uint32_t runMs = 0;
    bool runQuitPosted = false;
    std::string screenshotPath;
    std::string clipboard;  // when the backend keeps none
};

State& S();
// Starts the window system when needed and returns its state.
State& Started();

Rect Intersect(const Rect& a, const Rect& b);
Rect Union(const Rect& a, const Rect& b);
Rect Offset(const Rect& r, int dx, int dy);
// Right and bottom at least left and top, sides at most kMaxWindowSide, corner within
// kMaxCoordinate.
Rect SaneWindowRect(const Rect& r);

// Desktop position of a window's top-left corner and of its client origin.
Point WindowOrigin(const Window& w);
Point ClientOrigin(const Window& w);
Rect DesktopRect(const Window& w);
Rect DesktopClientRect(const Window& w);
// The window under a desktop point, leaving out some (those that answered HTTRANSPARENT).
Window* WindowAt(Point desktop, const std::vector<const Window*>& skip);
// Visible on the desktop: itself and every ancestor shown and not minimised.
bool IsShownOnDesktop(const Window& w);

void MarkDirty(const Rect& desktopRect);
void MarkWindowDirty(const Window& w);
void Compose();
// Paints are held back: nobody sees the windows and the program asked for it (PaintOnlyWhenSeen).
bool PaintingDeferred();
// Hands out every paint that is due, at once, before the desktop's picture is read.
void PaintPending();

// Non-client frame.
Rect FrameInsets(std::uint32_t style, std::uint32_t exStyle);
int DefaultHitTest(Window& w, Point desktop);
void PaintFrame(Window& w);
void BeginTracking(Window& w, int hit, Point desktop);
// True while a drag or close-button press owns the mouse.
bool TrackMouse(Point desktop, bool leftUp);

// The caret (caret.cpp): drawn over its owner's pixels as they are composed; its blink is a deadline.
void DrawCaretOver(const Window& w, const Rect& clip, Surface& desktop);
int MsUntilCaretBlink();
// Marks the caret for composing when its blink phase turned.
void StepCaretBlink();
void ForgetCaretOf(const Window& w);

// Timers and the run limit.
void RemoveTimersOf(WindowHandle window);
// Time until the next timer or run limit, -1 when none.
int MsUntilNextDeadline();

// The program's main window as the system's window: it has no drawn frame, fills the desktop and
// gives the display its title, icon and smallest size.
bool IsHost(const Window& w);
// Makes a top-level window the main window; its client size (or, while it is being created, the
// one its drawn frame would leave) becomes the desktop's.
void BecomeHost(Window& w);
// The desktop, and with it the main window, takes a new size (kept within the desktop limits).
void ResizeDesktop(Size size);
// The main window's rectangle (its size) where the system window stands on the screen, and
// placing the system window at a stored one, kept whole on the screen it falls on.
Rect HostScreenRect(const Rect& hostRect);
void PlaceHost(const Rect& screenRect);
// Tells the display the main window's title and smallest size.
void TellDisplayAboutHost();
// Moves the system window off another program's before it first shows, and tells the others where it
// stands.
void KeepClearOfOtherPrograms();

// After the display was lost: the program goes on with the headless backend, and ends unless it
// was made to run without a display.
void GoHeadlessIfDisplayLost();

// Top-level z-order.
void RaiseTopLevel(Window& w);
void ActivateNext(Window* leaving);
void ForgetWindow(Window& w);

void FillRect(Surface& s, const Rect& r, std::uint32_t pixel);

}  // namespace ws
}  // namespace platform
