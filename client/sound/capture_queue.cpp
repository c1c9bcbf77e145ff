/*
 * Buffers recorded bytes in blocks and hands them out in order. Append adds a copy at the back and
 * drops the oldest blocks beyond the limit, while Copy consumes the front block through
 * headOffset_. waiting_ must stay equal to the sum of the block sizes less headOffset_.
 */
#include "sound/capture_queue.h"

#include <algorithm>
#include <cstring>

void CaptureQueue::Append(const std::uint8_t* bytes, std::size_t count) {
    if (bytes == nullptr || count == 0) return;
    blocks_.emplace_back(bytes, bytes + count);
    waiting_ += count;
    // The newest block stays even when it alone exceeds the limit.
    while (waiting_ > limit_ && blocks_.size() > 1) {
        // The part already read was subtracted by Copy, so only the rest counts here.
        waiting_ -= blocks_.front().size() - headOffset_;
        blocks_.pop_front();
        headOffset_ = 0;
    }
}

std::size_t CaptureQueue::Copy(std::uint8_t* destination, std::size_t count) {
    std::size_t copied = 0;
    while (copied < count && !blocks_.empty()) {
        auto& head = blocks_.front();
        std::size_t n = std::min(count - copied, head.size() - headOffset_);
        // With a null destination the bytes are consumed and counted but not stored.
        if (destination) std::memcpy(destination + copied, head.data() + headOffset_, n);
        copied += n;
        headOffset_ += n;
        if (headOffset_ == head.size()) {
            blocks_.pop_front();
            headOffset_ = 0;
        }
    }
    waiting_ -= copied;
    return copied;
}

std::size_t CaptureQueue::Read(std::uint8_t* destination, std::size_t& count, int mode) {
    if (mode == 0) return Copy(destination, count);
    if (mode != 1) return 0;
    if (count > waiting_) {
        count = waiting_;
        return 0;
    }
    return Copy(destination, count);
}

void CaptureQueue::Clear() {
    blocks_.clear();
    headOffset_ = 0;
    waiting_ = 0;
}
