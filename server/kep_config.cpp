/*
 * Turns the command line into a KepConfig, starting from the defaults and overwriting a field
 * whenever its switch is found. Tokens are taken from left to right, so a later switch replaces
 * the value of an earlier one.
 */
#include "kep_config.h"

#include <cstdlib>

#include "key_value.h"

namespace kep {

namespace {
// Reads leading digits and ignores the rest: "80x" gives 80, and text without a number gives 0.
int Number(const std::string& text) {
    return int(std::strtol(text.c_str(), nullptr, 10));
}
}  // namespace

KepConfig ParseCommandLine(std::string_view whole, const std::string& builtInMaster) {
    KepConfig config;
    config.masterAddress = builtInMaster;
    std::string line(whole.substr(0, kCommandLineMax));
    std::size_t pos = 0;
    while (pos < line.size()) {
        std::size_t end = line.find_first_of(" ,", pos);
        if (end == std::string::npos) end = line.size();
        // A view into line, which must therefore stay unchanged while the loop runs.
        std::string_view token(line.data() + pos, end - pos);
        if (!token.empty()) {
            if (auto v = GetKeyValue(token, "/kepmaster", "23999")) {
                config.masterPort = Number(*v);
            } else if (auto v2 = GetKeyValue(token, "/master", builtInMaster)) {
                config.masterAddress = *v2;
                config.publicFlag = true;
            }
            if (auto v = GetKeyValue(token, "/public", builtInMaster)) {
                config.masterAddress = *v;
                config.publicFlag = true;
            }
            if (GetKeyValue(token, "/fudge", "80")) config.verbose = true;
            if (auto v = GetKeyValue(token, "/web", "80")) config.webPort = Number(*v);
            if (auto v = GetKeyValue(token, "/listen", "0")) config.listenPortSwitch = Number(*v);
            if (auto v = GetKeyValue(token, "/game", "")) config.gameName = *v;
            if (auto v = GetKeyValue(token, "/url", "")) config.serverUrl = *v;
            if (StartsWithNoCase(token, "/name")) {
                // The rest of the line as typed, one character after the switch.
                std::size_t start = pos + 5 + 1;
                // In "/name My Game" the name starts at index 6 and keeps its spaces and commas.
                // With nothing after the switch, nameGiven stays false and the stored name is
                // used.
                if (start < line.size()) {
                    config.serverName = line.substr(start);
                    config.nameGiven = true;
                }
            }
        }
        // Steps over the separator. Two in a row give an empty token, which is skipped; words
        // inside a name are still tested as switches.
        pos = end + 1;
    }
    return config;
}

}  // namespace kep
