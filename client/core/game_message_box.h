#pragma once
// The client's own skinned message box (dialog 164), used in place of the system's box: the border
// picture, the caption and text in shadowed letters, and the usual button sets.

#include <string>
#include <string_view>

#include "image/cdib.h"
#include "platform/dialog.h"

// The text wraps at this width; the box is never narrower.
inline constexpr int kMessageBoxTextWidth = 389;

class CGameMessageBoxDlg : public platform::Dialog {
public:
    CGameMessageBoxDlg(platform::Window* parent, std::string_view text, std::string_view caption, int type);

    bool OnInitDialog() override;
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

    const platform::Rect& CaptionRect() const { return captionRect_; }
    const platform::Rect& TextRect() const { return textRect_; }
    const std::string& Caption() const { return caption_; }
    const std::string& Text() const { return text_; }

private:
    void Paint();
    int type_;
    std::string caption_;
    std::string text_;
    CDIB border_;
    platform::Rect captionRect_;
    platform::Rect textRect_;
};

// The button that closed the box: 1 OK, 2 Cancel, 6 Yes, 7 No; -1 when it cannot be shown.
// Types 0 OK, 1 OK and Cancel, 3 Yes, No and Cancel, 4 Yes and No; any other shows no button.
int GameMessageBox(platform::Window* parent, std::string_view text, std::string_view caption, int type);
