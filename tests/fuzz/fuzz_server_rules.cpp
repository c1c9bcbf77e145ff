// The server's rules text as a game server sends it, through the client's rules reader.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "session/server_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ClearServerRules();
    ParseRulesText(std::string_view(reinterpret_cast<const char*>(data), size));
    const ServerRules& r = TheServerRules();
    if (r.text.size() > kServerRulesMaxChars || r.maxPlayers < 0 || r.minVersion < 0) __builtin_trap();
    return 0;
}
