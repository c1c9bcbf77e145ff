#pragma once
// MIDI music: song requests handed to one music thread that opens, plays, loops and closes them
// on the platform's sequencer, and the pickers of map, fight and music.ini songs.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/types.h"

inline constexpr std::size_t kSongNameLimit = 260;
inline constexpr std::uint32_t kMusicPassMs = 100;
inline constexpr std::uint32_t kTraceMusic = 2;
inline constexpr int kFightSongVariants = 5;

// Thread states.
inline constexpr int kMusicNoThread = 0;
inline constexpr int kMusicIdle = 1;
inline constexpr int kMusicOpening = 2;
inline constexpr int kMusicPlaying = 3;

// Plays a song: loop repeats it; loop with advance moves on to the map's next song at its end.
// An empty name or "#silence..." stops the music; "#nochange..." keeps what plays.
void PlayMidi(std::string_view name, bool loop = true, bool advance = false);
// The request itself, on the caller's thread.
void RequestSong(std::string_view name, bool loop, bool advance);

// The map's song name (map -1: the music map) into name; with play 1 remembers the map and plays
// the song, moving on to the next one at its end.
void PickMapMidi(int map, std::string& name, int play);
// 1 starts the current map's fight music; 0 stops it when it is still what plays (a victory song
// that followed it plays on).
void PlayFightMusic(int on = 1);
void PlayMusicFromIni(std::string_view section, std::string_view key, bool loop, std::string_view fallback);
// 1 while a request waits or a song is being opened or played.
int IsMusicPlaying();
// The thread with the window that hears the song's end; 1 when it runs (already or now).
int StartMusicThread(platform::WindowHandle notifyWindow);
// Asks the thread to stop and waits for it to end.
void StopMusicThread();

// Set when a map song ended (or a scene was left) so that the view tick starts the next one.
bool MapMusicWanted();
void SetMapMusicWanted(bool wanted);
// The view tick's part: the map's next song when music is on, none plays and one is wanted.
void MapMusicTick();
// The music.ini rotation starts again (LoadWorld).
void ResetMapMidiRotation();
int SongCounter();
void SetSongCounter(int value);
// What music on plays again.
std::string LastRequestedSong();
// The current song's name (lower case, no ".mid") and the file that plays it.
std::string CurrentSongName();
std::string CurrentSongPath();
int MusicThreadState();

// From the sound window's MM_MCINOTIFY: wParam the platform's notice code.
void MusicNotify(std::uintptr_t code);

// The sequencer the thread drives; tests put a recording one in its place.
struct MusicSequencer {
    bool (*open)(const std::string& path);
    bool (*play)(platform::WindowHandle window, std::uint32_t endMessage, int fromTick);
    void (*close)();
    bool (*playing)();
};
// Null restores the platform's.
void SetMusicSequencer(const MusicSequencer* sequencer);
