// The headless display: the desktop stays in memory, input comes from the injection calls, and a
// virtual clock lets waits pass at once.
#include <atomic>
#include <deque>
#include <mutex>
#include <string>

#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/null_backend.h"
#include "window/input_events.h"
#include "window/video_backend.h"
#include "window/window_system.h"

namespace platform {

namespace {

struct Injected {
    enum class Kind { kMouse, kKey, kText, kResize, kDisplay, kClose } kind = Kind::kMouse;
    Size size;
    null_backend::DisplayAction display{};
    null_backend::MouseAction action{};
    Point point;
    int wheel = 0;
    std::uint32_t vk = 0;
    bool down = false;
    std::string text;
};

struct NullState {
    std::mutex mutex;
    std::deque<Injected> pending;
    std::atomic<bool> virtualClock{false};
    std::atomic<std::uint32_t> now{0};
    int presents = 0;
};

NullState& N() {
    static NullState state;
    return state;
}

std::uint32_t SideKeyOf(std::uint32_t vk) {
    if (vk == VK_SHIFT) return VK_LSHIFT;
    if (vk == VK_CONTROL) return VK_LCONTROL;
    if (vk == VK_MENU) return VK_LMENU;
    return 0;
}

void Deliver(const Injected& e) {
    using input_events::Button;
    using null_backend::MouseAction;
    switch (e.kind) {
        case Injected::Kind::kMouse:
            switch (e.action) {
                case MouseAction::kMove:
                    input_events::MouseMoved(e.point);
                    break;
                case MouseAction::kLeftDown:
                    input_events::MouseButton(Button::kLeft, true, e.point);
                    break;
                case MouseAction::kLeftUp:
                    input_events::MouseButton(Button::kLeft, false, e.point);
                    break;
                case MouseAction::kRightDown:
                    input_events::MouseButton(Button::kRight, true, e.point);
                    break;
                case MouseAction::kRightUp:
                    input_events::MouseButton(Button::kRight, false, e.point);
                    break;
                case MouseAction::kMiddleDown:
                    input_events::MouseButton(Button::kMiddle, true, e.point);
                    break;
                case MouseAction::kMiddleUp:
                    input_events::MouseButton(Button::kMiddle, false, e.point);
                    break;
                case MouseAction::kWheel:
                    input_events::MouseWheel(e.wheel, e.point);
                    break;
            }
            break;
        case Injected::Kind::kKey:
            input_events::Key(e.vk, SideKeyOf(e.vk), e.down, false);
            break;
        case Injected::Kind::kText:
            input_events::Text(e.text);
            break;
        case Injected::Kind::kResize:
            input_events::DisplayResized(e.size);
            break;
        case Injected::Kind::kDisplay:
            input_events::DisplayStateChanged(e.display == null_backend::DisplayAction::kMinimize
                                                  ? input_events::DisplayState::kMinimized
                                              : e.display == null_backend::DisplayAction::kMaximize
                                                  ? input_events::DisplayState::kMaximized
                                                  : input_events::DisplayState::kRestored);
            break;
        case Injected::Kind::kClose:
            input_events::CloseRequested();
            break;
    }
}

class NullVideo final : public VideoBackend {
public:
    bool Open(Size) override { return true; }
    void Close() override {}
    void Resize(Size) override {}
    void SetTitle(const std::string& utf8) override { title_ = utf8; }
    std::string Title() const override { return title_; }
    void SetIcon(const Surface&) override { hasIcon_ = true; }
    bool HasIcon() const override { return hasIcon_; }
    void SetMinimumSize(Size size) override { minimum_ = size; }
    Size MinimumSize() const override { return minimum_; }
    void Present(const Surface&, const std::vector<Rect>&) override { ++N().presents; }
    void PumpEvents() override {
        for (;;) {
            Injected e;
            {
                std::lock_guard<std::mutex> lock(N().mutex);
                if (N().pending.empty()) return;
                e = std::move(N().pending.front());
                N().pending.pop_front();
            }
            Deliver(e);
        }
    }
    void Wait(int timeoutMs) override {
        auto& loop = EventLoop::Instance();
        if (!N().virtualClock) {
            loop.Wait(timeoutMs);
            return;
        }
        // Descriptors and posts first; time passes only when nothing else is there to do.
        loop.Wait(0);
        if (loop.QueuedCount() > 0) return;
        {
            std::lock_guard<std::mutex> lock(N().mutex);
            if (!N().pending.empty()) return;
        }
        if (timeoutMs < 0) {
            loop.Wait(-1);
            return;
        }
        N().now += std::uint32_t(timeoutMs);
    }
    void ShowCursor(const ws::CursorImage*, unsigned) override {}
    void WarpPointer(Point) override {}

private:
    std::string title_;
    bool hasIcon_ = false;
    Size minimum_;
};

void Queue(Injected e) {
    {
        std::lock_guard<std::mutex> lock(N().mutex);
        N().pending.push_back(std::move(e));
    }
    EventLoop::Instance().Wake();
}

}  // namespace

std::unique_ptr<VideoBackend> MakeNullVideo() {
    return std::make_unique<NullVideo>();
}

namespace null_backend {

void InjectMouse(MouseAction action, Point desktop, int wheelDelta) {
    Injected e;
    e.kind = Injected::Kind::kMouse;
    e.action = action;
    e.point = desktop;
    e.wheel = wheelDelta;
    Queue(std::move(e));
}

void InjectKey(std::uint32_t virtualKey, bool down) {
    Injected e;
    e.kind = Injected::Kind::kKey;
    e.vk = virtualKey;
    e.down = down;
    Queue(std::move(e));
}

void InjectText(std::string_view utf8) {
    Injected e;
    e.kind = Injected::Kind::kText;
    e.text = std::string(utf8);
    Queue(std::move(e));
}

void ResizeDisplay(Size size) {
    Injected e;
    e.kind = Injected::Kind::kResize;
    e.size = size;
    Queue(std::move(e));
}

void ChangeDisplay(DisplayAction action) {
    Injected e;
    e.kind = Injected::Kind::kDisplay;
    e.display = action;
    Queue(std::move(e));
}

void CloseDisplay() {
    Injected e;
    e.kind = Injected::Kind::kClose;
    Queue(std::move(e));
}

void SetFocused(bool focused) {
    input_events::DisplayFocus(focused);
}

std::uint32_t UseVirtualClock(std::uint32_t start) {
    N().now = start;
    N().virtualClock = true;
    clock::SetTickSource([] { return N().now.load(); });
    return start;
}

void AdvanceTime(std::uint32_t ms) {
    N().now += ms;
}

int PresentCount() {
    return N().presents;
}

}  // namespace null_backend

}  // namespace platform
