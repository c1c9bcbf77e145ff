// Stand-in network chooser: no dialog yet. A mode word's choice (TCP listen or dial, the server
// browser for "/kep", IPX, the matching service) is carried out as the chooser would; every other
// choice needs the dialogs and counts as cancelled.
#include "dialogs/net_chooser.h"
#include "dialogs/server_list_dialog.h"
#include "dialogs/terminal.h"
#include "library_state.h"
#include "transports/direct_links.h"
#include "transports/link_box.h"

namespace qfnet {

namespace {
constexpr char kMplayerOpenError[] =
    "Sorry, but for some reason I can't seem to connect to the\r\nmplayer client software.  Are you sure it "
    "is "
    "installed?";

// A fresh ChooserResult already means cancel (2), so the early returns need set nothing. Listening
// takes no address, while dialling uses the one from the mode word.
ChooserResult ChooseTcp(platform::WindowHandle parent) {
    ChooserResult chosen;
    auto& lib = Lib();
    lib.networkType = kNetworkTcp;
    if (OpenTelnet() != 0) return chosen;
    std::int32_t done =
        lib.connectMode == kConnectListen ? ListenTelnet() : DialTelnet(lib.modeAddress.c_str(), 0);
    // The terminal is not started when listening or dialling failed; either failure hangs up
    // before closing.
    if (done != 0 || RunTerminalWindow(parent, lib.modeAddress, true) != 1) {
        HangupTelnet();
        CloseTelnet();
        return chosen;
    }
    chosen.result = 1;
    chosen.entry = kEntryTelnet;
    return chosen;
}

ChooserResult ChooseIpx(platform::WindowHandle parent) {
    ChooserResult chosen;
    Lib().networkType = kNetworkIpx;
    // The terminal runs only if OpenIPX gave 1. Both failures share one cleanup, which also puts
    // the network type back to none.
    if (OpenIPX() != 1 || RunTerminalWindow(parent, "", true) != 1) {
        CloseIPX();
        Lib().networkType = kNetworkNone;
        return chosen;
    }
    chosen.result = 1;
    chosen.entry = kEntryIpx;
    return chosen;
}

// Needs no terminal window: an open link is enough to report play.
ChooserResult ChooseMplayer() {
    ChooserResult chosen;
    Lib().networkType = kNetworkMplayer;
    if (OpenMplayerLink() != 0) {
        Lib().networkType = kNetworkNone;
        ShowLinkBox(kMplayerOpenError, "Can't Open Mplayer");
        return chosen;
    }
    chosen.result = 1;
    chosen.entry = kEntryMplayer;
    return chosen;
}
}  // namespace

ChooserResult RunNetworkChooser(platform::WindowHandle parent) {
    auto& lib = Lib();
    if (!lib.modeGiven) return {};
    if (lib.connectMode == kConnectBrowser) {
        ChooserResult chosen;
        // The browser's return value is passed on as the result, so 1 means play here too.
        chosen.result = RunServerBrowser(parent);
        chosen.entry = kEntryPublicServers;
        return chosen;
    }
    // TCP with a connect mode other than listen or dial matches no branch and ends as cancelled
    // below.
    if (lib.modeNetworkType == kNetworkTcp &&
        (lib.connectMode == kConnectListen || lib.connectMode == kConnectDial))
        return ChooseTcp(parent);
    if (lib.modeNetworkType == kNetworkIpx) return ChooseIpx(parent);
    if (lib.modeNetworkType == kNetworkMplayer) return ChooseMplayer();
    return {};
}

}  // namespace qfnet
