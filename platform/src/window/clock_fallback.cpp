// A monotonic tick for the window system until the system area's clock is linked in; its strong
// definitions replace these weak ones.
#include <chrono>
#include <functional>
#include <mutex>

#include "platform/clock.h"

namespace platform::clock {

namespace {
std::function<std::uint32_t()>& Source() {
    static std::function<std::uint32_t()> source;
    return source;
}
}  // namespace

__attribute__((weak)) std::uint32_t TickCount() {
    if (Source()) return Source()();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch()).count();
    return std::uint32_t(ms);
}

__attribute__((weak)) void SetTickSource(std::function<std::uint32_t()> source) { Source() = std::move(source); }

}  // namespace platform::clock
