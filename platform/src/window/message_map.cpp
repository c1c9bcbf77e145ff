/*
 * Finds the entry for a message, command or notification by scanning a map's entries in order,
 * then its base maps', so a derived map overrides its base and the first match wins; null means no
 * entry fits.
 */
#include "platform/message_map.h"

namespace platform {

const MessageEntry* MessageMap::FindMessage(std::uint32_t message) const {
    for (const MessageMap* m = this; m; m = m->base_)
        for (const auto& e : m->entries_)
            if (e.kind == MessageEntry::Kind::kMessage && e.message == message) return &e;
    return nullptr;
}

const MessageEntry* MessageMap::FindCommand(int id, std::uint32_t code) const {
    for (const MessageMap* m = this; m; m = m->base_) {
        for (const auto& e : m->entries_) {
            if (e.kind != MessageEntry::Kind::kCommand || id < e.firstId || id > e.lastId) continue;
            // An any-code entry still takes only 0 (menu) and 1 (accelerator); other codes need an
            // exact entry.
            if (e.anyCommandCode ? code <= 1 : code == e.code) return &e;
        }
    }
    return nullptr;
}

const MessageEntry* MessageMap::FindNotify(int id, std::uint32_t code) const {
    for (const MessageMap* m = this; m; m = m->base_)
        for (const auto& e : m->entries_)
            if (e.kind == MessageEntry::Kind::kNotify && id >= e.firstId && id <= e.lastId && e.code == code)
                return &e;
    return nullptr;
}

}  // namespace platform
