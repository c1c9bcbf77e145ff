/*
 * Keeps one ambient set in a shared static state and plays its random sounds by polling.
 * SetAmbientTheme fills a local set from the world's theme table or the built-in one, and
 * StartAmbientSet stops the old set, copies the new one in and starts its loop. AmbientTick must
 * then be called regularly, since it plays what is due and draws the next delay.
 */
#include "sound/ambience.h"

#include <cstring>

#include "platform/clock.h"
#include "platform/game_random.h"
#include "sound/sound_tables.h"
#include "sound/sound_window.h"
#include "world/game_tables.h"
#include "world/options.h"

namespace {

constexpr std::uint32_t kMsPerSecond = 1000;
constexpr int kBirdFirst = 5;
constexpr int kBirdLast = 12;
constexpr int kBirdInterval = 30;
constexpr int kNoLoop = -1;

constexpr const char* kThemeNames[kThemeNameCount] = {"Silence",   "Stream",   "Rain",     "Windy", "Breeze",
                                                      "Waterfall", "Campfire", "Big Fire", "Birds"};

struct BuiltInTheme {
    int loop;
    int first;  // random sounds first..last, -1: none
    int last;
    int interval;
    bool birds;
};
// Indexed by theme number: theme 1 loops sound 2, repeats sounds 3 and 4 at interval 10 and adds
// the birds, 5 to 12.
constexpr BuiltInTheme kBuiltIn[kBuiltInThemes + 1] = {
    {kNoLoop, -1, -1, 0, false},  // 0 unused
    {2, 3, 4, 10, true},         {13, 14, 17, 30, false},    {18, 19, 25, 30, false},
    {kNoLoop, 19, 25, 30, true}, {26, -1, -1, 0, true},      {27, -1, -1, 0, true},
    {27, 28, 31, 10, false},     {kNoLoop, -1, -1, 0, true},
};

struct AmbientState {
    AmbientSet set;
    int theme;
};
AmbientState& State() {
    static AmbientState state{};
    return state;
}

// A world may give 0 seconds; that counts as 1 so the draw has something to divide by.
int Interval(int seconds) {
    return seconds < 1 ? 1 : seconds;
}

std::uint32_t RandomDelayMs(int seconds) {
    // Interval 10 leaves a remainder of 0 to 19, so the delay is a whole number of seconds up to
    // 19,000 ms.
    return std::uint32_t(platform::GameRand().Next() % (2 * Interval(seconds))) * kMsPerSecond;
}

}  // namespace

const AmbientSet& CurrentAmbientSet() {
    return State().set;
}
int CurrentAmbientTheme() {
    return State().theme;
}

const char* AmbientThemeName(int theme) {
    return theme >= 0 && theme < kThemeNameCount ? kThemeNames[theme] : nullptr;
}

int AddAmbientSound(AmbientSet& set, int soundId, int intervalSeconds) {
    // A count outside 0..127 is refused, which keeps k inside the arrays.
    if (set.count < 0 || set.count >= kAmbientSounds) return -1;
    const int k = set.count++;
    set.ids[k] = soundId;
    set.lastPlay[k] = platform::clock::TickCount();
    set.interval[k] = intervalSeconds;
    set.nextDelay[k] = RandomDelayMs(intervalSeconds);
    return k;
}

void AmbientTick() {
    AmbientSet& set = State().set;
    if (!set.active || set.count <= 0) return;
    for (int k = 0; k < set.count && k < kAmbientSounds; ++k) {
        const std::uint32_t now = platform::clock::TickCount();
        if (!platform::clock::Elapsed(now, set.lastPlay[k], set.nextDelay[k])) continue;
        PlaySoundId(set.ids[k], kSoundOnce, kAmbientVolumeClass);
        set.lastPlay[k] = now;
        const int seconds = Interval(set.interval[k]);
        // Later delays have a floor the first one lacks: interval 30 gives 30 / 4 = 7 s plus a
        // draw of 0 to 59 s.
        set.nextDelay[k] = std::uint32_t(seconds / 4) * kMsPerSecond + RandomDelayMs(seconds);
    }
}

void StopAmbientSounds() {
    AmbientSet& set = State().set;
    if (!set.active) return;
    StopAllSounds();
    set.active = 0;
}

void StartAmbientSet(const AmbientSet& set) {
    // This must come before the copy, which overwrites the active flag that tells whether an old
    // set needs stopping.
    StopAmbientSounds();
    State().set = set;
    if (State().set.loopId >= 0) PlaySoundId(State().set.loopId, kSoundLoop, kAmbientVolumeClass);
    State().set.active = 1;
}

void ClearAmbient() {
    std::memset(&State().set, 0, sizeof State().set);
}

void SetAmbientTheme(int theme) {
    // Stored before the preference check, so the theme number is remembered even when no sound may
    // start.
    State().theme = theme;
    const Preferences& p = Prefs();
    if (!p.enableSFX || !p.enableEnvironmentalSounds || !p.enableSoundCard) return;
    AmbientSet set{};
    set.loopId = kNoLoop;
    // A world theme in use wins over the built-in one of the same number.
    if (theme >= 1 && theme < kSoundThemeCount && SmallTables().themes[theme].inUse) {
        const SoundThemeRecord& th = SmallTables().themes[theme];
        if (th.baseSound > 0) set.loopId = th.baseSound;
        for (int i = 0; i < kThemeSoundSlots; ++i)
            if (th.sounds[i] > 0) AddAmbientSound(set, th.sounds[i], th.seconds[i]);
        StartAmbientSet(set);
        return;
    }
    if (theme < 1 || theme > kBuiltInThemes) {
        StopAmbientSounds();
        return;
    }
    const BuiltInTheme& b = kBuiltIn[theme];
    set.loopId = b.loop;
    if (b.first >= 0)
        for (int id = b.first; id <= b.last; ++id) AddAmbientSound(set, id, b.interval);
    if (b.birds)
        for (int id = kBirdFirst; id <= kBirdLast; ++id) AddAmbientSound(set, id, kBirdInterval);
    StartAmbientSet(set);
}
