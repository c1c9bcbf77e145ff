/*
 * One dialog class serves three uses: whispers to a player, a comm channel, and messages to and
 * from the server's administrator, told apart by the whisper and channelWindow flags set before
 * creation. OnInitDialog adds the coloured log to the template's controls, and OnSize lays
 * everything out from the bottom edge up. Received lines enter through AddLine or AddAdminMessage.
 * Typed lines leave through OnOK, which sends them by the route of the window's kind. Closing
 * hides the window, so its log survives until it is destroyed.
 */
#include "chat/server_messages_dlg.h"

#include <cstring>

#include "chat/chat_colours.h"
#include "chat/chat_pane.h"
#include "chat/chat_print.h"
#include "chat/chat_text_util.h"
#include "chat/private_chats.h"
#include "core/game_messages.h"
#include "core/main_frame.h"
#include "core/window_positions.h"
#include "hero/hero_table.h"
#include "platform/clock.h"
#include "qfnet_exports.h"
#include "session/player_identity.h"
#include "session/send_packet.h"
#include "sound/sound_tables.h"
#include "world/fixed_text.h"

namespace {
using platform::ControlKind;
using platform::DialogItemTemplate;
// ES_WANTRETURN is left out, so in a standard dialog Enter presses the default button, and thereby
// sends, and does not start a new line.
constexpr std::uint32_t kInputStyle = platform::WS_VISIBLE | platform::WS_TABSTOP | platform::WS_VSCROLL |
                                      platform::ES_MULTILINE | platform::ES_AUTOVSCROLL;
constexpr int kInset = 2;
// This gap and the next three values are distances up from the bottom of the inset client area, in
// pixels. The label must fit between the frame's end at 60 and the input's top at 40.
constexpr int kFrameBottomGap = 60;
constexpr int kLabelTop = 55;
constexpr int kLabelBottom = 41;
constexpr int kInputHeight = 40;
constexpr char kCommandPrefix[] = "/cmd ";

// The positions here are starting values in dialog units; OnSize moves the input, frame and label.
// OK and Cancel are one unit in size and lack WS_VISIBLE: they exist for the Enter and Escape
// keys.
const DialogItemTemplate kItems[] = {
    {ControlKind::kEdit, kIdcMessageInput, "", 3, 80, 172, 28, kInputStyle, platform::WS_EX_CLIENTEDGE},
    {ControlKind::kStatic, kIdcMessageFrame, "", 3, 3, 172, 64,
     platform::WS_VISIBLE | platform::SS_BLACKFRAME},
    {ControlKind::kStatic, kIdcMessageLabel, "Comment for server log: (Admin may not respond)", 3, 69, 172, 9,
     platform::WS_VISIBLE | platform::SS_NOPREFIX},
    {ControlKind::kButton, platform::IDOK, "OK", 0, 0, 1, 1, platform::BS_DEFPUSHBUTTON},
    {ControlKind::kButton, platform::IDCANCEL, "Cancel", 0, 0, 1, 1, platform::BS_PUSHBUTTON},
};

const platform::DialogTemplate kTemplate{
    kServerMessagesDialogId,
    "Messages from KEP Server Admin",
    platform::WS_POPUP | platform::WS_CAPTION | platform::WS_SYSMENU | platform::WS_THICKFRAME,
    0,
    0,
    178,
    111,
    kItems};

// Each side moves inward, so width and height both shrink by twice the amount.
platform::Rect Shrunk(platform::Rect r, int by) {
    return platform::Rect{r.left + by, r.top + by, r.right - by, r.bottom - by};
}

// Null means a negative serial or a player not in the hero table now. The pointer leads into that
// table, so look it up again for each use.
const Hero* Partner(std::int32_t serial) {
    if (serial < 0) return nullptr;
    int slot = FindHeroBySerNum(std::uint32_t(serial));
    return slot >= 0 ? &HeroTable()[slot] : nullptr;
}
}  // namespace

const platform::DialogTemplate& ServerMessagesTemplate() {
    return kTemplate;
}

CServerMessagesDlg::CServerMessagesDlg() : platform::Dialog(kTemplate) {}

// The window must go here and not in the base destructor: while this body runs, WM_DESTROY still
// reaches this class's WindowProc, which saves the position.
CServerMessagesDlg::~CServerMessagesDlg() {
    if (IsWindow()) DestroyWindow();
}

platform::Edit* CServerMessagesDlg::Input() {
    return Item<platform::Edit>(kIdcMessageInput);
}

// Positions belong to the table slot and not to the partner: slot 3 uses "WhisperLog3" whether it
// holds a whisper or a channel.
std::string CServerMessagesDlg::PositionKey() const {
    if (IsAdminWindow()) return "ServerLog";
    return "WhisperLog" + std::to_string(slotNumber);
}

bool CServerMessagesDlg::OnInitDialog() {
    using namespace platform;
    // The client area stands in for the log's place if the template's frame control is not found.
    Rect place = Shrunk(GetClientRect(), kInset);
    if (Window* frame = GetDlgItem(kIdcMessageFrame))
        place = Shrunk(ScreenToClient(frame->GetWindowRect()), kInset);
    if (log_.Create("", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY,
                    place, this, kMessageLogControlId)) {
        log_.SetBackgroundColor(ChatColour(kChatBackgroundSlot));
        log_.SetTextSize(kMessageLogTextSize);
    }
    if (Edit* input = Input()) input->LimitText(kMessageInputLimit);
    const std::string key = PositionKey();
    if (whisper) {
        RestoreWindowPosition(*this, key.c_str());
        const Hero* partner = Partner(partnerSerial);
        std::string name = partner ? std::string(FixedText(partner->name)) : std::string();
        SetWindowText(partner ? name : "Something is horribly wrong..");
        SetDlgItemText(kIdcMessageLabel, partner ? "Whispering to " + name : "Something is horribly wrong..");
    } else if (channelWindow) {
        RestoreWindowPosition(*this, key.c_str());
        SetDlgItemText(kIdcMessageLabel, "Gossiping on channel " + std::to_string(channel));
        SetWindowText("#" + std::to_string(channel));
    } else {
        RestoreWindowPosition(*this, key.c_str());
    }
    // Restoring the position can change the size, so the layout is run once more with the final
    // client area, now that the log exists.
    platform::Rect client = GetClientRect();
    OnSize(client.Width(), client.Height());
    return platform::Dialog::OnInitDialog();
}

void CServerMessagesDlg::OnSize(int width, int height) {
    // There is nothing to lay out in a window without height, and the offsets from the bottom
    // would turn negative.
    if (height <= 0) return;
    // A client area of 300 by 200 gives 2 to 198 from top to bottom: frame 2 to 138, log 4 to 136,
    // label 143 to 157, input 158 to 198.
    platform::Rect area = Shrunk(platform::Rect{0, 0, width, height}, kInset);
    platform::Rect frame{area.left, area.top, area.right, area.bottom - kFrameBottomGap};
    if (platform::Window* w = GetDlgItem(kIdcMessageFrame)) w->MoveWindow(frame);
    if (log_.IsWindow()) log_.MoveWindow(Shrunk(frame, kInset));
    if (platform::Window* w = GetDlgItem(kIdcMessageLabel))
        w->MoveWindow({area.left, area.bottom - kLabelTop, area.right, area.bottom - kLabelBottom});
    if (platform::Window* w = GetDlgItem(kIdcMessageInput))
        w->MoveWindow({area.left, area.bottom - kInputHeight, area.right, area.bottom});
}

// The window still exists after this, so lines that arrive later are added to its log, and
// OpenPrivateChat can show it again.
void CServerMessagesDlg::OnClose() {
    PlaySoundByName("CloseDialog.wav");
    ShowWindow(platform::SW_HIDE);
}

void CServerMessagesDlg::OnInputFocus() {
    // Clears the selection that a dialog makes when focus enters an edit box, so that typing does
    // not replace a half-written line.
    if (platform::Edit* input = Input()) input->SetSel(-1, -1);
}

std::intptr_t CServerMessagesDlg::WindowProc(std::uint32_t message, std::uintptr_t wParam,
                                             std::intptr_t lParam) {
    using namespace platform;
    switch (message) {
        case WM_CLOSE:
            OnClose();
            return 0;
        case WM_SIZE:
            // A minimised window reports no useful size, so the layout stays as it was.
            if (wParam != SIZE_MINIMIZED) OnSize(LowSigned(lParam), HighSigned(lParam));
            break;
        case WM_DESTROY:
            // The position has to be read before the base class finishes with the window.
            SaveWindowPosition(*this, PositionKey().c_str());
            break;
        case WM_COMMAND:
            if (LowWord(wParam) == kIdcMessageInput && HighWord(wParam) == EN_SETFOCUS) OnInputFocus();
            break;
        default:
            break;
    }
    return platform::Dialog::WindowProc(message, wParam, lParam);
}

// A minimised window is restored by a new line, but one hidden by closing is not asked for here,
// so it collects lines quietly.
void CServerMessagesDlg::AddLine(std::string_view speaker, std::string_view text, std::uint32_t colour) {
    if (log_.IsWindow()) log_.AddChatLine(speaker, text, colour);
    if (IsIconic()) ShowWindow(platform::SW_RESTORE);
}

void CServerMessagesDlg::AddAdminMessage(std::string_view text) {
    if (log_.IsWindow()) log_.AddChatLine("Admin", text, kAdminMessageColour);
    // Unlike AddLine, this shows the window whatever its state, so a message from the
    // administrator brings it back after closing.
    ShowWindow(platform::SW_RESTORE);
}

void CServerMessagesDlg::ClearLog() {
    if (log_.IsWindow()) log_.Clear();
}

// Text after "/cmd " goes out alone as a command, in any letter case: "/CMD list" sends "list".
// Other text goes as a message behind the sender, as in "Ann(ann1): hello". Both lengths count the
// closing zero byte, hence the + 1.
void CServerMessagesDlg::SendAdminLine(const std::string& line) {
    std::string sender = LocalDisplayName();
    // The alias is read up to its field size, because it may fill the field without a closing
    // zero.
    if (const PlayerBio* bio = QFNGetPlayerBio())
        sender += "(" + std::string(bio->alias, strnlen(bio->alias, sizeof bio->alias)) + ")";
    // The server takes the text after the first ':' as the password; the name must not hold one.
    for (char& c : sender)
        if (c == ':') c = '_';
    const std::int32_t serial = std::int32_t(PlayerSerial());
    if (StartsWithNoCase(line, kCommandPrefix)) {
        std::string command = line.substr(sizeof kCommandPrefix - 1);
        QFNSendKEP(kKepSubCodeCommand, serial, command.c_str(), std::int32_t(command.size() + 1));
    } else {
        std::string text = sender + ": " + line;
        QFNSendKEP(kKepSubCodeMessage, serial, text.c_str(), std::int32_t(text.size() + 1));
    }
}

void CServerMessagesDlg::OnOK() {
    platform::Edit* input = Input();
    if (!input) return;
    const std::uint32_t now = platform::clock::TickCount();
    const bool admin = IsAdminWindow();
    // This test comes before the input is read and emptied, so a line sent too soon stays in the
    // box for another try. Whispers and channel lines have no such wait.
    if (admin && lastAdminSend != 0 && !platform::clock::Elapsed(now, lastAdminSend, kAdminSendGapMs + 1))
        return;
    // Text past kMessageLineChars is dropped, because the whole input is cleared below.
    std::string line = input->GetWindowText().substr(0, kMessageLineChars);
    if (line.empty()) return;
    input->SetWindowText("");
    input->SetFocus();
    if (whisper) {
        // The partner is looked up on each send, since the player may have left the hero table
        // after the window opened.
        if (!Partner(partnerSerial)) return;
        AddLine(LocalDisplayName(), line, ChatColour(kMyTextSlot));
        SendPacket('w', 0, partnerSerial, 0, 0, line);
    } else if (channelWindow) {
        AddLine(LocalDisplayName(), line, ChatColour(kMyTextSlot));
        // The channel must be stored before the message goes to the frame, which gets the text and
        // kind but not the channel number.
        SetPrivateChatChannel(channel);
        // The leading apostrophe is the mark that CChatTextWnd::AddChatLine shows as gossip.
        std::string text = "'" + line;
        if (ChatPostTap()) ChatPostTap()(kChatKindPrivateWindow, text);
        // SendMessage returns after the frame has handled the message, so the pointer into the
        // local string stays valid; a posted message would outlive it.
        if (CMainFrame* frame = MainFrame())
            frame->SendMessage(kMsgSendChatLine, std::uintptr_t(kChatKindPrivateWindow),
                               reinterpret_cast<std::intptr_t>(text.c_str()));
    } else {
        SendAdminLine(line);
        // Zero stands for no send yet, so a tick of 0 is stored as 1 to keep the wait working.
        lastAdminSend = now ? now : 1;
    }
}
