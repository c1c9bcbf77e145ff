#include "kep_main_dlg.h"

#include "platform/gdi.h"
#include "platform/window_dc.h"

namespace kep {

namespace {
constexpr int kLineHeight = 14;
constexpr int kMargin = 4;
constexpr int kMinTrackWidth = 256;
constexpr int kMinTrackHeight = 200;
constexpr int kLogLinesShown = 12;
constexpr int kFontTenths = 90;
constexpr const char kFontFace[] = "MS Sans Serif";
}  // namespace

const platform::MessageMap& CKepMainDlg::GetMessageMap() const {
    using namespace platform;
    static const MessageMap map{&FrameWindow::GetMessageMap(),
                                {
                                    OnMessage(WM_CREATE, &CKepMainDlg::OnCreate),
                                    OnMessage(WM_TIMER, &CKepMainDlg::OnTimer),
                                    OnMessage(WM_PAINT, &CKepMainDlg::OnPaint),
                                    OnMessage(WM_CLOSE, &CKepMainDlg::OnClose),
                                    OnMessage(WM_KEYDOWN, &CKepMainDlg::OnKeyDown),
                                    OnMessage(WM_GETMINMAXINFO, &CKepMainDlg::OnGetMinMaxInfo),
                                    OnMessage(kMsgClientAccept, &CKepMainDlg::OnAccept),
                                    OnMessage(kMsgClientClosed, &CKepMainDlg::OnClosed),
                                    OnMessage(kMsgClientLine, &CKepMainDlg::OnLine),
                                    OnMessage(kMsgFlushOutput, &CKepMainDlg::OnFlush),
                                }};
    return map;
}

int CKepMainDlg::OnCreate(platform::CreateStruct*) {
    SetBackground(platform::Rgb(192, 192, 192));
    SetTimer(kTimerId, kTimerPeriodMs);
    return 0;
}

void CKepMainDlg::OnTimer(std::uintptr_t id) {
    if (id != kTimerId) return;
    server_.OnTimer();
    Refresh();
}

void CKepMainDlg::Refresh() {
    if (!server_.TakeChanged()) return;
    SetWindowText(server_.TitleText());
    Invalidate();
}

void CKepMainDlg::OnAccept(std::uintptr_t, std::intptr_t) {
    server_.OnClientAccept();
    Refresh();
}

void CKepMainDlg::OnClosed(std::uintptr_t slot, std::intptr_t connection) {
    server_.OnClientClosed(int(slot), std::uint32_t(connection));
    Refresh();
}

void CKepMainDlg::OnLine(std::uintptr_t wParam, std::intptr_t lParam) {
    server_.OnClientLine(wParam, lParam);
}

void CKepMainDlg::OnFlush() {
    server_.OnFlushOutput();
}

void CKepMainDlg::OnClose() {
    // The confirmation box comes with the dialogs; the players are told either way.
    server_.SendServerMessage(-1, "The admin is taking this server down...");
    KillTimer(kTimerId);
    server_.Shutdown();
    DestroyWindow();
}

void CKepMainDlg::OnKeyDown(std::uintptr_t key) {
    // Enter stands in for the "Accept Calls" button on the stored port.
    if (key != platform::VK_RETURN || server_.Listening()) return;
    server_.AcceptCalls(server_.ListenPort());
    Refresh();
}

void CKepMainDlg::OnGetMinMaxInfo(platform::MinMaxInfo* info) {
    if (!info) return;
    info->minTrackSize = platform::Point{kMinTrackWidth, kMinTrackHeight};
}

void CKepMainDlg::OnPaint() {
    using namespace platform;
    PaintDc dc(*this);
    Rect client = GetClientRect();
    dc.FillSolidRect(client, Rgb(192, 192, 192));
    dc.SetBkMode(BkMode::kTransparent);
    dc.SelectFont(CreatePointFont(kFontTenths, kFontFace));
    int y = kMargin;
    auto line = [&](const std::string& text, Colour colour = Rgb(0, 0, 0)) {
        dc.SetTextColour(colour);
        dc.TextOut(kMargin, y, text);
        y += kLineHeight;
    };
    line(server_.StatusText() + "    " + server_.UptimeText());
    std::string stats = server_.StatisticsText();
    for (char& c : stats)
        if (c == '\r' || c == '\n') c = ' ';
    line(stats);
    line("Player IP:port | SerNum | Age | Bio Alias | Time | In | Out | Info", Rgb(0, 0, 128));
    for (int i = 0; i < kSlotCount && y < client.bottom; ++i) {
        const ClientSlot& s = server_.Slot(i);
        if (!s.hasRow) continue;
        line(s.addressText + " | " + s.serialText + " | " + s.rowAge + " | " + s.rowAlias + " | " +
             s.rowTime + " | " + s.rowIn + " | " + s.rowOut + " | " +
             (s.lastPingInfo.empty() ? s.infoText : s.lastPingInfo));
    }
    if (server_.MasterRole()) {
        line("KEP Server IP:port | #Players | GameID | Version | Settings", Rgb(0, 0, 128));
        for (int i = 0; i < kServerEntryCount && y < client.bottom; ++i) {
            const ServerEntry& e = server_.Servers().At(i);
            if (!e.hasRow) continue;
            line(e.rowText + " | " + std::to_string(e.players) + " | " + std::to_string(e.gameId) + " | " +
                     Format("%02X.%02X", (e.version >> 8) & 0xFF, e.version & 0xFF) + " | " + e.checkInText,
                 e.muted ? Rgb(128, 0, 0) : Rgb(0, 0, 0));
        }
    }
    const auto& log = server_.Log().WindowLines();
    std::size_t first = log.size() > std::size_t(kLogLinesShown) ? log.size() - kLogLinesShown : 0;
    for (std::size_t i = first; i < log.size() && y < client.bottom; ++i) line(log[i], Rgb(64, 64, 64));
}

}  // namespace kep
