// WAV sound files: the RIFF reader over a whole file held in memory.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "platform/sound_wave.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::sound::WaveSound sound;
    std::string error;
    platform::sound::ParseWave(fuzz_support::AsText(data, size), sound, &error);
    return 0;
}
