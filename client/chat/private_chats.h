#pragma once
// The table of whisper and comm channel windows, the server administrator's window and the voice
// control window that the main frame keeps for its life.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {
class Window;
}
class CServerMessagesDlg;
class CVoiceControlDlg;

inline constexpr int kPrivateChatSlots = 64;

std::array<std::unique_ptr<CServerMessagesDlg>, kPrivateChatSlots>& PrivateChats();
int ClearPrivateChatTable();
// Destroys every window of the table; the channels closed or the frame goes.
void CloseAllPrivateChats();
// The index of the whisper window of the partner (serial >= 0) or of the channel window; -1 when
// none. firstFree gets the first empty entry before it (-1 when none).
int FindPrivateChat(std::int32_t serial, int channel, int* firstFree);
// Opens or raises the whisper window of a player, or (serial -1) the window of a channel.
void OpenPrivateChat(std::int32_t serial, int channel = 0);
// A received line for the sender's whisper window or the channel's window, when it is open.
void AddPrivateChatLine(std::uint32_t sender, int channel, int whisper, std::string_view text);
// The channel that a channel window's line goes out on (frame message 0x477 kind 5).
int PrivateChatChannel();
void SetPrivateChatChannel(int channel);

// The frame's administrator and voice windows, made hidden at its creation.
void CreateChatWindows(platform::Window* frame);
void DestroyChatWindows();
CServerMessagesDlg* AdminWindow();
CVoiceControlDlg* VoiceControlWindow();
// The administrator window's log: a server message shown (and the window raised), its text, its
// emptying when a session opens.
void AddAdminMessage(std::string_view text);
const std::string& AdminMessages();
void ClearAdminMessages();
// "/mic" shows the voice window, "/nomic" hides it.
void ShowVoiceControl(bool show);
