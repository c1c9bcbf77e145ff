// MIDI songs through FluidSynth. The player runs on the synthesiser's sample clock, so a song
// advances exactly as fast as the mixer renders it, on a device or by the tick.

#include <fluidsynth.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <mutex>
#include <vector>

#include "midi_file_check.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/sound_midi.h"
#include "sound_bank.h"
#include "sound_internal.h"
#include "system/lazy_library.h"

namespace platform::sound {

namespace {

LazyLibrary& SynthLibrary() {
    static LazyLibrary library(PLATFORM_FLUIDSYNTH_SONAME);
    return library;
}

#define PLATFORM_SYNTH_FUNCTION(name) const LazyFunction<decltype(&::name)> name{SynthLibrary, #name};
PLATFORM_SYNTH_FUNCTION(new_fluid_settings)
PLATFORM_SYNTH_FUNCTION(delete_fluid_settings)
PLATFORM_SYNTH_FUNCTION(fluid_settings_setint)
PLATFORM_SYNTH_FUNCTION(fluid_settings_setnum)
PLATFORM_SYNTH_FUNCTION(fluid_settings_setstr)
PLATFORM_SYNTH_FUNCTION(fluid_set_log_function)
PLATFORM_SYNTH_FUNCTION(new_fluid_synth)
PLATFORM_SYNTH_FUNCTION(delete_fluid_synth)
PLATFORM_SYNTH_FUNCTION(fluid_synth_sfload)
PLATFORM_SYNTH_FUNCTION(fluid_synth_all_notes_off)
PLATFORM_SYNTH_FUNCTION(fluid_synth_write_float)
PLATFORM_SYNTH_FUNCTION(fluid_synth_set_interp_method)
PLATFORM_SYNTH_FUNCTION(new_fluid_player)
PLATFORM_SYNTH_FUNCTION(delete_fluid_player)
PLATFORM_SYNTH_FUNCTION(fluid_player_add_mem)
PLATFORM_SYNTH_FUNCTION(fluid_player_seek)
PLATFORM_SYNTH_FUNCTION(fluid_player_play)
PLATFORM_SYNTH_FUNCTION(fluid_player_stop)
PLATFORM_SYNTH_FUNCTION(fluid_player_get_status)
PLATFORM_SYNTH_FUNCTION(fluid_player_get_total_ticks)
PLATFORM_SYNTH_FUNCTION(fluid_player_get_current_tick)
PLATFORM_SYNTH_FUNCTION(fluid_player_set_playback_callback)
PLATFORM_SYNTH_FUNCTION(fluid_synth_handle_midi_event)
PLATFORM_SYNTH_FUNCTION(fluid_midi_event_get_type)
PLATFORM_SYNTH_FUNCTION(fluid_midi_event_get_velocity)
#undef PLATFORM_SYNTH_FUNCTION

// Songs are a few dozen kilobytes; anything this large is not one.
constexpr std::uint64_t kMaxSongBytes = 16u << 20;
// How long notes may ring on after a song ends or stops before rendering pauses.
constexpr int kTailFrames = kOutputRate * 2;
// The synthesiser's cost is per frame it makes, and the song's time is the same at any rate. Music
// that is heard is made at half the output rate and drawn out between its frames: the instruments
// of a General MIDI bank have little above 11 kHz. Nobody hears the other at all: a quarter.
constexpr int kHeardStretch = 2;
constexpr int kUnheardStretch = 4;
// More voices at once than any song of ours sounds; the bank's long releases would otherwise pile
// up voices nobody can tell apart.
constexpr int kPolyphony = 64;
constexpr int kNoteOn = 0x90;

struct Synth {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    std::string bank;
    bool heard = true;
    int stretch = 1;  // output frames per synthesised frame
    // The frame before the last synthesised one, the last, and how many more output frames the way
    // from one to the other still fills.
    float previous[kOutputChannels] = {};
    float held[kOutputChannels] = {};
    int heldLeft = 0;

    Synth() = default;
    Synth(const Synth&) = delete;
    Synth& operator=(const Synth&) = delete;
    ~Synth() {
        if (synth) delete_fluid_synth(synth);
        if (settings) delete_fluid_settings(settings);
    }
};

struct SequencerState {
    // Guards everything here; the mixing thread holds it while it renders.
    std::mutex mutex;
    std::unique_ptr<Synth> synth;
    std::string song;  // the open file's bytes; empty when none is open
    fluid_player_t* player = nullptr;
    bool playing = false;
    int tailFrames = 0;
    WindowHandle window = kNoWindow;
    std::uint32_t endMessage = 0;
    std::vector<float> scratch;
    // Set while the mix in progress passes unheard: the song's notes are not started then.
    bool unheardMix = false;
    // The last reason music could not start, so that it is logged once and not at every song.
    std::string loggedReason;
};

SequencerState& State() {
    static auto* state = new SequencerState;
    return *state;
}

void QuietSynthLogging() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
            fluid_set_log_function(level, nullptr, nullptr);
    });
}

bool Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

// Logs a reason music is silent, once until the reason changes.
void LogOnce(const std::string& reason) {
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        if (State().loggedReason == reason) return;
        State().loggedReason = reason;
    }
    detail::LogLine(reason + "; music is silent");
}

// A synthesiser whose sound nobody hears still has to play the song in time, so that it ends
// when it would have: it does so without the effects and the interpolation that cost most.
std::unique_ptr<Synth> MakeSynth(const std::string& bank, bool heard, std::string& reason) {
    if (!SynthLibrary().Loaded()) {
        reason = "the synthesiser library cannot be loaded";
        return nullptr;
    }
    QuietSynthLogging();
    auto made = std::make_unique<Synth>();
    made->bank = bank;
    made->heard = heard;
    made->stretch = heard ? kHeardStretch : kUnheardStretch;
    made->settings = new_fluid_settings();
    if (!made->settings) {
        reason = "cannot set up the synthesiser";
        return nullptr;
    }
    fluid_settings_setnum(made->settings, "synth.sample-rate", double(kOutputRate / made->stretch));
    fluid_settings_setstr(made->settings, "player.timing-source", "sample");
    fluid_settings_setint(made->settings, "synth.lock-memory", 0);
    fluid_settings_setint(made->settings, "synth.polyphony", kPolyphony);
    // The chorus costs as much as a dozen voices for a shimmer the small bank hardly shows; the
    // reverb stays for music that is heard, it is the room the songs were made for.
    fluid_settings_setint(made->settings, "synth.chorus.active", 0);
    if (!heard) fluid_settings_setint(made->settings, "synth.reverb.active", 0);
    made->synth = new_fluid_synth(made->settings);
    if (!made->synth) {
        reason = "cannot set up the synthesiser";
        return nullptr;
    }
    fluid_synth_set_interp_method(made->synth, -1, heard ? FLUID_INTERP_LINEAR : FLUID_INTERP_NONE);
    if (fluid_synth_sfload(made->synth, bank.c_str(), 1) == FLUID_FAILED) {
        reason = "the sound bank " + bank + " cannot be loaded";
        return nullptr;
    }
    return made;
}

// The player itself reports done only once the last notes have died away, seconds late for a
// song that loops; the song's end is when its last event has played.
bool SongFinished(fluid_player_t* player) {
    if (fluid_player_get_status(player) == FLUID_PLAYER_DONE) return true;
    int total = fluid_player_get_total_ticks(player);
    return total > 0 && fluid_player_get_current_tick(player) >= total;
}

// The player's events, called while the mix holds the mutex. A note nobody would hear is not
// started: the voices are what the synthesiser spends its time on, and the song keeps its time
// without them.
int PlayEvent(void* synth, fluid_midi_event_t* event) {
    if (State().unheardMix && fluid_midi_event_get_type(event) == kNoteOn &&
        fluid_midi_event_get_velocity(event) > 0)
        return FLUID_OK;
    return fluid_synth_handle_midi_event(synth, event);
}

// With the mutex held.
void DropPlayer(SequencerState& s) {
    if (s.player) {
        fluid_player_stop(s.player);
        delete_fluid_player(s.player);
        s.player = nullptr;
    }
    if (s.playing && s.synth) fluid_synth_all_notes_off(s.synth->synth, -1);
    if (s.playing) s.tailFrames = kTailFrames;
    s.playing = false;
}

// A synthesiser with the bank that songs should use now, made outside the lock because loading
// a bank takes a while and the mixing thread must not wait for it.
bool EnsureSynth(std::string* error) {
    std::string reason;
    std::string bank = detail::ResolveSoundBank(reason);
    if (bank.empty()) {
        LogOnce(reason);
        return Fail(error, reason);
    }
    const bool heard = detail::OutputHeard();
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        if (State().synth && State().synth->bank == bank && State().synth->heard == heard) return true;
    }
    auto made = MakeSynth(bank, heard, reason);
    if (!made) {
        LogOnce(reason);
        return Fail(error, reason);
    }
    std::unique_ptr<Synth> old;
    std::lock_guard<std::mutex> lock(State().mutex);
    DropPlayer(State());
    old = std::move(State().synth);
    State().synth = std::move(made);
    State().loggedReason.clear();
    return true;
}

}  // namespace

void SetSoundBank(std::string_view path) {
    detail::SetSoundBankPath(path);
}

std::string FindSoundBank() {
    std::string reason;
    return detail::ResolveSoundBank(reason);
}

bool OpenSong(const std::string& path, std::string* error) {
    CloseSong();
    if (!IsOutputOpen()) return Fail(error, "no audio device");
    std::string bytes;
    std::string reason;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::streamoff size = in ? std::streamoff(in.tellg()) : -1;
    if (size < 0) {
        reason = "cannot be read";
    } else if (std::uint64_t(size) > kMaxSongBytes) {
        reason = "too large for a song";
    } else {
        bytes.resize(std::size_t(size));
        in.seekg(0);
        in.read(bytes.data(), size);
        if (in.gcount() != size) reason = "cannot be read";
    }
    std::string playable;
    if (reason.empty()) detail::CheckMidiFile(bytes, reason, &playable);
    if (!reason.empty()) {
        detail::LogLine(path + ": " + reason);
        return Fail(error, path + ": " + reason);
    }
    if (!EnsureSynth(error)) return false;
    std::lock_guard<std::mutex> lock(State().mutex);
    State().song = std::move(playable);
    return true;
}

namespace {

bool StartSong(WindowHandle window, std::uint32_t endMessage, int fromTick) {
    SequencerState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.song.empty() || !s.synth) return false;
    DropPlayer(s);
    s.player = new_fluid_player(s.synth->synth);
    if (!s.player) return false;
    if (!s.synth->heard) fluid_player_set_playback_callback(s.player, PlayEvent, s.synth->synth);
    if (fluid_player_add_mem(s.player, s.song.data(), s.song.size()) != FLUID_OK ||
        (fromTick > 0 && fluid_player_seek(s.player, fromTick) != FLUID_OK) ||
        fluid_player_play(s.player) != FLUID_OK) {
        delete_fluid_player(s.player);
        s.player = nullptr;
        return false;
    }
    s.playing = true;
    s.window = window;
    s.endMessage = endMessage;
    return true;
}

}  // namespace

bool PlaySong(WindowHandle window, std::uint32_t endMessage, int fromTick) {
    if (fromTick < 0) return false;
    detail::CatchUpOutput();
    if (!StartSong(window, endMessage, fromTick)) return false;
    detail::WakeOutput();
    return true;
}

bool StopSong() {
    std::lock_guard<std::mutex> lock(State().mutex);
    if (State().song.empty()) return false;
    DropPlayer(State());
    return true;
}

void CloseSong() {
    std::lock_guard<std::mutex> lock(State().mutex);
    DropPlayer(State());
    State().song.clear();
}

bool IsSongOpen() {
    std::lock_guard<std::mutex> lock(State().mutex);
    return !State().song.empty();
}

bool IsSongPlaying() {
    detail::CatchUpOutput();
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().playing;
}

namespace {

// Adds frames of the song to the mix, the way from each synthesised frame to the next drawn out over
// the synthesiser's stretch; without a mix the synthesiser's clock moves on all the same.
void Synthesise(Synth& synth, std::vector<float>& scratch, float* stereo, int frames) {
    static_assert(kOutputChannels == 2);
    const int stretch = synth.stretch;
    int at = 0;
    auto drawOut = [&] {
        for (; synth.heldLeft > 0 && at < frames; --synth.heldLeft, ++at) {
            if (!stereo) continue;
            const float t = float(stretch - synth.heldLeft + 1) / float(stretch);
            stereo[at * 2] += synth.previous[0] + (synth.held[0] - synth.previous[0]) * t;
            stereo[at * 2 + 1] += synth.previous[1] + (synth.held[1] - synth.previous[1]) * t;
        }
    };
    drawOut();
    const int made = (frames - at + stretch - 1) / stretch;
    if (made <= 0) return;
    scratch.resize(std::size_t(made) * kOutputChannels);
    float* out = scratch.data();
    fluid_synth_write_float(synth.synth, made, out, 0, 2, out, 1, 2);
    if (stretch == 1) {
        if (stereo)
            for (int i = 0; i < made * kOutputChannels; ++i) stereo[at * 2 + i] += out[i];
        return;
    }
    for (int f = 0; f < made; ++f) {
        synth.previous[0] = synth.held[0];
        synth.previous[1] = synth.held[1];
        synth.held[0] = out[f * 2];
        synth.held[1] = out[f * 2 + 1];
        synth.heldLeft = stretch;
        drawOut();
    }
}

}  // namespace

namespace detail {

void MixMusic(float* stereo, int frames) {
    SequencerState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.synth || (!s.playing && s.tailFrames <= 0)) return;
    if (!s.playing) {
        // A tail nobody hears holds no event: only its time passes.
        if (stereo) Synthesise(*s.synth, s.scratch, stereo, frames);
        s.tailFrames -= frames;
        return;
    }
    s.unheardMix = !stereo;
    Synthesise(*s.synth, s.scratch, stereo, frames);
    s.unheardMix = false;
    if (s.player && SongFinished(s.player)) {
        DropPlayer(s);
        EventLoop::Instance().Post(Message{s.window, s.endMessage, kSongEnded, 0, clock::TickCount()});
    }
}

bool MusicSounding() {
    SequencerState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.synth && (s.playing || s.tailFrames > 0);
}

void ShutdownMusic() {
    std::unique_ptr<Synth> old;
    std::lock_guard<std::mutex> lock(State().mutex);
    DropPlayer(State());
    State().song.clear();
    State().tailFrames = 0;
    old = std::move(State().synth);
}

}  // namespace detail

}  // namespace platform::sound
