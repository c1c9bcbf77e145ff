#pragma once
// Shared by the window tests: a fresh window system on the null backend with the virtual clock,
// a window that records every message it receives, and a pump that runs until nothing is left.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/event_loop.h"
#include "platform/message_loop.h"
#include "platform/null_backend.h"
#include "platform/window.h"

namespace window_test {

using namespace platform;

inline void DrainQueue() {
    Message m;
    while (EventLoop::Instance().Peek(m, true)) {
    }
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        DrainQueue();
        null_backend::UseVirtualClock();
        StartWindowSystem();
    }
    void TearDown() override {
        ShutdownWindowSystem();
        DrainQueue();
    }
    // Handles every message there is, without waiting; returns false if WM_QUIT came.
    bool Pump() {
        Message m;
        while (PeekMessage(m)) {
            if (m.id == WM_QUIT) return false;
            if (!WalkPreTranslate(m)) {
                TranslateMessage(m);
                DispatchMessage(m);
            }
        }
        return true;
    }
};

struct Logged {
    std::uint32_t message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
};

class Recorder : public Window {
public:
    std::vector<Logged> log;
    std::function<std::intptr_t(std::uint32_t, std::uintptr_t, std::intptr_t, bool&)> hook;

    std::intptr_t WindowProc(std::uint32_t m, std::uintptr_t w, std::intptr_t l) override {
        log.push_back({m, w, l});
        if (hook) {
            bool handled = false;
            std::intptr_t r = hook(m, w, l, handled);
            if (handled) return r;
        }
        return Window::WindowProc(m, w, l);
    }
    std::vector<std::uint32_t> Ids() const {
        std::vector<std::uint32_t> ids;
        for (const auto& e : log) ids.push_back(e.message);
        return ids;
    }
    int Count(std::uint32_t m) const {
        return int(std::count_if(log.begin(), log.end(), [&](const Logged& e) { return e.message == m; }));
    }
    const Logged* Last(std::uint32_t m) const {
        for (auto it = log.rbegin(); it != log.rend(); ++it)
            if (it->message == m) return &*it;
        return nullptr;
    }
    int IndexOf(std::uint32_t m) const {
        for (std::size_t i = 0; i < log.size(); ++i)
            if (log[i].message == m) return int(i);
        return -1;
    }
};

inline Point PointOf(std::intptr_t l) {
    return Point{LowSigned(l), HighSigned(l)};
}

}  // namespace window_test
