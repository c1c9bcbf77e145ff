#pragma once
// The fixed pool of line blocks: every received line travels to the main window in one block, so
// received lines never come from the general heap and a flood cannot grow memory.

#include <cstdint>
#include <memory>

#include "kep_limits.h"

namespace kep {

class PacketPool {
public:
    PacketPool();
    // A block of at least size bytes, or null when the size is kPoolBlockSize or more or every
    // block is taken. The lowest free block is given, so the pages of the area are touched only as
    // far as lines have ever waited at once, not all of them in turn.
    std::uint8_t* AllocPacketBlock(int size);
    // Blocks that did not come from this pool are ignored.
    void FreePacketBlock(const void* block);
    int InUseCount() const;

private:
    std::unique_ptr<std::uint8_t[]> area_;
    std::unique_ptr<bool[]> inUse_;
    int lowestFree_ = 0;  // no block below it is free
};

}  // namespace kep
