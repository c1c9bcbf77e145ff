#pragma once
// The network chooser that QFNOpenNetwork runs: the player picks solo play or a network and the
// chooser makes the connection before it closes.

#include <cstdint>

#include "platform/dialog.h"
#include "platform/message_map.h"
#include "platform/types.h"

namespace qfnet {

// List entries; the index is also the network type except for 0 and 5.
enum ChooserEntry : std::int32_t {
    kEntryPublicServers = 0,
    kEntryMplayer = 1,
    kEntryModem = 2,
    kEntryIpx = 3,
    kEntryTelnet = 4,
    kEntryNullModem = 5,
};
inline constexpr int kChooserEntryCount = 6;

inline constexpr int kNetChooserDialogId = 102;
inline constexpr int kChooserListId = 1000;
inline constexpr int kChooserSoloId = 1001;
inline constexpr int kChooserMultiId = 1002;
inline constexpr int kChooserConfigureId = 1003;
inline constexpr int kChooserBioId = 1004;
inline constexpr int kChooserHelpId = 9;

inline constexpr char kNullModemBanner[] =
    "\r\nIf your null-modem cable works, you should be connected now.\r\n";
inline constexpr char kNullModemName[] = "Null-modem cable";

struct ChooserResult {
    std::int32_t result = 2;  // 1 play, 2 cancel
    bool solo = false;
    std::int32_t entry = kEntryTelnet;
};

// The network type an entry stands for.
std::int32_t NetworkTypeOfEntry(std::int32_t entry);

class CNetChooserDlg : public platform::Dialog {
public:
    explicit CNetChooserDlg(platform::Window* parent);
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    const platform::MessageMap& GetMessageMap() const override;

    const ChooserResult& Chosen() const { return chosen_; }

private:
    void OnSolo();
    void OnMulti();
    void OnConfigure();
    void OnBio();
    void OnHelp();
    void EnableList();
    int SelectedEntry() const;
    // Runs the entry's transport action; true when the link is ready for play.
    bool RunEntry(std::int32_t entry);
    bool RunPublicServers();
    bool RunMplayer();
    bool RunModem();
    bool RunIpx();
    bool RunTelnet();
    bool RunNullModem();

    ChooserResult chosen_;
};

ChooserResult RunNetworkChooser(platform::WindowHandle parent);

}  // namespace qfnet
