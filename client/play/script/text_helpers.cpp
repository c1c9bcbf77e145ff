/*
 * Builds short texts: random insults and names, class titles, the credits and the suffixes of
 * equipment. The random ones pick from the fixed tables with the shared game generator, so each
 * call advances it, and by a number of draws that depends on the mode or the pattern. The others
 * read class, terrain and quest data and fall back to a default word or an empty text. The public
 * functions do not call one another.
 */
#include "play/script/text_helpers.h"

#include <cctype>
#include <string_view>

#include "platform/game_random.h"
#include "play/gender_words.h"
#include "play/play_rules.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/quest_reader.h"

namespace {

constexpr std::string_view kFirst[] = {
    "artless",   "bawdy",        "beslubbering", "bootless",  "churlish",   "clouted",     "craven",
    "currish",   "dankish",      "dissembling",  "droning",   "errant",     "fawning",     "fobbing",
    "froward",   "frothy",       "gleeking",     "goatish",   "gorbellied", "impertinent", "infectious",
    "jarring",   "loggerheaded", "lumpish",      "mammering", "mangled",    "mewling",     "paunchy",
    "pribbling", "puking",       "puny",         "qualling",  "rank",       "reeky",       "roguish",
    "ruttish",   "saucy",        "spleeny",      "spongy",    "surly",      "tottering",   "unmuzzled",
    "vain",      "venomed",      "villainous",   "warped",    "wayward",    "weedy",       "yeasty"};
constexpr std::string_view kCompound[] = {
    "base-court",    "bat-fowling",    "beef-witted",  "beetle-headed",   "boil-brained", "clapper-clawed",
    "clay-brained",  "common-kissing", "crook-pated",  "dismal-dreaming", "dizzy-eyed",   "doghearted",
    "dread-bolted",  "earth-vexing",   "elf-skinned",  "fat-kidneyed",    "fen-sucked",   "flap-mouthed",
    "fly-bitten",    "folly-fallen",   "fool-born",    "full-gorged",     "guts-griping", "half-faced",
    "hasty-witted",  "hedge-born",     "idle-headed",  "ill-breeding",    "ill-nurtured", "knotty-pated",
    "milk-livered",  "motley-minded",  "onion-eyed",   "plume-plucked",   "pottle-deep",  "pox-marked",
    "reeling-ripe",  "rough-hewn",     "rude-growing", "rump-fed",        "shard-borne",  "sheep-biting",
    "spur-galled",   "swag-bellied",   "tardy-gaited", "tickle-brained",  "toad-spotted", "unchin-snouted",
    "weather-bitten"};
constexpr std::string_view kNouns[] = {
    "apple-john",  "baggage",        "barnacle",    "bladder",    "boar-pig",   "bugbear",
    "bum-bailey",  "canker-blossom", "clack-dish",  "clotpole",   "coxcomb",    "codpiece",
    "death-token", "dewberry",       "flap-dragon", "flax-wench", "flirt-gill", "foot-licker",
    "fustilarian", "giglet",         "gudgeon",     "haggard",    "harpy",      "hedge-pig",
    "horn-beast",  "hugger-mugger",  "joithead",    "lewdster",   "lout",       "maggot-pie",
    "malt-worm",   "mammet",         "measle",      "minnow",     "miscreant",  "moldwarp",
    "mumble-news", "nut-hook",       "pigeon-egg",  "pignut",     "puttock",    "pumpion",
    "ratsbane",    "scut",           "skainsmate",  "strumpet",   "varlet",     "vassal",
    "whey-face",   "wagtail"};
// Draw takes its modulus from the list length, so a word lost or added by mistake would change
// which word a given draw picks. The check stops the build instead.
static_assert(std::size(kFirst) == 49 && std::size(kCompound) == 49 && std::size(kNouns) == 50);

// Each letter is a building step for MakeRandomName: k a consonant, u a vowel pair, g a consonant
// pair, x a starting pair and o a single vowel. Patterns listed more than once, such as "kukoko",
// come up more often.
constexpr std::string_view kPatterns[] = {
    "kugo",   "ukog",   "kok",    "oko",    "kuk",    "kog",    "xok",     "kug",    "xuk",    "kukok",
    "kokuk",  "kokog",  "kuxog",  "kukog",  "xukok",  "kokoko", "kokokok", "koxok",  "okuko",  "ukok",
    "ukuk",   "kukuk",  "kukoko", "okooku", "oxoku",  "oxoxo",  "okoxok",  "ug",     "ukok",   "oxog",
    "okokko", "ukokko", "koku",   "koxu",   "koxoku", "kukoko", "xokok",   "kukoko", "kokoku", "kokuko",
    "xokok",  "xokog",  "xukok",  "xoko",   "xuko",   "xoku",   "xoxo",    "xog",    "xug",    "xukog"};
static_assert(std::size(kPatterns) == 50);
// This and the vowel list hold exactly 32 letters, because the index is a draw masked with 31; a
// shorter list would be read past its end. Repeated letters weight the choice: R, S and T stand
// here three times each.
constexpr std::string_view kConsonants = "BCDDFGHJKKLLMMNNPCRRRSSSTTTVWXYZ";
constexpr std::string_view kVowels = "AAAAAAAEEEEEEEEEIIIIIOOOOOOOUUUU";
// The pair tables are read two letters at a time, so these 40 characters are 20 entries.
constexpr std::string_view kVowelPairs = "AIAUEAEEEIEOEUIAIEIOIUOAOEOIOOOUUAUEUIUO";
constexpr std::string_view kConsonantPairs =
    "BLBRBSBYBZCCCHCJCKCLCQCSCTCXCYCZDDDHDJDRDSDTDYDZFFFHFLFSFTFYFZGGGHGKGLGMGNGRGSGTGYGZHNHSHTHYHZ"
    "JJJMJSJTJYJZKHKLKSKTKXKYKZLBLCLDLFLGLHLJLKLLLMLNLPLSLTLXLYLZMCMFMHMKMLMMMNMPMSMTMXMYMZNCNDNGNH"
    "NJNKNNNPNSNTNXNYNZPHPLPPPRPSPTPXPYPZQHQKQQQSQYQZRBRCRDRFRGRHRJRKRLRMRNRPRQRRRSRTRVRWRXRYRZSCSH"
    "SKSMSPSQSRSSSTSYSZTHTLTRTSTTTYTZVKVLVVVYVZWGWHWJWKWLWMWNWPWRWSWTWXWYWZXHXLXMXNXQXRXSXXXYXZYCYD"
    "YFYGYHYJYKYLYMYNYRYSYXYZZHZJZKZLZMZQZSZTZXZYZZ";
constexpr std::string_view kStartPairs =
    "BHBLBRBWBZCHCJCKCLCRCSCZDHDLDRDWDZFLFRFWFZGHGLGNGRGWHSHZJHJLJNJZKHKLKNKRKWKYKZLHLLMHMMMNMYPH"
    "PLPNPRPSPTQHQRQSQUQWRHSCSHSJSKSLSMSNSPSTSVSWSZTHTLTRTSTZVHVLVRWHWLWRXHXPXRXSXYXZYCYDYFYGYHYJ"
    "YKYPYSYVYWYXYZZHZLZSZZ";
// The lengths have to stay even, or the entries after a lost letter would be split wrongly. They
// make 20, 211 and 103 pairs.
static_assert(kVowelPairs.size() == 40 && kConsonantPairs.size() == 422 && kStartPairs.size() == 206);

// After the shift by 8 this mask tests bits 10 and 11 of the draw. A word is skipped when both are
// 0, one of four patterns: 0x0300 gives 3 & 12 = 0 and skips, 0x0400 gives 4 and adds.
constexpr int kInsultSkipBits = 12;
constexpr int kInsultShift = 8;
constexpr int kRandomMask = 32767;
constexpr int kLetterMask = 31;

// The mask keeps the draw in 0 to 32767, so the remainders and indexes made from it are never
// negative.
int R() {
    return platform::GameRand().Next() & kRandomMask;
}

template <std::size_t N>
std::string_view Draw(const std::string_view (&list)[N]) {
    // The cast to an unsigned type before the modulus keeps the index within the list even if the
    // draw were negative.
    return list[std::size_t(platform::GameRand().Next()) % N];
}

}  // namespace

// Mode 1 makes the first word certain, mode 2 the compound, and mode 3 adds a noun; a word that is
// not certain depends on a draw. Mode 3 can therefore return the noun alone, and a mode outside 1
// to 3 can return an empty text.
std::string RandomInsult(int mode) {
    std::string out;
    auto add = [&](std::string_view word) {
        if (!out.empty()) out += ' ';
        out += word;
    };
    // A forced word skips the deciding draw through the short circuit, so reordering the condition
    // would change the random sequence that follows.
    if (mode == 1 || ((platform::GameRand().Next() >> kInsultShift) & kInsultSkipBits) != 0)
        add(Draw(kFirst));
    if (mode == 2 || ((platform::GameRand().Next() >> kInsultShift) & kInsultSkipBits) != 0)
        add(Draw(kCompound));
    if (mode == 3) add(Draw(kNouns));
    return out;
}

std::string MakeRandomName(std::size_t maxLength) {
    const std::string_view pattern = kPatterns[std::size_t(R()) % std::size(kPatterns)];
    std::string name;
    auto pair = [&](std::string_view table, int count) {
        // The draw picks an entry, and doubling it gives the entry's offset: 27 % 20 = 7 in the
        // vowel pairs leads to offset 14, "IA".
        const std::size_t at = std::size_t(R() % count) * 2;
        name += table.substr(at, 2);
    };
    for (char letter : pattern) {
        switch (letter) {
            case 'k':
                name += kConsonants[std::size_t(R() & kLetterMask)];
                break;
            case 'u':
                pair(kVowelPairs, int(kVowelPairs.size() / 2));
                break;
            case 'g':
                pair(kConsonantPairs, int(kConsonantPairs.size() / 2));
                break;
            case 'x':
                pair(kStartPairs, int(kStartPairs.size() / 2));
                break;
            default:
                name += kVowels[std::size_t(R() & kLetterMask)];
                break;
        }
    }
    // The cut comes after building, so it may split a pair, and a maxLength of 0 gives an empty
    // name.
    if (name.size() > maxLength) name.resize(maxLength);
    // The tables are in capitals, so the first letter keeps its case and the rest are lowered:
    // "KIAB" becomes "Kiab".
    for (std::size_t i = 0; i < name.size(); ++i)
        name[i] = char(i == 0 ? std::toupper(static_cast<unsigned char>(name[i]))
                              : std::tolower(static_cast<unsigned char>(name[i])));
    return name;
}

std::string GetClassTitle(int skinKey, int classIndex) {
    // An out-of-range key counts as 0, which keeps the index into defaultSkins valid and also
    // selects the word form in the fallback.
    if (skinKey < 0 || skinKey >= kTitleVariants) skinKey = 0;
    const ClassRecord* classes = ClassTable();
    if (classes && classIndex >= 0 && classIndex < kClassCount) {
        const std::string_view skin = FixedText(classes[classIndex].defaultSkins[skinKey]);
        if (!skin.empty()) return std::string(skin);
    }
    // Reached when the class table is absent, the class index is out of range or the class has no
    // skin name for this key.
    char word[kGenderWordSize];
    return GenderizeWord(skinKey, kFallbackSkinName, word, sizeof word);
}

std::string GetQuestCredits(std::size_t size) {
    std::string out;
    for (const char* line : SectionLines(kSectionCredits)) {
        const std::string_view text(line);
        // The 2 stands for the line break added below, and 5 more characters are kept free. With
        // size 20 a first line of 12 fits, as 12 + 7 = 19, and one of 13 does not. A line that
        // does not fit is skipped, and a shorter one after it may still be taken.
        if (out.size() + text.size() + 2 + 5 >= size) continue;
        out += text;
        out += "\r\n";
    }
    return out;
}

// The suffixes begin with a blank so that they can be put straight after a name. A code without a
// meaning here gives an empty text.
std::string GetEquipClassSuffix(int code) {
    switch (code) {
        case kBootCrossesAll:
            return " (Crosses All)";
        case kBootRepelsEnemies:
            return " (Repels Enemies)";
        case kBootDoublesSpeed:
            return " (Doubles Speed)";
        default:
            break;
    }
    constexpr int kFirstTerrain = 1;
    constexpr int kLastTerrain = 8;
    // The code is itself the index into the terrain table, and entry 0 is not used. A terrain
    // without a name gives no suffix, which avoids an empty "Crosses".
    if (code >= kFirstTerrain && code <= kLastTerrain) {
        const std::string_view name = FixedText(SmallTables().terrains[code].name);
        if (!name.empty()) return " (Crosses " + std::string(name) + ")";
    }
    return {};
}
