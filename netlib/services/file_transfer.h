#pragma once
// The library's peer file service: folders served per channel, the 32 transfer slots with their
// serving and fetching threads, and the library UDP socket with its receiver thread.

#include <cstdint>

#include "qfnet_exports.h"

namespace qfnet {

inline constexpr int kXferSlotCount = 32;
inline constexpr std::int32_t kXferChunk = 8000;
inline constexpr std::uint32_t kXferStepMs = 100;
// A partial file this short or shorter is always sent again from the start.
inline constexpr std::int32_t kResumeMinimum = 100;

enum XferState : std::int32_t {
    kXferFree = 0,
    kXferConnected = 1,
    kXferRequested = 2,
    kXferInProgress = 3,
    kXferDone = 10,
    kXferFailed = 11,
};

// QFNInit: transfers allowed, finished slots cleared.
void ResetFileTransfers();
// The library's exit: transfers forbidden, a bounded wait for them to end.
void StopFileTransfers();

// The library UDP socket (port -1: the next UDP port), its receiver and its closing.
bool OpenLibraryUdp(std::int32_t port);
void CloseLibraryUdp();
// The serving callback, which also takes the library UDP socket's datagrams.
XferCallback ServeCallback();

}  // namespace qfnet
