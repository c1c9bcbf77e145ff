/*
 * Replaces the references in game texts with live values. ExpandVariableRefs rewrites a buffer in
 * place and gets each value from GetVariable. ExpandPercentCodes copies a source to a destination,
 * reads a letter and an optional signed number after each percent sign, and takes the text from
 * PercentCodeText. Neither scans inserted text again, so a value that itself holds a reference is
 * shown as it is. Many of the letter codes describe the hero that ScriptHostHero returns, not the
 * local one.
 */
#include "play/script/text_expansion.h"

#include <cctype>
#include <cstring>
#include <limits>
#include <string_view>

#include "chat/chat_bubbles.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "platform/game_random.h"
#include "play/combat/kill_records.h"
#include "play/combat/progression.h"
#include "play/play_rules.h"
#include "play/script/script_variables.h"
#include "play/script/text_helpers.h"
#include "session/packet_scene.h"
#include "session/session_services.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"

namespace {

constexpr int kInsultAllWords = 3;
constexpr int kEquipCodeFirst = 10;
constexpr int kEquipCodeLast = 23;

std::string HeroNameBySerial(std::uint32_t serial) {
    if (serial == 0) return {};
    const int slot = FindHeroBySerNum(serial);
    return slot < 0 ? std::string() : std::string(FixedText(HeroTable()[slot].name));
}

std::string ClassLevelTitle(int classIndex, int variant, int level) {
    const ClassRecord* c = ClassAt(classIndex);
    if (!c || level < 0 || level >= kLevelCount) return {};
    // The mask keeps the variant within the titles as long as kTitleVariants is a power of two.
    return std::string(FixedText(c->titles[variant & (kTitleVariants - 1)][level]));
}

}  // namespace

void ExpandVariableRefs(char* text, std::size_t size) {
    // Below 3 bytes there is no room for text, and size - 2 further down could wrap around to a
    // huge number.
    if (text == nullptr || size < 3) return;
    const std::size_t length = strnlen(text, size);
    // A text that is too long is left unexpanded, not cut. A buffer without a terminator also ends
    // here, because strnlen then returns size.
    if (length > kRefTextMax || length >= size - 2) return;
    const std::string source(text, length);
    std::string out;
    auto append = [&](std::string_view piece) {
        for (char c : piece) {
            // The result grows to size - 2 characters at most, so a buffer of 10 bytes takes 8 and
            // the terminator fits. What is beyond that is cut.
            if (out.size() + 1 >= size - 1) return;
            out += c;
        }
    };
    for (std::size_t i = 0; i < source.size(); ++i) {
        const char c = source[i];
        if (c != '#') {
            append(std::string_view(&c, 1));
            continue;
        }
        if (i + 1 >= source.size() || source[i + 1] != '<') {
            append("#");
            // The character after a lone "#" is copied along with it and not examined, so "##<a>"
            // comes out unchanged.
            if (i + 1 < source.size()) append(std::string_view(&source[++i], 1));
            continue;
        }
        const bool indirect = i > 0 && source[i - 1] == '*';
        // The star was copied one step earlier and has to come out again. The test of the last
        // character covers a full buffer, where the star was never added.
        if (indirect && !out.empty() && out.back() == '*') out.pop_back();
        const std::size_t close = source.find('>', i + 2);
        // Everything from the open reference to the end of the text is lost; what was expanded
        // before it stays.
        if (close == std::string::npos) break;  // an open reference is dropped
        std::string name = source.substr(i + 2, close - i - 2);
        if (name.size() > kRefNameMax) name.resize(kRefNameMax);
        std::string value = GetVariable(name);
        // If a holds "b", "*#<a>" inserts the value of the variable b.
        if (indirect) value = GetVariable(value);
        append(value);
        i = close;
    }
    std::memcpy(text, out.data(), out.size());
    text[out.size()] = '\0';
}

std::string PercentCodeText(char letter, int n) {
    const Hero* local = LocalHero();
    const Hero* host = ScriptHostHero();
    switch (std::toupper(static_cast<unsigned char>(letter))) {
        case '0': {
            const SceneBlock* scene = PacketScene();
            const int slot = LastSceneSpeaker();
            // The last speaker's slot has to be within the actor list and its actor's state above
            // 0; otherwise the code gives an empty text.
            if (!scene || slot < 0 || slot >= kSceneActors || scene->actors[slot].state <= 0) return {};
            return std::string(FixedText(scene->actors[slot].name));
        }
        case '1': {
            const SceneBlock* scene = PacketScene();
            return scene ? HeroNameBySerial(scene->hostSerial) : std::string();
        }
        case '2':
            return local ? std::string(FixedText(local->name)) : std::string();
        case '3':
            return RandomInsult(kInsultAllWords);
        case '4':
            return HeroNameBySerial(LastSpeakerSerial());
        case '5':
            return HeroNameBySerial(LastNamerSerial());
        case '6':
        case '7':
        case '8':
        case '9':
            return std::string("%") + letter;
        case 'C':
            // Class numbers in texts start at 1, so "%C1" is class index 0, while "%C" alone means
            // the host's own class. Both use the title of level 0.
            if (n < 1) return host ? ClassLevelTitle(ClassIndexOf(*host), host->titleVariant, 0) : "";
            return ClassLevelTitle(n - 1, host ? host->titleVariant : 0, 0);
        case 'E':
            if (!host) return {};
            // Codes 10 to 23 map to equipped[0] to equipped[13]; another number, or none, gives
            // the value of handInUse.
            if (n >= kEquipCodeFirst && n <= kEquipCodeLast)
                return std::to_string(host->equipped[n - kEquipCodeFirst]);
            return std::to_string(host->handInUse);
        case 'I':
            return n >= 0 && n < kItemCount ? GetItemName(n) : "";
        case 'K':
            if (!host) return {};
            if (n == 0) return std::to_string(host->playerKills);
            return std::to_string(ReadKillStats(kSectionMonstersKilled, 0, n).killed);
        case 'L':
            if (!host) return {};
            // "%L-1" gives the level as a number, "%L" the host's own level title, and "%L5" the
            // title of the host's class at level 5.
            if (n == -1) return std::to_string(host->level);
            if (n < 1) return HeroLevelTitle(*host);
            return ClassLevelTitle(ClassIndexOf(*host), host->titleVariant, n);
        case 'M':
            return n >= 0 && n < kMonsterCount ? GetMonsterName(n) : "";
        case 'R':
            if (n < 1) return {};
            // The remainder plus one lies in 1 to n: a draw of 10 for "%R6" gives 10 % 6 + 1 = 5.
            return std::to_string(platform::GameRand().Next() % n + 1);
        case 'S':
            return n >= 0 && n < kSpellCount ? GetSpellName(n) : "";
        case 'T':
            return n >= 0 && n < kTokenCount ? GetTokenName(n) : "";
        case 'Z': {
            const TrophyRecord* t = TrophyTable();
            return t && n >= 0 && n < kTrophyCount ? std::string(FixedText(t[n].name)) : std::string();
        }
        default:
            // An unknown letter comes back in upper case, and a number after it has already been
            // consumed by the caller: "%q5" becomes "%Q".
            return std::string("%") + char(std::toupper(static_cast<unsigned char>(letter)));
    }
}

// The destination needs maxLength + 1 bytes, because the terminator is written after as many as
// maxLength characters.
std::size_t ExpandPercentCodes(char* destination, const char* source, std::size_t maxLength) {
    if (destination == nullptr) return 0;
    std::size_t n = 0;
    auto put = [&](std::string_view s) {
        // A replacement that does not fit is left out whole, not cut; shorter text after it can
        // still be added.
        if (s.empty() || s.size() > maxLength - n) return;
        std::memcpy(destination + n, s.data(), s.size());
        n += s.size();
    };
    if (source == nullptr) source = "";
    while (*source == ' ') ++source;
    while (*source != '\0' && n < maxLength) {
        const char c = *source;
        if (c != '%') {
            destination[n++] = c;
            ++source;
            continue;
        }
        const char next = source[1];
        if (next == '%') {
            destination[n++] = '%';
            source += 2;
            continue;
        }
        // A digit code takes no number, so "%12" is code 1 followed by the character 2.
        if (next >= '0' && next <= '9') {
            put(PercentCodeText(next, 0));
            source += 2;
            continue;
        }
        if (!std::isalpha(static_cast<unsigned char>(next))) {
            // Only the percent sign is consumed. At the end of the text next is the terminator,
            // and stepping over it would read past the string.
            destination[n++] = c;
            ++source;
            continue;
        }
        source += 2;
        bool negative = false;
        // Each minus sign flips the sign, so "%L--5" means 5.
        while (*source == '-') {
            negative = !negative;
            ++source;
        }
        long long number = 0;
        while (*source >= '0' && *source <= '9') {
            // Digits are still consumed once the number has passed the int range but no longer
            // added, so the long long cannot overflow. The clamp below then makes the value fit an
            // int with either sign.
            if (number < std::numeric_limits<int>::max()) number = number * 10 + (*source - '0');
            ++source;
        }
        if (number > std::numeric_limits<int>::max()) number = std::numeric_limits<int>::max();
        put(PercentCodeText(next, int(negative ? -number : number)));
    }
    destination[n] = '\0';
    return n;
}

std::string ExpandPercentCodes(const std::string& source, std::size_t maxLength) {
    std::string out(maxLength + 1, '\0');
    // The buffer has one character more than maxLength for the terminator, and the resize trims it
    // to the text written.
    out.resize(ExpandPercentCodes(out.data(), source.c_str(), maxLength));
    return out;
}
