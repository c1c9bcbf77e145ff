// Standard MIDI Files: the structural check that stands before the synthesiser.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "platform/src/sound/midi_file_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string reason;
    platform::sound::detail::CheckMidiFile(fuzz_support::AsText(data, size), reason);
    return 0;
}
