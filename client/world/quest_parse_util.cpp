#include "world/quest_parse_util.h"

#include <cctype>
#include <cstdio>

#include "platform/game_random.h"

void MadeUpSoundName(char* field, std::size_t size, const char* prefix, int choices) {
    std::snprintf(field, size, "%s%d.wav", prefix, platform::GameRand().Next() % choices + 1);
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
