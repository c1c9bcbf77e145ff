// stand-in definitions of the session's world-choice services.
#include "session/world_choice_services.h"

int CanChooseWorld() {
    return 1;
}

const std::string& SessionWorldName() {
    static const std::string none;
    return none;
}

void RequestQuitGame(int) {}

void SendGameInfoString(std::string_view) {}

int HeroCheaterMark(const Hero&) {
    return 0;
}
