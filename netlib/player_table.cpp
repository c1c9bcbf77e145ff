// The client's NetPlayer table, keyed by TLADDR; records silent for over two minutes are reused.
#include <cstring>

#include "library_state.h"
#include "platform/clock.h"

using qfnet::Lib;

namespace {
constexpr std::uint32_t kReuseAfterSilenceMs = 120000;
constexpr char kUnknownName[] = "unknown";
}  // namespace

// Returns the index of the record in use with this tladdr, or -1. On a miss outFree gets the first
// free record, or else the longest silent one if it may be reused, or else -1. On a hit it names
// only a free record passed on the way, so -1 there does not mean that the table is full.
extern "C" std::int32_t FindPlayerFromTLADDR(std::int32_t tladdr, std::int32_t* outFree) {
    std::int32_t freeIndex = -1;
    auto& lib = Lib();
    for (std::int32_t i = 0; lib.players && i < lib.playerCount; ++i) {
        const NetPlayer& player = lib.players[i];
        if (player.inUse) {
            if (player.tladdr == tladdr) {
                if (outFree) *outFree = freeIndex;
                return i;
            }
        } else if (freeIndex < 0) {
            freeIndex = i;
        }
    }
    // Only a miss needs the clock: every received line asks, and nearly all find their player.
    std::int32_t oldest = -1;
    std::uint32_t oldestAge = 0;
    const std::uint32_t now = platform::clock::TickCount();
    for (std::int32_t i = 0; lib.players && i < lib.playerCount; ++i) {
        const NetPlayer& player = lib.players[i];
        if (!player.inUse) continue;
        // Unsigned subtraction keeps the age right across a wrap of the tick.
        std::uint32_t age = now - player.lastHeard;
        if (age > oldestAge) {
            oldestAge = age;
            oldest = i;
        }
    }
    // A silent player gives way only when no record is free: 120,001 ms of silence is enough,
    // 120,000 is not.
    if (freeIndex < 0 && oldest >= 0 && oldestAge > kReuseAfterSilenceMs) freeIndex = oldest;
    if (outFree) *outFree = freeIndex;
    return -1;
}

extern "C" std::int32_t GetLowestTLADDR(std::int32_t serial) {
    auto& lib = Lib();
    if (!lib.players) return -1;
    for (std::int32_t i = 0; i < lib.playerCount; ++i)
        if (lib.players[i].inUse && lib.players[i].serial == serial) return lib.players[i].tladdr;
    // Takes the smallest number no record in use holds: with 1, 2 and 4 taken it gives 3. Long
    // silent players still count as holders here.
    for (std::int32_t candidate = 1; candidate <= lib.playerCount; ++candidate) {
        bool used = false;
        for (std::int32_t i = 0; i < lib.playerCount && !used; ++i)
            used = lib.players[i].inUse && lib.players[i].tladdr == candidate;
        if (!used) return candidate;
    }
    return -1;
}

// Overwrites whatever the record held and does not look for the same tladdr elsewhere, so callers
// search first, as GetPlayerFromTLADDR does.
extern "C" std::int32_t AddPlayer(std::int32_t index, std::int32_t tladdr) {
    auto& lib = Lib();
    if (index < 0 || index >= lib.playerCount || !lib.players) return -1;
    NetPlayer& player = lib.players[index];
    std::memset(&player, 0, sizeof player);
    player.inUse = 1;
    std::memcpy(player.name, kUnknownName, sizeof kUnknownName);
    player.serial = -1;
    player.tladdr = tladdr;
    // Left at zero, this could make the new record look long silent and be reused at once.
    player.lastHeard = platform::clock::TickCount();
    return 0;
}

extern "C" std::int32_t GetPlayerFromTLADDR(std::int32_t tladdr) {
    std::int32_t freeIndex = -1;
    std::int32_t index = FindPlayerFromTLADDR(tladdr, &freeIndex);
    if (index >= 0) return index;
    if (freeIndex < 0) return -1;
    // The record may have belonged to a silent player, so an index kept from earlier can now mean
    // somebody else.
    AddPlayer(freeIndex, tladdr);
    return freeIndex;
}

extern "C" std::int32_t GetTLADDRFromPlayer(std::int32_t index, std::int32_t* outTladdr) {
    auto& lib = Lib();
    if (!lib.players || index < 0 || index >= lib.playerCount || !lib.players[index].inUse) return -1;
    if (outTladdr) *outTladdr = lib.players[index].tladdr;
    return 0;
}
