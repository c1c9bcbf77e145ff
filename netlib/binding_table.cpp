/*
 * Turns a server's text list into pairs of serial and address and finds them by searching from the
 * front. StoreList cuts and decodes the pieces and hands each good one to Store, which keeps one
 * entry per serial.
 */
#include "binding_table.h"

#include <charconv>

#include "trace.h"

namespace qfnet {

namespace {
// The whole piece must be hex; at most 8 digits.
bool ParseHexField(std::string_view text, std::uint32_t& out) {
    constexpr std::size_t kMaxDigits = 8;
    if (text.empty() || text.size() > kMaxDigits) return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out, 16);
    // from_chars stops at the first bad character, so the end is compared too: "1F" gives 31, but
    // "1G" is refused.
    return error == std::errc() && end == text.data() + text.size();
}
}  // namespace

void BindingTable::StoreList(std::string_view list, std::uint32_t addressMask) {
    while (!list.empty()) {
        std::size_t comma = list.find(',');
        std::string_view piece = list.substr(0, comma);
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        std::size_t equals = piece.find('=');
        // A piece without "=", such as the empty one between two commas, is skipped without a
        // trace.
        if (equals == std::string_view::npos) continue;
        std::uint32_t serial = 0;
        std::uint32_t masked = 0;
        if (!ParseHexField(piece.substr(0, equals), serial) ||
            !ParseHexField(piece.substr(equals + 1), masked)) {
            Trace("Bad address binding skipped.");
            continue;
        }
        // The exclusive or removes the mask: 0F0F0F0F with mask FFFFFFFF gives F0F0F0F0.
        if (!Store(std::int32_t(serial), std::int32_t(masked ^ addressMask)))
            Trace("Address binding table full: serial %08X not stored.", unsigned(serial));
    }
}

bool BindingTable::Store(std::int32_t serial, std::int32_t address) {
    for (std::size_t i = 0; i < count_; ++i) {
        if (pairs_[i].serial == serial) {
            pairs_[i].address = address;
            return true;
        }
    }
    // Tested after the search, so a full table still accepts a new address for a known serial.
    if (count_ >= kCapacity) return false;
    pairs_[count_++] = {serial, address};
    return true;
}

std::int32_t BindingTable::Lookup(std::int32_t serial) const {
    for (std::size_t i = 0; i < count_; ++i)
        if (pairs_[i].serial == serial) return pairs_[i].address;
    return 0;
}

// Tells an unknown serial from one stored with address 0, for which Lookup gives the same result.
bool BindingTable::Contains(std::int32_t serial) const {
    for (std::size_t i = 0; i < count_; ++i)
        if (pairs_[i].serial == serial) return true;
    return false;
}

}  // namespace qfnet
