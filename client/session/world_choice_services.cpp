// The session's world-choice services.
#include "session/world_choice_services.h"

#include "hero/hero.h"
#include "qfnet_exports.h"

void SendGameInfoString(std::string_view text) {
    // The copy gives the C call a terminated string, which a string_view does not guarantee.
    QFNSendGameInfoString(std::string(text).c_str());
}

int HeroCheaterMark(const Hero& hero) {
    return hero.cheaterMark;
}
