#include "world/quest_parse_util.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>

#include "platform/game_random.h"

void MadeUpSoundName(char* field, std::size_t size, const char* prefix, int choices) {
    // Thousands of records a load ask for one: put together, not formatted.
    const int choice = platform::GameRand().Next() % choices + 1;
    if (size == 0) return;
    char number[16];
    const char* numberEnd = std::to_chars(number, number + sizeof number, choice).ptr;
    std::size_t at = 0;
    auto put = [&](const char* text, std::size_t n) {
        n = std::min(n, size - 1 - at);
        std::memcpy(field + at, text, n);
        at += n;
    };
    put(prefix, std::strlen(prefix));
    put(number, std::size_t(numberEnd - number));
    put(".wav", 4);
    field[at] = '\0';
}

std::uint32_t QuestAttackPath(const char* text) {
    // Only the text -1 asks for a random path; "63" is motion 63 itself.
    return QuestNumber(text) == -1 ? RandomAttackPath() : ParseAttackPath(text);
}

bool IsQuestKeyword(const char* text, const char* keyword) {
    // Keywords are plain letters; the library's toupper is a call per byte on every scene line.
    auto upper = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : int(c); };
    for (; *text != '\0' && *keyword != '\0'; ++text, ++keyword) {
        if (upper(static_cast<unsigned char>(*text)) != upper(static_cast<unsigned char>(*keyword)))
            return false;
    }
    return *text == '\0' && *keyword == '\0';
}
