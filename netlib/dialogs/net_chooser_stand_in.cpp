// Stand-in network chooser: no dialog yet. A mode word's TCP choice (listen or dial) is carried
// out as the chooser would, "/kep" runs the server browser; every other choice needs the dialogs and counts
// as cancelled.
#include "dialogs/net_chooser.h"
#include "dialogs/server_list_dialog.h"
#include "dialogs/terminal.h"
#include "library_state.h"

namespace qfnet {

ChooserResult RunNetworkChooser(platform::WindowHandle parent) {
    ChooserResult chosen;
    auto& lib = Lib();
    if (lib.modeGiven && lib.connectMode == kConnectBrowser) {
        chosen.result = RunServerBrowser(parent);
        chosen.entry = kEntryPublicServers;
        return chosen;
    }
    bool tcpMode = lib.modeGiven && lib.modeNetworkType == kNetworkTcp &&
                   (lib.connectMode == kConnectListen || lib.connectMode == kConnectDial);
    if (!tcpMode) return chosen;
    lib.networkType = kNetworkTcp;
    if (OpenTelnet() != 0) return chosen;
    std::int32_t done =
        lib.connectMode == kConnectListen ? ListenTelnet() : DialTelnet(lib.modeAddress.c_str(), 0);
    if (done != 0 || RunTerminalWindow(parent, lib.modeAddress, true) != 1) {
        HangupTelnet();
        CloseTelnet();
        return chosen;
    }
    chosen.result = 1;
    chosen.entry = kEntryTelnet;
    return chosen;
}

}  // namespace qfnet
