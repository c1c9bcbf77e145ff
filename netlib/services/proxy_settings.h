#pragma once
// The web proxy settings of the "Network Settings" section, shared by every fetch and the client's
// form post, and the "behind a router" switch kept beside them.

#include <cstdint>
#include <string>

namespace qfnet {

inline constexpr char kUseProxyKey[] = "UseProxy";
inline constexpr char kProxyIpKey[] = "ProxyIp";
inline constexpr char kProxyPortKey[] = "ProxyPort";
inline constexpr char kBehindRouterKey[] = "BehindRouter";
inline constexpr std::size_t kProxyIpMax = 100;

struct ProxySettings {
    bool useProxy = false;
    std::string ip;
    std::int32_t port = 0;
    bool behindRouter = true;
};

ProxySettings ReadProxySettings();
void WriteProxySettings(const ProxySettings& settings);

}  // namespace qfnet
