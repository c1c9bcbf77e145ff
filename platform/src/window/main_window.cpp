// The program's main window is the system's window: it fills the desktop without a drawn frame,
// its title, icon and smallest size are the display's, and a resize either way is both's.
#include <algorithm>
#include <vector>

#include "platform/desktop.h"
#include "platform/png_file.h"
#include "platform/text_encoding.h"
#include "platform/window.h"
#include "window/window_system.h"

namespace platform {
namespace ws {

namespace {

// Each side is limited on its own, so a request that is too wide but of a legal height loses width
// alone, and its proportions change.
Size ClampDesktop(Size s) {
    return Size{std::clamp(s.cx, kMinDesktopSide, kMaxDesktopSide),
                std::clamp(s.cy, kMinDesktopSide, kMaxDesktopSide)};
}

// Other top-level windows stay reachable on a smaller desktop; maximised ones fill it.
void KeepTopLevelsOnDesktop(Size size) {
    auto& st = S();
    // The walk runs over a copy, so a change to st.topLevels while a window is moved or resized
    // does not upset the iteration.
    for (Window* w : std::vector<Window*>(st.topLevels)) {
        if (w == st.host || Window::FromHandle(w->Handle()) != w) continue;
        if (w->IsZoomed()) {
            Window::Internal::ApplyRect(*w, Rect{0, 0, size.cx, size.cy}, SIZE_MAXIMIZED, true);
            continue;
        }
        Rect r = w->GetWindowRect();
        // A strip kKeepOnDesktop wide stays in view at either side: at the lower bound it is the
        // window's right end, at the upper bound its left end. The top never goes above 0, which
        // keeps a caption within reach.
        int x = std::clamp(r.left, kKeepOnDesktop - r.Width(), size.cx - kKeepOnDesktop);
        int y = std::clamp(r.top, 0, std::max(0, size.cy - kKeepOnDesktop));
        if (x != r.left || y != r.top) w->MoveWindow(Offset(r, x - r.left, y - r.top));
    }
}

}  // namespace

bool IsHost(const Window& w) {
    return S().host == &w;
}

// The order matters: the surface and the display take the new size first, so whatever the host's
// own resize sets off finds st.desktop already right. The host's rectangle is applied even when
// the size is unchanged, which a window that has just become host depends on.
void ResizeDesktop(Size wanted) {
    auto& st = Started();
    const Size size = ClampDesktop(wanted);
    if (size.cx != st.desktop.Width() || size.cy != st.desktop.Height()) {
        st.desktop.Reset(size.cx, size.cy, Surface::Format::kRgb32);
        // Unseen, the whole desktop is filled as it is composed for whoever reads it (it is marked
        // dirty below): filling it now would write a picture's worth of pages nobody may read.
        if (!PaintingDeferred()) FillRect(st.desktop, st.desktop.Bounds(), ColourToPixel32(kDesktopColour));
        if (st.backend) st.backend->Resize(size);
    }
    if (Window* host = st.host) {
        // Passes on the state the host already has, so a new size alone does not report a
        // minimised or maximised window as restored.
        const std::uint32_t type = host->IsIconic()   ? SIZE_MINIMIZED
                                   : host->IsZoomed() ? SIZE_MAXIMIZED
                                                      : SIZE_RESTORED;
        Window::Internal::ApplyRectNow(*host, Rect{0, 0, size.cx, size.cy}, type);
    }
    KeepTopLevelsOnDesktop(size);
    MarkDirty(st.desktop.Bounds());
}

// Takes only the size from hostRect, and the position from the display: 0,0,640,480 with the
// display at 100,50 gives 100,50,740,530.
Rect HostScreenRect(const Rect& hostRect) {
    auto& st = Started();
    const Point at = st.backend->ScreenPosition();
    return Rect{at.x, at.y, at.x + hostRect.Width(), at.y + hostRect.Height()};
}

void PlaceHost(const Rect& r) {
    auto& st = Started();
    const Size now{st.desktop.Width(), st.desktop.Height()};
    // An empty rectangle means "move only": the current size stays, while r.left and r.top still
    // count.
    Size size = r.Width() > 0 && r.Height() > 0 ? Size{r.Width(), r.Height()} : now;
    // The screen is looked up by the middle of the wanted rectangle: 800 by 600 at 100,100 asks
    // for the one at 500,400.
    const Rect screen = st.backend->ScreenArea(Point{r.left + size.cx / 2, r.top + size.cy / 2});
    if (screen.Width() > 0 && screen.Height() > 0) {
        size.cx = std::min(size.cx, screen.Width());
        size.cy = std::min(size.cy, screen.Height());
    }
    // Comes after the screen limit, so the smallest desktop size wins over a screen that is
    // smaller still.
    size = ClampDesktop(size);
    int x = r.left, y = r.top;
    if (screen.Width() > 0 && screen.Height() > 0) {
        // The inner max keeps the bounds in order, as std::clamp requires. A size of 640 on a
        // screen from 0 to 600 would give an upper bound of -40; it becomes 0, and the window
        // starts at the screen's left edge.
        x = std::clamp(x, screen.left, std::max(screen.left, screen.right - size.cx));
        y = std::clamp(y, screen.top, std::max(screen.top, screen.bottom - size.cy));
        if (st.places) {
            const Point spot = st.places->FreeSpot(Point{x, y}, size, screen);
            x = spot.x;
            y = spot.y;
        }
    }
    // Must precede ResizeDesktop, which reads the host's state and would otherwise report the new
    // size as minimised or maximised.
    if (Window* host = st.host; host && (host->IsIconic() || host->IsZoomed())) host->ShowWindow(SW_RESTORE);
    ResizeDesktop(size);
    st.backend->MoveOnScreen(Point{x, y});
}

void KeepClearOfOtherPrograms() {
    auto& st = S();
    if (!st.places || st.headless || !st.backend) return;
    const Size size{st.desktop.Width(), st.desktop.Height()};
    Point at = st.backend->ScreenPosition();
    // Before the window first shows: the display put it where it puts every window, maybe over
    // another program's.
    if (!st.placedAmongOthers) {
        // Set before the screen is known, so the search for a free spot is tried once; later calls
        // just record where the window is now.
        st.placedAmongOthers = true;
        const Rect screen = st.backend->ScreenArea(Point{at.x + size.cx / 2, at.y + size.cy / 2});
        if (screen.Width() > 0 && screen.Height() > 0) {
            const Point spot = st.places->FreeSpot(at, size, screen);
            if (spot != at) st.backend->MoveOnScreen(spot);
            at = spot;
        }
    }
    st.places->Record(Rect{at.x, at.y, at.x + size.cx, at.y + size.cy});
}

void TellDisplayAboutHost() {
    auto& st = S();
    Window* host = st.host;
    if (!host || !st.backend) return;
    // The handle is kept because the WM_GETMINMAXINFO handler may destroy the window or change the
    // host; the check after the call stops before the window's text is read.
    const WindowHandle h = host->Handle();
    MinMaxInfo mmi{};
    mmi.minTrackSize = {kMinTrackWidth, kMinTrackHeight};
    mmi.maxTrackSize = {kMaxDesktopSide, kMaxDesktopSide};
    host->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<std::intptr_t>(&mmi));
    if (Window::FromHandle(h) != host) return;
    // Of the handler's answer only the minimum is used, brought within the desktop's own limits.
    Size least = ClampDesktop(Size{mmi.minTrackSize.x, mmi.minTrackSize.y});
    st.backend->SetMinimumSize(least);
    st.backend->SetTitle(text::Cp1252ToUtf8(host->GetWindowText()));
}

void BecomeHost(Window& w) {
    auto& st = Started();
    if (st.host == &w || w.GetParent()) return;
    Window* old = st.host;
    // Before WM_NCCREATE the window has no client area yet: it gets the one its drawn frame would
    // have left, so that its layout is what it was made for.
    const bool creating = Window::Internal::ClientArea(w).IsEmpty();
    Size client;
    if (creating) {
        const Rect& r = Window::Internal::RectOf(w);
        Rect in = FrameInsets(w.GetStyle(), w.GetExStyle());
        // With insets of 3 left, right and below and 21 above, a window of 400 by 300 gives a
        // desktop of 394 by 276.
        client = ClampDesktop(Size{r.Width() - in.left - in.right, r.Height() - in.top - in.bottom});
    } else {
        const Rect& c = Window::Internal::ClientArea(w);
        client = ClampDesktop(Size{c.Width(), c.Height()});
    }
    st.host = &w;
    if (old && Window::FromHandle(old->Handle()) == old) {
        // The former main window gets its drawn frame back.
        Window::Internal::RecalcClientArea(*old);
        Window::Internal::SetFrameNeeded(*old);
        old->Invalidate();
    }
    if (creating) {
        Rect& r = Window::Internal::RectOf(w);
        r = Rect{0, 0, client.cx, client.cy};
        Window::Internal::NormalRect(w) = r;
        // Returns without TellDisplayAboutHost, which would send WM_GETMINMAXINFO to a window
        // still being created.
        ResizeDesktop(client);
        return;
    }
    Window::Internal::RecalcClientArea(w);
    Window::Internal::SetFrameNeeded(w);
    ResizeDesktop(client);
    TellDisplayAboutHost();
}

}  // namespace ws

void AdoptMainWindow(Window& window) {
    if (window.IsWindow()) ws::BecomeHost(window);
}

bool IsHeadless() {
    return ws::Started().headless;
}

void KeepRunningWithoutDisplay(bool keep) {
    ws::S().endsWithDisplay = !keep;
}

// Works through PaintingDeferred, which also asks for a headless run without a screenshot path;
// with a display, painting goes on as usual.
void PaintOnlyWhenSeen(bool onlyWhenSeen) {
    ws::S().paintOnlyWhenSeen = onlyWhenSeen;
}

bool DisplayMissing() {
    return ws::Started().displayMissing;
}

std::string GetDisplayTitle() {
    return ws::Started().backend->Title();
}

Size GetDisplayMinimumSize() {
    return ws::Started().backend->MinimumSize();
}

bool DisplayHasIcon() {
    return ws::Started().backend->HasIcon();
}

bool SetProgramIcon(const Surface& picture) {
    if (picture.Width() <= 0 || picture.Height() <= 0) return false;
    if (!picture.IsIndexed()) {
        ws::Started().backend->SetIcon(picture);
        return true;
    }
    // An indexed picture is turned into 32-bit pixels first: a byte of 7 takes the colour of
    // palette entry 7.
    Surface rgb(picture.Width(), picture.Height(), Surface::Format::kRgb32);
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            const PaletteEntry& e = picture.Colours()[picture.Row(y)[x]];
            rgb.Row32(y)[x] = ToPixel32(e.red, e.green, e.blue);
        }
    }
    ws::Started().backend->SetIcon(rgb);
    return true;
}

bool SetProgramIconFromFile(const std::string& pngPath) {
    Surface picture;
    // A file that cannot be read leaves the present icon alone, as SetProgramIcon is then not
    // called.
    return ReadPng(pngPath, picture) && SetProgramIcon(picture);
}

}  // namespace platform
