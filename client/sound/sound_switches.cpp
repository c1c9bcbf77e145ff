/*
 * Runs the sequences that bring sound up and down as a whole, across music, ambience, the sound
 * tables and the sound window. The window is held as a plain pointer that may be null, in which
 * case its steps are skipped. Sounds are stopped while the window is still live, because stopping
 * goes through its slots. Volumes are saved before the window shuts down.
 */
#include "sound/sound_switches.h"

#include "sound/ambience.h"
#include "sound/music.h"
#include "sound/sound_tables.h"
#include "sound/sound_window.h"
#include "world/options.h"

namespace {
// Holds the pointer without owning it: nothing here deletes the window, and replacing the pointer
// does not shut the old one down.
CSoundWnd*& FrameSlot() {
    static CSoundWnd* window = nullptr;
    return window;
}
}  // namespace

CSoundWnd* FrameSoundWindow() {
    return FrameSlot();
}
void SetFrameSoundWindow(CSoundWnd* window) {
    FrameSlot() = window;
}

void SoundCardOff() {
    ClearAmbient();
    PlayMidi("", false, false);
    StopAllSounds();
    if (CSoundWnd* w = FrameSlot()) {
        w->SaveVolumes();
        w->Shutdown();
    }
}

void SoundCardOn(platform::Window* frame) {
    ClearAmbient();
    if (CSoundWnd* w = FrameSlot()) w->InitDirectSound(frame);
    ResetSoundTable();
}

void RestartSound(platform::Window* frame) {
    if (!Prefs().enableSoundCard) return;
    PlayMidi("", false, false);
    ClearAmbient();
    StopAllSounds();
    if (CSoundWnd* w = FrameSlot()) {
        w->Shutdown();
        w->InitDirectSound(frame);
    }
    // Shutdown has released the voices and reset the built-in entries only. The named entries
    // would otherwise still hold slot numbers of the old output.
    ResetSoundTable();
    ClearAmbient();
}

void SoundAtProgramEnd() {
    StopAllSounds();
    ClearAmbient();
    if (CSoundWnd* w = FrameSlot()) {
        w->SaveVolumes();
        w->Shutdown();
    }
}

void MusicSwitched(bool on) {
    if (!on) {
        PlayMidi("", false, false);
        return;
    }
    SetMapMusicWanted(true);
    PlayMidi(LastRequestedSong(), true, false);
}

void AmbienceSwitched(bool on) {
    if (on)
        SetAmbientTheme(CurrentAmbientTheme());
    else
        StopAmbientSounds();
}
