#pragma once
// The window system: the desktop, top-level and child windows with z-order, visibility, enabling,
// focus, capture, activation, placement, text, timers, invalidation and painting. Game and framework
// classes derive from Window and handle messages through their message map (message_map.h).
// Everything here runs on the GUI thread, except PostMessage, which any thread may call.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/message_ids.h"
#include "platform/message_map.h"
#include "platform/surface.h"
#include "platform/types.h"

namespace platform {

class DeviceContext;
class Window;

// What WM_CREATE and WM_NCCREATE carry in lParam.
struct CreateStruct {
    void* createParams = nullptr;
    Window* parent = nullptr;  // the parent of a child, the owner of a top-level window
    int id = 0;
    Rect rect;  // in the parent's client coordinates (desktop for top-level windows)
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    std::string text;
};

// WM_GETMINMAXINFO's lParam: handlers raise minTrackSize to keep a window from shrinking further.
struct MinMaxInfo {
    Point maxSize;
    Point maxPosition;
    Point minTrackSize;
    Point maxTrackSize;
};

// The eleven-number placement: length, flags, show command, minimised position, maximised position
// and the normal (restored) rectangle in desktop coordinates for top-level windows.
struct WindowPlacement {
    static constexpr std::uint32_t kLength = 44;
    std::uint32_t length = kLength;
    std::uint32_t flags = 0;
    std::uint32_t showCmd = SW_SHOWNORMAL;
    Point minPosition{-1, -1};
    Point maxPosition{-1, -1};
    Rect normalPosition;
};

// A place to draw: a surface, the offset of the window's client origin in it and the clip in
// surface coordinates. A DeviceContext(target.surface, target.origin, target.clip) draws there.
struct DrawTarget {
    Surface* surface = nullptr;
    Point origin;
    Rect clip;
};

// BeginPaint's record; EndPaint (or the scope's end) validates what was painted.
struct PaintStruct {
    DrawTarget target;
    Rect paint;          // the update rectangle in client coordinates
    bool erase = false;  // true when WM_ERASEBKGND did not erase
};

class Window {
public:
    Window();
    // Destroys the window if it still exists; by then the derived class is gone, so only this
    // class's handlers see that WM_DESTROY. Call DestroyWindow first for the derived handlers.
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Creation sends WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE and WM_MOVE, then shows the
    // window when the style has WS_VISIBLE. For a top-level window, parent is the owner. Fails
    // (false) when WM_NCCREATE returns 0 or WM_CREATE returns -1, or the object already has a window.
    bool Create(const CreateStruct& cs);
    bool CreateEx(std::uint32_t exStyle, std::string_view text, std::uint32_t style, const Rect& rect,
                  Window* parent, int id = 0, void* createParams = nullptr);
    // WM_DESTROY to the window, then its owned windows and children are destroyed, then
    // WM_NCDESTROY and PostNcDestroy. Its queued messages and timers go with it.
    bool DestroyWindow();
    // The last call on a window; a class whose objects live on the heap may delete itself here.
    virtual void PostNcDestroy() {}
    // Destroys the window now and deletes the object once none of its own messages is being
    // handled any more: at once, or when the handler that is running returns. For windows closed
    // by what happens inside their own messages (a list closed by the box its click opened).
    static void Retire(std::unique_ptr<Window> window);
    // Whether a message of this window's is being handled now (further up the stack).
    bool InMessage() const { return inMessage_ > 0; }

    WindowHandle Handle() const { return handle_; }
    bool IsWindow() const { return handle_ != kNoWindow; }
    // The live window with this handle, or null.
    static Window* FromHandle(WindowHandle handle);

    // Messages.
    std::intptr_t SendMessage(std::uint32_t message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
    // Any thread. False when the window does not exist (any more).
    bool PostMessage(std::uint32_t message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
    // By handle, for code that keeps handles (worker threads, callbacks). Named apart from the
    // member so that a call with two numbers can never pick the wrong one.
    static bool PostMessageTo(WindowHandle window, std::uint32_t message, std::uintptr_t wParam = 0,
                              std::intptr_t lParam = 0);
    // The message map, then DefWindowProc for what the map does not handle.
    virtual std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
    // The standard processing: non-client frame, painting, activation, close, cursor and more.
    std::intptr_t DefWindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
    // DefWindowProc of the message being handled now (for handlers that add to the default).
    std::intptr_t Default();
    // Called for a message bound to this window or a descendant before it is dispatched; true
    // consumes it. The message loop walks it from the target up to its top-level window.
    virtual bool PreTranslateMessage(Message& message);
    // Command routing: WM_COMMAND ids looked up in this window's map; frames extend it to their
    // active view. True when something handled it.
    virtual bool OnCmdMsg(int id, std::uint32_t code, std::uintptr_t wParam, std::intptr_t lParam);
    virtual const MessageMap& GetMessageMap() const;

    // Tree.
    Window* GetParent() const;          // the parent of a child, null for a top-level window
    Window* GetOwner() const;           // the owner of a top-level window
    Window* GetTopLevelParent() const;  // this window for a top-level window
    // The window a modal box without a parent given belongs to: the active window of the
    // application's family, else its main window; the top-level of the parent when one is given.
    static Window* ModalOwner(Window* parent);
    bool IsChild(const Window* descendant) const;
    Window* GetDlgItem(int id) const;
    int GetDlgCtrlID() const { return id_; }
    void SetDlgCtrlID(int id) { id_ = id; }
    std::uint32_t GetStyle() const { return style_; }
    std::uint32_t GetExStyle() const { return exStyle_; }
    // Style bits that change the frame recompute the client area.
    void ModifyStyle(std::uint32_t remove, std::uint32_t add);
    void ModifyStyleEx(std::uint32_t remove, std::uint32_t add);
    std::uint32_t ClassStyle() const { return classStyle_; }
    void SetClassStyle(std::uint32_t style) { classStyle_ = style; }

    // Geometry. Window rectangles are in desktop coordinates; client rectangles start at 0,0.
    Rect GetWindowRect() const;
    Rect GetClientRect() const;
    Point ClientToScreen(Point p) const;
    Point ScreenToClient(Point p) const;
    Rect ClientToScreen(const Rect& r) const;
    Rect ScreenToClient(const Rect& r) const;
    // In the parent's client coordinates (desktop for top-level windows).
    bool MoveWindow(const Rect& rect, bool repaint = true);
    bool SetWindowPos(const Window* insertAfter, int x, int y, int cx, int cy, std::uint32_t flags);
    static inline const Window* const kTop = nullptr;  // insertAfter: top of the z-order
    static const Window* Bottom();                     // insertAfter: bottom of the z-order
    // Centres on the owner (or parent), or on the desktop when there is none or it is hidden.
    void CenterWindow(const Window* alternate = nullptr);
    bool GetWindowPlacement(WindowPlacement& placement) const;
    // Refuses a record whose length is not 44; keeps the window on the desktop.
    bool SetWindowPlacement(const WindowPlacement& placement);
    bool IsIconic() const { return minimized_; }
    bool IsZoomed() const { return maximized_; }

    // State.
    bool ShowWindow(int command);    // returns whether it was visible before
    bool IsWindowVisible() const;    // itself and every ancestor
    bool EnableWindow(bool enable);  // returns whether it was disabled before
    bool IsWindowEnabled() const;
    Window* SetFocus();  // returns the window that had the focus
    static Window* GetFocus();
    Window* SetCapture();
    static void ReleaseCapture();
    static Window* GetCapture();
    Window* SetActiveWindow();
    static Window* GetActiveWindow();
    bool SetForegroundWindow();
    // The active window while the program's display has the input focus, else null.
    static Window* GetForegroundWindow();
    void BringWindowToTop();
    static Window* WindowFromPoint(Point desktop);
    // The child (or this window) under a point in this window's client coordinates.
    Window* ChildWindowFromPoint(Point client) const;

    // Text in Windows-1252.
    void SetWindowText(std::string_view text);
    const std::string& GetWindowText() const { return text_; }

    // Painting.
    void Invalidate(bool erase = true);
    void InvalidateRect(const Rect* rect, bool erase = true);  // null: the whole client area
    void ValidateRect(const Rect* rect);
    bool GetUpdateRect(Rect& rect) const;
    // Paints now if anything is invalid.
    void UpdateWindow();
    void RedrawWindow();  // invalidates with erase, frame included, and paints now
    PaintStruct BeginPaint();
    void EndPaint(const PaintStruct& ps);
    // The window's client area for drawing outside WM_PAINT; what is drawn shows at the next
    // composition.
    DrawTarget ClientDrawTarget();
    DrawTarget WindowDrawTarget();  // the whole window, frame included
    // Background used by the default WM_ERASEBKGND (a Colour), or none. A child with
    // WS_EX_TRANSPARENT is see-through instead: each paint starts from its parent's pixels, and it
    // is repainted when the parent paints under it. Mouse input passes through any window whose
    // WM_NCHITTEST answers HTTRANSPARENT.
    void SetBackground(Colour colour) {
        background_ = colour;
        hasBackground_ = true;
    }
    void SetNoBackground() { hasBackground_ = false; }

    // Timers: WM_TIMER with the id every elapse ms; a second SetTimer with the same id restarts it.
    std::uintptr_t SetTimer(std::uintptr_t id, std::uint32_t elapseMs);
    bool KillTimer(std::uintptr_t id);

    // Modal loops: dispatches everything (timers keep firing) with the owner disabled until
    // EndModalLoop or the window's destruction. A WM_QUIT ends it (and is posted again for the
    // outer loops); the result is then -1.
    int RunModalLoop();
    void EndModalLoop(int result);
    bool InModalLoop() const { return modalDepth_ > 0; }

    // Cursor shown over the client area by the default WM_SETCURSOR (0: the arrow).
    void SetClassCursor(std::uint32_t cursor) { classCursor_ = cursor; }
    std::uint32_t ClassCursor() const { return classCursor_; }

    // Window system internals reach the private state through this.
    struct Internal;

private:
    friend struct Internal;
    WindowHandle handle_ = kNoWindow;
    int id_ = 0;
    std::uint32_t style_ = 0;
    std::uint32_t exStyle_ = 0;
    std::uint32_t classStyle_ = 0;
    std::string text_;
    Window* parent_ = nullptr;
    Window* owner_ = nullptr;
    std::vector<Window*> children_;  // z-order, bottom first
    Rect rect_;                      // window rectangle in the parent's client coordinates
    Rect clientArea_;                // client area within the window rectangle, window coordinates
    Rect normalRect_;                // the restored rectangle while minimised or maximised
    bool minimized_ = false;
    bool maximized_ = false;
    Colour background_ = 0x00FFFFFF;
    bool hasBackground_ = true;
    std::uint32_t classCursor_ = 0;
    int modalDepth_ = 0;
    bool modalEnded_ = false;
    int modalResult_ = 0;
    bool destroying_ = false;
    int inMessage_ = 0;  // messages of this window's being handled now
    // Painting state.
    Rect updateRect_;  // client coordinates; empty when valid
    bool eraseNeeded_ = false;
    bool frameNeeded_ = false;
    bool beganPaint_ = false;
    std::unique_ptr<Surface> surface_;  // the whole window's pixels
    struct CurrentMessage {
        std::uint32_t message;
        std::uintptr_t wParam;
        std::intptr_t lParam;
    };
    CurrentMessage current_{};
};

}  // namespace platform
