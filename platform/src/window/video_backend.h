#pragma once
// What a display backend does for the window system: show the desktop picture in the system's
// window (whose title, icon and size are the program's main window's), turn its events into input
// calls (input_events.h), wait for them, and keep the cursor and the clipboard.

#include <memory>
#include <string>
#include <vector>

#include "platform/surface.h"
#include "platform/types.h"

namespace platform {

namespace ws {
struct CursorImage;
}

class VideoBackend {
public:
    virtual ~VideoBackend() = default;
    virtual bool Open(Size desktop) = 0;
    virtual void Close() = 0;
    // The desktop has a new size; the system window takes it unless it is what the system gave.
    virtual void Resize(Size desktop) = 0;
    virtual void SetTitle(const std::string& utf8) = 0;
    virtual std::string Title() const = 0;
    // A 32-bit picture.
    virtual void SetIcon(const Surface& picture) = 0;
    virtual bool HasIcon() const = 0;
    virtual void SetMinimumSize(Size size) = 0;
    virtual Size MinimumSize() const = 0;
    virtual void Minimize() {}
    virtual void Maximize() {}
    virtual void Restore() {}
    // The desktop changed in the given rectangles.
    virtual void Present(const Surface& desktop, const std::vector<Rect>& changed) = 0;
    // Hands pending events to the input functions; never waits.
    virtual void PumpEvents() = 0;
    // Sleeps until an event may be there, a message is posted or timeoutMs (-1: none) passes.
    virtual void Wait(int timeoutMs) = 0;
    virtual void ShowCursor(const ws::CursorImage* image, unsigned handle) = 0;
    virtual void WarpPointer(Point desktop) = 0;
    // The system window's place on the screen, moving it there, and the usable area of the screen
    // that holds a point (the first screen's when none does).
    virtual Point ScreenPosition() const = 0;
    virtual void MoveOnScreen(Point topLeft) = 0;
    virtual Rect ScreenArea(Point p) const = 0;
    // The display this program shares with others, empty when its screen is its own.
    virtual std::string DisplayName() const { return {}; }
    virtual bool HasClipboard() const { return false; }
    virtual std::string ClipboardUtf8() { return {}; }
    virtual void SetClipboardUtf8(const std::string&) {}
};

std::unique_ptr<VideoBackend> MakeNullVideo();
// Null when SDL cannot open a display.
std::unique_ptr<VideoBackend> MakeSdlVideo();

}  // namespace platform
