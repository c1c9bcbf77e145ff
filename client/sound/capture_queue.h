#pragma once
// The recorded microphone sound, block by block, oldest first. Nothing in the game reads it yet,
// so it keeps at most a minute and lets the oldest go.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

// 60 s of 11,025 Hz 16-bit mono.
inline constexpr std::size_t kCaptureQueueLimitBytes = 60 * 22050;

class CaptureQueue {
public:
    explicit CaptureQueue(std::size_t limitBytes = kCaptureQueueLimitBytes) : limit_(limitBytes) {}

    void Append(const std::uint8_t* bytes, std::size_t count);
    std::size_t Waiting() const { return waiting_; }
    // Mode 0 copies up to count; mode 1 copies count or nothing and sets count to what waits.
    std::size_t Read(std::uint8_t* destination, std::size_t& count, int mode);
    void Clear();

private:
    std::size_t Copy(std::uint8_t* destination, std::size_t count);
    std::deque<std::vector<std::uint8_t>> blocks_;
    std::size_t headOffset_ = 0;
    std::size_t waiting_ = 0;
    std::size_t limit_;
};
