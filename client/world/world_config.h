#pragma once
// The current world's config.ini settings ([General] section), read at each full load.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::size_t kGoldNameSize = 100;
inline constexpr std::size_t kWorldUrlSize = 200;

struct WorldConfig {
    std::string goldName = "GP";
    std::int32_t pkHandPercent = 100;
    std::int32_t pkMagicPercent = 100;
    std::int32_t spellSuccessPercent = 100;
    std::int32_t karmaPointsAreAlsoWarPoints = 0;
    std::int32_t pkTrophy = 0;
    std::int32_t monsterXPAreAlsoWarPoints = 0;
    std::int32_t tacticsWinGivesWarPoints = 0;
    std::int32_t noGivingGP = 0;
    std::int32_t cookieProtection = 0;  // 0 none, 1 names beginning "secure", 2 all
    std::int32_t petsCanBitePeople = 1;
    std::int32_t maxUnspentPP = 1000000;
    std::int32_t maxPKAttackAdvantage = 80;
    std::int32_t startingGP = 1000;
    std::string worldHomeUrl;      // outside input: only http and https may be opened
    std::string tacticsSourceUrl;  // outside input: fetched through the one HTTP client
};

WorldConfig& TheWorldConfig();
void ResetWorldConfig();
// The value of key in the section of the current world's config.ini, at most size-1 characters;
// the default when the file or the key is missing.
std::string GetWorldConfigString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue, std::size_t size);
// Resets the settings and reads every key from the current world's config.ini.
void ReadWorldConfig();
