#pragma once
// WAV (RIFF) files: a reader for PCM sound files that refuses anything malformed, and the
// fire-and-forget player of a sound file by name.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sound.h"

namespace platform::sound {

// Limits on what a WAV file may declare before we trust it.
constexpr std::uint32_t kMaxFormatChunkBytes = 1024;
// Sounds are held in memory whole; a larger file is refused rather than read.
constexpr std::uint64_t kMaxWaveFileBytes = 256ull << 20;

enum class WaveError {
    kNone,
    kUnreadable,   // the file cannot be opened or read
    kNotWave,      // no RIFF header of form "WAVE"
    kNoFormat,     // no "fmt " chunk
    kBadFormat,    // not PCM of a supported format, or a "fmt " chunk too large
    kShortFormat,  // the "fmt " chunk is cut short
    kNoData,       // no "data" chunk
    kEmptyData,    // a "data" chunk of no whole frame
    kShortData,    // the "data" chunk claims more than the file holds
};

struct WaveSound {
    PcmFormat format;
    std::vector<std::uint8_t> samples;  // whole frames only
};

// Parses a whole file held in memory; never reads past it. On failure error (when given) gets a
// sentence fit for a log line.
WaveError ParseWave(std::string_view bytes, WaveSound& out, std::string* error = nullptr);
// path is a real file path.
WaveError LoadWaveFile(const std::string& path, WaveSound& out, std::string* error = nullptr);

// The system sound player: one sound at a time, a new one replaces the one playing. A missing or
// malformed file plays nothing (one line on stderr) and gives false. With wait, returns when the
// sound has ended.
bool PlayWaveFile(const std::string& path, bool wait);
void StopWaveFile();

}  // namespace platform::sound
