/*
 * Fills the program's one settings object from the current world's config.ini. ReadWorldConfig
 * first restores the built-in defaults, then offers each number's present value as the default of
 * its own lookup, so a key the file lacks keeps its default and nothing carries over from the
 * previous world. Every lookup passes through GetWorldConfigString, which builds the path afresh,
 * so the current world must be set before reading.
 */
#include "world/world_config.h"

#include <cstdlib>
#include <vector>

#include "platform/profile.h"
#include "world/world_state.h"

namespace {

constexpr std::size_t kNumberTextSize = 32;
constexpr const char* kGeneral = "General";

std::string ConfigPath() {
    return ProgramFolder() + "\\worlds\\" + CurrentWorldName() + "\\config.ini";
}

std::string ReadText(std::string_view key, std::string_view defaultValue, std::size_t size) {
    return GetWorldConfigString(kGeneral, key, defaultValue, size);
}

// The default travels as text so that a missing key takes the same route as a present one. Parsing
// stops at the first character that is no digit: "12abc" gives 12, and "abc" gives 0, not the
// default.
std::int32_t ReadNumber(std::string_view key, std::int32_t defaultValue) {
    std::string text = ReadText(key, std::to_string(defaultValue), kNumberTextSize);
    return std::int32_t(std::strtol(text.c_str(), nullptr, 10));
}

}  // namespace

WorldConfig& TheWorldConfig() {
    static WorldConfig config;
    return config;
}

void ResetWorldConfig() {
    TheWorldConfig() = WorldConfig{};
}

std::string GetWorldConfigString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue, std::size_t size) {
    // An empty vector may have a null data pointer, from which no string can be built below.
    if (size == 0) return std::string();
    std::vector<char> buffer(size);
    platform::profile::GetString(section, key, defaultValue, buffer.data(), buffer.size(), ConfigPath());
    // The string ends at the first terminator, so the unused rest of the buffer is dropped.
    return buffer.data();
}

void ReadWorldConfig() {
    ResetWorldConfig();
    WorldConfig& c = TheWorldConfig();
    c.goldName = ReadText("goldName", c.goldName, kGoldNameSize);
    std::pair<const char*, std::int32_t*> numbers[] = {
        {"pkHandPercent", &c.pkHandPercent},
        {"pkMagicPercent", &c.pkMagicPercent},
        {"spellSuccessPercent", &c.spellSuccessPercent},
        {"karmaPointsAreAlsoWarPoints", &c.karmaPointsAreAlsoWarPoints},
        {"pkTrophy", &c.pkTrophy},
        {"monsterXPAreAlsoWarPoints", &c.monsterXPAreAlsoWarPoints},
        {"tacticsWinGivesWarPoints", &c.tacticsWinGivesWarPoints},
        {"noGivingGP", &c.noGivingGP},
        {"cookieProtection", &c.cookieProtection},
        {"petsCanBitePeople", &c.petsCanBitePeople},
        {"maxUnspentPP", &c.maxUnspentPP},
        {"maxPKAttackAdvantage", &c.maxPKAttackAdvantage},
        {"startingGP", &c.startingGP},
    };
    // The old value is read as the default before the result replaces it, which is why the reset
    // must come first.
    for (auto& [key, value] : numbers) *value = ReadNumber(key, *value);
    c.worldHomeUrl = ReadText("worldHomeUrl", "", kWorldUrlSize);
    c.tacticsSourceUrl = ReadText("tacticsSourceUrl", "", kWorldUrlSize);
}
