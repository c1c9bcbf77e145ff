// The rewrite tables of the Shakespearean, 3l33t and DRUNK filters, in the order they are tried.
#include <array>

#include "chat/chat_filters.h"

namespace {
// Short names for the two rule kinds keep each row of the tables on one line.
constexpr std::int32_t R = kPhraseReplace;
constexpr std::int32_t A = kPhraseAfter;

// Rows with a space on both sides match a word standing between spaces, and their replacements
// bring the spaces back so that the neighbours stay apart. "ould " has just the trailing one, so a
// single row serves would, could and should. Longer phrases must stay above the words they
// contain: " have to " gives " must ", but below " have " it would already have become " hast to
// ". The same holds for " has to " and " has ". Keep the array size equal to the number of rows,
// as a larger size compiles and adds blank rules at the end.
constexpr std::array<PhraseRule, 60> kShakespearean{{
    {" before ", " ere ", R, 100},
    {" I think ", " methinks ", R, 100},
    {" have to ", " must ", R, 100},
    {" has to ", " must ", R, 100},
    {" asshole ", " arse ", R, 100},
    {" ass ", " arse ", R, 100},
    {" that ", " yon ", R, 50},
    {" lol ", " I laugh at your good jest! ", R, 100},
    {" rofl ", " I laugh greatly at your good jest! ", R, 100},
    {" lmao ", " mine arse shakes with laughter at your good jest! ", R, 100},
    {" roflmao ", " mine arse shakes with laughter at your good jest! ", R, 100},
    {" brb ", " I must take my leave briefly, but shall return! ", R, 100},
    {" IMHO ", " I might be wrong, but it occurs to me that it is so ", R, 100},
    {" IMO ", " Believe what I am telling you ", R, 100},
    {" IIRC ", " Perchance my memory fails me, but if not, I believe ", R, 100},
    {" AFK ", " fallen from the horse ", R, 100},
    {" pants ", " breeches ", R, 100},
    {" clothing ", " kit ", R, 100},
    {" hello ", " hail ", R, 100},
    {" hi ", " hail ", R, 100},
    {" big ", " great ", R, 100},
    {" little ", " smallish ", R, 100},
    {" are ", " art ", R, 100},
    {" is ", " art ", R, 100},
    {" its ", " tis ", R, 100},
    {" it's ", " tis ", R, 100},
    {" rules ", " is the greatest in the land ", R, 100},
    {" I'm ", " I am but ", R, 100},
    {" Im ", " I am but ", R, 100},
    {" my ", " mine ", R, 100},
    {" you ", " thou ", R, 100},
    {"ould ", "ouldst ", R, 100},
    {"ouldn't ", "ouldst not ", R, 100},
    {" u ", " thou ", R, 100},
    {" you'd ", " thou wouldst ", R, 100},
    {" your ", " thine ", R, 100},
    {" came ", " camest ", R, 100},
    {" come ", " comest ", R, 100},
    {" make ", " makest ", R, 100},
    {" made ", " madest ", R, 100},
    {" go ", " goest ", R, 100},
    {" went ", " didst go ", R, 50},
    {" do ", " doth ", R, 100},
    {" did ", " did'st ", R, 100},
    {" has ", " hast ", R, 100},
    {" have ", " hast ", R, 100},
    {" wtf ", " for what purpose ", R, 100},
    {" damn ", " foul ", R, 100},
    {" where ", " wherefor ", R, 100},
    {" when ", " at what time ", R, 100},
    {" how ", " in what manner ", R, 100},
    {" why ", " for what reason ", R, 100},
    {" anyone ", " any of those strutting the stage ", R, 100},
    {" better ", " best ", R, 100},
    {" well,", " forsooth,", R, 50},
    {" are ", " art ", R, 100},
    {" will ", " wilt ", R, 100},
    {" the ", " ", R, 50},
    {" shall ", " shalt ", R, 100},
    {",", " yea, verily,", A, 15},
}};

// Single letters match anywhere in a word, so the "er " ending has to be tried before "e", which
// would turn it into "3r ". The two rows that match a bare space come last, after " my ", which
// needs its own spaces intact.
constexpr std::array<PhraseRule, 10> kLeet{{
    {"er ", "a ", R, 100},
    {" my ", " me ", R, 100},
    {"f", "ph", R, 100},
    {"l", "1", R, 100},
    {"e", "3", R, 100},
    {"s", "z", R, 100},
    {"c", "k", R, 100},
    {"a", "4", R, 100},
    {" ", " stfu! ", R, 3},
    {" ", " Me hax0r j00! ", R, 3},
}};

// Many rows here are word endings or fragments, so order matters more than in the other tables.
// "want some " stands before "some ", "other" before "ther", and "didn't " before "'t ", which
// itself stands before "t ". With "t " ahead of "st ", the word "last " would become "las' " and
// not "lash ". The rows that add after the match stand near the end; "s" with "s" doubles the
// letter, where replacing would change nothing. In the ":(" row the escaped backslash is one
// character in the result.
constexpr std::array<PhraseRule, 45> kDrunk{{
    {"your ", "yer ", R, 100},
    {"you are ", "yer ", R, 100},
    {"you ", "ya ", R, 100},
    {"I'm not ", "I ain't ", R, 100},
    {"going ", "gonna ", R, 100},
    {"want to ", "wanna ", R, 100},
    {"want a ", "wanna ", R, 100},
    {"want some ", "wan'sum ", R, 100},
    {"have to ", "hafta ", R, 100},
    {"some ", "sum ", R, 100},
    {"rned ", "rnt ", R, 100},
    {"doesn't ", "don't ", R, 100},
    {"didn't ", "din't ", R, 100},
    {"every ", "ever' ", R, 100},
    {"have ", "haff ", R, 100},
    {"ffic", "ccif", R, 100},
    {" of ", " o' ", R, 100},
    {"other", "utha", R, 100},
    {" and ", " n' ", R, 100},
    {"ther", "tha", R, 100},
    {"atu", "adu", R, 100},
    {"'t ", "' ", R, 100},
    {"st ", "sh ", R, 100},
    {"t ", "' ", R, 100},
    {"is ", "ish ", R, 100},
    {"os ", "osh ", R, 100},
    {"as ", "ash ", R, 100},
    {"us ", "ush ", R, 100},
    {" si", " shi", R, 100},
    {" so", " sho", R, 100},
    {" su", " shu", R, 100},
    {" sa", " sha", R, 100},
    {":)", ":D", R, 100},
    {":-)", ":x", R, 100},
    {":(", ":\\", R, 100},
    {" s", "h", A, 25},
    {" ", " <hic> ", R, 3},
    {" ", " <burp> ", R, 3},
    {" ", " um... ", R, 3},
    {" ", " uh... ", R, 3},
    {" ", " errr... ", R, 3},
    {" the ", "..the ", A, 15},
    {" a ", "..a ", A, 15},
    {"s", "s", A, 25},
    {"r", "rr", A, 25},
}};
}  // namespace

// The span views an array that lasts as long as the program, so callers may keep it. It also hides
// the array's size, which lets the three tables share one return type.
std::span<const PhraseRule> ShakespeareanPhrases() {
    return kShakespearean;
}
std::span<const PhraseRule> LeetPhrases() {
    return kLeet;
}
std::span<const PhraseRule> DrunkPhrases() {
    return kDrunk;
}
