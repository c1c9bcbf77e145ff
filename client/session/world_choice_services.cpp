// stand-in definitions of the session's world-choice services.
#include "session/world_choice_services.h"

int CanChooseWorld() {
    return 1;
}

namespace {
std::string& SessionWorldSlot() {
    static std::string name;
    return name;
}
}  // namespace

const std::string& SessionWorldName() {
    return SessionWorldSlot();
}

void SetSessionWorldName(std::string_view name) {
    SessionWorldSlot() = std::string(name);
}

void RequestQuitGame(int) {}

void SendGameInfoString(std::string_view) {}

int HeroCheaterMark(const Hero&) {
    return 0;
}
