#pragma once
// The 16 channel queues: checked data lines waiting for the client, oldest first. Each queue is
// bounded because the client reads only some channels; a full queue drops its oldest line.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "lobby_line.h"

namespace qfnet {

struct QueuedLine {
    std::int32_t tladdr = 0;
    std::string payload;
};

class ChannelQueues {
public:
    static constexpr std::size_t kMaxLinesPerChannel = 256;

    // channel is 0..15.
    void Append(int channel, QueuedLine line);
    std::optional<QueuedLine> Pop(int channel);
    std::size_t Size(int channel) const { return queues_[channel].size(); }
    void Drain(int channel) { queues_[channel].clear(); }
    void Clear();

private:
    std::array<std::deque<QueuedLine>, kChannelCount> queues_;
};

}  // namespace qfnet
