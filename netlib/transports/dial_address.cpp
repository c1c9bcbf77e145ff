/*
 * Splits an address at its first '/' or ':' and keeps the default port unless a usable number
 * follows; bad input is not reported.
 */
#include "transports/dial_address.h"

namespace qfnet {

namespace {
constexpr int kHighestPort = 65535;
}

DialAddress ParseDialAddress(std::string_view address) {
    DialAddress dial;
    std::size_t separator = address.find_first_of("/:");
    dial.host.assign(address.substr(0, separator));
    if (separator == std::string_view::npos) return dial;
    std::string_view rest = address.substr(separator + 1);
    std::size_t i = 0;
    while (i < rest.size() && (rest[i] == ' ' || rest[i] == '\t')) ++i;
    bool negative = i < rest.size() && rest[i] == '-';
    if (i < rest.size() && (rest[i] == '-' || rest[i] == '+')) ++i;
    long port = 0;
    std::size_t digits = 0;
    // Stopping above 65535 prevents overflow: "70000123" ends at 70000 and is refused below.
    // Trailing text is ignored, so "4000x" gives 4000.
    for (; i < rest.size() && rest[i] >= '0' && rest[i] <= '9' && port <= kHighestPort; ++i, ++digits)
        port = port * 10 + (rest[i] - '0');
    // A port the system cannot dial counts as unreadable.
    if (digits == 0 || negative || port > kHighestPort) return dial;
    dial.port = int(port);
    return dial;
}

}  // namespace qfnet
