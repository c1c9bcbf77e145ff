// The system's machine id file: any bytes fold to a number or to 0, never past the text.
#include <cstdint>
#include <string_view>

#include "platform/machine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::FoldMachineId(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
