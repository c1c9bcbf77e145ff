/*
 * Replaces a typed command line by the text the player saved under that name, and separately ends
 * the AFK state. ExpandAlias either stores a definition in the profile file or looks a name up
 * there, so nothing is cached between calls. Its return code tells the caller whether line still
 * has to be handled.
 */
#include "chat/aliases.h"

#include "chat/chat_state.h"
#include "chat/slash_open_files.h"
#include "community/roster.h"
#include "core/trace_log.h"
#include "hero/hero_table.h"
#include "platform/profile.h"
#include "session/send_packet.h"
#include "world/world_state.h"

namespace {
constexpr std::uint32_t kTraceAway = 2;

std::string AliasPath() {
    return ProgramFolder() + "\\" + kAliasFile;
}
}  // namespace

int ExpandAlias(std::string& line, std::size_t capacity) {
    if (line.empty() || (line[0] != '/' && line[0] != '.')) return kAliasNotCommand;
    // The views below point into this copy, so they stay valid whatever happens to line.
    const std::string typed = line;
    std::string_view body = std::string_view(typed).substr(1);
    // The first '=' makes the line a definition: "/hi=hello @!" stores "hello @!" under hi. With
    // an empty name or value nothing is stored, yet the line is still consumed.
    if (std::size_t eq = body.find('='); eq != std::string_view::npos) {
        std::string_view name = body.substr(0, eq), value = body.substr(eq + 1);
        if (!name.empty() && !value.empty())
            platform::profile::WriteString(kAliasSection, name, value.substr(0, kAliasValueChars),
                                           AliasPath());
        return kAliasConsumed;
    }
    std::size_t blank = body.find(' ');
    std::string_view name = body.substr(0, blank);
    std::string_view rest = blank == std::string_view::npos ? std::string_view{} : body.substr(blank + 1);
    rest = rest.substr(0, kAliasRestChars);
    std::string value =
        name.empty() ? std::string() : platform::profile::GetString(kAliasSection, name, "", AliasPath());
    if (value.empty()) {
        line = typed;
        return kAliasConsumed;
    }
    value.resize(std::min(value.size(), kAliasValueChars));
    // Each '@' takes the rest of the line; the caller's buffer is the bound of what this makes.
    const std::size_t room = capacity > 0 ? capacity - 1 : 0;
    // With the alias above, "/hi bob" becomes "hello bob!".
    std::string out;
    for (char c : value) {
        if (c == '@')
            out += rest;
        else
            out += c;
        if (out.size() >= room) {
            out.resize(room);
            break;
        }
    }
    line = out;
    return kAliasExpanded;
}

void ClearAfk() {
    ChatState& s = TheChatState();
    // Without this return every call would send the packet again.
    if (!s.afk) return;
    s.afk = false;
    s.afkStartTick = 0;
    TraceLog(kTraceAway, "I am no longer AFK");
    SendPacket('s');
    const Hero* me = LocalHero();
    UpdateRoster(kRosterRefreshRow, me ? me->serial : 0);
}
