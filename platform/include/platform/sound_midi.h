#pragma once
// MIDI music: one song at a time, synthesised with a General MIDI sound bank into the mixer's
// output. Without a device, a bank or a readable file, music is silent (one line on stderr) and
// nothing else is affected.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace platform::sound {

// The environment variable that names the sound bank file.
constexpr const char* kSoundBankVariable = "PLATFORM_SOUND_BANK";

// A bank file set here, else one named by kSoundBankVariable, is used alone; with neither, the
// usual system locations are searched. An empty path returns to that order.
void SetSoundBank(std::string_view path);
// The bank that songs would use, or empty when there is none.
std::string FindSoundBank();

// What the end message carries in wParam.
constexpr std::uintptr_t kSongEnded = 1;

// Opens a Standard MIDI File by real path, replacing any song open. Needs the output open.
bool OpenSong(const std::string& path, std::string* error = nullptr);
// Plays the open song from a position in MIDI ticks; when it reaches its end, posts
// {window, endMessage, kSongEnded, 0} once. A stop, close or new play before that posts nothing.
bool PlaySong(WindowHandle window, std::uint32_t endMessage, int fromTick = 0);
bool StopSong();
void CloseSong();
bool IsSongOpen();
bool IsSongPlaying();

}  // namespace platform::sound
