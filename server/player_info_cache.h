#pragma once
// The PlayerInfo texts that UDP pings leave behind, by sender address, so that a client that
// connects afterwards is known by its serial.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "kep_limits.h"

namespace kep {

class PlayerInfoCache {
public:
    // Overwrites the address's entry, else the one at the replacement position.
    void Store(std::uint32_t address, const std::string& text);
    std::optional<std::string> Lookup(std::uint32_t address) const;

private:
    struct Entry {
        std::uint32_t address = 0;
        std::string text;
    };
    std::array<Entry, kPlayerInfoCacheCount> entries_{};
    int next_ = 0;
};

}  // namespace kep
