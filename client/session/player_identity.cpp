/*
 * Keeps the local player's serial and played time in memory, backed by the settings. Loading the
 * serial draws and stores a new one when none is kept, and the packet code then reads it from
 * memory. Played seconds gather until they fill a minute, and only whole minutes are written.
 */
#include "session/player_identity.h"

#include <algorithm>
#include <cstdint>

#include "platform/clock.h"
#include "platform/game_random.h"
#include "platform/settings.h"

namespace {

constexpr int kNibble = 4;
constexpr int kHighHalf = 16;

constexpr std::uint32_t kSecondsPerMinute = 60;

struct PlayerIdentity {
    std::uint32_t serial = 0;
    std::int32_t minutesPlayed = 0;
    std::uint32_t secondsOver = 0;  // played seconds not yet a whole minute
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
    // Zero stands for no serial, both in the settings and in SendPacket, so a zero result is drawn
    // again.
    while (result == 0) {
        std::uint32_t r = Draw();
        r = (r << kNibble) ^ Draw();
        r = (r << kNibble) ^ Draw();
        r = (r << kNibble) ^ (Draw() << kHighHalf) ^ platform::clock::TickCount();
        // Masking to 30 bits keeps the serial positive when it is stored as a signed number.
        result = (r & kSerialBits) ^ (Draw() & kSerialBits);
    }
    return result;
}

std::uint32_t LoadOrMakePlayerSerial(platform::Settings& settings) {
    // The mask comes before the zero test, so a kept value of 0x40000000 counts as none and is
    // replaced.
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

void LoadPlayerMinutesPlayed(platform::Settings& settings) {
    // A negative kept count is read as 0.
    Identity().minutesPlayed = std::max(0, settings.GetInt(kSerialSection, kMinutesPlayedKey, 0));
    Identity().secondsOver = 0;
}

void AddPlayerSecondsPlayed(platform::Settings& settings, std::uint32_t seconds) {
    PlayerIdentity& id = Identity();
    // The sum is 64-bit so that a huge seconds value cannot wrap. With 50 seconds over, adding 75
    // gives 125: two minutes are counted and 5 seconds stay over.
    const std::uint64_t total = std::uint64_t(id.secondsOver) + seconds;
    id.secondsOver = std::uint32_t(total % kSecondsPerMinute);
    const std::uint64_t minutes = total / kSecondsPerMinute;
    // Seconds short of a minute live only in memory, so a reload drops up to 59 of them.
    if (minutes == 0) return;
    // The count stops at the largest value rather than wrap.
    id.minutesPlayed = std::int32_t(std::min<std::uint64_t>(
        std::uint64_t(std::max(0, id.minutesPlayed)) + minutes, std::uint64_t(INT32_MAX)));
    settings.WriteInt(kSerialSection, kMinutesPlayedKey, id.minutesPlayed);
}
