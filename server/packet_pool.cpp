/*
 * Hands out fixed-size blocks from one area allocated up front, with a flag per block and a hint
 * where the search for a free one starts.
 */
#include "packet_pool.h"

#include <cstring>

namespace kep {

// The flags are zeroed by the trailing (), but the area is left uninitialised, so its pages are
// not touched here.
PacketPool::PacketPool()
    : area_(new std::uint8_t[std::size_t(kPoolBlockCount) * kPoolBlockSize]),
      inUse_(new bool[kPoolBlockCount]()) {}

std::uint8_t* PacketPool::AllocPacketBlock(int size) {
    if (size < 0 || size >= kPoolBlockSize) return nullptr;
    for (int n = lowestFree_; n < kPoolBlockCount; ++n) {
        if (!inUse_[n]) {
            inUse_[n] = true;
            lowestFree_ = n + 1;
            return area_.get() + std::size_t(n) * kPoolBlockSize;
        }
    }
    lowestFree_ = kPoolBlockCount;
    return nullptr;
}

void PacketPool::FreePacketBlock(const void* block) {
    auto* p = static_cast<const std::uint8_t*>(block);
    const std::uint8_t* base = area_.get();
    const std::uint8_t* end = base + std::size_t(kPoolBlockCount) * kPoolBlockSize;
    if (p < base || p >= end) return;
    std::size_t offset = std::size_t(p - base);
    // A pointer into the middle of a block is ignored; only a block's start frees it.
    if (offset % kPoolBlockSize != 0) return;
    const int n = int(offset / kPoolBlockSize);
    inUse_[n] = false;
    // Keeps the rule that no block below lowestFree_ is free.
    if (n < lowestFree_) lowestFree_ = n;
}

int PacketPool::InUseCount() const {
    int n = 0;
    for (int i = 0; i < kPoolBlockCount; ++i) n += inUse_[i] ? 1 : 0;
    return n;
}

}  // namespace kep
