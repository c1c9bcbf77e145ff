// Whether a received chat line reaches this player, and the away reply to a line that names me.
#include <cctype>
#include <string>

#include "chat/aliases.h"
#include "chat/chat_pane.h"
#include "chat/chat_print.h"
#include "core/game_messages.h"
#include "core/main_frame.h"
#include "hero/hero_table.h"
#include "platform/clock.h"
#include "session/session_services.h"
#include "sound/sound_tables.h"
#include "world/fixed_text.h"
#include "world/options.h"

namespace {

constexpr std::uint32_t kAwayReplyQuietMs = 30000;
constexpr std::size_t kShortNameChars = 2;
constexpr int kMapWord = 36;
constexpr int kSceneWord = 3;
constexpr int kOnMyMapViewWord = 413;
constexpr int kAwayColourSlot = 3;
constexpr std::uintptr_t kAwayChatKind = 4;
constexpr char kDefaultAwayText[] = "I am away from keyboard.";
constexpr int kAwaySoundId = 65;

std::uint32_t& AwayReplyTick() {
    static std::uint32_t tick = 0;
    return tick;
}
bool& AwayReplied() {
    static bool replied = false;
    return replied;
}

bool NamesMe(std::string_view text, std::string_view name) {
    if (name.empty() || text.size() < name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (std::tolower(std::uint8_t(text[i])) != std::tolower(std::uint8_t(name[i]))) return false;
    // A name of one or two letters counts only when it stands alone.
    return name.size() > kShortNameChars || text.size() == name.size() || text[name.size()] == ',';
}

}  // namespace

std::uint32_t& LastSpeakerSerial() {
    static std::uint32_t serial = 0;
    return serial;
}
std::uint32_t& LastNamerSerial() {
    static std::uint32_t serial = 0;
    return serial;
}

int IsChatHeard(int kind, const Hero& sender, std::string_view text) {
    LastSpeakerSerial() = sender.serial;
    const Hero* me = LocalHero();
    if (kind == 0 && me && NamesMe(text, FixedText(me->name))) {
        LastNamerSerial() = sender.serial;
        std::uint32_t now = platform::clock::TickCount();
        if (AwayReplied() && std::uint32_t(now - AwayReplyTick()) <= kAwayReplyQuietMs) return 1;
        AwayReplied() = true;
        AwayReplyTick() = now;
        AnnounceAway(sender, text);
        return 1;
    }
    if (!text.empty() && text.front() == '!') return Prefs().shoutMute ? 0 : 1;
    if (me && sender.Word(kMapWord) == me->Word(kMapWord) && sender.Word(kSceneWord) == 0 &&
        me->Word(kSceneWord) == 0)
        return sender.Word(kOnMyMapViewWord);
    return 0;
}

void AnnounceAway(const Hero&, std::string_view) {
    PlaySoundId(kAwaySoundId, kSoundOnce, 0);
    CMainFrame* frame = MainFrame();
    const Hero* me = LocalHero();
    if (!IsLocalPlayerAfk() || !frame || !ChatPaneExists() || !me) return;
    std::string text = AwayMessage().empty() ? std::string(kDefaultAwayText) : AwayMessage();
    // A "/name=value" away text would store an alias on every reply: only a use is expanded.
    if (text.substr(0, text.find(' ')).find('=') == std::string::npos) {
        std::string expanded = text;
        if (ExpandAlias(expanded, kChatWorkChars) == kAliasExpanded) text = expanded;
    }
    text = ExpandChatCodes(text);
    if (text.empty()) return;
    AddChatTextLine(FixedText(me->name), text, ChatColour(kAwayColourSlot));
    // Kind 4 carries no heap block: the text stays here until the frame has sent it (one reply in 30 s).
    static std::string posted;
    posted = text;
    frame->PostMessage(kMsgSendChatLine, kAwayChatKind, reinterpret_cast<std::intptr_t>(posted.c_str()));
}
