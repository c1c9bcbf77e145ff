// stand-in definitions of the known-players store.
#include "session/known_players.h"

std::string ReadSerNumInfo(std::uint32_t, std::string_view) {
    return {};
}
void AddNewBio(std::uint32_t, std::string_view) {}
