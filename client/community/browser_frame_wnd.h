#pragma once
// The web-page screen: a tool bar (Back, Fwd, Stop, Home, Search, Go, the address box with its
// urlList.dat history, Back To Game), the page host, and a status line with a progress bar.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "community/browser_host_wnd.h"
#include "platform/controls_bars.h"
#include "platform/controls_buttons.h"
#include "platform/controls_edit.h"
#include "platform/controls_lists.h"
#include "platform/surface.h"
#include "platform/window.h"

inline constexpr int kIdcBrowserBack = 1424;
inline constexpr int kIdcBrowserForward = 1425;
inline constexpr int kIdcBrowserStop = 1426;
inline constexpr int kIdcBrowserHome = 1427;
inline constexpr int kIdcBrowserSearch = 1428;
inline constexpr int kIdcBrowserGo = 1429;
inline constexpr int kIdcBrowserBackToGame = 1430;
inline constexpr int kIdcBrowserAddress = 1431;
inline constexpr int kIdcBrowserHost = 1432;
inline constexpr int kIdcBrowserStatus = 1433;
inline constexpr int kIdcBrowserProgress = 1434;
inline constexpr std::uint32_t kBrowserStatusMessage = 0x59C;
inline constexpr std::uint32_t kBrowserProgressMessage = 0x59B;
inline constexpr int kOptionStopWebOnReturn = 23;

class CBrowserFrameWnd : public platform::Window {
public:
    int Navigate(std::string_view address, int refreshIfSame) { return host_.Navigate(address, refreshIfSame); }
    CBrowserHostWnd& Host() { return host_; }
    platform::ComboBox& AddressBox() { return address_; }
    platform::Edit& StatusLine() { return status_; }
    platform::ProgressBar& Progress() { return progress_; }
    // Fills the address box from urlList.dat.
    void LoadUrlList();
    // Go: the address box's text to the top of the history, then navigated to.
    void OnGo();

    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;
    bool PreTranslateMessage(platform::Message& message) override;

private:
    void OnCreate();
    void Layout();
    void Paint();
    void OnCommand(int id, std::uint32_t code);
    void DrawButton(const platform::DrawItemStruct& item);

    platform::Surface backBitmap_, forwardBitmap_;
    platform::Edit status_;
    platform::ProgressBar progress_;
    platform::Font font_;
    platform::Rect toolBar_{};
    CBrowserHostWnd host_;
    platform::Button back_, forward_, stop_, home_, search_, go_, backToGame_;
    platform::ComboBox address_;
    std::vector<std::string> urls_;
};

// The address file in the program folder.
std::string UrlListPath();
