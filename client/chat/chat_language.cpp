/*
 * Rates the language of the local hero's lines. ScoreChatLanguage adds each line's length and its
 * LanguageScoreOf to two running counters, then derives the rating from the hero and refreshes the
 * roster row only if it moved.
 */
#include "chat/chat_language.h"

#include <array>
#include <limits>

#include "chat/chat_text_util.h"
#include "community/community_services.h"
#include "community/roster.h"
#include "hero/hero_table.h"

namespace {
// The slur rows hold words of this world's own bigotry, so that the table names no real ones.
constexpr std::array<LanguageWeight, kLanguageWeightRows> kWeights{{
    {2000, "grellik"},     {2000, "gr3llik"},      {1000, "fuck"},    {1000, "f*ck"},      {1000, "f.uck"},
    {1000, "f uck"},       {1000, "fuc "},         {1000, "phuck"},   {1000, "cunt"},      {1000, "shit"},
    {1000, "sh1t"},        {1000, "sh*t"},         {1000, "asshole"}, {1000, " mudspawn"}, {1000, " dregkin"},
    {1000, " clit "},      {500, "bitch"},         {500, "biatch"},   {500, "b*tch"},      {500, "suck my"},
    {500, " cock "},       {500, " piss "},        {500, " penis "},  {500, " vagina "},   {500, " pussy "},
    {500, " tits "},       {200, "kick ass"},      {200, "is gay"},   {200, "are gay"},    {200, "u grellik"},
    {200, "is a grellik"}, {200, "are a grellik"}, {150, "goddam"},   {100, " wtf "},      {100, " damn "},
    {100, " hell "},       {100, " ass "},         {100, "sux"},
}};

// Callers add in 64 bits, so a full counter stays at the 32-bit maximum instead of wrapping
// negative.
std::int32_t Saturated(std::int64_t v) {
    if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    return std::int32_t(v);
}
}  // namespace

std::span<const LanguageWeight> LanguageWeights() {
    return kWeights;
}

std::int64_t LanguageScoreOf(std::string_view text) {
    std::int64_t sum = 0;
    // Each position is tried afresh, even inside a fragment already counted: "kick ass " with its
    // closing space scores 200 at position 0 and 100 more for " ass " at position 4, 300 in all.
    for (std::size_t i = 0; i < text.size(); ++i) {
        for (const LanguageWeight& row : LanguageWeights()) {
            if (StartsWithNoCase(text.substr(i), row.fragment)) {
                sum += row.weight;
                break;
            }
        }
    }
    return sum;
}

void ScoreChatLanguage(std::string_view text, std::size_t length) {
    Hero* me = LocalHero();
    if (!me) return;
    // The cut comes before scoring, so characters past length add no weight.
    text = text.substr(0, length);
    me->languageCounters[0] = Saturated(std::int64_t(me->languageCounters[0]) + std::int64_t(length));
    me->languageCounters[1] = Saturated(std::int64_t(me->languageCounters[1]) + LanguageScoreOf(text));
    // Must follow both counter updates, or the rating would lag one line behind.
    int rating = GetLanguageRating(*me);
    if (rating != me->languageRating) {
        me->languageRating = rating;
        RefreshRosterRow(me->serial);
    }
}
