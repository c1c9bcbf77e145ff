#pragma once
// For headless tests of the sound layer: with the null backend's output, render mixed frames on
// demand and look at the samples.

#include <cstdint>

namespace platform::sound {

// Mixes frames of interleaved stereo 16-bit samples at kOutputRate into out, advancing voices and
// music as playing would. False when the output is not the null backend's or is closed.
bool RenderNullOutput(std::int16_t* out, int frames);
// The missing output device is said once a process; a test that listens for it starts afresh.
void ForgetMissingDeviceNotice();

}  // namespace platform::sound
