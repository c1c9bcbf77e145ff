#pragma once
// A small two-operator FM synthesiser driven through the registers of the classic PC sound card
// chip (nine channels, rhythm mode, envelopes, four waveforms), mixed beside voices and music.

#include <cstdint>
#include <vector>

namespace platform::sound::fm {

constexpr int kRegisterCount = 256;
constexpr int kChannels = 9;
// The chip's own sample clock; an F-number f in block b sounds at f * kChipRate / 2^(20 - b) Hz.
constexpr double kChipRate = 49716.0;
// Writes kept for tests to read back; the oldest go beyond this.
constexpr std::size_t kMaxLoggedWrites = 1 << 16;

struct RegisterWrite {
    std::uint8_t reg;
    std::uint8_t value;
};

// Any thread. Key-on and rhythm bits start and release notes as the chip would.
void WriteRegister(std::uint8_t reg, std::uint8_t value);
std::uint8_t ReadRegister(std::uint8_t reg);
// Every register to 0 and every note silent at once; the write log stays.
void Reset();

// The writes since the last take, oldest first.
std::vector<RegisterWrite> TakeWriteLog();

// The pitch in Hz of an F-number and block.
double Frequency(int fnumber, int block);

// Adds frames of the synthesiser's output to interleaved stereo floats at the mixer's rate; what
// the output device calls, also usable on its own (tests, measurements).
void Render(float* stereo, int frames);
// Channels whose notes still sound (melodic and rhythm).
int SoundingChannels();

}  // namespace platform::sound::fm
