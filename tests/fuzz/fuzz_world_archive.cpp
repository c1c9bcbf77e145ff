// A downloaded world archive through the checks that run before anything is unpacked, and its file
// name through the world and patch name reader.
#include <cstdint>
#include <string>

#include "editor/world_install.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz_support::WriteScratchFile("temp/world.zip", fuzz_support::AsText(data, size));
    VetWorldArchive(path);
    std::string world, patch;
    const std::size_t nameBytes = size < 64 ? size : 64;
    ParseWorldArchiveName(std::string(fuzz_support::AsText(data, nameBytes)) + ".zip", world, patch);
    return 0;
}
