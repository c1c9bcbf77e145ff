#pragma once
// What the SDL output and microphone share: the audio subsystem brought up around the default device,
// and both taken down again.

#include <SDL.h>

#include <string>

namespace platform::sound {

// Brings up the audio subsystem and opens the default device (capture or output) with want; 0 with
// error set, and the subsystem down again, when the library, the subsystem or the device fails.
SDL_AudioDeviceID OpenSdlAudioDevice(bool capture, const SDL_AudioSpec& want, std::string& error);
// Closes the device, waiting for a callback in progress, and takes the subsystem down.
void CloseSdlAudioDevice(SDL_AudioDeviceID device);
void PauseSdlAudioDevice(SDL_AudioDeviceID device, bool paused);

}  // namespace platform::sound
