/*
 * Fills and empties the rings: Append writes at head plus count, wrapping round, and creates a
 * channel's slots at its first line. Clear resets positions only, so slots stay for reuse.
 */
#include "channel_queue.h"

#include "trace.h"

namespace qfnet {

void ChannelQueues::Append(int channel, std::int32_t tladdr, std::string_view payload) {
    Ring& ring = rings_[channel];
    if (ring.slots.empty()) ring.slots.resize(kMaxLinesPerChannel);
    if (ring.count >= kMaxLinesPerChannel) {
        // With head at 255 it wraps to 0, and the new line takes slot 255, just freed.
        ring.head = (ring.head + 1) % kMaxLinesPerChannel;
        --ring.count;
        Trace("Channel %d queue full: oldest line dropped.", channel);
    }
    QueuedLine& slot = ring.slots[(ring.head + ring.count) % kMaxLinesPerChannel];
    slot.tladdr = tladdr;
    slot.payload.assign(payload);
    ++ring.count;
}

void ChannelQueues::Clear() {
    for (int channel = 0; channel < int(kChannelCount); ++channel) Drain(channel);
}

}  // namespace qfnet
