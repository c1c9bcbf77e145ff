// A world's springy.ini: loaded, shown on a small view, stepped and drawn again.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "minigames/springy.h"
#include "platform/device_context.h"
#include "platform/profile.h"

namespace {
constexpr int kSteps = 8;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz_support::WriteScratchFile("springy.ini", fuzz_support::AsText(data, size));
    // Each input rewrites the same path, so a cached copy of the previous file could otherwise be
    // read instead.
    platform::profile::ForgetCache();
    StartSpringy(path);
    static platform::MemoryDeviceContext dc(64, 48, platform::Surface::Format::kIndexed8);
    // Drawn once before running is switched on and again after the 8 steps, so both the loaded and
    // the moved state get painted.
    DrawSpringy(dc, {0, 0, 64, 48});
    SetSpringyRunning(1);
    for (int i = 0; i < kSteps; ++i) StepSpringy(1);
    DrawSpringy(dc, {0, 0, 64, 48});
    ClearSpringy();
    return 0;
}
