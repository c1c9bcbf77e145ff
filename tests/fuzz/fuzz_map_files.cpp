// A map's files from outside: the first byte picks the reader (0 links, 1 placements, 2 object
// records, 3 terrain picture), the rest is the file. Links found afterwards must name an object
// image inside the table and keep their texts terminated.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "image/cdib.h"
#include "play/map/map_links.h"
#include "play/map/map_records.h"
#include "test_support.h"

namespace {

const std::string& FilePath() {
    static test_support::TempDir dir;
    static const std::string path = dir / "map.bin";
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    test_support::WriteWholeFile(FilePath(), std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    switch (data[0] % 4) {
        case 0: {
            LoadMapLinks(FilePath(), TheMapLinks());
            for (const MapLink& link : TheMapLinks()) {
                if (link.objectImage >= kObjectImages) std::abort();
                if (link.locationName[kLinkNameBytes - 1] || link.fightMusic[kLinkTextBytes - 1] ||
                    link.campBackground[kLinkTextBytes - 1])
                    std::abort();
            }
            FindLinkAt(int(size), int(size) / 2);
            break;
        }
        case 1:
            LoadMonsterPlacements(FilePath(), TheMonsterPlacements());
            break;
        case 2:
            LoadObjectImages(FilePath(), TheObjectImages());
            for (const ObjectImage& o : TheObjectImages())
                if (o.name[kObjectNameBytes - 1]) std::abort();
            FindLinkAt(int(size) / 3, int(size));
            break;
        default: {
            CDIB terrain;
            terrain.Load(FilePath(), nullptr);
            break;
        }
    }
    return 0;
}
