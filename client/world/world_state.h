#pragma once
// The world that is current: its name, map, folders and paths, the map's size, and the program
// folder every relative path of the client starts from. Changed only by world loading (and tests).

#include <cstdint>
#include <string>
#include <string_view>

struct WorldState {
    std::string programFolder;  // empty: the current folder
    std::string worldName;      // folder under "worlds"; empty when none is loaded
    int mapNumber = 0;
    std::string mapsFolder;  // "<program>\worlds\<world>\maps"
    std::string questPath;
    std::string mapDataPrefix;  // "<maps folder>\<root name>"
    std::string monsterPath;    // "<prefix>.mon"
    std::string terrainPath;    // "<prefix>.ter"
    int mapWidth = 0;
    int mapHeight = 0;
    int miniMapWidth = 0;
    int miniMapHeight = 0;
    int mapCenterX = 0;
    int mapCenterY = 0;
    int mapLoaded = 0;  // result of the last map picture load, 1 when already in memory
};

WorldState& TheWorldState();

// The program folder as paths are built from it.
std::string ProgramFolder();
void SetProgramFolder(std::string_view folder);

// The name of the loaded world, empty when none is loaded.
const std::string& CurrentWorldName();
void SetCurrentWorldName(std::string_view name);
// The world's startingGP setting.
std::int32_t WorldStartingGold();
void SetWorldStartingGold(std::int32_t gold);
