#pragma once
// The hidden sound window: the output device, 256 sound slots over the platform's voices, eight
// volume classes, the microphone queue, the speech buffer and the music's end-of-song notices.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sound.h"
#include "platform/window.h"
#include "sound/capture_queue.h"

inline constexpr int kSoundSlotCount = 256;
inline constexpr int kVolumeClassCount = 8;
inline constexpr int kSoundWindowId = 122;
inline constexpr int kMinSliderVolume = -3333;
inline constexpr std::uint32_t kPlayWaitLimitMs = 20000;

// Play modes.
inline constexpr int kSoundStop = 0;
inline constexpr int kSoundOnce = 1;
inline constexpr int kSoundLoop = 2;
inline constexpr int kSoundOnceAndWait = 3;

// The window messages of the sound device, music and capture, at their classic numbers.
inline constexpr std::uint32_t MM_MCINOTIFY = 0x3B9;
inline constexpr std::uint32_t MM_WIM_OPEN = 0x3BE;
inline constexpr std::uint32_t MM_WIM_CLOSE = 0x3BF;
inline constexpr std::uint32_t MM_WIM_DATA = 0x3C0;

// LoadWave's failures.
inline constexpr int kWaveNoSlot = -1;  // no device, empty path, unreadable file or all slots taken
inline constexpr int kWaveNotRiff = -2;
inline constexpr int kWaveNoFormat = -3;  // also a format we cannot play
inline constexpr int kWaveShortFormat = -4;
inline constexpr int kWaveNoData = -5;
inline constexpr int kWaveEmptyData = -6;
inline constexpr int kWaveNoBuffer = -7;
inline constexpr int kWaveShortData = -8;

// Microphone and speech: 11,025 Hz mono 16-bit, 16 blocks of 5,000 bytes, 4 s of speech buffer.
inline constexpr int kCaptureRate = 11025;
inline constexpr int kCaptureBlockCount = 16;
inline constexpr std::size_t kCaptureBlockBytes = 5000;
inline constexpr std::size_t kSpeechBufferBytes = 88200;
inline constexpr std::size_t kCaptureDiscardPiece = 4000;
platform::sound::PcmFormat CaptureFormat();

class CSoundWnd : public platform::Window {
public:
    CSoundWnd() = default;
    ~CSoundWnd() override;
    CSoundWnd(const CSoundWnd&) = delete;
    CSoundWnd& operator=(const CSoundWnd&) = delete;

    // Hidden child window of the frame, control id 122.
    bool Create(platform::Window* frame);

    int InitDirectSound(platform::Window* frame);
    void Shutdown();
    bool HasDevice() const { return device_; }
    int LoadWave(const std::string& path);
    int Play(int slot, int mode, int volumeClass);
    // Gives a loaded slot back (sounds a new world no longer names).
    void ReleaseSlot(int slot);
    void LoadVolumes();
    void SaveVolumes();
    void SetVolume(int volumeClass, int value);
    int Volume(int volumeClass) const;
    int SlotsInUse() const;
    platform::sound::Voice SlotVoice(int slot) const;

    int StartRecording();
    int StopRecording();
    void OpenCapture();
    void CloseCapture();
    void OnWimData(std::uint32_t token, std::size_t bytes);
    bool IsRecording() const { return recording_; }
    bool IsCaptureOpen() const { return captureOpen_; }
    CaptureQueue& Captured() { return captured_; }
    // Blocks the device is filling (the others wait in the window's queue to be handed back).
    int BlocksWithDevice() const { return blocksWithDevice_; }

    int CreateSpeechBuffer();
    int StartSpeechPlay();
    int StopSpeechPlay();
    bool IsSpeechRunning() const { return speechRunning_; }

    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

private:
    void ReleaseSlots();

    // speech state
    bool speechStarted_ = false;
    std::uint32_t speechPosition_ = 0;
    bool speechRunning_ = false;
    bool speechAttempted_ = false;
    std::size_t speechBytes_ = 0;
    bool speechCreated_ = false;
    // capture state
    bool captureAttempted_ = false;
    bool recording_ = false;
    bool captureOpen_ = false;
    int blocksWithDevice_ = 0;
    CaptureQueue captured_;
    std::vector<std::uint8_t> block_;

    bool device_ = false;
    std::array<platform::sound::Voice, kSoundSlotCount> slots_{};
    platform::sound::Voice speechBuffer_ = platform::sound::kNoVoice;
};

// The sound window whose device is up, or null.
CSoundWnd* LiveSoundWindow();
// SetVolume on the live sound window; nothing without one.
void SetSoundVolume(int volumeClass, int value);
// The volume of a class as the sliders show it (0 without a live window).
int SoundVolume(int volumeClass);

// The bytes recorded and waiting.
std::size_t CapturedAudioBytes();
// Mode 0: up to count bytes. Mode 1: exactly count bytes or none, count set to the bytes waiting.
// Other modes copy nothing. Returns the bytes copied.
std::size_t ReadCapturedAudio(std::uint8_t* destination, std::size_t& count, int mode);
