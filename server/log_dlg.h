#pragma once
// The log window (dialog 129, "About KEP"): a banner with the version and the usage graphs above
// the list of log lines, which Auto-Scroll keeps to the newest thousand.

#include <string>

#include "platform/dialog.h"

namespace kep {

class KepServer;

class CLogDlg : public platform::Dialog {
public:
    static constexpr int kAutoScrollLines = 1000;
    static constexpr int kHorizontalExtent = 2000;
    static constexpr int kBannerHeight = 96;

    explicit CLogDlg(KepServer& server, platform::Window* parent = nullptr);
    const platform::MessageMap& GetMessageMap() const override;

    void AddLine(const std::string& text);
    // Paints the banner and graphs into the dialog's client area.
    void PaintBanner(platform::DeviceContext& dc);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void OnPaint();
    void OnSize(std::uintptr_t, std::intptr_t);
    void LayOut();
    KepServer& server_;
};

}  // namespace kep
