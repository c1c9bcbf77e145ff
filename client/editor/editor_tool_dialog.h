#pragma once
// The editor's long-lived tool windows: Enter and Escape do nothing, the close box calls OnClose,
// and the placement is restored and saved under the window's own key.

#include <cstdint>

#include "platform/dialog.h"

class EditorToolDialog : public platform::Dialog {
public:
    EditorToolDialog(const platform::DialogTemplate& dialogTemplate, const char* placementKey)
        : platform::Dialog(dialogTemplate),
          placementKey_(placementKey),
          templateUnits_{dialogTemplate.cx, dialogTemplate.cy} {}

    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    // The close box: hides the window unless overridden.
    virtual void OnClose();
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;
    // The smallest window in which every control still shows whole: the layout arranged on a small
    // screen never makes the window smaller than this. The whole template unless overridden.
    virtual platform::Size SmallestWindowSize() const;

protected:
    // A window around a client area of that many dialog units, its frame and caption included.
    platform::Size WindowSizeForUnits(int cx, int cy) const;
    virtual void OnPaint() {}
    virtual void OnClick(int x, int y) { (void)x, (void)y; }
    virtual void OnSized() {}

private:
    const char* placementKey_;
    platform::Size templateUnits_;
};
