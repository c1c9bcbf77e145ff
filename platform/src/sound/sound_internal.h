#pragma once
// How the parts of the sound layer reach each other: the output mixes voices and music, the
// public calls catch a tick-driven device up before they answer.

#include <cstdint>
#include <string_view>

#include "platform/sound.h"

namespace platform::sound::detail {

// Adds frames of the playing voices into interleaved stereo floats (full scale 1.0); with stereo
// null they only move on by the frames.
void MixVoices(float* stereo, int frames);
void ReleaseAllVoices();
// The voice kept for the sound file player, outside the kMaxVoices of the callers.
Voice CreateReservedVoice(const PcmFormat& format, const void* pcm, std::size_t bytes, std::string* error);

// With stereo null the song moves on by the frames, on the synthesiser's clock, and no note sounds.
void MixMusic(float* stereo, int frames);
void MixFm(float* stereo, int frames);
void ShutdownMusic();

// Whether the open device's sound reaches anyone (true while none is open).
bool OutputHeard();

// Lets a device that plays by the tick render what is due. Never call with a sound lock held.
void CatchUpOutput();
// Whether a voice, the music (or its tail) or the FM chip has anything to sound: a mix made while
// none has is silence and changes nothing.
bool AnythingSounding();
bool VoicesSounding();
bool MusicSounding();
bool FmSounding();
// Tells a device that sleeps through silence that something may sound now. Never call with a
// sound lock held.
void WakeOutput();

// Makes sure the devices stop at exit before the message queue goes.
void StopDevicesAtExitOnce();

// One line on stderr, the sound layer's only diagnostics.
void LogLine(std::string_view text);

}  // namespace platform::sound::detail
