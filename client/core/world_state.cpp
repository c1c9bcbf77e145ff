/*
 * Keeps one name and one gold figure for the whole process in a function-local static, so the
 * reference returned for the name stays valid but shows later changes.
 */
#include "core/world_state.h"

namespace {

struct WorldState {
    std::string name;
    std::int32_t startingGold = 0;
};

WorldState& State() {
    static WorldState state;
    return state;
}

}  // namespace

// stand-in
const std::string& CurrentWorldName() {
    return State().name;
}
void SetCurrentWorldName(std::string_view name) {
    State().name = name;
}
std::int32_t WorldStartingGold() {
    return State().startingGold;
}
void SetWorldStartingGold(std::int32_t gold) {
    State().startingGold = gold;
}
