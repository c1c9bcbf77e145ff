#include "session/player_identity.h"

#include "platform/clock.h"
#include "platform/game_random.h"
#include "platform/settings.h"

namespace {

constexpr int kNibble = 4;
constexpr int kHighHalf = 16;

struct PlayerIdentity {
    std::uint32_t serial = 0;
    std::int32_t minutesPlayed = 0;
};

PlayerIdentity& Identity() {
    static PlayerIdentity identity;
    return identity;
}

std::uint32_t Draw() {
    return std::uint32_t(platform::GameRand().Next());
}

}  // namespace

std::uint32_t MakeSerialNumber() {
    std::uint32_t result = 0;
    while (result == 0) {
        std::uint32_t r = Draw();
        r = (r << kNibble) ^ Draw();
        r = (r << kNibble) ^ Draw();
        r = (r << kNibble) ^ (Draw() << kHighHalf) ^ platform::clock::TickCount();
        result = (r & kSerialBits) ^ (Draw() & kSerialBits);
    }
    return result;
}

std::uint32_t LoadOrMakePlayerSerial(platform::Settings& settings) {
    std::uint32_t serial = std::uint32_t(settings.GetInt(kSerialSection, kSerialKey, 0)) & kSerialBits;
    if (serial == 0) {
        serial = MakeSerialNumber();
        settings.WriteInt(kSerialSection, kSerialKey, std::int32_t(serial));
    }
    Identity().serial = serial;
    return serial;
}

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
