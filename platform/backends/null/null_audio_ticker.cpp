/*
 * A thread and outside callers both turn elapsed ticks into frames through CatchUp. The job runs
 * with mutex_ held, so it must not call CatchUp itself.
 */
#include "null_audio_ticker.h"

#include <chrono>

#include "platform/clock.h"

namespace platform::sound {

namespace {
constexpr std::uint32_t kBackwards = 0x80000000u;
}

NullAudioTicker::NullAudioTicker(int rate, Job job, Quiet quiet)
    : rate_(rate), job_(std::move(job)), quiet_(std::move(quiet)), lastTick_(clock::TickCount()) {
    thread_ = std::thread([this] { Run(); });
}

NullAudioTicker::~NullAudioTicker() {
    {
        // Taking the lock keeps the stop from slipping in between the thread's check and its wait.
        std::lock_guard<std::mutex> lock(wakeMutex_);
        stop_ = true;
    }
    wakeUp_.notify_all();
    thread_.join();
}

void NullAudioTicker::CatchUp() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::uint32_t now = clock::TickCount();
    // Unsigned subtraction survives the tick's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
    std::uint32_t elapsed = now - lastTick_;
    lastTick_ = now;
    // A tick source replaced by an earlier one: start counting again from here.
    if (elapsed >= kBackwards) return;
    if (elapsed > kMaxCatchUpMs) {
        elapsed = kMaxCatchUpMs;
        remainder_ = 0;
    }
    // At 22050 frames a second, 50 ms give 1102500: 1102 frames, with 500 carried on.
    std::uint64_t scaled = std::uint64_t(elapsed) * std::uint64_t(rate_) + remainder_;
    remainder_ = scaled % 1000;
    if (scaled / 1000 > 0 && !IsQuiet()) job_(scaled / 1000);
}

void NullAudioTicker::Wake() {
    {
        std::lock_guard<std::mutex> lock(wakeMutex_);
        woken_ = true;
    }
    wakeUp_.notify_all();
}

void NullAudioTicker::Run() {
    while (!stop_) {
        CatchUp();
        std::unique_lock<std::mutex> lock(wakeMutex_);
        // A Wake that came before this lock has left woken_ set, so the wait returns at once.
        if (IsQuiet()) {
            // Whatever starts a sound catches up first, so the silence before it is never rendered.
            wakeUp_.wait(lock, [this] { return stop_ || woken_; });
            woken_ = false;
        } else {
            woken_ = false;
            wakeUp_.wait_for(lock, std::chrono::milliseconds(kPollMs), [this] { return stop_.load(); });
        }
    }
}

}  // namespace platform::sound
