// The headless display's paced clock (PLATFORM_NULL_VIRTUAL_CLOCK=1), which whole programs run on:
// a timer's ticks fall on its exact due times however late the program gets to them, and the clock
// never runs ahead of the real one, so a peer's replies have their real time in which to come.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/event_loop.h"
#include "test_support.h"
#include "window_fixture.h"

namespace window_test {
namespace {

constexpr std::uint32_t kPeriodMs = 40;
constexpr int kTicks = 6;

TEST(PacedClock, TimersTickOnTheirDueTimesAndTheClockNeverRunsAheadOfTheRealOne) {
    test_support::ScopedEnv paced("PLATFORM_NULL_VIRTUAL_CLOCK", "1");
    DrainQueue();
    StartWindowSystem();
    const auto realStart = std::chrono::steady_clock::now();
    Recorder w;
    ASSERT_TRUE(w.CreateEx(0, "", WS_POPUP | WS_VISIBLE, Rect{0, 0, 100, 100}, nullptr));
    const std::uint32_t start = platform::clock::TickCount();
    w.SetTimer(1, kPeriodMs);
    // Wakes from another thread between the ticks, as a socket's traffic would come.
    std::thread waker([] {
        for (int i = 0; i < 20; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(7));
            EventLoop::Instance().Wake();
        }
    });
    std::vector<std::uint32_t> ticks;
    Message m;
    while (int(ticks.size()) < kTicks && GetMessage(m)) {
        if (m.id == WM_TIMER) {
            ticks.push_back(platform::clock::TickCount() - start);
            // Slow work at a tick does not move the next one.
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
        }
        DispatchMessage(m);
    }
    waker.join();
    const auto realMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - realStart)
            .count();
    ShutdownWindowSystem();
    DrainQueue();

    ASSERT_EQ(int(ticks.size()), kTicks);
    for (int k = 0; k < kTicks; ++k) EXPECT_EQ(ticks[std::size_t(k)], kPeriodMs * std::uint32_t(k + 1)) << k;
    EXPECT_GE(realMs, long(kPeriodMs) * kTicks);
}

}  // namespace
}  // namespace window_test
