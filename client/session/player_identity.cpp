#include "session/player_identity.h"

namespace {

struct PlayerIdentity {
    std::uint32_t serial = 0;
    std::int32_t minutesPlayed = 0;
};

PlayerIdentity& Identity() {
    static PlayerIdentity identity;
    return identity;
}

}  // namespace

// stand-in
std::uint32_t PlayerSerial() {
    return Identity().serial;
}
void SetPlayerSerial(std::uint32_t serial) {
    Identity().serial = serial;
}
std::int32_t PlayerMinutesPlayed() {
    return Identity().minutesPlayed;
}
void SetPlayerMinutesPlayed(std::int32_t minutes) {
    Identity().minutesPlayed = minutes;
}
