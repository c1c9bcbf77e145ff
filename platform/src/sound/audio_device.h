#pragma once
// What the sound layer needs of a backend: an output device that pulls mixed frames, and a
// capture device that pushes recorded bytes. The SDL and null backends provide both.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/sound.h"

namespace platform::sound {

// Fills frames of interleaved stereo 16-bit samples at kOutputRate; with out null the frames pass
// unheard, and what costs most to make is not made.
using RenderCallback = void (*)(std::int16_t* out, int frames);

class OutputDevice {
public:
    virtual ~OutputDevice() = default;
    // Brings what has played up to now (a device that plays by the tick does it here).
    virtual void CatchUp() {}
    // Something may have started to sound; a device that sleeps through silence looks again.
    virtual void Wake() {}
    // Renders frames on demand; only a device without hardware can.
    virtual bool RenderNow(std::int16_t* /*out*/, int /*frames*/) { return false; }
    // Whether what it renders reaches anyone's ears; a device without hardware drops it.
    virtual bool Heard() const { return true; }
};

std::unique_ptr<OutputDevice> OpenSdlOutput(RenderCallback render, std::string& error);
std::unique_ptr<OutputDevice> OpenNullOutput(RenderCallback render);

using CaptureCallback = std::function<void(const std::uint8_t* bytes, std::size_t count)>;

class CaptureDevice {
public:
    virtual ~CaptureDevice() = default;
    virtual bool Start() = 0;
    virtual bool Stop() = 0;
};

// The callback runs on the device's own thread.
std::unique_ptr<CaptureDevice> OpenSdlCapture(const PcmFormat& format, CaptureCallback callback,
                                              std::string& error);
std::unique_ptr<CaptureDevice> OpenNullCapture(const PcmFormat& format, CaptureCallback callback);

}  // namespace platform::sound
