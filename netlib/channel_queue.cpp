#include "channel_queue.h"

#include "trace.h"

namespace qfnet {

void ChannelQueues::Append(int channel, QueuedLine line) {
    auto& queue = queues_[channel];
    if (queue.size() >= kMaxLinesPerChannel) {
        queue.pop_front();
        Trace("Channel %d queue full: oldest line dropped.", channel);
    }
    queue.push_back(std::move(line));
}

std::optional<QueuedLine> ChannelQueues::Pop(int channel) {
    auto& queue = queues_[channel];
    if (queue.empty()) return std::nullopt;
    QueuedLine line = std::move(queue.front());
    queue.pop_front();
    return line;
}

void ChannelQueues::Clear() {
    for (auto& queue : queues_) queue.clear();
}

}  // namespace qfnet
