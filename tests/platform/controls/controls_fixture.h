/*
 * Tests put input into the null backend's queue with Key and Click, and nothing reaches a control
 * until Pump hands the messages out. The controls then notify their parent, the fixture's host,
 * which stores each notice for Count to search. A test must therefore pump between injected input
 * and the checks on it, while methods called directly on a control need no pump.
 */
#pragma once
// Shared by the control tests: a fresh window system on the null backend with the virtual clock,
// a dialog-like parent that records the notifications its controls send, and input helpers.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/desktop.h"
#include "platform/event_loop.h"
#include "platform/message_loop.h"
#include "platform/null_backend.h"
#include "platform/window.h"

namespace controls_test {

using namespace platform;

// Throws messages away without dispatching them, so that none left by one test reaches the windows
// of the next.
inline void DrainQueue() {
    Message m;
    while (EventLoop::Instance().Peek(m, true)) {
    }
}

// Handles every message there is, without waiting.
inline void Pump() {
    Message m;
    while (PeekMessage(m)) {
        // Anything queued behind WM_QUIT stays there.
        if (m.id == WM_QUIT) return;
        if (!WalkPreTranslate(m)) {
            TranslateMessage(m);
            DispatchMessage(m);
        }
    }
}

inline void Key(std::uint32_t vk) {
    null_backend::InjectKey(vk, true);
    null_backend::InjectKey(vk, false);
}

inline void Click(Window& w, Point client, bool right = false) {
    Point p = w.ClientToScreen(client);
    null_backend::InjectMouse(null_backend::MouseAction::kMove, p);
    null_backend::InjectMouse(
        right ? null_backend::MouseAction::kRightDown : null_backend::MouseAction::kLeftDown, p);
    null_backend::InjectMouse(
        right ? null_backend::MouseAction::kRightUp : null_backend::MouseAction::kLeftUp, p);
}

struct Notice {
    std::uint32_t message;
    int id;
    std::uint32_t code;
};

// A top-level window that keeps every WM_COMMAND and WM_NOTIFY it gets.
class Host : public Window {
public:
    std::vector<Notice> notices;
    std::intptr_t WindowProc(std::uint32_t m, std::uintptr_t w, std::intptr_t l) override {
        if (m == WM_COMMAND) notices.push_back({m, int(LowWord(w)), HighWord(w)});
        if (m == WM_NOTIFY) {
            auto* h = reinterpret_cast<NotifyHeader*>(l);
            notices.push_back({m, int(h->idFrom), h->code});
            // The handler's result goes back to the control as its answer, where nonzero can
            // refuse a change. The notice is already stored by then, so refused attempts are
            // counted too.
            if (onNotify) return onNotify(h);
        }
        if ((m == WM_HSCROLL || m == WM_VSCROLL)) notices.push_back({m, 0, LowWord(w)});
        return Window::WindowProc(m, w, l);
    }
    // Compares the code alone, so equal codes from different messages or controls add up.
    int Count(std::uint32_t code) const {
        int n = 0;
        for (const auto& x : notices) n += x.code == code;
        return n;
    }
    std::function<std::intptr_t(NotifyHeader*)> onNotify;
};

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        DrainQueue();
        null_backend::UseVirtualClock();
        StartWindowSystem();
        ASSERT_TRUE(host.CreateEx(0, "host", WS_POPUP | WS_VISIBLE, Rect{10, 10, 410, 310}, nullptr));
        host.SetActiveWindow();
        Pump();
    }
    void TearDown() override {
        // A test may have destroyed the host itself.
        if (host.IsWindow()) host.DestroyWindow();
        ShutdownWindowSystem();
        DrainQueue();
    }
    template <class T>
    void Make(T& control, std::uint32_t style, Rect rect, int id = 100, std::string_view text = {}) {
        // A failure here leaves only Make; the test goes on.
        ASSERT_TRUE(control.Create(text, WS_VISIBLE | style, rect, &host, id));
    }
    Host host;
};

}  // namespace controls_test
