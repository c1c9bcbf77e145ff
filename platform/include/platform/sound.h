#pragma once
// The sound mixer: up to 256 voices of PCM in the manner of sound buffers (create, duplicate, play
// once or looped, stop, position, volume in hundredths of a decibel, pan, frequency), mixed into
// one output device. Every function may be called from any thread.

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::sound {

constexpr int kMaxVoices = 256;
// What the mixer renders; sources at other rates are resampled while mixing.
constexpr int kOutputRate = 44100;
constexpr int kOutputChannels = 2;

// Volume: 0 is the sound as recorded, -10000 (-100 dB) silence; -600 is about half amplitude.
constexpr int kVolumeFull = 0;
constexpr int kVolumeSilent = -10000;
// Pan: attenuation of the other side, -10000 fully left, 10000 fully right.
constexpr int kPanLeft = -10000;
constexpr int kPanCentre = 0;
constexpr int kPanRight = 10000;
// Frequency: playback rate in samples a second; kOriginalFrequency restores the recorded rate.
constexpr std::uint32_t kOriginalFrequency = 0;
constexpr std::uint32_t kMinFrequency = 100;
constexpr std::uint32_t kMaxFrequency = 200000;

// Status bits.
constexpr unsigned kStatusPlaying = 1;
constexpr unsigned kStatusLooping = 4;

// PCM as WAV files carry it: 8-bit unsigned or 16-bit signed little-endian, interleaved.
struct PcmFormat {
    int channels = 1;
    int samplesPerSecond = 11025;
    int bitsPerSample = 16;

    int BlockAlign() const { return channels * bitsPerSample / 8; }
};

constexpr int kMinSampleRate = 8000;
constexpr int kMaxSampleRate = 48000;
// 1 or 2 channels, 8 or 16 bits, kMinSampleRate..kMaxSampleRate.
bool IsSupportedFormat(const PcmFormat& format);

// Opens the output device (with the null backend: a device that plays in step with the tick).
// False, with one line on stderr, when there is none; voices cannot be made until it is open.
bool OpenOutput();
// Stops the device, releases every voice and closes the music.
void CloseOutput();
bool IsOutputOpen();

// Voices are handles; a released voice's handle stays dead even when its slot is reused.
using Voice = std::uint32_t;
constexpr Voice kNoVoice = 0;

// Copies the samples. kNoVoice, with the reason in error, when the output is closed, the format
// is not supported, the data is empty or all kMaxVoices are taken. A trailing partial frame is dropped.
Voice CreateVoice(const PcmFormat& format, const void* pcm, std::size_t bytes, std::string* error = nullptr);
// A new voice over the same samples, with the source's volume, pan and frequency, stopped at 0.
Voice DuplicateVoice(Voice source);
bool ReleaseVoice(Voice voice);
int VoicesInUse();

// Plays from the current position; a voice that plays to its end stops and rewinds to 0.
bool PlayVoice(Voice voice, bool looping);
// Stops where it is.
bool StopVoice(Voice voice);
// kStatusPlaying / kStatusLooping; 0 for a stopped or unknown voice.
unsigned VoiceStatus(Voice voice);

// Positions are byte offsets into the voice's own data, as created (a multiple of its block align).
bool SetVoicePosition(Voice voice, std::uint32_t byteOffset);
bool GetVoicePosition(Voice voice, std::uint32_t& byteOffset);
// Values outside their range are refused and change nothing.
bool SetVoiceVolume(Voice voice, int hundredthsOfDecibel);
bool GetVoiceVolume(Voice voice, int& hundredthsOfDecibel);
bool SetVoicePan(Voice voice, int pan);
bool GetVoicePan(Voice voice, int& pan);
bool SetVoiceFrequency(Voice voice, std::uint32_t samplesPerSecond);
bool GetVoiceFrequency(Voice voice, std::uint32_t& samplesPerSecond);
// Bytes of sample data in the voice's format.
bool GetVoiceSize(Voice voice, std::uint32_t& bytes);

}  // namespace platform::sound
