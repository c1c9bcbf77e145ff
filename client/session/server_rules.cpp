// Stand-in until the server rules are built.
#include "session/server_rules.h"

PkRules& ServerPkRules() {
    static PkRules rules;
    return rules;
}

std::string ServerRuleWorld() {
    return {};
}
std::int32_t MinimumPeerVersion() {
    return 0;
}
bool IsClientFrozen() {
    return false;
}
bool IsClientGagged() {
    return false;
}
bool IsPkFlagOverride() {
    return false;
}
std::int32_t GetRights(std::uint32_t) {
    return 0;
}
void ApplySanction(std::uint32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::string_view) {}
