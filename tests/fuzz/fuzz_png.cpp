// PNG files: the decoder over the bytes as read from disk.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/png_file.h"
#include "platform/surface.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    platform::Surface surface(0, 0, platform::Surface::Format::kIndexed8);
    std::string error;
    platform::DecodePng(bytes, surface, &error);
    return 0;
}
