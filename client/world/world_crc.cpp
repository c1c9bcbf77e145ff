/*
 * Adds up byte sums of a world's files into one 32-bit number, which wraps on overflow.
 * WorldFileSum takes the map names from the loaded tables, so these must be filled first, and the
 * world's build number decides which settings files count. WorldCrc computes nothing: it hands
 * back the value stored with the quest file.
 */
#include "world/world_crc.h"

#include <cctype>
#include <chrono>
#include <string>

#include "editor/world_version.h"
#include "platform/files.h"
#include "play/script/dev_tables.h"
#include "session/file_byte_sum.h"
#include "world/game_tables.h"
#include "world/quest_log.h"
#include "world/quest_reader.h"

bool IsEvergreenFolder(std::string_view worldFolder) {
    // Only the last path component is compared. A path ending in a slash leaves an empty name.
    std::size_t slash = worldFolder.find_last_of("\\/");
    std::string_view name = slash == std::string_view::npos ? worldFolder : worldFolder.substr(slash + 1);
    std::string_view wanted = kEvergreenWorld;
    if (name.size() != wanted.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Only the folder's letters are lowered, so kEvergreenWorld itself must be written in
        // lower case.
        if (std::tolower(static_cast<unsigned char>(name[i])) != wanted[i]) return false;
    }
    return true;
}

std::uint32_t WorldFileSum(std::string_view worldFolder) {
    auto started = std::chrono::steady_clock::now();
    const std::string world(worldFolder);
    const std::string maps = world + "\\maps\\";
    std::uint32_t sum = 0;
    // A world without its maps folder has none of the files: asking for each would cost three
    // failed look-ups per map.
    const bool haveMaps = platform::fs::IsFolder(world + "\\maps");
    for (const MapRecord& m : SmallTables().maps) {
        if (m.inUse == 0 || !haveMaps) continue;
        const std::string root = maps + m.rootName;
        // The first two files are summed under a limit, the .ter file whole. Because the sums are
        // simply added, the order of the maps doesn't affect the result.
        sum += FileByteSum(root + ".obl", kMapFileSumLimit);
        sum += FileByteSum(root + ".mon", kMapFileSumLimit);
        sum += FileByteSum(root + ".ter", kWholeFile);
    }
    auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
            .count();
    // The logged figure covers the maps alone; the files added below are not in it.
    QuestLog("Maps CRC: %08X in %d msec", sum, int(ms));

    sum += FileByteSum(world + "\\slots.ini", kWholeFile);
    const bool evergreen = IsEvergreenFolder(worldFolder);
    const int build = GetWorldVersionBuild();
    // Worlds below the build threshold keep a sum without these files, so moving the threshold
    // would change the result for existing worlds. The evergreen world includes them whatever its
    // build.
    if (evergreen || build >= kBuildSumsConfigFiles) {
        sum += FileByteSum(world + "\\config.ini", kWholeFile);
        sum += FileByteSum(world + "\\gender.ini", kWholeFile);
    }
    if (evergreen || build >= kBuildSumsMissionFiles) {
        sum += FileByteSum(world + "\\missions.ini", kWholeFile);
        sum += SumDevTableFiles(world);
    }
    return sum;
}

std::uint32_t WorldCrc() {
    return TheQuestFile().worldCrc;
}
