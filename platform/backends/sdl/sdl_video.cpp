// The SDL display: one resizable window, the program's main window, showing the desktop (scaled to
// fit with the nearest filter when the two sizes differ), with the main window's title, icon and
// smallest size; Alt+Enter for full screen, mouse, keyboard, text input, clipboard and cursors.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/event_loop.h"
#include "platform/message_ids.h"
#include "sdl/sdl_keys.h"
#include "sdl/sdl_wait.h"
#include "system/display_libraries.h"
#include "window/input_events.h"
#include "window/video_backend.h"
#include "window/window_system.h"

namespace platform {

namespace {

PLATFORM_SDL_FUNCTION(SDL_CreateColorCursor)
PLATFORM_SDL_FUNCTION(SDL_CreateRGBSurfaceWithFormat)
PLATFORM_SDL_FUNCTION(SDL_CreateRGBSurfaceWithFormatFrom)
PLATFORM_SDL_FUNCTION(SDL_CreateRenderer)
PLATFORM_SDL_FUNCTION(SDL_CreateSystemCursor)
PLATFORM_SDL_FUNCTION(SDL_CreateTexture)
PLATFORM_SDL_FUNCTION(SDL_CreateWindow)
PLATFORM_SDL_FUNCTION(SDL_DestroyRenderer)
PLATFORM_SDL_FUNCTION(SDL_DestroyTexture)
PLATFORM_SDL_FUNCTION(SDL_DestroyWindow)
PLATFORM_SDL_FUNCTION(SDL_FreeCursor)
PLATFORM_SDL_FUNCTION(SDL_FreeSurface)
PLATFORM_SDL_FUNCTION(SDL_GetClipboardText)
PLATFORM_SDL_FUNCTION(SDL_GetCurrentVideoDriver)
PLATFORM_SDL_FUNCTION(SDL_GetDisplayBounds)
PLATFORM_SDL_FUNCTION(SDL_GetDisplayUsableBounds)
PLATFORM_SDL_FUNCTION(SDL_GetError)
PLATFORM_SDL_FUNCTION(SDL_GetGlobalMouseState)
PLATFORM_SDL_FUNCTION(SDL_GetMouseState)
PLATFORM_SDL_FUNCTION(SDL_GetNumVideoDisplays)
PLATFORM_SDL_FUNCTION(SDL_GetRendererOutputSize)
PLATFORM_SDL_FUNCTION(SDL_GetTicks)
PLATFORM_SDL_FUNCTION(SDL_GetWindowBordersSize)
PLATFORM_SDL_FUNCTION(SDL_GetWindowFlags)
PLATFORM_SDL_FUNCTION(SDL_GetWindowMinimumSize)
PLATFORM_SDL_FUNCTION(SDL_GetWindowPosition)
PLATFORM_SDL_FUNCTION(SDL_GetWindowSize)
PLATFORM_SDL_FUNCTION(SDL_GetWindowTitle)
PLATFORM_SDL_FUNCTION(SDL_HasEvents)
PLATFORM_SDL_FUNCTION(SDL_InitSubSystem)
PLATFORM_SDL_FUNCTION(SDL_MaximizeWindow)
PLATFORM_SDL_FUNCTION(SDL_MinimizeWindow)
PLATFORM_SDL_FUNCTION(SDL_PollEvent)
PLATFORM_SDL_FUNCTION(SDL_QuitSubSystem)
PLATFORM_SDL_FUNCTION(SDL_RaiseWindow)
PLATFORM_SDL_FUNCTION(SDL_RenderClear)
PLATFORM_SDL_FUNCTION(SDL_RenderCopy)
PLATFORM_SDL_FUNCTION(SDL_RenderPresent)
PLATFORM_SDL_FUNCTION(SDL_RestoreWindow)
PLATFORM_SDL_FUNCTION(SDL_SetClipboardText)
PLATFORM_SDL_FUNCTION(SDL_SetCursor)
PLATFORM_SDL_FUNCTION(SDL_SetHint)
PLATFORM_SDL_FUNCTION(SDL_SetRenderDrawColor)
PLATFORM_SDL_FUNCTION(SDL_SetWindowFullscreen)
PLATFORM_SDL_FUNCTION(SDL_SetWindowIcon)
PLATFORM_SDL_FUNCTION(SDL_SetWindowMinimumSize)
PLATFORM_SDL_FUNCTION(SDL_SetWindowPosition)
PLATFORM_SDL_FUNCTION(SDL_SetWindowSize)
PLATFORM_SDL_FUNCTION(SDL_SetWindowTitle)
PLATFORM_SDL_FUNCTION(SDL_ShowCursor)
PLATFORM_SDL_FUNCTION(SDL_ShowWindow)
PLATFORM_SDL_FUNCTION(SDL_StartTextInput)
PLATFORM_SDL_FUNCTION(SDL_UpdateTexture)
PLATFORM_SDL_FUNCTION(SDL_WarpMouseInWindow)
PLATFORM_SDL_FUNCTION(SDL_free)

// With the display's descriptor watched the wait only needs an occasional look; without it, SDL
// has to be polled.
constexpr int kMaxWaitWithDescriptorMs = 250;
constexpr int kPollIntervalMs = 10;
// Tries at the display at start, this far apart, before the program runs without it.
constexpr int kDisplayTries = 10;
constexpr int kDisplayRetryMs = 200;

SDL_SystemCursor SystemCursorOf(StandardCursor c) {
    switch (c) {
        case StandardCursor::kArrow:
            return SDL_SYSTEM_CURSOR_ARROW;
        case StandardCursor::kWait:
            return SDL_SYSTEM_CURSOR_WAIT;
        case StandardCursor::kIBeam:
            return SDL_SYSTEM_CURSOR_IBEAM;
        case StandardCursor::kHand:
            return SDL_SYSTEM_CURSOR_HAND;
        case StandardCursor::kCross:
            return SDL_SYSTEM_CURSOR_CROSSHAIR;
        case StandardCursor::kSizeAll:
            return SDL_SYSTEM_CURSOR_SIZEALL;
        case StandardCursor::kSizeNS:
            return SDL_SYSTEM_CURSOR_SIZENS;
        case StandardCursor::kSizeWE:
            return SDL_SYSTEM_CURSOR_SIZEWE;
        case StandardCursor::kSizeNWSE:
            return SDL_SYSTEM_CURSOR_SIZENWSE;
        case StandardCursor::kSizeNESW:
            return SDL_SYSTEM_CURSOR_SIZENESW;
        case StandardCursor::kNo:
            return SDL_SYSTEM_CURSOR_NO;
    }
    return SDL_SYSTEM_CURSOR_ARROW;
}

constexpr int kLargestFrame = 64;  // pixels a window manager's frame lies around a window's inside
constexpr Uint32 kFramingMs =
    5000;  // how long after a place is asked the window manager's move is its framing

class SdlVideo final : public VideoBackend {
public:
    ~SdlVideo() override { Close(); }

    bool Open(Size desktop) override {
        // The click that brings the window forward also acts, as other programs' windows do.
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        // SIGTERM and SIGINT are the platform's quit signals: left to SDL they would arrive as a
        // window close, which asks the player whether to leave and never ends an unattended program.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (!StartDisplayVideo()) return false;
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        // Shown with the first picture, by when the main window has given it its title and size.
        // First placed by the window manager on the screen under the pointer, so that a second
        // program does not open exactly over the first.
        const int screen = ScreenUnderPointer();
        window_ = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED_DISPLAY(screen),
                                   SDL_WINDOWPOS_UNDEFINED_DISPLAY(screen), desktop.cx, desktop.cy,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
        if (!window_) {
            std::fprintf(stderr, "platform: SDL window: %s\n", SDL_GetError());
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return false;
        }
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            std::fprintf(stderr, "platform: SDL renderer: %s\n", SDL_GetError());
            Close();
            return false;
        }
        size_ = desktop;
        MakeTexture();
        SDL_StartTextInput();
        waitFd_ = sdl_wait::DisplayDescriptor(window_);
        if (waitFd_ >= 0)
            watch_ = EventLoop::Instance().Watch(waitFd_, EventLoop::kReadable, [this](unsigned ready) {
                if (sdl_wait::ConnectionClosed(waitFd_, ready)) lost_ = true;
            });
        return true;
    }

    void Close() override {
        if (watch_) EventLoop::Instance().Unwatch(watch_);
        watch_ = 0;
        for (auto& [handle, cursor] : cursors_) SDL_FreeCursor(cursor);
        cursors_.clear();
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) {
            SDL_DestroyWindow(window_);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        texture_ = nullptr;
        renderer_ = nullptr;
        window_ = nullptr;
        shown_ = false;
        hasIcon_ = false;
    }

    void Resize(Size desktop) override {
        size_ = desktop;
        MakeTexture();
        if (!window_ || (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)))
            return;
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        if (w != desktop.cx || h != desktop.cy) SDL_SetWindowSize(window_, desktop.cx, desktop.cy);
    }

    void SetTitle(const std::string& utf8) override {
        if (window_) SDL_SetWindowTitle(window_, utf8.c_str());
    }
    std::string Title() const override { return window_ ? SDL_GetWindowTitle(window_) : ""; }

    void SetIcon(const Surface& picture) override {
        if (!window_) return;
        SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(picture.Row32(0)), picture.Width(),
                                               picture.Height(), 32, picture.Pitch(), SDL_PIXELFORMAT_RGB888);
        if (!s) return;
        SDL_SetWindowIcon(window_, s);
        SDL_FreeSurface(s);
        hasIcon_ = true;
    }
    bool HasIcon() const override { return hasIcon_; }

    void SetMinimumSize(Size size) override {
        if (window_) SDL_SetWindowMinimumSize(window_, size.cx, size.cy);
    }
    Size MinimumSize() const override {
        int w = 0, h = 0;
        if (window_) SDL_GetWindowMinimumSize(window_, &w, &h);
        return Size{w, h};
    }
    void Minimize() override {
        if (window_) SDL_MinimizeWindow(window_);
    }
    void Maximize() override {
        if (window_) SDL_MaximizeWindow(window_);
    }
    void Restore() override {
        if (window_) SDL_RestoreWindow(window_);
    }

    void Present(const Surface& desktop, const std::vector<Rect>& changed) override {
        if (!texture_) return;
        if (!shown_) {
            shown_ = true;
            pendingSince_ = SDL_GetTicks();  // the window manager frames it from now
            SDL_ShowWindow(window_);
            SDL_RaiseWindow(window_);
        }
        for (const Rect& r : changed) {
            SDL_Rect area{r.left, r.top, r.Width(), r.Height()};
            SDL_UpdateTexture(texture_, &area, desktop.Row32(r.top) + r.left, desktop.Pitch());
        }
        Show();
    }

    void PumpEvents() override {
        if (lost_) {
            // Nothing more may be asked of the display: the window system leaves this backend.
            if (watch_) EventLoop::Instance().Unwatch(watch_);
            watch_ = 0;
            input_events::DisplayLost();
            return;
        }
        SDL_Event e;
        while (!input_events::InputQueued() && SDL_PollEvent(&e)) Handle(e);
        if (sdl_wait::ConnectionBroken()) lost_ = true;
    }

    void Wait(int timeoutMs) override {
        int limit = waitFd_ >= 0 ? kMaxWaitWithDescriptorMs : kPollIntervalMs;
        int t = timeoutMs < 0 ? limit : std::min(timeoutMs, limit);
        // Events already read from the connection would not wake the descriptor.
        if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) t = 0;
        EventLoop::Instance().Wait(t);
    }

    void ShowCursor(const ws::CursorImage* image, unsigned handle) override {
        if (!image) {
            SDL_ShowCursor(SDL_DISABLE);
            return;
        }
        SDL_ShowCursor(SDL_ENABLE);
        SDL_Cursor*& cursor = cursors_[handle];
        if (!cursor) cursor = MakeCursor(*image);
        if (cursor) SDL_SetCursor(cursor);
    }

    void WarpPointer(Point desktop) override {
        SDL_Rect d = Destination();
        if (d.w <= 0 || d.h <= 0 || size_.cx <= 0 || size_.cy <= 0) return;
        int x = d.x + desktop.x * d.w / size_.cx;
        int y = d.y + desktop.y * d.h / size_.cy;
        SDL_WarpMouseInWindow(window_, x, y);
    }

    Point ScreenPosition() const override {
        int x = 0, y = 0;
        if (window_) SDL_GetWindowPosition(window_, &x, &y);
        return Point{x, y};
    }
    void MoveOnScreen(Point topLeft) override {
        if (!window_) return;
        SDL_SetWindowPosition(window_, topLeft.x, topLeft.y);
        // Before the window manager has framed the window, the place may be taken as its frame's
        // rather than its inside's: the first move it makes is then put right (KeepWantedPlace).
        wantedPlace_ = topLeft;
        framePending_ = true;
        pendingSince_ = SDL_GetTicks();
        bordersAtRequest_ = Borders();
    }
    Rect ScreenArea(Point p) const override {
        const int n = SDL_GetNumVideoDisplays();
        SDL_Rect first{0, 0, 0, 0};
        for (int i = 0; i < n; ++i) {
            SDL_Rect r{};
            if (SDL_GetDisplayUsableBounds(i, &r) != 0) continue;
            if (i == 0) first = r;
            if (p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h)
                return Rect{r.x, r.y, r.x + r.w, r.y + r.h};
        }
        return Rect{first.x, first.y, first.x + first.w, first.y + first.h};
    }
    std::string DisplayName() const override {
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* name =
            std::getenv(driver && std::string_view(driver) == "wayland" ? "WAYLAND_DISPLAY" : "DISPLAY");
        if (!driver || !name || !*name) return {};
        return std::string(driver) + name;
    }
    bool HasClipboard() const override { return true; }
    std::string ClipboardUtf8() override {
        char* text = SDL_GetClipboardText();
        std::string s = text ? text : "";
        SDL_free(text);
        return s;
    }
    void SetClipboardUtf8(const std::string& utf8) override { SDL_SetClipboardText(utf8.c_str()); }

private:
    // SDL's video on the display the environment names. Left to choose, SDL goes on to a driver
    // that draws nowhere when the display refuses it, and the program would look windowed while
    // nobody could see it; the window system runs headless instead, and says why.
    static bool StartDisplayVideo() {
        std::vector<const char*> drivers;
        if (!std::getenv("SDL_VIDEODRIVER")) {
            if (const char* x = std::getenv("DISPLAY"); x && *x) drivers.push_back("x11");
            if (const char* w = std::getenv("WAYLAND_DISPLAY"); w && *w) drivers.push_back("wayland");
        }
        if (drivers.empty()) {
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
            std::fprintf(stderr, "platform: SDL video: %s\n", SDL_GetError());
            return false;
        }
        // A display that is there has been seen to refuse a connection now and then while it is
        // busy, and to take the next one: a few tries before the program goes on without it.
        for (int attempt = 1; attempt <= kDisplayTries; ++attempt) {
            for (const char* driver : drivers) {
                SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
                const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
                SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
                if (started) return true;
                if (attempt == kDisplayTries)
                    std::fprintf(stderr, "platform: SDL video (%s): %s\n", driver, SDL_GetError());
            }
            if (attempt < kDisplayTries)
                std::this_thread::sleep_for(std::chrono::milliseconds(kDisplayRetryMs));
        }
        return false;
    }

    void MakeTexture() {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, size_.cx,
                                     size_.cy);
        if (!texture_) std::fprintf(stderr, "platform: SDL texture: %s\n", SDL_GetError());
        fullRefresh_ = true;
    }

    // The desktop scaled to fit the window, keeping its shape.
    SDL_Rect Destination() const {
        int ww = 0, wh = 0;
        SDL_GetRendererOutputSize(renderer_, &ww, &wh);
        if (ww <= 0 || wh <= 0 || size_.cx <= 0 || size_.cy <= 0) return SDL_Rect{0, 0, 0, 0};
        double scale = std::min(double(ww) / size_.cx, double(wh) / size_.cy);
        int w = int(size_.cx * scale), h = int(size_.cy * scale);
        return SDL_Rect{(ww - w) / 2, (wh - h) / 2, w, h};
    }

    void Show() {
        SDL_Rect d = Destination();
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, &d);
        SDL_RenderPresent(renderer_);
    }

    Point ToDesktop(int wx, int wy) const {
        // Mouse positions are in window points; the renderer may have more pixels.
        int winW = 0, winH = 0, outW = 0, outH = 0;
        SDL_GetWindowSize(window_, &winW, &winH);
        SDL_GetRendererOutputSize(renderer_, &outW, &outH);
        if (winW > 0 && winH > 0) {
            wx = wx * outW / winW;
            wy = wy * outH / winH;
        }
        SDL_Rect d = Destination();
        if (d.w <= 0 || d.h <= 0) return Point{0, 0};
        return Point{(wx - d.x) * size_.cx / d.w, (wy - d.y) * size_.cy / d.h};
    }

    Point Borders() const {
        int top = 0, left = 0;
        if (SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) != 0) return Point{0, 0};
        return Point{left, top};
    }

    // The window manager put the frame where its inside was asked for: the inside lies a frame's
    // width and caption's height off. Asked again by that much less, the inside lands where it was
    // kept, and a restarted program opens where it was left rather than creeping down.
    void KeepWantedPlace() {
        if (!framePending_) return;
        if (SDL_GetTicks() - pendingSince_ > kFramingMs) {
            framePending_ = false;
            return;
        }
        int x = 0, y = 0;
        SDL_GetWindowPosition(window_, &x, &y);
        const int dx = x - wantedPlace_.x, dy = y - wantedPlace_.y;
        if (dx == 0 && dy == 0) return;  // the window manager may not have moved it yet
        framePending_ = false;
        if (dx < 0 || dy < 0 || dx > kLargestFrame || dy > kLargestFrame) return;
        const Point now = Borders();
        SDL_SetWindowPosition(window_, wantedPlace_.x - dx + (now.x - bordersAtRequest_.x),
                              wantedPlace_.y - dy + (now.y - bordersAtRequest_.y));
    }

    void ToggleFullScreen() {
        Uint32 flags = SDL_GetWindowFlags(window_);
        SDL_SetWindowFullscreen(window_,
                                (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        Show();
    }

    void Handle(const SDL_Event& e) {
        using input_events::Button;
        switch (e.type) {
            case SDL_QUIT:
                input_events::CloseRequested();
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        input_events::DisplayFocus(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        input_events::DisplayFocus(false);
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                        KeepWantedPlace();
                        Show();
                        break;
                    case SDL_WINDOWEVENT_MOVED:
                        KeepWantedPlace();
                        break;
                    case SDL_WINDOWEVENT_LEAVE:
                        // No more moves come from off the window: a window that holds the pointer
                        // (a hovered button) sees it go.
                        input_events::MouseMoved(Point{-1, -1});
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED: {
                        // The user's, the window manager's or full screen's size is the desktop's.
                        int w = 0, h = 0;
                        SDL_GetWindowSize(window_, &w, &h);
                        if (w != size_.cx || h != size_.cy) input_events::DisplayResized(Size{w, h});
                        Show();
                        break;
                    }
                    case SDL_WINDOWEVENT_MINIMIZED:
                        input_events::DisplayStateChanged(input_events::DisplayState::kMinimized);
                        break;
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        input_events::DisplayStateChanged(input_events::DisplayState::kMaximized);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        input_events::DisplayStateChanged(input_events::DisplayState::kRestored);
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEMOTION:
                input_events::MouseMoved(ToDesktop(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                Button b = e.button.button == SDL_BUTTON_RIGHT    ? Button::kRight
                           : e.button.button == SDL_BUTTON_MIDDLE ? Button::kMiddle
                                                                  : Button::kLeft;
                if (e.button.button > SDL_BUTTON_RIGHT) break;
                framePending_ = false;  // the player's hand is on the window: a later move is theirs
                input_events::MouseButton(b, e.type == SDL_MOUSEBUTTONDOWN,
                                          ToDesktop(e.button.x, e.button.y));
                break;
            }
            case SDL_MOUSEWHEEL: {
                int x = 0, y = 0;
                SDL_GetMouseState(&x, &y);
                int delta = e.wheel.y * WHEEL_DELTA;
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) delta = -delta;
                if (delta) input_events::MouseWheel(delta, ToDesktop(x, y));
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const bool down = e.type == SDL_KEYDOWN;
                if (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)) {
                    // The display's own shortcut: the program sees neither Enter nor a lone Alt.
                    input_events::KeyTakenByDisplay();
                    if (down && !e.key.repeat) ToggleFullScreen();
                    break;
                }
                sdl_keys::VirtualKey vk = sdl_keys::FromSdl(e.key.keysym.sym);
                if (vk.code) input_events::Key(vk.code, vk.side, down, e.key.repeat != 0);
                break;
            }
            case SDL_TEXTINPUT:
                input_events::Text(e.text.text);
                break;
            default:
                break;
        }
    }

    static int ScreenUnderPointer() {
        int x = 0, y = 0;
        SDL_GetGlobalMouseState(&x, &y);
        const int n = SDL_GetNumVideoDisplays();
        for (int i = 0; i < n; ++i) {
            SDL_Rect r{};
            if (SDL_GetDisplayBounds(i, &r) == 0 && x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h)
                return i;
        }
        return 0;
    }

    SDL_Cursor* MakeCursor(const ws::CursorImage& image) {
        if (image.standard) return SDL_CreateSystemCursor(SystemCursorOf(image.kind));
        const Surface& p = image.pixels;
        SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormat(0, p.Width(), p.Height(), 32, SDL_PIXELFORMAT_ARGB8888);
        if (!s) return nullptr;
        for (int y = 0; y < p.Height(); ++y) {
            auto* row =
                reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < p.Width(); ++x) {
                std::uint32_t px = p.Row32(y)[x];
                row[x] = (px & 0x01FFFFFF) == image.transparent ? 0 : (0xFF000000u | (px & 0x00FFFFFF));
            }
        }
        SDL_Cursor* c = SDL_CreateColorCursor(s, image.hotSpot.x, image.hotSpot.y);
        SDL_FreeSurface(s);
        return c;
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    Size size_;
    bool fullRefresh_ = true;
    bool shown_ = false;
    bool hasIcon_ = false;
    int waitFd_ = -1;
    bool lost_ = false;
    Point wantedPlace_;
    Point bordersAtRequest_;
    bool framePending_ = false;
    Uint32 pendingSince_ = 0;
    EventLoop::WatchId watch_ = 0;
    std::unordered_map<unsigned, SDL_Cursor*> cursors_;
};

}  // namespace

std::unique_ptr<VideoBackend> MakeSdlVideo() {
    if (!SdlLibrary().Loaded()) return nullptr;  // said why; the program runs headless
    return std::make_unique<SdlVideo>();
}

}  // namespace platform
