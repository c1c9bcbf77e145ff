// stand-in definitions of the chat text window.
#include "chat/chat_text_wnd.h"

#include "chat/chat_colours.h"
#include "chat/chat_services.h"
#include "chat/chat_text_util.h"

void CChatTextWnd::AddText(std::string_view text, std::uint32_t colour, bool lineEnd) {
    std::uint32_t look = ((effects & kChatEffectBold) ? platform::CFE_BOLD : 0) |
                         ((effects & kChatEffectItalic) ? platform::CFE_ITALIC : 0);
    std::string piece(text);
    if (lineEnd) piece += "\n";
    AppendText(piece, colour, look);
}

void CChatTextWnd::AddChatLine(std::string_view speaker, std::string_view text, std::uint32_t colour) {
    if (!speaker.empty()) {
        std::string name(speaker);
        if (StartsWithNoCase(text, "/A ")) {
            AddText(name + " ", colour, false);
            text.remove_prefix(3);
        } else if (!text.empty() && text[0] == '!') {
            AddText(name + " shouts: ", colour, false);
            text.remove_prefix(1);
        } else if (!text.empty() && text[0] == '\'') {
            AddText(name + " gossips: ", colour, false);
            text.remove_prefix(1);
        } else {
            AddText(name + ":  ", ChatColour(kHeroNamesSlot), false);
        }
    }
    AddText(text, colour, true);
}

void CChatTextWnd::ClearLog() {
    SetSel(0, -1);
    ReplaceSel("");
}

void EditBleeperWords(int mode, std::string_view word) {
    RecordChatService("EditBleeperWords", std::to_string(mode) + " " + std::string(word));
}

std::string BleepText(std::string_view text, std::size_t limit) {
    return std::string(text.substr(0, limit));
}
