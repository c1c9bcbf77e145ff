// The sound window's microphone capture and its speech buffer.
#include "platform/common_dialogs.h"
#include "platform/sound_capture.h"
#include "sound/sound_window.h"

namespace {
constexpr const char* kSpeechFailedText = "CreateSpeechBuffer failed.";
constexpr const char* kSpeechFailedCaption = "StartSpeechPlay";
}  // namespace

int CSoundWnd::StartRecording() {
    // A failed open leaves captureAttempted_ set, so later calls skip the open and quietly return
    // 0 without recording.
    if (!captureAttempted_) OpenCapture();
    if (captureOpen_ && !recording_) {
        recording_ = true;
        platform::sound::StartCapture();
    }
    return 0;
}

void CSoundWnd::OpenCapture() {
    captureAttempted_ = true;
    const platform::sound::CaptureMessages messages{Handle(), MM_WIM_OPEN, MM_WIM_DATA, MM_WIM_CLOSE};
    if (!platform::sound::OpenCapture(CaptureFormat(), kCaptureBlockBytes, messages)) return;
    // A successful open counts all 16 blocks as the device's. At 22,050 bytes a second each
    // 5,000-byte block holds about 0.23 s of sound.
    blocksWithDevice_ = kCaptureBlockCount;
    captureOpen_ = true;
}

int CSoundWnd::StopRecording() {
    if (captureOpen_ && recording_) {
        // Cleared before the stop, so a block that comes back from here on is no longer counted as
        // handed back by OnWimData.
        recording_ = false;
        platform::sound::StopCapture();
    }
    return 0;
}

void CSoundWnd::OnWimData(std::uint32_t token, std::size_t) {
    // A data message handled after CloseCapture is dropped, so nothing lands in the emptied queue.
    if (!captureOpen_) return;
    // While recording, the count dips and recovers (16, 15, 16). Once stopped, each returned block
    // lowers it, and the test keeps it from going below 0.
    if (blocksWithDevice_ > 0) --blocksWithDevice_;
    if (platform::sound::TakeCapturedBuffer(token, block_) && !block_.empty())
        captured_.Append(block_.data(), block_.size());
    block_.clear();
    if (recording_) ++blocksWithDevice_;
}

void CSoundWnd::CloseCapture() {
    if (!captureOpen_) return;
    platform::sound::CloseCapture();
    captureOpen_ = false;
    captureAttempted_ = false;
    recording_ = false;
    blocksWithDevice_ = 0;
    std::uint8_t piece[kCaptureDiscardPiece];
    // Drains the queue so the next recording starts without old sound. Read may change count, so
    // it is set again each round: 10,000 waiting bytes go as 4,000, 4,000 and 2,000, then 0 ends
    // the loop.
    for (;;) {
        std::size_t count = sizeof piece;
        if (captured_.Read(piece, count, 0) == 0) break;
    }
}

std::size_t CapturedAudioBytes() {
    CSoundWnd* live = LiveSoundWindow();
    return live ? live->Captured().Waiting() : 0;
}

std::size_t ReadCapturedAudio(std::uint8_t* destination, std::size_t& count, int mode) {
    CSoundWnd* live = LiveSoundWindow();
    if (!live) {
        // Mode 1 reports the waiting bytes through count, which is 0 without a window. Other modes
        // leave count as the caller set it.
        if (mode == 1) count = 0;
        return 0;
    }
    return live->Captured().Read(destination, count, mode);
}

int CSoundWnd::CreateSpeechBuffer() {
    speechAttempted_ = true;
    if (!device_ || speechCreated_) return -1;
    // The capture format's silence, 4 s of it; nothing fills it yet.
    std::vector<std::uint8_t> silence(kSpeechBufferBytes, 0);
    speechBuffer_ = platform::sound::CreateVoice(CaptureFormat(), silence.data(), silence.size());
    if (speechBuffer_ == platform::sound::kNoVoice) return kWaveNoBuffer;
    speechBytes_ = kSpeechBufferBytes;
    speechCreated_ = true;
    return 0;
}

int CSoundWnd::StartSpeechPlay() {
    // CreateSpeechBuffer sets speechAttempted_ before it can fail, so the message box is not
    // repeated on later calls while that flag stays set.
    if (!speechAttempted_ && CreateSpeechBuffer() != 0)
        platform::MessageBox(this, kSpeechFailedText, kSpeechFailedCaption, platform::MB_OK);
    if (speechCreated_ && !speechRunning_) {
        speechRunning_ = true;
        speechStarted_ = true;
        speechPosition_ = 0;
    }
    return 0;
}

int CSoundWnd::StopSpeechPlay() {
    if (speechCreated_ && speechRunning_) {
        platform::sound::StopVoice(speechBuffer_);
        speechRunning_ = false;
        speechStarted_ = false;
    }
    return 0;
}
