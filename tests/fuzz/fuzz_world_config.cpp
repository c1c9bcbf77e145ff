// A world's config.ini as the full load reads it.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "platform/profile.h"
#include "world/world_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz_support::WriteScratchFile("config.ini", fuzz_support::AsText(data, size));
    // The cache goes by modification time, which a run of many inputs a second would not change.
    platform::profile::ForgetCache();
    ReadWorldConfig(path);
    return 0;
}
