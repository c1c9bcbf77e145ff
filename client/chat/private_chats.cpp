/*
 * Owns the chat pop-up windows and routes opened conversations and received lines to them. The
 * table holds whisper and channel windows, found again by partner serial or channel number; the
 * administrator's and voice windows live apart with the administrator's text. OpenPrivateChat
 * fills a free entry, and AddPrivateChatLine writes to an entry that already exists. Closing such
 * a window hides it, so its entry and log stay until the table is cleared.
 */
#include "chat/private_chats.h"

#include "chat/chat_colours.h"
#include "chat/chat_received.h"
#include "chat/server_messages_dlg.h"
#include "chat/voice_control_dlg.h"
#include "core/main_frame.h"
#include "hero/hero_table.h"
#include "sound/sound_tables.h"
#include "world/fixed_text.h"

namespace {
struct ChatWindows {
    std::unique_ptr<CServerMessagesDlg> admin;
    std::unique_ptr<CVoiceControlDlg> voice;
    int sendChannel = 0;
    std::string adminText;
};
ChatWindows& Windows() {
    static ChatWindows windows;
    return windows;
}

// A kind outside 0 to kBuddyRelations counts as 0, no relation, so that it cannot index past the
// buddy colours.
int RelationOf(const Hero& h) {
    int r = h.buddyKind;
    return r >= 0 && r <= kBuddyRelations ? r : 0;
}
}  // namespace

std::array<std::unique_ptr<CServerMessagesDlg>, kPrivateChatSlots>& PrivateChats() {
    static std::array<std::unique_ptr<CServerMessagesDlg>, kPrivateChatSlots> table;
    return table;
}

// Dropping an entry still destroys an open window, because the dialog's destructor does so.
int ClearPrivateChatTable() {
    for (auto& entry : PrivateChats()) entry.reset();
    return 0;
}

void CloseAllPrivateChats() {
    for (auto& entry : PrivateChats()) {
        // WM_DESTROY makes the dialog save its position, so the window goes while its object is
        // still whole.
        if (entry && entry->IsWindow()) entry->DestroyWindow();
        entry.reset();
    }
}

// The whisper and channelWindow flags decide which argument an entry is compared with, so one call
// can look for either kind. The scan stops at a match, which leaves firstFree at -1 if no gap came
// earlier.
int FindPrivateChat(std::int32_t serial, int channel, int* firstFree) {
    if (firstFree) *firstFree = -1;
    auto& table = PrivateChats();
    for (int i = 0; i < kPrivateChatSlots; ++i) {
        const CServerMessagesDlg* w = table[std::size_t(i)].get();
        if (!w) {
            if (firstFree && *firstFree < 0) *firstFree = i;
            continue;
        }
        if ((w->whisper && w->partnerSerial == serial) || (w->channelWindow && w->channel == channel))
            return i;
    }
    return -1;
}

void OpenPrivateChat(std::int32_t serial, int channel) {
    if (serial == -1 && channel == 0) return;
    // A partner outranks a channel: with a serial given, the channel is dropped.
    if (serial != -1) channel = 0;
    int free = -1;
    int index = FindPrivateChat(serial, serial == -1 ? channel : -1, &free);
    auto& table = PrivateChats();
    CServerMessagesDlg* window = nullptr;
    if (index >= 0) {
        window = table[std::size_t(index)].get();
    } else {
        // With all 64 entries taken, nothing opens.
        if (free < 0) return;
        auto made = std::make_unique<CServerMessagesDlg>();
        made->slotNumber = free;
        // The kind, partner, channel and slot must be set before CreateModeless, because the
        // dialog reads them in OnInitDialog for its title and saved position.
        if (serial != -1) {
            made->whisper = 1;
            made->partnerSerial = serial;
        } else {
            made->channelWindow = 1;
            made->partnerSerial = -1;
            made->channel = channel;
        }
        // The plain pointer is taken before the move, which leaves made empty.
        window = made.get();
        table[std::size_t(free)] = std::move(made);
        window->CreateModeless(MainFrame());
    }
    if (window && window->IsWindow()) {
        PlaySoundByName("OpenDialog.wav");
        window->ShowWindow(platform::SW_RESTORE);
    }
}

void AddPrivateChatLine(std::uint32_t sender, int channel, int whisper, std::string_view text) {
    int slot = FindHeroBySerNum(sender);
    // A line from a serial that is not in the hero table is dropped, as its name and colour come
    // from there.
    if (slot < 0) return;
    const Hero& h = HeroTable()[slot];
    int relation = RelationOf(h);
    // Relation 2, for example, takes the colour slot kBuddyChatColourBase + 2; no relation takes
    // the ordinary hero text slot.
    std::uint32_t colour = ChatColour(relation > 0 ? kBuddyChatColourBase + relation : kHeroTextSlot);
    // A whisper looks for the sender's window, a channel line for its channel's; neither is opened.
    int index =
        whisper ? FindPrivateChat(std::int32_t(sender), -1, nullptr) : FindPrivateChat(-2, channel, nullptr);
    if (index < 0) return;
    CServerMessagesDlg* window = PrivateChats()[std::size_t(index)].get();
    if (window && window->IsWindow()) window->AddLine(FixedText(h.name), text, colour);
}

int PrivateChatChannel() {
    return Windows().sendChannel;
}

// A channel window sets this just before it sends its line to the frame, so the value belongs to
// the latest send.
void SetPrivateChatChannel(int channel) {
    Windows().sendChannel = channel;
}

void CreateChatWindows(platform::Window* frame) {
    ChatWindows& w = Windows();
    w.admin = std::make_unique<CServerMessagesDlg>();
    w.admin->CreateModeless(frame);
    if (w.admin->IsWindow() && !w.admin->IsWindowVisible()) w.admin->CenterWindow();
    w.voice = std::make_unique<CVoiceControlDlg>();
    w.voice->CreateModeless(frame);
}

void DestroyChatWindows() {
    ChatWindows& w = Windows();
    w.admin.reset();
    w.voice.reset();
    w.adminText.clear();
}

CServerMessagesDlg* AdminWindow() {
    return Windows().admin.get();
}

CVoiceControlDlg* VoiceControlWindow() {
    return Windows().voice.get();
}

void AddAdminMessage(std::string_view text) {
    ChatWindows& w = Windows();
    // The text is kept even when no window is there to show it.
    w.adminText += std::string(text) + "\r\n";
    if (w.admin && w.admin->IsWindow()) w.admin->AddAdminMessage(text);
}

const std::string& AdminMessages() {
    return Windows().adminText;
}

// Stored text and visible log are emptied together so that they stay in step.
void ClearAdminMessages() {
    ChatWindows& w = Windows();
    w.adminText.clear();
    if (w.admin) w.admin->ClearLog();
}

void ShowVoiceControl(bool show) {
    if (CVoiceControlDlg* v = VoiceControlWindow(); v && v->IsWindow())
        v->ShowWindow(show ? platform::SW_SHOWNORMAL : platform::SW_HIDE);
}
