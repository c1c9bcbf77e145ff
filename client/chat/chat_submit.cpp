// The road of a typed line: clean-up, the slash commands, %-codes, the language score, the own
// bubble, and by its first character a shout, a whisper, a channel line or open chat.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "chat/chat_bubbles.h"
#include "chat/chat_colours.h"
#include "chat/chat_language.h"
#include "chat/chat_pane.h"
#include "chat/chat_print.h"
#include "chat/chat_state.h"
#include "chat/slash_commands.h"
#include "core/frame_services.h"
#include "core/game_messages.h"
#include "core/main_frame.h"
#include "hero/hero_table.h"
#include "play/script/text_expansion.h"
#include "session/packet_scene.h"
#include "session/send_packet.h"
#include "world/fixed_text.h"
#include "world/options.h"

namespace {
constexpr std::size_t kExpandedChars = 8000;

// The line ends at its first control character. Bytes of 128 and above are the code page's
// accented letters, which the wire carries as they are: cutting there lost the rest of the line.
std::string CleanTypedLine(std::string_view typed) {
    std::string line(typed.substr(0, kChatWorkChars - 1));
    for (std::size_t i = 0; i < line.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(line[i]);
        if (c < 32) {
            line.resize(i);
            break;
        }
    }
    return line;
}

// Frame message 0x477 with the kind and a heap block that the frame frees.
void PostChatLine(int kind, const std::string& line) {
    if (ChatPostTap()) ChatPostTap()(kind, line);
    CMainFrame* frame = MainFrame();
    if (!frame) return;
    char* block = static_cast<char*>(TrackedAlloc(line.size() + 1));
    if (!block) return;
    std::memcpy(block, line.c_str(), line.size() + 1);
    if (!frame->PostMessage(kMsgSendChatLine, std::uintptr_t(kind), reinterpret_cast<std::intptr_t>(block)))
        std::free(block);
}

void SendWhisper(std::string_view text) {
    ChatState& state = TheChatState();
    std::int64_t target = Prefs().whisperSerNum;
    if (state.oneShotWhisperTarget > 0) {
        target = state.oneShotWhisperTarget;
        state.oneShotWhisperTarget = 0;
    }
    if (target < 0) return;
    int slot = FindHeroBySerNum(std::uint32_t(target));
    if (slot < 0) return;
    std::string speaker = "You whisper to " + std::string(FixedText(HeroTable()[slot].name));
    AddChatTextLine(speaker, text, ChatColour(kMyTextSlot));
    SendPacket('w', 0, std::int32_t(target), 0, 0, text);
}
}  // namespace

std::string ExpandChatCodes(const std::string& line) {
    std::vector<char> out(kExpandedChars + 1, 0);
    ExpandPercentCodes(out.data(), line.c_str(), kExpandedChars);
    out[kExpandedChars] = 0;
    return std::string(out.data());
}

int CBottomView::SubmitChatInput() {
    std::string typed = input_.GetWindowText();
    input_.SetWindowText("");
    toldInputFull_ = false;
    std::string line = CleanTypedLine(typed);
    if (line.empty()) return 0;
    if (DoSlashCommand(line) != 0) return int(line.size());
    if (!MainFrame()) return int(line.size());
    line = ExpandChatCodes(line);
    if (line.empty()) return 0;
    ScoreChatLanguage(line, line.size());
    const Hero* me = LocalHero();
    if (me) {
        int actor = FindSceneActor(me->serial);
        if (Actor* a = SceneActor(actor)) SetActorBubble(*a, line, std::uint32_t(a->bubbleColour));
    }
    std::string name = LocalDisplayName();
    switch (line[0]) {
        case '!':
            AddChatTextLine(name, line, ChatColour(kMyTextSlot));
            PostChatLine(kPostOpenChat, line);
            break;
        case ';':
            SendWhisper(std::string_view(line).substr(1));
            break;
        case '\'':
            AddChatTextLine(name, line, ChatColour(kGossipTextSlot));
            PostChatLine(kPostChannelChat, line);
            break;
        default:
            if (TheChatState().gossipMode == 0) {
                AddChatTextLine(name, line, ChatColour(kMyTextSlot));
                PostChatLine(kPostOpenChat, line);
            } else {
                line = "'" + line;
                AddChatTextLine(name, line, ChatColour(kGossipTextSlot));
                PostChatLine(kPostChannelChat, line);
            }
            break;
    }
    return int(line.size());
}
