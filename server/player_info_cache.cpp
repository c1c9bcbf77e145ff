/*
 * Keeps one text per sender address in a fixed array: a known address is overwritten in place, and
 * a new one takes the entry at next_, which moves round so that the oldest insertion goes first.
 * Address 0 marks an unused entry, so it is neither stored nor found.
 */
#include "player_info_cache.h"

namespace kep {

void PlayerInfoCache::Store(std::uint32_t address, const std::string& text) {
    if (address == 0) return;
    std::string cut = text.substr(0, kPlayerInfoMax);
    for (auto& e : entries_) {
        if (e.address == address) {
            e.text = std::move(cut);
            return;
        }
    }
    entries_[std::size_t(next_)] = Entry{address, std::move(cut)};
    next_ = (next_ + 1) % kPlayerInfoCacheCount;
}

std::optional<std::string> PlayerInfoCache::Lookup(std::uint32_t address) const {
    if (address == 0) return std::nullopt;
    for (const auto& e : entries_)
        if (e.address == address) return e.text;
    return std::nullopt;
}

}  // namespace kep
