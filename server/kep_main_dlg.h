#pragma once
// The server's main window: routes the socket messages and the timer to the core and shows the
// status line, statistics, uptime, the client list and (in the master role) the server list as
// painted text until the window system has list controls.

#include "kep_server.h"
#include "platform/frame_window.h"

namespace kep {

class CKepMainDlg : public platform::FrameWindow {
public:
    explicit CKepMainDlg(KepServer& server) : server_(server) {}
    const platform::MessageMap& GetMessageMap() const override;

private:
    int OnCreate(platform::CreateStruct*);
    void OnTimer(std::uintptr_t id);
    void OnPaint();
    void OnClose();
    void OnKeyDown(std::uintptr_t key);
    void OnGetMinMaxInfo(platform::MinMaxInfo* info);
    void OnAccept(std::uintptr_t, std::intptr_t);
    void OnClosed(std::uintptr_t slot, std::intptr_t connection);
    void OnLine(std::uintptr_t wParam, std::intptr_t lParam);
    void OnFlush();
    void Refresh();

    KepServer& server_;
};

}  // namespace kep
