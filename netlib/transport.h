#pragma once
// The transport switch: one table of operations per network type, through which the session and
// the stepper reach the current link.

#include <cstdint>

namespace qfnet {

struct TransportOps {
    std::int32_t (*open)();
    std::int32_t (*close)();
    std::int32_t (*isOpen)();
    std::int32_t (*readSettings)();
    std::int32_t (*saveSettings)();
    std::int32_t (*read)(char* buffer, std::int32_t size);
    std::int32_t (*write)(const char* data, std::int32_t length);
    std::int32_t (*dial)(const char* address, std::int32_t unused);
    std::int32_t (*hangup)();
    std::int32_t (*listen)();
};

// The operations of a network type 1..4; null for other types.
const TransportOps* TransportFor(std::int32_t networkType);
// Replaces the operations of one type (tests, and transports that are built later); returns the
// previous ones.
const TransportOps* SetTransport(std::int32_t networkType, const TransportOps* ops);

}  // namespace qfnet
