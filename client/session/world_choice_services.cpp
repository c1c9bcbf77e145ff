// The session's world-choice services.
#include "session/world_choice_services.h"

#include "hero/hero.h"
#include "qfnet_exports.h"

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

void SendGameInfoString(std::string_view text) {
    QFNSendGameInfoString(std::string(text).c_str());
}

int HeroCheaterMark(const Hero& hero) {
    return hero.cheaterMark;
}
