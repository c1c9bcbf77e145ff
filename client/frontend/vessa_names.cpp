/*
 * Cleans names and judges whether a new one may be used. The two jobs are separate:
 * ValidateVessaName doesn't trim, so a caller wanting both has to call TrimName itself. Refusals
 * travel in the caller's own string, which then holds the reason instead of the name.
 */
#include "frontend/vessa_names.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "chat/bleep_words.h"
#include "hero/hero_table.h"
#include "world/options.h"

namespace {

constexpr std::size_t kMinNameLength = 2;
constexpr int kMinLetters = 2;
// A name may hold this many more non-letters than letters.
constexpr int kPunctuationAllowance = 4;
constexpr std::string_view kReplacedCharacters = "\"#&*,/:<=>?[\\]|";
constexpr std::string_view kReservedNames[] = {"Tobrin", "Uncle Brev"};

constexpr char kGameMasterSection[] = "Preferences";
constexpr char kGameMasterKey[] = "gameMasterSerial";

// Tests plain ASCII ranges, so the result doesn't depend on the locale.
bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = char(x - 32);
        if (y >= 'a' && y <= 'z') y = char(y - 32);
        if (x != y) return false;
    }
    return true;
}

// Overwrites the name being checked, so a caller that still needs it must keep a copy.
int Refuse(std::string& text, std::string_view reason) {
    text = reason;
    return 1;
}

}  // namespace

int TrimName(std::string& text) {
    int count = 0;
    std::size_t first = 0;
    while (first < text.size() && text[first] == ' ') ++first;
    std::size_t last = text.size();
    while (last > first && text[last - 1] == ' ') --last;
    // For two blanks, "Ann?" and two more blanks this gives 2 + (8 - 6) = 4; the replaced "?"
    // makes it 5 and the text "Ann_". A text of blanks only ends up empty.
    count += int(first + (text.size() - last));
    text = text.substr(first, last - first);
    for (char& c : text) {
        // Masking comes before the search, since a character may turn into a forbidden one: 0xBF
        // becomes "?" and then "_". Masking alone isn't counted.
        c = char(static_cast<unsigned char>(c) & 0x7F);
        if (kReplacedCharacters.find(c) != std::string_view::npos) {
            c = '_';
            ++count;
        }
    }
    return count;
}

int TrimName(char* text) {
    std::string s(text);
    const int count = TrimName(s);
    // The cleaned text is never longer than the original, so it fits in the caller's buffer with
    // its terminator.
    std::memcpy(text, s.c_str(), s.size() + 1);
    return count;
}

std::string FirstEightBitLetter(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) > 0x7F) return std::string(1, c);
    return {};
}

std::string EightBitLetterLine(std::string_view what, std::string_view letter) {
    return std::string(what) + " can't hold the letter '" + std::string(letter) +
           "'.  Please type it without it.";
}

// The checks run in order and the first failure decides the reason.
int ValidateVessaName(std::string& text) {
    if (text.size() < kMinNameLength) return Refuse(text, "Too Short!");
    if (text.find("  ") != std::string::npos) return Refuse(text, "Too Many Spaces");
    int letters = 0;
    for (char c : text)
        if (IsLetter(c)) ++letters;
    if (letters < kMinLetters) return Refuse(text, "Too Few Letters!");
    // With 2 letters up to 6 other characters pass; a seventh is refused.
    if (int(text.size()) - letters > letters + kPunctuationAllowance)
        return Refuse(text, "Too Much Punctuation!");
    if (FindBleepWord(text) > 0) return Refuse(text, "Too Naughty!");
    const Hero* local = LocalHero();
    const std::uint32_t master = GameMasterSerial();
    // A master serial of 0 matches nobody, even a local hero whose serial is 0.
    const bool gameMaster = master != 0 && local && local->serial == master;
    for (std::string_view reserved : kReservedNames)
        if (!gameMaster && EqualsIgnoringCase(text, reserved)) return Refuse(text, "Reserved Name");
    return 0;
}

std::uint32_t GameMasterSerial() {
    // Written as a serial is: 8 hexadecimal digits.
    std::string text = ClientSettings().GetString(kGameMasterSection, kGameMasterKey, "");
    // Text that doesn't start with a hexadecimal number gives 0, the same as no setting.
    return std::uint32_t(std::strtoul(text.c_str(), nullptr, 16));
}
