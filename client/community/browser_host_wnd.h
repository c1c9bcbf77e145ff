#pragma once
// The window that hosts the page control: made on the first navigation, the game's pseudo-links
// cancelled, status text and progress handed to the frame, and a coloured notice while no control
// exists.

#include <cstdint>
#include <string>
#include <string_view>

#include "community/web_browser.h"
#include "platform/types.h"
#include "platform/window.h"

inline constexpr std::uint32_t kNavigateWaitMs = 5000;
inline constexpr std::uint32_t kControlNoticeMs = 5000;
inline constexpr char kCreatingControlText[] = "Creating IE Browser Control...";
inline constexpr char kNoControlText[] = "Unable to create IE Browser Control.";

class CBrowserHostWnd : public platform::Window, private platform::HtmlViewEvents {
public:
    int Navigate(std::string_view address, int refreshIfSame);
    // Navigates, then runs the message loop until the page is in, a quit arrives (posted again)
    // or kNavigateWaitMs pass.
    void NavigateAndWait(std::string_view address);
    void GoBack();
    void GoForward();
    void Stop();
    void SetProgressTarget(std::uint32_t message, platform::Window* window);
    void SetStatusTarget(std::uint32_t message, platform::Window* window);
    bool EnsureControl();

    const std::string& CurrentAddress() const { return currentAddress_; }
    // The control's last status text, which the status message announces.
    const std::string& StatusText() const { return statusText_; }
    bool CanGoBack() const { return canGoBack_ != 0; }
    bool CanGoForward() const { return canGoForward_ != 0; }
    bool NavigationDone() const { return navigationDone_ != 0; }
    bool ControlCreated() const { return controlCreated_ != 0; }
    CWebBrowser& Browser() { return browser_; }

    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

private:
    void BeforeNavigate(const std::string& url, bool& cancel) override;
    void StatusTextChange(const std::string& text) override;
    void ProgressChange(std::int64_t progress, std::int64_t maximum) override;
    void DownloadComplete() override;
    void CommandStateChange(platform::HtmlCommand command, bool enabled) override;
    // Pages that ask for a window of their own open in the desktop's web browser.
    void NewWindow(const std::string& url) override;
    void OnSize(int width, int height);
    void PaintNotice();

    std::int32_t sized_ = 0;
    std::int32_t creationTried_ = 0;
    std::int32_t navigationDone_ = 0;
    std::uint32_t creationTime_ = 0;
    std::string currentAddress_;
    std::string statusText_;
    std::int32_t canGoBack_ = 0;
    std::int32_t canGoForward_ = 0;
    std::uint32_t progressMessage_ = 0;
    platform::WindowHandle progressTarget_ = platform::kNoWindow;
    std::uint32_t statusMessage_ = 0;
    platform::WindowHandle statusTarget_ = platform::kNoWindow;
    platform::Rect controlRect_{};
    std::int32_t hideScrollBar_ = 0;
    std::int32_t hideBorder_ = 0;
    std::int32_t selfNavigation_ = 0;
    std::int32_t controlCreated_ = 0;
    CWebBrowser browser_;
};
