/*
 * Loads and saves the proxy and router settings as a whole, cutting the address to 100 characters
 * both ways; a key never stored reads as no proxy, empty address, port 0 and behind a router.
 */
#include "services/proxy_settings.h"

#include "library_settings.h"

namespace qfnet {

ProxySettings ReadProxySettings() {
    ProxySettings s;
    s.useProxy = ReadNetSetting(kUseProxyKey, 0) != 0;
    s.ip = ReadNetSettingText(kProxyIpKey, "").substr(0, kProxyIpMax);
    s.port = ReadNetSetting(kProxyPortKey, 0);
    s.behindRouter = ReadNetSetting(kBehindRouterKey, 1) != 0;
    return s;
}

void WriteProxySettings(const ProxySettings& s) {
    WriteNetSetting(kUseProxyKey, s.useProxy ? 1 : 0);
    WriteNetSettingText(kProxyIpKey, s.ip.substr(0, kProxyIpMax));
    WriteNetSetting(kProxyPortKey, s.port);
    WriteNetSetting(kBehindRouterKey, s.behindRouter ? 1 : 0);
}

}  // namespace qfnet
