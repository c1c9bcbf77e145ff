/*
 * Turns the first word of a scene script line into a numeric code that selects what the line does.
 * The lookup tests one- and two-character prefixes first, since those tokens may carry free text,
 * then compares the token with a constant table in order. Several spellings may share one code, so
 * scripts can use either form. Nothing here changes at run time apart from the caller's speaker,
 * which is written for numbered speech.
 */
#include "play/script/scene_keywords.h"

#include "world/fixed_text.h"

namespace {

constexpr SceneKeywordEntry kTable[] = {
    {kKwTheme, "THEME"},
    {kKwMusic, "MUSIC"},
    {kKwSound, "SOUND"},
    {kKwIf, "IF"},
    {kKwGoto, "GOTO"},
    {kKwActor, "ACTOR"},
    {kKwMove, "MOVE"},
    {kKwPose, "POSE"},
    {kKwSelect, "SELECT"},
    {kKwSelect, "SEL"},
    {kKwSelect, "SAY"},
    {kKwSpeech, "'"},
    {kKwSpeech, ":"},
    {kKwWait, "WAIT"},
    {kKwFight, "FIGHT"},
    {kKwGive, "GIVE"},
    {kKwTake, "TAKE"},
    {kKwOffer, "OFFER"},
    {kKwAsk, "ASK"},
    {kKwEnd, "END"},
    {kKwGame, "GAME"},
    {kKwOffer2, "OFFER2"},
    {kKwBkgnd, "BKGND"},
    {kKwWeather, "WEATHER"},
    {kKwFx, "FX"},
    {kKwLock, "LOCK"},
    {kKwToken, "TOKEN"},
    {kKwCountdown, "COUNTDOWN"},
    {kKwFight2, "FIGHT2"},
    {kKwSet, "SET"},
    {kKwAdd, "ADD"},
    {kKwSub, "SUB"},
    {kKwMul, "MUL"},
    {kKwDiv, "DIV"},
    {kKwMod, "MODULUS"},
    {kKwMod, "MOD"},
    {kKwParty, "PARTY"},
    {kKwCompare, "COMPARE"},
    {kKwIfEqual, "IF="},
    {kKwIfAbove, "IF>"},
    {kKwIfBelow, "IF<"},
    {kKwIfAtMost, "IF<="},
    {kKwIfAtLeast, "IF>="},
    {kKwIfNotEqual, "IF!="},
    {kKwIfNotEqual, "IF<>"},
    {kKwIfEven, "IFEVEN"},
    {kKwIfOdd, "IFODD"},
    {kKwHost, "HOST"},
    {kKwColor, "COLOR"},
    {kKwFace, "FACE"},
    {kKwNarration, "NARRATION"},
    {kKwHtml, "HTML"},
    {kKwFlags, "FLAGS"},
    {kKwMenu, "MENU"},
    {kKwStrcmp, "STRCMP"},
    {kKwStrstr, "STRSTR"},
    {kKwHostGive, "HOST_GIVE"},
    {kKwHostTake, "HOST_TAKE"},
    {kKwSetLen, "SET_LEN"},
    {kKwSetSubstr, "SET_SUBSTR"},
    {kKwEject, "EJECT"},
    {kKwPartyGive, "PARTY_GIVE"},
    {kKwPartyTake, "PARTY_TAKE"},
    {kKwGetServerVar, "GET_SERVER_VAR"},
    {kKwSetServerVar, "SET_SERVER_VAR"},
    {kKwCall, "CALL"},
    {kKwReturn, "RETURN"},
    {kKwPush, "PUSH"},
    {kKwPop, "POP"},
    {kKwFAdd, "F_ADD"},
    {kKwFSub, "F_SUB"},
    {kKwFMul, "F_MUL"},
    {kKwFDiv, "F_DIV"},
    {kKwFMod, "F_MOD"},
    {kKwTimer, "TIMER"},
    {kKwAnd, "AND"},
    {kKwOr, "OR"},
    {kKwNot, "NOT"},
    {kKwXor, "XOR"},
    {kKwMission, "MISSION"},
    {kKwMission, "MISSIONS"},
    {kKwFCompare, "F_COMPARE"},
    {kKwShuffle, "SHUFFLE"},
    {kKwStrlwr, "STRLWR"},
    {kKwNthToken, "NTH_TOKEN"},
};
// Counts spellings, not codes: a new alias needs kSceneKeywordCount raised even though the enum
// stays the same.
static_assert(std::size(kTable) == kSceneKeywordCount);

}  // namespace

std::span<const SceneKeywordEntry> SceneKeywordTable() {
    return kTable;
}

// A token such as "3:" yields kKwSpeech and sets speaker to 3; speaker may be null when the caller
// needs just the code. An empty token skips the prefix tests, matches no spelling and ends as
// kKwUnknown.
std::int32_t LookupSceneKeyword(std::string_view token, int* speaker) {
    if (!token.empty()) {
        const char c = token[0];
        if (c == '@') return kKwLabel;
        if (c == '\'' || c == '"') return kKwSpeech;
        // The size test guards token[1]; a lone ":" falls through to its table entry.
        if (token.size() >= 2 && token[1] == ':') {
            if (c >= '0' && c <= '9') {
                if (speaker) *speaker = c - '0';
                return kKwSpeech;
            }
            if (c == 'H' || c == 'h') return kKwHost;
            if (c == 'N' || c == 'n') return kKwNarration;
        }
    }
    // Compares the token with each full spelling, so "IF" and "IF=" stay distinct whatever their
    // order.
    for (const SceneKeywordEntry& e : SceneKeywordTable())
        if (EqualsIgnoreCase(token, e.text)) return e.code;
    return kKwUnknown;
}
