/*
 * Decides whether one short condition term holds for a hero. The first letter, in either case,
 * picks the test, and the rest is usually read as a number with an optional count, though some
 * tests take a second letter or plain text. Many tests look at the hero passed in, but others read
 * state shared by the client, such as the last battle's result, the last answer given, the map
 * flags or the countdown. A missing hero, a term that is too short or an unknown letter gives
 * false.
 */
#include <array>
#include <cctype>
#include <cstdint>
#include <string>

#include "hero/hero.h"
#include "hero/hero_table.h"
#include "platform/game_random.h"
#include "play/combat/battle_rewards.h"
#include "play/combat/gift_codes.h"
#include "play/combat/kill_records.h"
#include "play/items/possessions.h"
#include "play/map/token_bits.h"
#include "play/play_rules.h"
#include "world/game_tables.h"

namespace {

constexpr std::array<std::string_view, 5> kNoWords = {"NO", "NAH", "NEIN", "NYET", "NOPE"};
constexpr std::array<std::string_view, 6> kYesWords = {"YES", "YEAH", "SURE", "SI", "OK", "JA"};
// Kept apart from the other yes words because it must be the whole answer: as a prefix it would
// also accept "DAMN".
constexpr std::string_view kExactYes = "DA";

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Only the beginning has to match, so "NOT NOW" counts as a no. An empty answer matches nothing,
// since no word in the lists is empty.
bool StartsWithAny(const std::string& text, auto words) {
    for (std::string_view word : words)
        if (text.compare(0, word.size(), word) == 0) return true;
    return false;
}

// "n" or "n.c": the number and the count (1 when missing).
struct NumberAndCount {
    int number = 0;
    int count = 1;
};

// "12.3" gives 12 and 3, "12" gives 12 and 1, and ".5" gives 0 and 5. Text without digits reads as
// 0, and whatever follows the parsed part is ignored.
NumberAndCount ReadNumberAndCount(std::string_view text) {
    NumberAndCount out;
    std::size_t pos = 0;
    auto read = [&]() {
        bool negative = pos < text.size() && text[pos] == '-';
        if (negative) ++pos;
        std::int64_t value = 0;
        // The cap is applied after every digit, so a long run of digits is still consumed but can
        // overflow neither the 64-bit value nor the int returned.
        while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])))
            value = std::min<std::int64_t>(value * 10 + (text[pos++] - '0'), INT32_MAX);
        return int(negative ? -value : value);
    };
    out.number = read();
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        out.count = read();
    }
    return out;
}

// Number 0 asks for the hero's own totals, another number for the record kept under it: "KM.5"
// needs five kills in all, "KM7.5" five of number 7. The caller lets only M and B through, so
// whatever is not M means deaths.
bool KillTerm(const Hero& hero, char which, NumberAndCount n) {
    int total;
    if (n.number == 0) {
        total = which == 'M' ? hero.kills : hero.deaths;
    } else {
        const KillStats stats = ReadKillStats("", 0, n.number);
        total = which == 'M' ? stats.killed : stats.killedBy;
    }
    return total >= n.count;
}

// A caret in the term stands for a space: "Qred^key" holds for the answer "The Red Key". The match
// may lie anywhere in the answer and ignores case.
bool AnswerContains(std::string_view wanted) {
    std::string needle = Upper(wanted);
    for (char& c : needle)
        if (c == '^') c = ' ';
    return Upper(LastAskAnswer()).find(needle) != std::string::npos;
}

}  // namespace

bool TestConditionTerm(const Hero* hero, std::string_view term) {
    // At least two characters are needed even where the number is ignored, as in "A0". This also
    // guarantees that rest[0] exists for the tests that read a second letter.
    if (hero == nullptr || term.size() < 2) return false;
    const char letter = char(std::toupper(static_cast<unsigned char>(term[0])));
    const std::string_view rest = term.substr(1);
    const NumberAndCount n = ReadNumberAndCount(rest);
    switch (letter) {
        case '#':
            // Looks at the local hero's map, not at that of the hero passed in.
            return LocalHero() != nullptr && LocalHero()->map == n.number;
        case 'A':
            return hero->hitPoints > 0;
        case 'D':
            return hero->hitPoints == 0;
        case 'C':
            return hero->classNumber == n.number;
        case 'E':
            // Without this, a zero entry among the equipped items would satisfy the term.
            if (n.number == 0) return false;
            for (int item : hero->equipped)
                if (item == n.number) return true;
            return false;
        case 'F':
            // The number is a bit mask and all its bits must be set: "F3" needs both 1 and 2. Term
            // M below is content with one of its bits.
            return n.number != 0 && GetCurrentMapFlags(std::uint32_t(n.number)) == std::uint32_t(n.number);
        case 'G':
            return hero->gold >= n.number;
        case 'H':
            // Widened to 64 bits because a large number of hours turned into seconds would not fit
            // an int.
            return std::int64_t(hero->secondsPlayed) >= std::int64_t(n.number) * kSecondsPerHour;
        case 'I':
            return n.number >= 0 && n.number < kItemCount && GetItemCount(hero, n.number) >= n.count;
        case 'J': {
            const char kind = char(std::toupper(static_cast<unsigned char>(rest[0])));
            // A letter may stand before the mission number: "JQ12" passes Q and 12, while "J12"
            // passes 0 and 12.
            const bool lettered = kind == 'F' || kind == 'Q' || kind == 'A';
            const int mission = lettered ? ReadNumberAndCount(rest.substr(1)).number : n.number;
            return MissionTermHolds(lettered ? kind : 0, mission) != 0;
        }
        case 'K': {
            const char which = char(std::toupper(static_cast<unsigned char>(rest[0])));
            if (which != 'M' && which != 'B') return false;
            return KillTerm(*hero, which, ReadNumberAndCount(rest.substr(1)));
        }
        case 'L':
            return BattleLost();
        case 'W':
            // Holds whenever L does not, so it is no proof that a battle was won.
            return !BattleLost();
        case 'M':
            return n.number != 0 && (hero->flags & n.number) != 0;
        case 'P':
            // "P0" asks only for the player killer mark; a positive number also demands that many
            // kills.
            return hero->playerKiller != 0 && (n.number <= 0 || hero->playerKills >= n.number);
        case 'Q':
            return AnswerContains(rest);
        case 'N':
            return StartsWithAny(Upper(LastAskAnswer()), kNoWords);
        case 'Y': {
            const std::string answer = Upper(LastAskAnswer());
            return answer == kExactYes || StartsWithAny(answer, kYesWords);
        }
        case 'R':
            // Draws a new random number on each test, so the same term can differ from one call to
            // the next. A number of kPercentChance or more always holds.
            return platform::GameRand().Next() % kPercentChance < n.number;
        case 'S':
            return TestBit(hero->knownSpells, n.number, kHeroKnownSpellBits) != 0;
        case 'T':
            return TestBit(hero->questTokens, n.number, kHeroTokenBits) != 0;
        case 'V':
            return hero->level >= n.number;
        case 'X':
            return CountdownOver();
        case 'Z':
            return CountTrophies(n.number) >= n.count;
        default:
            return false;
    }
}
