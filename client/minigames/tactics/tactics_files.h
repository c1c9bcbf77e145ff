#pragma once
// The tactics game's three text files: the world's tactics_ini.txt, the per-world settings file and
// the local vessa's army and statistics file.

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::string_view kTacticsIniName = "tactics_ini.txt";
inline constexpr int kDefaultRatingBase = 800;
inline constexpr int kDefaultRatingSpread = 100;
inline constexpr int kDefaultMapId = 1;

// <program folder>\worlds\<world>\tactics; empty without a world.
std::string TacticsFolder();
// The world's tactics_ini.txt; empty without a world.
std::string TacticsIniPath();
// save\<world>\mvnTacticsSettings.ini.
std::string TacticsSettingsPath();
// save\<world>\savedHeroes\<vessa>_tactics.ini of the local vessa.
std::string TacticsArmyFilePath();

double ReadTacticsSetting(std::string_view section, std::string_view key, double defaultValue);
void WriteTacticsSetting(std::string_view section, std::string_view key, double value);
bool TacticsLocked();

// The byte sum of the world's tactics_ini.txt (16 bits), 0 without one.
std::uint16_t TacticsFileChecksum();

// Box n's formation as text (types default to position + 1).
std::string ReadFormationBox(int box);
void WriteFormationEntry(int box, int position, int type);

int GetStat(std::uint32_t serial, std::string_view name);
void AddStat(std::uint32_t serial, std::string_view name, int delta);
int GetTacticsRating(std::uint32_t serial);
