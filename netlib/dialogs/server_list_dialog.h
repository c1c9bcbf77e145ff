#pragma once
// The server browser's window: the list of public servers from the master servers, their pings,
// and CONNECT, which dials the chosen one.

#include <cstdint>
#include <memory>

#include "dialogs/browser_icons.h"
#include "platform/controls_common.h"
#include "platform/dialog.h"
#include "platform/message_map.h"
#include "platform/socket_async.h"
#include "services/master_settings.h"
#include "services/player_menu.h"
#include "services/server_browser.h"

namespace qfnet {

inline constexpr int kServerListDialogId = 135;
inline constexpr int kConnectButtonId = 1034;
inline constexpr int kRefreshButtonId = 1036;
inline constexpr int kServerListId = 1037;
inline constexpr int kSummaryId = 1048;
inline constexpr int kMakeServerButtonId = 1049;
inline constexpr int kUsagePanelId = 1065;
inline constexpr std::uint32_t kSettingsLoadedMessage = 0x0400 + 0x135;
inline constexpr std::uintptr_t kBrowserTimerId = 1;
inline constexpr std::uint32_t kBrowserTickMs = 20;
inline constexpr std::uint32_t kMakeServerSettleMs = 2000;

class CServerListDlg : public platform::Dialog {
public:
    explicit CServerListDlg(platform::Window* parent);
    ~CServerListDlg() override;
    bool OnInitDialog() override;
    void OnOK() override {}  // Enter does not close the browser
    void OnCancel() override;
    const platform::MessageMap& GetMessageMap() const override;

    ServerBrowser& Browser() { return browser_; }
    std::uint16_t MasterPort() const { return masterPort_; }
    // The work of one timer tick (public so that a test can step the browser).
    void Tick();
    void Connect();

private:
    void OnTimer(std::uintptr_t id);
    std::intptr_t OnSettingsLoaded(std::uintptr_t failed, std::intptr_t);
    void SettingsLoaded(int failure);
    void OnRefresh();
    void OnMakeServer();
    void OnListDoubleClick(platform::NotifyHeader*, std::intptr_t*);
    void OnColumnClick(platform::NotifyHeader* header, std::intptr_t*);
    void OnListRightClick(platform::NotifyHeader*, std::intptr_t*);
    void OnListSelectionChanged(platform::NotifyHeader*, std::intptr_t*);
    void OnPaint();
    platform::Rect UsagePanelRect() const;
    bool OnMeasureItem(platform::MeasureItemStruct* item);
    bool OnDrawItem(platform::DrawItemStruct* item);
    // Asks the server of the row for its players, or shows the menu of those it named.
    void PlayerMenuFor(int row);
    void Refresh(bool force);
    void ShowRows();
    void ShowSummary();
    void Close(int result);
    int SelectedRow() const;

    ServerBrowser browser_;
    platform::AsyncSocket masterSocket_;
    std::uint16_t masterPort_ = 0;
    MasterSettingsFetch settingsFetch_;
    bool fetchInProgress_ = false;
    std::uint32_t fetchStartTick_ = 0;
    std::uint32_t pendingRefreshTick_ = 0;
    bool pendingRefresh_ = false;
    std::vector<PlayerMenuEntry> menuEntries_;      // what the open player menu draws
    std::string settingsMasters_;                   // the master list the settings file gave
    std::size_t menuAskedEntry_ = std::size_t(-1);  // the row whose player query is out
    BrowserImageLists images_;                      // the rows', the menu's and the panel's icons
};

// Opens TCP and runs the browser; after CONNECT play starts at once, with no terminal window.
// 1 connected, 2 cancelled.
int RunServerBrowser(platform::WindowHandle parent);

}  // namespace qfnet
