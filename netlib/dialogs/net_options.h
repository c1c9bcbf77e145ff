#pragma once
// The network options dialog: the serial, TCP, UDP and IPX settings, the player's own master
// servers and the way to the proxy settings.

#include <cstdint>

#include "platform/dialog.h"
#include "platform/message_map.h"

namespace qfnet {

inline constexpr int kNetOptionsDialogId = 103;
inline constexpr int kOptComPortId = 1009;
inline constexpr int kOptBaudId = 1010;
inline constexpr int kOptListenPortId = 1023;
inline constexpr int kOptFlowId = 1024;
inline constexpr int kOptDialId = 1025;
inline constexpr int kOptAnswerId = 1026;
inline constexpr int kOptIpxSocketId = 1033;
inline constexpr int kOptMasterId = 1038;
inline constexpr int kOptUdpPortId = 1057;
inline constexpr int kOptRestoreId = 1058;
inline constexpr int kOptProxyId = 1059;
inline constexpr int kOptHelpId = 9;

inline constexpr std::int32_t kBaudRates[] = {1200, 2400, 9600, 14400, 19200, 28800, 38400};
inline constexpr int kComPortCount = 8;

// The baud list's index shown for a stored rate: the first entry not below it, else the last.
int BaudIndexFor(std::int32_t rate);

class CNetOptionsDlg : public platform::Dialog {
public:
    explicit CNetOptionsDlg(platform::Window* parent);
    bool OnInitDialog() override;
    void OnOK() override;
    const platform::MessageMap& GetMessageMap() const override;

private:
    void OnRestoreDefaults();
    void OnProxySettings();
    void OnHelp();
    void SelectCombo(int id, int index);
    int ComboIndex(int id) const;
};

}  // namespace qfnet
