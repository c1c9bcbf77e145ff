// A world's config.ini as the full load reads it.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "platform/profile.h"
#include "world/world_config.h"
#include "world/world_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        SetProgramFolder(fuzz_support::ScratchDir());
        SetCurrentWorldName("fuzzworld");
        return true;
    }();
    (void)ready;
    fuzz_support::WriteScratchFile("worlds/fuzzworld/config.ini", fuzz_support::AsText(data, size));
    // The cache goes by modification time, which a run of many inputs a second would not change.
    platform::profile::ForgetCache();
    ReadWorldConfig();
    return 0;
}
