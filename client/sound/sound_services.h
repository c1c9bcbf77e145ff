#pragma once
// client/sound holds the sound window, effects, volumes, music and ambience.
//
// The client's sound window, sound effects, volumes, music and ambience as the frame and the view
// call them. Stand-in until the sound window and music are built: nothing plays.

#include <string>
#include <string_view>

// stand-in
void StopAllSounds();
void ClearAmbientState();
void ClearSoundTable();
void SaveVolumes();
void PlaySoundByName(std::string_view name);
void PlayMidi(std::string_view name, bool loop);
void SetAmbientTheme(int theme);
// Puts the map's song name (map -1: the remembered music map) into name; with play 1 remembers the
// map and plays the song looping.
void PickMapMidi(int map, std::string& name, int play);
// Starts the song rotation of music.ini's numMidi lists again.
void ResetMapMidiRotation();
void AmbienceTick();
