#pragma once
// The 16 channel queues: checked data lines waiting for the client, oldest first. Each queue is
// bounded because the client reads only some channels; a full queue drops its oldest line.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lobby_line.h"

namespace qfnet {

struct QueuedLine {
    std::int32_t tladdr = 0;
    std::string payload;
};

class ChannelQueues {
public:
    static constexpr std::size_t kMaxLinesPerChannel = 256;

    // channel is 0..15. The slots are reused, so a steady stream of lines allocates nothing.
    void Append(int channel, std::int32_t tladdr, std::string_view payload);
    // The oldest line, or null; valid until the next change of that channel.
    const QueuedLine* Front(int channel) const {
        const Ring& ring = rings_[channel];
        return ring.count ? &ring.slots[ring.head] : nullptr;
    }
    void PopFront(int channel) {
        Ring& ring = rings_[channel];
        if (!ring.count) return;
        ring.head = (ring.head + 1) % kMaxLinesPerChannel;
        --ring.count;
    }
    std::size_t Size(int channel) const { return rings_[channel].count; }
    void Drain(int channel) { rings_[channel].head = rings_[channel].count = 0; }
    void Clear();

private:
    struct Ring {
        std::vector<QueuedLine> slots;
        std::size_t head = 0;
        std::size_t count = 0;
    };
    std::array<Ring, kChannelCount> rings_;
};

}  // namespace qfnet
