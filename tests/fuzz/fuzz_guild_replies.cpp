// The guild script's reply lines (war targets and the war list), one line per input line.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "community/guild_wars.h"

// Cuts the input at newlines and gives each piece, blank ones included, to three parsers in turn,
// trapping when a result breaks a size bound.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view all(reinterpret_cast<const char*>(data), size);
    while (!all.empty()) {
        std::size_t end = all.find('\n');
        std::string_view line = all.substr(0, end);
        // With no newline left, end is npos: the line took the whole rest and the loop stops.
        // "a\n\nb" yields "a", "" and "b".
        all = end == std::string_view::npos ? std::string_view() : all.substr(end + 1);
        WarTarget target = ParseWarTargetLine(line);
        if (target.uniform.size() >= kWarNameChars || target.guildName.size() >= kTargetGuildNameChars ||
            target.leaderName.size() >= kWarNameChars)
            __builtin_trap();
        GuildWar war;
        if (ParseWarLine(line, 7, 0, war) && (war.firstName.size() >= kWarNameChars || war.iAmFirst > 1))
            __builtin_trap();
        if (SplitCommaFields(line).size() > std::size_t(kMaxCommaFields)) __builtin_trap();
    }
    return 0;
}
