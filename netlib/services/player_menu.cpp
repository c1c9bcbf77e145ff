/*
 * Turns a players reply into menu entries by asking the client's callback to describe each serial,
 * with a note in place of entries when the query is unanswered or names nobody.
 */
#include "services/player_menu.h"

#include <cstdio>
#include <cstring>

#include "services/browser_datagrams.h"

namespace qfnet {

PlayerMenuModel BuildPlayerMenu(const std::string& serverName, const std::string& players,
                                const std::string& adminId, SessionCallback callback) {
    PlayerMenuModel model;
    model.title = "Player Info for: \"" + serverName + "\"";
    model.rating = !adminId.empty();
    if (players == "?") {
        model.note = "No Player Info Available.";
        return model;
    }
    PlayerQueryReply reply = ParsePlayerQueryReply(players);
    // A reply that carries addresses yields neither entries nor a note.
    if (reply.withAddresses) return model;
    if (reply.serials.empty()) {
        model.note = "No Players on Server.";
        return model;
    }
    for (std::uint32_t serial : reply.serials) {
        char text[kPlayerEntryTextSize] = {};
        std::int32_t result = callback != nullptr ? callback(kSessionBrowserPlayerEntry, 0,
                                                             std::int32_t(serial), text, kPlayerEntryTextSize)
                                                  : 0;
        text[kPlayerEntryTextSize - 1] = '\0';
        PlayerMenuEntry entry;
        entry.serial = serial;
        // -1 must be caught before the flag tests: it has every bit set and would count as hidden.
        // A null callback gives 0 and so lands here too.
        if (result == 0 || result == -1 || text[0] == '\0') {
            char unknown[64];
            std::snprintf(unknown, sizeof unknown, "%08X\t<Unknown Player>", serial);
            entry.text = unknown;
            model.entries.push_back(entry);
            continue;
        }
        if (result & kPlayerEntryHidden) continue;
        entry.text = text;
        entry.checked = (result & kPlayerEntryChecked) != 0;
        entry.greyed = (result & kPlayerEntryGreyed) != 0;
        // Bits 4 to 7 hold the icon number: 0x4030 gives icon 3.
        if (result & kPlayerEntryIcon) entry.icon = (result >> 4) & 15;
        model.entries.push_back(entry);
    }
    return model;
}

}  // namespace qfnet
