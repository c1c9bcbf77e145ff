// A map's record files: the ".obl" links, the world's "objects.obr" and the ".mon" placements.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "play/play_rules.h"

namespace {
// Writes the same bytes to three scratch files and passes each to its own loader, so one input
// tries all three record formats.
constexpr std::size_t kFuzzedLinks = 64;
constexpr std::size_t kFuzzedImages = 64;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The tables are allocated once and kept between inputs, so a load may start over records from
    // an earlier one.
    static std::vector<MapLink> links(kFuzzedLinks);
    static std::vector<ObjectImage> images(kFuzzedImages);
    static std::vector<MonsterPlacement> placements(kMonsterPlacements);
    const auto bytes = fuzz_support::AsText(data, size);
    LoadMapLinks(fuzz_support::WriteScratchFile("map.obl", bytes), links);
    LoadObjectImages(fuzz_support::WriteScratchFile("objects.obr", bytes), images);
    LoadMonsterPlacements(fuzz_support::WriteScratchFile("map.mon", bytes), placements);
    return 0;
}
