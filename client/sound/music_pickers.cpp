// Which song plays: the map's music.ini rotation, its fight song, songs named in music.ini.
#include <atomic>
#include <cstdio>
#include <cstring>

#include "platform/files.h"
#include "platform/profile.h"
#include "play/play_rules.h"
#include "sound/music.h"
#include "world/game_tables.h"
#include "world/options.h"
#include "world/world_state.h"

namespace {

constexpr const char* kCommonSection = "common";

// The map last picked with play 1. It answers for map -1 and starts as map 0 until a first pick is
// made.
std::atomic<int>& MusicMap() {
    static std::atomic<int> map{0};
    return map;
}

std::string MusicIni() {
    return ProgramFolder() + "\\worlds\\" + TheWorldState().worldName + "\\music.ini";
}

// The length is bounded by the field, so a root name that fills it with no terminator is still
// read correctly.
std::string RootName(int map) {
    const MapRecord& record = SmallTables().maps[map];
    return std::string(record.rootName, strnlen(record.rootName, sizeof record.rootName));
}

}  // namespace

void PickMapMidi(int map, std::string& name, int play) {
    if (map == -1) map = MusicMap();
    // A map outside the table leaves name untouched, plays nothing and keeps the remembered map.
    if (map < 0 || map >= kMapCount) return;
    const std::string root = RootName(map);
    name = root + ".MID";
    const std::string ini = MusicIni();
    const int songs = platform::profile::GetInt(root, "numMidi", 0, ini);
    if (songs > 0) {
        // The counter is wrapped and stored back, not advanced here. With numMidi 3 and a counter
        // of 3, 3 % 3 is 0, so the key read is midi1.
        const int counter = SongCounter() % songs;
        SetSongCounter(counter);
        char key[24];
        std::snprintf(key, sizeof key, "midi%d", counter + 1);
        std::string song = platform::profile::GetString(root, key, "", ini);
        // An empty rotation entry keeps the root name's .MID set above.
        if (!song.empty()) name = song;
    }
    if (play == 1) {
        MusicMap() = map;
        PlayMidi(name, true, true);
    }
}

void PlayFightMusic(int on) {
    static std::string fightSong;  // as the music keeps names: lower case, no ".mid"
    if (!on) {
        // Stops the music only if the last request is still the song started below, so a later
        // request by other code survives the fight's end.
        if (!fightSong.empty() && LastRequestedSong() == fightSong) PlayMidi("", false, false);
        fightSong.clear();
        return;
    }
    const std::string ini = MusicIni();
    if (!platform::fs::Exists(ini)) return;
    const int map = TheWorldState().mapNumber;
    std::string song;
    if (map >= 0 && map < kMapCount) song = platform::profile::GetString(RootName(map), "fight", "", ini);
    if (song.empty()) song = MakeRandomVariantName("fight", "", kFightSongVariants);
    PlayMidi(song, true, false);
    // Read back after the request instead of copying song, so that the comparison above sees the
    // name in the form the music keeps.
    fightSong = LastRequestedSong();
}

void PlayMusicFromIni(std::string_view section, std::string_view key, bool loop, std::string_view fallback) {
    const std::string ini = MusicIni();
    if (platform::fs::Exists(ini)) {
        std::string song = platform::profile::GetString(section, key, "", ini);
        // The caller's section wins. The common section is asked only when that key is empty, and
        // the fallback only when both are.
        if (song.empty()) song = platform::profile::GetString(kCommonSection, key, "", ini);
        if (!song.empty()) {
            PlayMidi(song, loop, false);
            return;
        }
    }
    if (!fallback.empty()) PlayMidi(fallback, loop, false);
}

void MapMusicTick() {
    if (!Prefs().enableMusic || !Prefs().enableSoundCard || IsMusicPlaying() || !MapMusicWanted()) return;
    std::string name;
    PickMapMidi(-1, name, 1);
    // Cleared after one pick, so later ticks do not ask again until something sets the flag.
    SetMapMusicWanted(false);
}
