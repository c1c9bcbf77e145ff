#include "world/quest_parse_util.h"

#include <cctype>
#include <cstdio>

#include "platform/game_random.h"

void MadeUpSoundName(char* field, std::size_t size, const char* prefix, int choices) {
    std::snprintf(field, size, "%s%d.wav", prefix, platform::GameRand().Next() % choices + 1);
}

std::uint32_t QuestAttackPath(const char* text) {
    std::uint32_t path = ParseColorSpec(text);
    return (path & 0xFF000000u) == kRandomPathMarker ? RandomColorSpec() : path;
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
