#include "null_audio_ticker.h"

#include <chrono>

#include "platform/clock.h"

namespace platform::sound {

namespace {
constexpr std::uint32_t kBackwards = 0x80000000u;
}

NullAudioTicker::NullAudioTicker(int rate, Job job)
    : rate_(rate), job_(std::move(job)), lastTick_(clock::TickCount()) {
    thread_ = std::thread([this] { Run(); });
}

NullAudioTicker::~NullAudioTicker() {
    stop_ = true;
    thread_.join();
}

void NullAudioTicker::CatchUp() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::uint32_t now = clock::TickCount();
    std::uint32_t elapsed = now - lastTick_;
    lastTick_ = now;
    // A tick source replaced by an earlier one: start counting again from here.
    if (elapsed >= kBackwards) return;
    if (elapsed > kMaxCatchUpMs) {
        elapsed = kMaxCatchUpMs;
        remainder_ = 0;
    }
    std::uint64_t scaled = std::uint64_t(elapsed) * std::uint64_t(rate_) + remainder_;
    remainder_ = scaled % 1000;
    if (scaled / 1000 > 0) job_(scaled / 1000);
}

void NullAudioTicker::Run() {
    while (!stop_) {
        CatchUp();
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
}

}  // namespace platform::sound
