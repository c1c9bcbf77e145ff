#pragma once
// The server's main window, dialog 102: routes the socket messages and the timer to the core and
// shows its status line, statistics, uptime, client list and (in the master role) server list.

#include <memory>

#include "kep_server.h"
#include "log_dlg.h"
#include "platform/dialog.h"
#include "platform/image_list.h"
#include "player_comments_dlg.h"

namespace platform {
class ListView;
}

namespace kep {

inline constexpr int kListenFailedExitCode = 1;

// Client list columns, in order.
enum ClientColumn { kColAddress, kColSerNum, kColAge, kColAlias, kColTime, kColIn, kColOut, kColInfo };

class CKepMainDlg : public platform::Dialog {
public:
    // storedListenPort: the "Listen Port" setting, used unless the command line names one.
    CKepMainDlg(KepServer& server, int storedListenPort);
    ~CKepMainDlg() override;
    const platform::MessageMap& GetMessageMap() const override;

    // Asks before the server goes down; the players hear the outcome either way.
    bool confirmClose = true;
    // Brings the lists and texts up to date with the core.
    void Refresh();
    // Without a display nobody can press Accept Calls or answer its box: the saved port is taken
    // at once (and said so on standard output), /listen's at the first tick as ever. A port that
    // cannot be had ends the program with the error on standard error: false here for the saved
    // port, a quit with kListenFailedExitCode after the first tick for /listen's.
    bool AcceptCallsWithoutDisplay();
    CLogDlg* LogWindow() const { return log_.get(); }
    CPlayerCommentsDlg* CommentsWindow() const { return comments_.get(); }
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;
    bool PreTranslateMessage(platform::Message& message) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    // Yes to the close question; a test may answer it.
    virtual bool ConfirmClose();

private:
    void OnTimer(std::uintptr_t id);
    void OnSize(std::uintptr_t type, std::intptr_t size);
    void OnGetMinMaxInfo(platform::MinMaxInfo* info);
    void OnAccept(std::uintptr_t, std::intptr_t);
    void OnClosed(std::uintptr_t slot, std::intptr_t connection);
    void OnLine(std::uintptr_t wParam, std::intptr_t lParam);
    void OnFlush();
    void OnSettingsFetched(std::uintptr_t failed, std::intptr_t);
    void OnPostedLogLine(std::uintptr_t, std::intptr_t line);
    void OnAcceptCalls();
    void OnPublic();
    void OnServerNameEdited();
    void OnMaster();
    void OnBangBang();
    void OnMsgOptions();
    void OnBanIp();
    void OnSernum();
    void OnUserComments();
    void OnClientRightClick(platform::NotifyHeader*, std::intptr_t*);
    void OnServerRightClick(platform::NotifyHeader*, std::intptr_t*);
    // The client list's pop-up commands on the selected row.
    void OnClientCommand(int id);
    void OnBanishServer();
    int SelectedSlot() const;
    void FillClientList();
    void FillServerList();
    void LayOut();
    platform::ListView* Clients() const;
    platform::ListView* ServerList() const;

    void ReportListenFailure(int port);
    // Sets the timer for the server's next duty unless it is already due no later.
    void ArmTimer();

    KepServer& server_;
    int storedListenPort_;
    bool checkFirstTickListen_ = false;
    bool timerRunning_ = false;
    bool timerArmed_ = false;
    std::uint32_t timerDue_ = 0;
    std::unique_ptr<CLogDlg> log_;
    std::unique_ptr<CPlayerCommentsDlg> comments_;
    // The server list's pictures: 0 a listed server, 1 a muted one.
    platform::ImageList serverImages_;
};

}  // namespace kep
