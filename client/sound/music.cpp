// The song request and the music thread. The request lives under one mutex; the flags the GUI
// thread and the music thread trade are atomic; the thread stops by flag and is joined.
#include "sound/music.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "core/trace_log.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/sound_midi.h"
#include "sound/sound_window.h"
#include "world/options.h"
#include "world/world_state.h"

namespace {

constexpr std::string_view kSilence = "#silence";
constexpr std::string_view kNoChange = "#nochange";
constexpr std::string_view kMidiMark = ".mid";

bool PlatformOpen(const std::string& path) {
    return platform::sound::OpenSong(path);
}
bool PlatformPlay(platform::WindowHandle window, std::uint32_t endMessage, int fromTick) {
    return platform::sound::PlaySong(window, endMessage, fromTick);
}
void PlatformClose() {
    platform::sound::CloseSong();
}
bool PlatformPlaying() {
    return platform::sound::IsSongPlaying();
}
constexpr MusicSequencer kPlatformSequencer{PlatformOpen, PlatformPlay, PlatformClose, PlatformPlaying};

struct MusicState {
    std::mutex mutex;
    std::condition_variable wake;
    // Under the mutex.
    std::string name;
    std::string path;
    // Outlives the end of a song, unlike name and path, and also records a song that was not
    // found; a silence request empties it.
    std::string last;
    // A request the thread has not taken up yet; Pass clears it at step 0.
    bool pending = false;
    bool loop = false;
    bool advance = false;
    // Cuts the thread's wait short. As a flag it also survives a notify sent while the thread is
    // busy in Pass and not waiting.
    bool kick = false;
    std::thread thread;
    // Traded between the threads.
    std::atomic<int> state{kMusicNoThread};
    std::atomic<bool> stop{false};
    std::atomic<bool> openDone{false};
    std::atomic<bool> songEnded{false};
    std::atomic<bool> mapMusicWanted{false};
    std::atomic<int> counter{0};
    std::atomic<platform::WindowHandle> window{platform::kNoWindow};
    std::atomic<const MusicSequencer*> sequencer{&kPlatformSequencer};
};

MusicState& State() {
    static auto* state = new MusicState;  // the thread may outlive static destruction order
    return *state;
}

const MusicSequencer& Sequencer() {
    return *State().sequencer.load();
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

std::string WithMid(std::string path) {
    if (path.find(kMidiMark) == std::string::npos) path += kMidiMark;
    return path;
}

// The file of a song: the world's MIDI folder (the program's for a name with a leading dot), then
// the program's. Empty when neither has it or the name could leave the folder.
std::string FindSong(const std::string& name) {
    const std::string program = ProgramFolder();
    // The name must not be empty here; RequestSong checks that before calling.
    const bool programOnly = name[0] == '.';
    const std::string plain = programOnly ? name.substr(1) : name;
    std::string candidates[2];
    if (programOnly) {
        if (platform::path::IsSafeComponent(plain)) candidates[0] = WithMid(program + "\\MIDI\\" + plain);
    } else {
        const std::string& world = TheWorldState().worldName;
        if (!world.empty() && platform::path::IsSafeComponent(world) && platform::path::IsSafeComponent(name))
            candidates[0] = WithMid(program + "\\worlds\\" + world + "\\MIDI\\" + name);
    }
    // For ".town" the candidates are MIDI\town.mid and then MIDI\.town.mid, each only if
    // IsSafeComponent accepts it. For "town" the world's folder comes first and this one second.
    if (platform::path::IsSafeComponent(name)) candidates[1] = WithMid(program + "\\MIDI\\" + name);
    for (const auto& c : candidates)
        if (!c.empty() && platform::fs::Exists(c)) return platform::path::Resolve(c);
    return {};
}

// With the mutex held.
void ResetRequestLocked(MusicState& s) {
    // RequestSong may have stored a newer song while the old one was opening or playing; its name
    // and path must survive this reset.
    if (!s.pending) {
        s.name.clear();
        s.path.clear();
    }
    s.state = kMusicIdle;
}

// Leaves the request alone, so a pending one is opened by a later pass, which starts again at step
// 0.
void EndSong(MusicState& s, int& step) {
    Sequencer().close();
    s.state = kMusicIdle;
    step = 0;
}

// Advances the player by at most one step: 0 takes a request and opens its file, 1 starts it, 2
// watches for its end or a replacement. The sequencer is called without the mutex held, so a slow
// open does not block RequestSong or the getters.
void Pass(MusicState& s, int& step) {
    if (step == 0) {
        std::string path;
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            if (!s.pending) return;
            s.pending = false;
            // An empty name is a request to stop. Nothing is open at step 0, so there is nothing
            // left to close.
            if (s.name.empty()) return;
            // Copied under the mutex, because RequestSong may change s.path while the file is
            // being opened.
            path = s.path;
            s.openDone = false;
            s.state = kMusicOpening;
        }
        // The platform's open is done when it returns, so it is its own notice.
        const bool opened = !path.empty() && Sequencer().open(path);
        std::lock_guard<std::mutex> lock(s.mutex);
        if (opened) {
            s.openDone = true;
            step = 1;
        } else {
            ResetRequestLocked(s);
        }
        return;
    }
    if (step == 1) {
        if (!s.openDone) return;
        // Cleared before play, so that a late notice for the previous song is not taken as the end
        // of this one.
        s.songEnded = false;
        bool pending;
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            pending = s.pending;
        }
        // A request that came in during the open wins: the opened song is closed without being
        // started.
        if (pending) return EndSong(s, step);
        if (!Sequencer().play(s.window, MM_MCINOTIFY, 0)) {
            Sequencer().close();
            std::lock_guard<std::mutex> lock(s.mutex);
            ResetRequestLocked(s);
            step = 0;
            return;
        }
        s.state = kMusicPlaying;
        step = 2;
        return;
    }
    bool again = false;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // With a request pending, the end of the song no longer matters, and control falls through
        // to EndSong below.
        if (!s.pending) {
            if (!s.songEnded) return;
            s.songEnded = false;
            if (s.loop) {
                ++s.counter;
                // With advance set, the song is not repeated: mapMusicWanted is raised for a
                // caller to pick the next one, and the song is closed below.
                if (s.advance) {
                    s.mapMusicWanted = true;
                    ResetRequestLocked(s);
                } else {
                    again = true;
                }
            } else {
                ResetRequestLocked(s);
            }
        }
    }
    // Repeats from tick 0 without reopening the file; step stays 2 and the state stays playing.
    if (again && Sequencer().play(s.window, MM_MCINOTIFY, 0)) return;
    if (again) {
        std::lock_guard<std::mutex> lock(s.mutex);
        ResetRequestLocked(s);
    }
    EndSong(s, step);
}

void ThreadMain() {
    MusicState& s = State();
    int step = 0;
    while (!s.stop) {
        Pass(s, step);
        std::unique_lock<std::mutex> lock(s.mutex);
        // The timeout lets an opened song go on to step 1 without a kick, and the predicate
        // catches a stop or kick set before the wait began.
        s.wake.wait_for(lock, std::chrono::milliseconds(kMusicPassMs), [&] { return s.stop || s.kick; });
        s.kick = false;
    }
    // Step 1 or 2 means a song is still open when the stop arrives.
    if (step != 0) Sequencer().close();
    s.state = kMusicNoThread;
    s.stop = false;
}

}  // namespace

// Only records the request and wakes the thread; opening, playing and closing all happen in Pass.
void RequestSong(std::string_view requested, bool loop, bool advance) {
    std::string name(requested.substr(0, std::min(requested.size(), kSongNameLimit)));
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    // "town.mid" and "town" both become "town", so the comparison with the current name below
    // treats them as the same song.
    if (name.find(kMidiMark) != std::string::npos) name.resize(name.rfind('.'));
    // Whatever plays keeps playing, and nothing is looked up for it.
    if (StartsWith(name, kNoChange)) return;
    MusicState& s = State();
    const bool silence = StartsWith(name, kSilence);
    const bool allowed = Prefs().enableMusic && Prefs().enableSoundCard;
    std::string path;
    if (!silence && allowed && !name.empty()) {
        // Looked up before the mutex is taken, so the file checks do not hold up the music thread.
        path = FindSong(name);
        if (path.empty()) TraceLog(kTraceMusic, ("MIDI not found, music stops: " + name).c_str());
    }
    std::lock_guard<std::mutex> lock(s.mutex);
    const bool busy = s.pending || s.state == kMusicOpening || s.state == kMusicPlaying;
    // Asking again for the current song does not restart it, and its earlier loop and advance
    // settings stay. An empty name passes, so a stop gets through.
    if (busy && !name.empty() && name == s.name) return;
    if (silence) {
        s.name.clear();
        s.last.clear();
        s.mapMusicWanted = false;
    } else if (allowed || name.empty()) {
        // Stopping forgets the song too: music switched back on picks the map's own again.
        s.last = name;
        s.loop = loop;
        s.advance = advance;
        // A song found nowhere stops the music rather than repeating the last one.
        s.name = path.empty() ? std::string() : name;
        s.path = path;
    }
    // Set for a stop too: Pass first ends the playing song because something is pending, then at
    // step 0 finds the empty name and stays idle.
    s.pending = true;
    s.kick = true;
    s.wake.notify_all();
}

void PlayMidi(std::string_view name, bool loop, bool advance) {
    TraceLog(kTraceMusic, ("MIDI " + std::string(name)).c_str());
    RequestSong(name, loop, advance);
}

int IsMusicPlaying() {
    MusicState& s = State();
    // Without a thread (no sound device) nothing plays, whatever was asked.
    if (s.state == kMusicNoThread) return 0;
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.pending || s.state == kMusicOpening || s.state == kMusicPlaying ? 1 : 0;
}

int StartMusicThread(platform::WindowHandle notifyWindow) {
    MusicState& s = State();
    // Stored even when the thread already runs, so the next play call uses the new window.
    s.window = notifyWindow;
    if (s.state != kMusicNoThread) return 1;
    // Assigning to a std::thread that is still joinable terminates the program, so a finished one
    // is joined first.
    if (s.thread.joinable()) s.thread.join();
    // Both flags are set before the thread starts; a leftover stop would end its loop at once.
    s.stop = false;
    s.state = kMusicIdle;
    try {
        s.thread = std::thread(ThreadMain);
    } catch (const std::system_error&) {
        s.state = kMusicNoThread;
        return 0;
    }
    return 1;
}

void StopMusicThread() {
    MusicState& s = State();
    if (!s.thread.joinable()) return;
    {
        // Setting stop under the mutex keeps it from falling between the thread's check and its
        // wait. The lock must be released before the join, because the thread needs it to finish.
        std::lock_guard<std::mutex> lock(s.mutex);
        s.stop = true;
        s.wake.notify_all();
    }
    s.thread.join();
    s.stop = false;
}

void MusicNotify(std::uintptr_t code) {
    if (code != platform::sound::kSongEnded) return;
    MusicState& s = State();
    // While a song is opening, the notice counts as the open being done, not as the end of a song.
    if (s.state == kMusicOpening) {
        s.openDone = true;
    } else if (!Sequencer().playing()) {
        // A notice of a song already replaced finds the new one playing and is dropped.
        s.songEnded = true;
        std::lock_guard<std::mutex> lock(s.mutex);
        s.kick = true;
        s.wake.notify_all();
    }
}

bool MapMusicWanted() {
    return State().mapMusicWanted;
}
void SetMapMusicWanted(bool wanted) {
    State().mapMusicWanted = wanted;
}
void ResetMapMidiRotation() {
    // Pass adds one to this counter whenever a looping song ends, with or without advance.
    State().counter = 0;
}
int SongCounter() {
    return State().counter;
}
void SetSongCounter(int value) {
    State().counter = value;
}
std::string LastRequestedSong() {
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().last;
}
std::string CurrentSongName() {
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().name;
}
std::string CurrentSongPath() {
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().path;
}
int MusicThreadState() {
    return State().state;
}

void SetMusicSequencer(const MusicSequencer* sequencer) {
    // Null brings back the platform's sequencer. Only the pointer is kept, so a table passed in
    // must live as long as it is in use.
    State().sequencer = sequencer ? sequencer : &kPlatformSequencer;
}
