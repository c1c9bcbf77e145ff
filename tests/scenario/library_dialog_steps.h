#pragma once
// Steps through the network library's own dialogs, as a player meets them when the game starts
// with no way to play given on its command line: the network chooser, its network options, the
// public server browser and the address book with the terminal behind it.
#include <filesystem>
#include <string>

#include "scenario_clients.h"
#include "test_support.h"

namespace scenario {

constexpr char kChooserTitle[] = "Where would you like to play today?";
constexpr char kMultiplayerChoice[] = "Multiplayer Game -- Play with others, using a network or modem.";
// The network options' "KEP Master Server" line, and the chooser's list of networks.
constexpr char kMasterServerLine[] = "458 343";
constexpr char kNetworkList[] = "400 287";
// "TELNET -- Generic TCP/IP connection to Server": four rows below the public servers.
constexpr int kTelnetRowsDown = 4;
constexpr char kBrowserFirstRow[] = "105 192";

// Title and "Play now" up to the chooser.
inline std::string UpToChooserScript() {
    return WaitInTrace(Screen(kTitleScreen)) + At(kPaintMs, "click 400 300") +
           WaitInTrace(Screen(kMainMenuScreen)) + At(kMenuSettleMs, "click 250 185") +
           WaitForWindow(kChooserTitle);
}

// In the chooser: the master typed into the network options, then the public servers.
inline std::string SetMasterAndBrowseScript(const std::string& master) {
    return At(kPaintMs, "click \"Configure Network Options\"") + WaitForWindow("KEP Master Server") +
           At(kMenuSettleMs, std::string("click ") + kMasterServerLine) +
           At(kMenuSettleMs + 300, "text \"" + master + "\"") + At(kMenuSettleMs + 800, "click \"OK\"") +
           At(kMenuSettleMs, std::string("click \"") + kMultiplayerChoice + "\"") +
           At(kMenuSettleMs, "click \"Play Game\"");
}

// In the chooser (multiplayer kept from the last start): TELNET, then a new address book entry,
// left picked in the book. Enter on the open list both takes the row and plays, as the chooser's
// default button.
inline std::string TelnetAddressBookEntryScript(const std::string& name, const std::string& address) {
    std::string s = At(kMenuSettleMs, std::string("click ") + kNetworkList);
    for (int i = 1; i <= kTelnetRowsDown; ++i) s += At(kMenuSettleMs + 300 + 200 * i, "key down");
    return s + At(kMenuSettleMs + 400 + 200 * kTelnetRowsDown, "key enter") + WaitForWindow("Address Book") +
           At(kMenuSettleMs, "click \"Add Entry\"") + WaitForWindow("Add Entry to Address Book") +
           At(kMenuSettleMs, "text \"" + name + "\"") + At(kMenuSettleMs + 200, "key tab") +
           At(kMenuSettleMs + 400, "text \"" + address + "\"") + At(kMenuSettleMs + 700, "click \"OK\"");
}

// The new entry connected to and played through the terminal.
inline std::string TelnetByAddressBookScript(const std::string& name, const std::string& address) {
    return TelnetAddressBookEntryScript(name, address) + At(kMenuSettleMs, "click \"Connect\"") +
           WaitForWindow("Terminal Emulator") + At(kMenuSettleMs, "click \"Play Game\"");
}

// The address book's file, wherever the library keeps it under the client's folders; empty when
// there is none.
inline std::string AddressBookText(const Client& c) {
    for (const std::string& root : {c.configHome.Path(), c.programFolder.Path()}) {
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(root, error);
             it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            if (error) break;
            if (it->is_symlink()) it.disable_recursion_pending();
            if (it->path().filename() == "myNumbers.dat") return test_support::ReadWholeFile(it->path());
        }
    }
    return {};
}

}  // namespace scenario
