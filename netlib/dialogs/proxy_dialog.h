#pragma once
// The proxy dialog: the web proxy of every fetch and the "behind a router" switch.

#include "platform/dialog.h"
#include "platform/message_map.h"
#include "services/proxy_settings.h"

namespace qfnet {

inline constexpr int kProxyDialogId = 142;
inline constexpr int kProxyUseId = 1001;
inline constexpr int kProxyIpId = 1002;
inline constexpr int kProxyPortId = 1003;
inline constexpr int kProxyRouterId = 1004;

class CProxyDlg : public platform::Dialog {
public:
    explicit CProxyDlg(platform::Window* parent);
    bool OnInitDialog() override;
    void OnOK() override;
    const platform::MessageMap& GetMessageMap() const override;

private:
    void OnUseProxy();
    void EnableFields();
};

}  // namespace qfnet
