#pragma once
// The terminal window (dialog 104): the 24 by 80 screen in the stock fixed font with a caret at
// the cursor, Play Game, Disconnect, "Local Echo" and Help. It owns the keyboard: keys go down
// the link, Enter as CR and Esc as ESC, and the close box is Disconnect.

#include <string>

#include "dialogs/terminal.h"
#include "platform/dialog.h"

namespace qfnet {

inline constexpr int kTerminalDialogId = 104;
inline constexpr int kTerminalPlayId = 1;
inline constexpr int kTerminalDisconnectId = 2;
inline constexpr int kTerminalEchoId = 1003;
inline constexpr int kTerminalHelpId = 1004;
inline constexpr std::uint32_t kTerminalTimerId = 1;
inline constexpr std::uint32_t kTerminalTimerMs = 50;
// Pixels around the screen.
inline constexpr int kTerminalMargin = 8;

class CTerminalDlg : public platform::Dialog {
public:
    CTerminalDlg(platform::Window* parent, std::string name, bool showBanner);
    ~CTerminalDlg() override;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool PreTranslateMessage(platform::Message& message) override;
    const platform::MessageMap& GetMessageMap() const override;

    // Repaints the rows the screen changed and puts the caret at its cursor.
    void ShowScreenChanges();
    // The screen's place in the client area.
    static platform::Rect ScreenRect();

private:
    void OnTimer(std::uintptr_t id);
    void OnPaint();
    void OnEcho();
    void OnHelp();
    std::intptr_t OnDestroy();
    void Leave(int result);
    void PlaceControls();

    std::string name_;
    bool showBanner_;
    bool reading_ = false;
};

}  // namespace qfnet
