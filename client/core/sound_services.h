#pragma once
// The client's sound window, sound effects, volumes, music and ambience as the frame and the view
// call them. Stand-in until the sound window and music are built: nothing plays.

#include <string_view>

// stand-in
void StopAllSounds();
void ClearAmbientState();
void ClearSoundTable();
void SaveVolumes();
void PlaySoundByName(std::string_view name);
void PlayMidi(std::string_view name, bool loop);
void SetAmbientTheme(int theme);
void AmbienceTick();
