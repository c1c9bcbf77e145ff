#pragma once
// The small chat windows of dialog 179: a whisper window with one player, a comm channel window,
// and the window of the game server's administrator (messages, the password answer, commands).

#include <cstdint>
#include <string>
#include <string_view>

#include "chat/chat_text_wnd.h"
#include "platform/controls_edit.h"
#include "platform/dialog.h"

inline constexpr int kServerMessagesDialogId = 179;
inline constexpr int kIdcMessageInput = 1151;
inline constexpr int kIdcMessageFrame = 1051;
inline constexpr int kIdcMessageLabel = 1153;
inline constexpr int kMessageLogControlId = 1332;
inline constexpr int kMessageInputLimit = 255;
inline constexpr std::size_t kMessageLineChars = 999;
inline constexpr int kMessageLogTextSize = 80;
inline constexpr std::uint32_t kAdminSendGapMs = 5000;
inline constexpr std::uint32_t kAdminMessageColour = 0xFFFFFF;
inline constexpr int kKepSubCodeMessage = 5;
inline constexpr int kKepSubCodeCommand = 6;
inline constexpr int kChatKindPrivateWindow = 5;  // frame message 0x477: a line of a channel window

const platform::DialogTemplate& ServerMessagesTemplate();

class CServerMessagesDlg : public platform::Dialog {
public:
    CServerMessagesDlg();
    ~CServerMessagesDlg() override;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override {}  // Escape does not close the window
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

    void AddLine(std::string_view speaker, std::string_view text, std::uint32_t colour);
    void AddAdminMessage(std::string_view text);
    void ClearLog();

    bool IsAdminWindow() const { return !whisper && !channelWindow; }
    platform::Edit* Input();
    CChatTextWnd& Log() { return log_; }
    std::string PositionKey() const;

    int slotNumber = 0;
    int channelWindow = 0;
    int whisper = 0;
    std::int32_t partnerSerial = -1;
    int channel = 0;
    std::uint32_t lastAdminSend = 0;  // 0: none yet

protected:
    void PostNcDestroy() override {}  // the owner deletes the object

private:
    void OnSize(int width, int height);
    void OnClose();
    void OnInputFocus();
    void SendAdminLine(const std::string& line);
    CChatTextWnd log_;
};
