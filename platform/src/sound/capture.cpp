// Capture in fixed-size buffers. The device's thread fills the current buffer and, when it is
// full, files it under a token and posts the data message; the window takes it by that token.

#include <deque>
#include <mutex>

#include "audio_device.h"
#include "backend_choice.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/sound_capture.h"
#include "sound_internal.h"

namespace platform::sound {

namespace {

// Cuts the byte stream of a capture device into equal buffers and announces each one with a posted
// message. OpenCapture prepares the buffers and opens a device that calls Receive; Receive fills
// the current buffer and FileCurrentBuffer queues it; TakeCapturedBuffer moves it out to the
// window. Stopping files the partly filled rest, closing discards what was not taken. Where both
// mutexes are needed, the device mutex is taken first.
struct FilledBuffer {
    std::uint32_t token;
    std::vector<std::uint8_t> bytes;
};

struct CaptureState {
    // Held by Open/Close around the device; never by the device's thread.
    std::mutex deviceMutex;
    std::unique_ptr<CaptureDevice> device;
    bool recording = false;

    // The buffers, shared with the device's thread.
    std::mutex bufferMutex;
    CaptureMessages messages;
    std::size_t bufferBytes = 0;
    // Stays shorter than bufferBytes between calls, as a full buffer is filed at once; Receive
    // relies on that to find room.
    std::vector<std::uint8_t> current;
    std::deque<FilledBuffer> filled;
    std::uint32_t nextToken = 1;
};

CaptureState& State() {
    static auto* state = new CaptureState;
    return *state;
}

// Reads the messages, so callers hold the buffer mutex.
void Post(std::uint32_t id, std::uintptr_t wParam, std::intptr_t lParam) {
    const CaptureMessages& m = State().messages;
    EventLoop::Instance().Post(Message{m.window, id, wParam, lParam, clock::TickCount()});
}

// With the buffer mutex held.
void FileCurrentBuffer() {
    CaptureState& s = State();
    if (s.current.empty()) return;
    if (s.filled.size() >= kMaxPendingCaptureBuffers) {
        s.current.clear();  // nobody is taking them: this sound is lost, as on a device out of buffers
        return;
    }
    // Zero is skipped when the counter wraps, so no buffer ever carries token 0.
    std::uint32_t token = s.nextToken++;
    if (s.nextToken == 0) s.nextToken = 1;
    std::intptr_t size = std::intptr_t(s.current.size());
    s.filled.push_back(FilledBuffer{token, std::move(s.current)});
    // A moved-from vector has no promised content, so it is set empty; reserving keeps Receive
    // from reallocating while it fills.
    s.current = {};
    s.current.reserve(s.bufferBytes);
    Post(s.messages.data, token, size);
}

// One delivery may span buffers: with 1000-byte buffers and 900 bytes held, 300 new bytes give 100
// to the current buffer, which is filed, and 200 to the next.
void Receive(const std::uint8_t* bytes, std::size_t count) {
    CaptureState& s = State();
    std::lock_guard<std::mutex> lock(s.bufferMutex);
    while (count > 0) {
        std::size_t room = s.bufferBytes - s.current.size();
        std::size_t n = count < room ? count : room;
        s.current.insert(s.current.end(), bytes, bytes + n);
        bytes += n;
        count -= n;
        if (s.current.size() == s.bufferBytes) FileCurrentBuffer();
    }
}

bool Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

}  // namespace

bool OpenCapture(const PcmFormat& format, std::size_t bufferBytes, const CaptureMessages& messages,
                 std::string* error) {
    detail::StopDevicesAtExitOnce();
    CaptureState& s = State();
    std::lock_guard<std::mutex> lock(s.deviceMutex);
    if (s.device) return Fail(error, "capture is already open");
    if (!IsSupportedFormat(format)) return Fail(error, "unsupported capture format");
    // Whole frames only: with 4-byte frames a size of 4098 is refused, since a frame would be
    // split between two buffers.
    if (bufferBytes < kMinCaptureBufferBytes || bufferBytes > kMaxCaptureBufferBytes ||
        bufferBytes % std::size_t(format.BlockAlign()) != 0)
        return Fail(error, "unsupported capture buffer size");
    {
        // Done before the device opens, because its thread may call Receive at once and needs the
        // size and messages in place.
        std::lock_guard<std::mutex> buffers(s.bufferMutex);
        s.messages = messages;
        s.bufferBytes = bufferBytes;
        s.current.clear();
        s.current.reserve(bufferBytes);
        s.filled.clear();
    }
    if (backend::Chosen() == backend::Kind::kNull) {
        s.device = OpenNullCapture(format, Receive);
    } else {
        std::string reason;
        s.device = OpenSdlCapture(format, Receive, reason);
        if (!s.device) {
            detail::LogLine("no capture device (" + reason + ")");
            return Fail(error, "no capture device: " + reason);
        }
    }
    s.recording = false;
    std::lock_guard<std::mutex> buffers(s.bufferMutex);
    Post(s.messages.open, 0, 0);
    return true;
}

bool StartCapture() {
    CaptureState& s = State();
    std::lock_guard<std::mutex> lock(s.deviceMutex);
    if (!s.device) return false;
    // A second start leaves the running device alone; after a failed one the flag stays false and
    // the caller may try again.
    if (!s.recording) s.recording = s.device->Start();
    return s.recording;
}

bool StopCapture() {
    CaptureState& s = State();
    std::lock_guard<std::mutex> lock(s.deviceMutex);
    if (!s.device) return false;
    if (s.recording) {
        // Stopped before the buffer mutex is taken, since Receive needs that mutex to finish; the
        // remainder then goes out as a short buffer.
        s.device->Stop();
        s.recording = false;
        std::lock_guard<std::mutex> buffers(s.bufferMutex);
        FileCurrentBuffer();
    }
    return true;
}

void CloseCapture() {
    CaptureState& s = State();
    std::lock_guard<std::mutex> lock(s.deviceMutex);
    if (!s.device) return;
    s.device.reset();  // waits for the device's thread
    s.recording = false;
    std::lock_guard<std::mutex> buffers(s.bufferMutex);
    s.current.clear();
    s.filled.clear();
    // Messages already posted may still name discarded buffers. Their tokens find nothing, and
    // nextToken runs on across sessions, so they don't match new buffers soon.
    Post(s.messages.close, 0, 0);
}

bool IsCaptureOpen() {
    std::lock_guard<std::mutex> lock(State().deviceMutex);
    return State().device != nullptr;
}

// A token works once, in any order; on failure out is left as it was.
bool TakeCapturedBuffer(std::uint32_t token, std::vector<std::uint8_t>& out) {
    CaptureState& s = State();
    std::lock_guard<std::mutex> lock(s.bufferMutex);
    for (auto it = s.filled.begin(); it != s.filled.end(); ++it) {
        if (it->token != token) continue;
        out = std::move(it->bytes);
        s.filled.erase(it);
        return true;
    }
    return false;
}

}  // namespace platform::sound
