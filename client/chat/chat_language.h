#pragma once
// The language score of the local player's own lines: weighted fragments counted per position,
// summed into the hero's bad-word score, and the rating that other players' limits read.

#include <cstdint>
#include <span>
#include <string_view>

struct LanguageWeight {
    std::int32_t weight;
    const char* fragment;
};

inline constexpr int kLanguageWeightRows = 38;
std::span<const LanguageWeight> LanguageWeights();
// The weights of one text (at most one row per position, the first in table order).
std::int64_t LanguageScoreOf(std::string_view text);
// Counts the line into the local hero and refreshes the roster row when the rating changed.
void ScoreChatLanguage(std::string_view text, std::size_t length);
