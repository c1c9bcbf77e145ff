/*
 * Supplies a millisecond tick from the steady clock, or from a replacement function while one is
 * set; both functions reach that replacement through Source.
 */
#include "net_clock.h"

#include <chrono>

namespace qfnet {

namespace {
std::function<std::uint32_t()>& Source() {
    static std::function<std::uint32_t()> source;
    return source;
}
}  // namespace

std::uint32_t NetTick() {
    if (Source()) return Source()();
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    // The cast keeps the low 32 bits, so the tick wraps after about 49.7 days.
    return std::uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void SetNetTickSource(std::function<std::uint32_t()> source) { Source() = std::move(source); }

}  // namespace qfnet
