// Received chat text from other players through the incoming filters: the first byte picks which
// filters run (bit 0 ALL CAPS, 1 Shakespearean, 2 3l33t, 3 Atin-Lay, 4 DRUNK), the rest is the line.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "chat/chat_filters.h"
#include "platform/game_random.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const unsigned which = data[0];
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    text = text.substr(0, kChatWorkTextChars);
    platform::GameRand().Seed(which);
    std::string out;
    if (which & 1) {
        if (LowerShouting(out, text)) text = out;
        if (CollapseRepeats(out, text)) text = out;
    }
    if (which & 2 && ApplyPhraseTable(out, text, ShakespeareanPhrases())) text = out;
    if (which & 4 && ApplyPhraseTable(out, text, LeetPhrases())) text = out;
    if (which & 8) {
        ToPigLatin(out, text);
        text = out;
    }
    if (which & 16 && ApplyPhraseTable(out, text, DrunkPhrases())) text = out;
    if (text.size() > kChatWorkTextChars) std::abort();
    return 0;
}
