#pragma once
// Dial addresses of direct TCP links: a host, then '/' or ':' and a decimal port (23 when missing
// or unreadable).

#include <string>
#include <string_view>

namespace qfnet {

inline constexpr int kDefaultTelnetPort = 23;

struct DialAddress {
    std::string host;
    int port = kDefaultTelnetPort;
};

DialAddress ParseDialAddress(std::string_view address);

}  // namespace qfnet
