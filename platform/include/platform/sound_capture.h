#pragma once
// Microphone capture: PCM at the rate and format asked, delivered in buffers of a fixed size.
// The window hears of it by posted messages whose ids the caller picks: open once opened, data for
// each filled buffer (wParam the buffer's token, lParam its byte count), close once closed.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sound.h"
#include "platform/types.h"

namespace platform::sound {

constexpr std::size_t kMinCaptureBufferBytes = 64;
constexpr std::size_t kMaxCaptureBufferBytes = 1 << 20;
// Filled buffers nobody has taken yet; past this, new sound is dropped as a device would with
// every buffer in use.
constexpr std::size_t kMaxPendingCaptureBuffers = 16;

struct CaptureMessages {
    WindowHandle window = kNoWindow;
    std::uint32_t open = 0;
    std::uint32_t data = 0;
    std::uint32_t close = 0;
};

// Opens the default capture device without starting it; one capture at a time. False, with the
// reason in error, for an unsupported format or buffer size, a capture already open or no device.
bool OpenCapture(const PcmFormat& format, std::size_t bufferBytes, const CaptureMessages& messages,
                 std::string* error = nullptr);
bool StartCapture();
// Stops recording; a partly filled buffer is delivered as it is.
bool StopCapture();
// Stops, drops buffers not yet taken and posts the close message.
void CloseCapture();
bool IsCaptureOpen();

// Moves the buffer of a data message's token into out; false when it was taken or dropped.
bool TakeCapturedBuffer(std::uint32_t token, std::vector<std::uint8_t>& out);

}  // namespace platform::sound
