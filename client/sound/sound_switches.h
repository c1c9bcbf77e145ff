#pragma once
// The frame's sound sequences: the sound card switched off, on and restarted, the program's end,
// and the music, effects and environment switches.

namespace platform {
class Window;
}
class CSoundWnd;

// The frame's one sound window.
CSoundWnd* FrameSoundWindow();
void SetFrameSoundWindow(CSoundWnd* window);

void SoundCardOff();
void SoundCardOn(platform::Window* frame);
// Only while the sound card is on.
void RestartSound(platform::Window* frame);
void SoundAtProgramEnd();
// Music on plays the last song asked for again and lets the map's music start; off stops it.
void MusicSwitched(bool on);
// Effects or environmental sounds: on sets the remembered theme again, off stops the ambience.
void AmbienceSwitched(bool on);
