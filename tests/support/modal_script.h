#pragma once
// Drives a modal run from inside its loop: steps queued on a hidden window run on its timer, which
// the loop serves after input and painting, with the active window (the dialog) at hand. Client
// and platform test folders only.

#include <deque>
#include <functional>
#include <string>
#include <utility>

#include "platform/message_ids.h"
#include "platform/null_backend.h"
#include "platform/window.h"

namespace test_support {

class ModalScript : public platform::Window {
public:
    static constexpr std::uintptr_t kTimerId = 77;
    static constexpr std::uint32_t kStepMs = 10;
    using Step = std::function<void(platform::Window& dialog)>;
    using Ready = std::function<bool(platform::Window& dialog)>;
    // How long a When step waits for its moment before it runs anyway.
    static constexpr std::uint32_t kReadyWaitTicks = 2000;

    ModalScript() { CreateEx(0, "script", platform::WS_POPUP, platform::Rect{0, 0, 1, 1}, nullptr); }
    ~ModalScript() override {
        if (IsWindow()) DestroyWindow();
    }
    // Runs once the modal loop dispatches; each step posts the next.
    void Then(Step step) { When(nullptr, std::move(step)); }
    // Runs once ready(active window) holds (a real carrier's answer, a window that opens late),
    // checked on each tick; after kReadyWaitTicks it runs anyway, so that a failing test ends.
    void When(Ready ready, Step step) {
        steps_.push_back({std::move(ready), std::move(step)});
        if (steps_.size() == 1) SetTimer(kTimerId, kStepMs);
    }
    // Waits until the active window's caption begins with caption.
    void WhenActive(std::string caption, Step step) {
        When([caption](platform::Window& w) { return w.GetWindowText().rfind(caption, 0) == 0; },
             std::move(step));
    }
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
        if (message != platform::WM_TIMER || wParam != kTimerId)
            return platform::Window::WindowProc(message, wParam, lParam);
        if (steps_.empty()) {
            KillTimer(kTimerId);
            return 0;
        }
        platform::Window* active = platform::Window::GetActiveWindow();
        Pending& front = steps_.front();
        if (front.ready && front.waited++ < kReadyWaitTicks && (!active || !front.ready(*active))) return 0;
        Step step = std::move(front.step);
        steps_.pop_front();
        if (active) step(*active);
        if (steps_.empty()) KillTimer(kTimerId);
        return 0;
    }

    // A click in the middle of a window (desktop coordinates), delivered by the loop.
    static void Click(const platform::Window& w) {
        platform::Rect r = w.GetWindowRect();
        platform::Point p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        platform::null_backend::InjectMouse(platform::null_backend::MouseAction::kMove, p);
        platform::null_backend::InjectMouse(platform::null_backend::MouseAction::kLeftDown, p);
        platform::null_backend::InjectMouse(platform::null_backend::MouseAction::kLeftUp, p);
    }

    // A step that clicks the dialog's control with this id.
    static Step ClickItem(int id) {
        return [id](platform::Window& dialog) {
            if (platform::Window* control = dialog.GetDlgItem(id)) Click(*control);
        };
    }

private:
    struct Pending {
        Ready ready;
        Step step;
        std::uint32_t waited = 0;
    };
    std::deque<Pending> steps_;
};

}  // namespace test_support
