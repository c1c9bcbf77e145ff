#pragma once
// The address bindings a game server lists in ":QF@I" lines: serial to IPv4 address, the latest
// address kept per serial, for the library's lifetime.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qfnet {

class BindingTable {
public:
    static constexpr std::size_t kCapacity = 4096;

    // The list after "QF@I": "serial=maskedAddress" pieces in hex, separated by commas.
    void StoreList(std::string_view list, std::uint32_t addressMask);
    // False when the serial is new and the table is full.
    bool Store(std::int32_t serial, std::int32_t address);
    // 0 when unknown.
    std::int32_t Lookup(std::int32_t serial) const;
    bool Contains(std::int32_t serial) const;
    std::size_t Count() const { return count_; }

private:
    struct Binding {
        std::int32_t serial;
        std::int32_t address;
    };
    std::array<Binding, kCapacity> pairs_{};
    std::size_t count_ = 0;
};

}  // namespace qfnet
