// The tactics game's files: paths, real-number settings, the army box and the statistics.
#include "minigames/tactics/tactics_files.h"

#include <cstdio>
#include <cstdlib>

#include "hero/hero_table.h"
#include "hero/saved_heroes_path.h"
#include "minigames/tactics/tactics_rules.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "session/file_byte_sum.h"
#include "world/world_state.h"

namespace prof = platform::profile;

namespace {

// Finds the tactics game's text files and moves values between them and the callers. The path
// builders return an empty string when there is no current world or no named local hero, and
// callers take that as "no file": reads give their default and writes do nothing. The army boxes
// and the statistics share one file, kept apart by their section names. Nothing is cached here, so
// each call works out its path again and goes to the file.
constexpr std::size_t kSettingSize = 64;

std::string SaveWorldFolder() {
    if (CurrentWorldName().empty()) return {};
    return ProgramFolder() + "\\save\\" + CurrentWorldName();
}

// Eight upper-case hex digits keep the keys of different players at one width: serial 0x1A2B with
// name "r" gives "00001A2B-r".
std::string StatKey(std::uint32_t serial, std::string_view name) {
    char key[32];
    std::snprintf(key, sizeof key, "%08X-", unsigned(serial));
    return key + std::string(name);
}

}  // namespace

std::string TacticsFolder() {
    if (CurrentWorldName().empty()) return {};
    return ProgramFolder() + "\\worlds\\" + CurrentWorldName() + "\\tactics";
}

std::string TacticsIniPath() {
    std::string folder = TacticsFolder();
    return folder.empty() ? folder : folder + "\\" + std::string(kTacticsIniName);
}

std::string TacticsSettingsPath() {
    std::string folder = SaveWorldFolder();
    return folder.empty() ? folder : folder + "\\mvnTacticsSettings.ini";
}

std::string TacticsArmyFilePath() {
    const Hero* me = LocalHero();
    // A hero without a name has no army file, otherwise all such heroes would share one called
    // "_tactics".
    if (!me || me->name[0] == '\0') return {};
    return GetSavedHeroesPath(std::string(me->name) + "_tactics", "ini");
}

double ReadTacticsSetting(std::string_view section, std::string_view key, double defaultValue) {
    std::string path = TacticsSettingsPath();
    if (path.empty()) return defaultValue;
    // Reading with an empty default tells a missing key apart from a stored zero. Text that is
    // present but not a number still reaches strtod and gives 0, not defaultValue.
    std::string text = prof::GetString(section, key, "", path);
    if (text.empty()) return defaultValue;
    return std::strtod(text.c_str(), nullptr);
}

void WriteTacticsSetting(std::string_view section, std::string_view key, double value) {
    std::string path = TacticsSettingsPath();
    if (path.empty()) return;
    char text[kSettingSize];
    // The text keeps six decimals, so 0.1234567 is stored as "0.123457" and reads back slightly
    // changed.
    std::snprintf(text, sizeof text, "%f", value);
    prof::WriteString(section, key, text, path);
}

bool TacticsLocked() {
    return ReadTacticsSetting("general", "locked", 0) > 0;
}

std::uint16_t TacticsFileChecksum() {
    std::string path = TacticsIniPath();
    if (path.empty()) return 0;
    // Only the low 16 bits are kept: a sum of 0x12345 becomes 0x2345.
    return std::uint16_t(FileByteSum(path, kWholeFile));
}

// The result is 18 characters, two hex digits for each of nine positions in order. With no file it
// is "010203040506070809".
std::string ReadFormationBox(int box) {
    std::string path = TacticsArmyFilePath();
    char section[16];
    std::snprintf(section, sizeof section, "box%d", box);
    std::string text;
    for (int i = 0; i < 9; ++i) {
        char key[4], pair[8];
        std::snprintf(key, sizeof key, "%d", i);
        int type = path.empty() ? i + 1 : prof::GetInt(section, key, i + 1, path);
        // The mask keeps a type to two digits, so a stored 300 (0x12C) becomes "2C" and the later
        // positions stay aligned.
        std::snprintf(pair, sizeof pair, "%02X", unsigned(type) & 0xFF);
        text += pair;
    }
    return text;
}

// Section and key must be spelled as ReadFormationBox spells them. The type is stored as a plain
// decimal number and turned into hex only when read.
void WriteFormationEntry(int box, int position, int type) {
    std::string path = TacticsArmyFilePath();
    if (path.empty()) return;
    char section[16], key[8];
    std::snprintf(section, sizeof section, "box%d", box);
    std::snprintf(key, sizeof key, "%d", position);
    prof::WriteInt(section, key, type, path);
}

int GetStat(std::uint32_t serial, std::string_view name) {
    std::string path = TacticsArmyFilePath();
    if (path.empty()) return 0;
    return prof::GetInt("Stats", StatKey(serial, name), 0, path);
}

void AddStat(std::uint32_t serial, std::string_view name, int delta) {
    std::string path = TacticsArmyFilePath();
    if (path.empty()) return;
    // The sum is made in 64 bits and then limited, so adding 1 to a count of 2147483647 leaves it
    // there instead of wrapping to a negative number.
    std::int64_t value = std::int64_t(GetStat(serial, name)) + delta;
    if (value > INT32_MAX) value = INT32_MAX;
    if (value < INT32_MIN) value = INT32_MIN;
    prof::WriteInt("Stats", StatKey(serial, name), int(value), path);
}

int GetTacticsRating(std::uint32_t serial) {
    int rating = GetStat(serial, "r");
    // A missing, zero or negative rating counts as not yet given. The drawn one, from 800 up to
    // 899, is written back so that later calls return the same value; without a file each call
    // draws again.
    if (rating > 0) return rating;
    rating = kDefaultRatingBase + RandomInt(kDefaultRatingSpread);
    std::string path = TacticsArmyFilePath();
    if (!path.empty()) prof::WriteInt("Stats", StatKey(serial, "r"), rating, path);
    return rating;
}
