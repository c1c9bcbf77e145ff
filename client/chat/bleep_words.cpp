/*
 * Finds unwanted words in chat text and replaces them, using a fixed table and a list the player
 * edits. EditBleeperWords reloads the list from the settings on every call, changes it and writes
 * it back. The in-memory slots that BleepWordLengthAt reads are therefore filled only after a
 * first call, for which mode 0 serves. BleepText walks the text and asks BleepWordLengthAt at each
 * position.
 */
#include "chat/bleep_words.h"

#include "chat/chat_text_util.h"
#include "session/server_rules.h"
#include "world/options.h"

namespace {
// The two slurs and the two threats are written with their leading blank so that they catch
// words, not the middle of innocent ones.
constexpr const char* kRudeWords[kRudeWordCount] = {
    "fuck",   "f.u.c.k",  "f u c k",  "f uck",     "fuc k",     "fuc*",      "fuk",     "f.uck",
    "f*ck",   "phuck",    "shit",     "sh1t",      "sh*t",      "sh!t",      " shi t",  " s hit",
    "cunt",   "kunt",     " nigger",  " kike",     " cock",     "bitch",     "b1tch",   "b!tch",
    "b*tch",  " b itch",  "bitc h",   "biatch",    "biotch",    " rape you", " rape u", "suck my",
    "suk my", "suck his", "suck ass", "masterbat", "masturbat",
};

int MatchAt(std::string_view text, std::string_view word) {
    // Free slots are empty strings and must match nothing, since BleepWordLengthAt runs over all
    // of them.
    return !word.empty() && StartsWithNoCase(text, word) ? int(word.size()) : 0;
}

bool BleepingOn() {
    // Either value is enough: a nonzero noBleep from the server turns bleeping on even if the
    // player has it off.
    return Prefs().bleeper != 0 || TheServerRules().noBleep != 0;
}
}  // namespace

std::span<const char* const> RudeWords() {
    return kRudeWords;
}

std::array<std::string, kBleeperWordSlots>& BleeperWords() {
    static std::array<std::string, kBleeperWordSlots> words;
    return words;
}

int EditBleeperWords(int mode, std::string_view word) {
    // A comma separates words in the stored value, so the word is cut at its first one.
    word = word.substr(0, word.find(','));
    platform::Settings& settings = ClientSettings();
    std::string value = settings.GetString(kBleeperSection, kBleeperKey, "");
    auto& slots = BleeperWords();
    for (auto& slot : slots) slot.clear();
    int used = 0, present = -1;
    // For "all" the stored value is not read at all, so the slots stay empty and an empty list is
    // written.
    if (!(mode == -1 && EqualsNoCase(word, "all"))) {
        std::string_view rest = value;
        while (!rest.empty() && used < kBleeperWordSlots) {
            std::size_t comma = rest.find(',');
            std::string_view token = rest.substr(0, comma);
            rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
            // Tokens skipped here also vanish from the settings, because the value is rebuilt from
            // the slots.
            if (token.empty() || token.size() > kBleeperWordChars) continue;
            if (!word.empty() && EqualsNoCase(token, word)) present = used;
            slots[std::size_t(used++)] = std::string(token);
        }
        // A word already listed in any letter case, one that is too long or one that finds no free
        // slot leaves the list as it was. The return value is 0 in those cases too.
        if (mode == 1 && present < 0 && !word.empty() && word.size() <= kBleeperWordChars &&
            used < kBleeperWordSlots)
            slots[std::size_t(used++)] = std::string(word);
        if (mode == -1 && present >= 0) slots[std::size_t(present)].clear();
    }
    std::string rebuilt;
    // Removing foo from "foo,bar," writes "bar,". The gap stays in memory until the next call
    // reloads the slots.
    for (const auto& slot : slots)
        if (!slot.empty()) rebuilt += slot + ",";
    settings.WriteString(kBleeperSection, kBleeperKey, rebuilt);
    return 0;
}

int MatchRudeWordAt(std::string_view text) {
    // Table order decides between fragments that match at the same place, not their length.
    for (const char* word : RudeWords())
        if (int n = MatchAt(text, word)) return n;
    return 0;
}

int FindBleepWord(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (int n = MatchRudeWordAt(text.substr(i))) return n;
    return 0;
}

int BleepWordLengthAt(std::string_view text) {
    if (!BleepingOn()) return 0;
    if (int n = MatchRudeWordAt(text)) return n;
    for (const auto& word : BleeperWords())
        if (int n = MatchAt(text, word)) return n;
    return 0;
}

int BleepText(std::string& out, std::string_view in, std::size_t limit) {
    out.clear();
    // A limit of 100 or less gives an empty result. The length is tested before appending, so a
    // final "bleep" can pass stop by up to four characters, well inside the margin.
    const std::size_t stop = limit > kBleepLimitMargin ? limit - kBleepLimitMargin : 0;
    int replaced = 0;
    std::size_t i = 0;
    while (i < in.size() && out.size() < stop) {
        if (int n = BleepWordLengthAt(in.substr(i))) {
            out += kBleepReplacement;
            // Skips the whole match, so "suck my hat" becomes "bleep hat" and counts as one.
            i += std::size_t(n);
            ++replaced;
        } else {
            out += in[i++];
        }
    }
    return replaced;
}

std::string BleepText(std::string_view in, std::size_t limit) {
    std::string out;
    BleepText(out, in, limit);
    return out;
}
