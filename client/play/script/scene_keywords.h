#pragma once
// The scene script's keywords: the table of spellings and codes, and the lookup of a line's first
// argument with its prefixes ("@" labels, speech quotes, "1:" numbered speech, "H:", "N:").

#include <cstdint>
#include <span>
#include <string_view>

enum SceneKeyword : std::int32_t {
    kKwLabel = -2,
    kKwUnknown = -1,
    kKwTheme = 0,
    kKwMusic,
    kKwSound,
    kKwIf,
    kKwGoto,
    kKwActor,
    kKwMove,
    kKwPose,
    kKwSelect,
    kKwSpeech,
    kKwWait,
    kKwFight,
    kKwGive,
    kKwTake,
    kKwOffer,
    kKwAsk,
    kKwEnd,
    kKwGame,
    kKwOffer2,
    kKwBkgnd,
    kKwWeather,
    kKwFx,
    kKwLock,
    kKwToken,
    kKwCountdown,
    kKwFight2,
    kKwSet,
    kKwAdd,
    kKwSub,
    kKwMul,
    kKwDiv,
    kKwMod,
    kKwParty,
    kKwCompare,
    kKwIfEqual,
    kKwIfAbove,
    kKwIfBelow,
    kKwHost,
    kKwColor,
    kKwFace,
    kKwNarration,
    kKwHtml,
    kKwFlags,
    kKwMenu,
    kKwStrcmp,
    kKwStrstr,
    kKwHostGive,
    kKwHostTake,
    kKwSetLen,
    kKwSetSubstr,
    kKwEject,
    kKwPartyGive,
    kKwPartyTake,
    kKwGetServerVar,
    kKwSetServerVar,
    kKwIfAtMost,
    kKwIfAtLeast,
    kKwIfNotEqual,
    kKwCall,
    kKwReturn,
    kKwPush,
    kKwPop,
    kKwFAdd,
    kKwFSub,
    kKwFMul,
    kKwFDiv,
    kKwFMod,
    kKwTimer,
    kKwAnd,
    kKwOr,
    kKwNot,
    kKwXor,
    kKwIfEven,
    kKwIfOdd,
    kKwMission,
    kKwFCompare,
    kKwShuffle,
    kKwStrlwr,
    kKwNthToken,
};

struct SceneKeywordEntry {
    std::int32_t code;
    const char* text;
};
inline constexpr int kSceneKeywordCount = 85;

std::span<const SceneKeywordEntry> SceneKeywordTable();

// The keyword code of a line's first argument; a "digit:" speech prefix also makes that digit the
// speaking actor (speaker left alone otherwise).
std::int32_t LookupSceneKeyword(std::string_view token, int* speaker);
