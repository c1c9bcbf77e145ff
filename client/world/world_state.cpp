/*
 * Holds the one WorldState, built on first use, behind functions that read and write it directly;
 * the starting gold is kept in the world config instead.
 */
#include "world/world_state.h"

#include "platform/files.h"
#include "world/world_config.h"

WorldState& TheWorldState() {
    static WorldState state;
    return state;
}

std::string ProgramFolder() {
    const auto& folder = TheWorldState().programFolder;
    // The current folder is looked up at each call, so nothing is stored for it.
    return folder.empty() ? platform::fs::CurrentFolder() : folder;
}

void SetProgramFolder(std::string_view folder) {
    TheWorldState().programFolder = folder;
}

const std::string& CurrentWorldName() {
    return TheWorldState().worldName;
}
void SetCurrentWorldName(std::string_view name) {
    TheWorldState().worldName = name;
}
std::int32_t WorldStartingGold() {
    return TheWorldConfig().startingGP;
}
void SetWorldStartingGold(std::int32_t gold) {
    TheWorldConfig().startingGP = gold;
}
