// A stand-in tick for builds without the system area's clock. Every definition here is weak, so
// the real clock replaces it as soon as it is linked into the library; then this file can go.

#include <chrono>
#include <functional>
#include <mutex>

#include "platform/clock.h"

namespace platform::clock {

namespace {

struct TickState {
    std::mutex mutex;
    std::function<std::uint32_t()> source;
};

TickState& State() {
    static auto* state = new TickState;  // outlives threads still asking at exit
    return *state;
}

}  // namespace

__attribute__((weak)) std::uint32_t TickCount() {
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        if (State().source) return State().source();
    }
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

__attribute__((weak)) void SetTickSource(std::function<std::uint32_t()> source) {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().source = std::move(source);
}

}  // namespace platform::clock
