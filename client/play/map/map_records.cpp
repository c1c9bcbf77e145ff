/*
 * Reads and writes the map's tables as raw arrays of fixed-size records and owns the tables of the
 * current map. The loaders share ReadRecords, which copies file bytes straight over the structs,
 * and then put right the fields that later code relies on. The savers write whole tables, free
 * records included, so a record keeps its index from save to load. LinkBox ties the tables
 * together: it goes from a link through LinkObject to the image whose size gives the box.
 */
#include "play/map/map_records.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "image/cdib.h"
#include "platform/files.h"
#include "play/map/placement_images.h"
#include "world/fixed_text.h"

namespace {

// Zero-fills, then copies the whole records the file holds; the bytes read, -1 when unreadable.
template <typename Record>
std::int64_t ReadRecords(std::string_view path, std::span<Record> table, int& count) {
    // Clearing first means a missing or short file leaves free records, not those of the map
    // loaded before.
    std::fill(table.begin(), table.end(), Record{});
    count = 0;
    if (path.empty()) return -1;
    const auto bytes = platform::fs::ReadAll(path);
    if (!bytes) return -1;
    // The division drops a partial record at the end: 1,700 bytes of 800-byte links give 2.
    // Records beyond the table are ignored.
    count = int(std::min(table.size(), bytes->size() / sizeof(Record)));
    if (count > 0) std::memcpy(table.data(), bytes->data(), std::size_t(count) * sizeof(Record));
    // The size of the whole file, not of the part copied, so the caller can also tell a file that
    // is too long.
    return std::int64_t(bytes->size());
}

template <typename Record>
int WriteRecords(std::string_view path, std::span<const Record> table) {
    if (path.empty()) return 0;
    const std::string bytes(reinterpret_cast<const char*>(table.data()), table.size_bytes());
    return platform::fs::WriteAllAtomic(path, bytes) ? int(table.size()) : 0;
}

}  // namespace

int LoadMapLinks(std::string_view path, std::span<MapLink> table) {
    int count = 0;
    ReadRecords(path, table, count);
    for (MapLink& link : table) {
        TerminateFixedText(link.campBackground);
        TerminateFixedText(link.locationName);
        TerminateFixedText(link.fightMusic);
        // Negative values stay as they are; LinkObject takes each of them as no image.
        if (link.objectImage >= kObjectImages) link.objectImage = -1;
    }
    return count;
}

int SaveMapLinks(std::string_view path, std::span<const MapLink> table) {
    return WriteRecords(path, table);
}

int LoadObjectImages(std::string_view path, std::span<ObjectImage> table) {
    int count = 0;
    ReadRecords(path, table, count);
    for (ObjectImage& image : table) TerminateFixedText(image.name);
    return count;
}

int SaveObjectImages(std::string_view path, std::span<const ObjectImage> table) {
    return WriteRecords(path, table);
}

int LoadMonsterPlacements(std::string_view path, std::span<MonsterPlacement> table) {
    int count = 0;
    const std::int64_t size = ReadRecords(path, table, count);
    int inUse = 0;
    for (MonsterPlacement& p : table) {
        p.cachedImage = 0;
        if (p.monsterId > 0) ++inUse;
    }
    // Set even when the result is 0, since the whole records of a short file stay in the table.
    PlacementsInUse() = inUse;
    ClearSeenCache();
    return size == std::int64_t(kMonsterFileBytes) && table.size() == std::size_t(kMonsterPlacements) ? 1 : 0;
}

int SaveMonsterPlacements(std::string_view path) {
    const auto table = TheMonsterPlacements();
    const int written = WriteRecords<MonsterPlacement>(path, table);
    // The images go whether or not the write succeeded.
    FreePlacementImages();
    return written == kMonsterPlacements ? 1 : 0;
}

std::span<MapLink> TheMapLinks() {
    static MapLink* links = new MapLink[kMapLinks]();  // lives to the end of the program
    return {links, std::size_t(kMapLinks)};
}
std::span<ObjectImage> TheObjectImages() {
    static ObjectImage* images = new ObjectImage[kObjectImages]();
    return {images, std::size_t(kObjectImages)};
}
std::span<MonsterPlacement> TheMonsterPlacements() {
    static MonsterPlacement* placements = new MonsterPlacement[kMonsterPlacements]();
    return {placements, std::size_t(kMonsterPlacements)};
}
bool& MonsterPlacementsLoaded() {
    static bool loaded = false;
    return loaded;
}
int& PlacementsInUse() {
    static int count = 0;
    return count;
}

const ObjectImage* LinkObject(const MapLink& link) {
    if (link.objectImage < 0 || link.objectImage >= kObjectImages) return nullptr;
    const ObjectImage& image = TheObjectImages()[std::size_t(link.objectImage)];
    return image.inUse ? &image : nullptr;
}

bool LinkBox(const MapLink& link, LinkBoxInfo& box) {
    // A zeroed link has objectImage 0, a valid index, so inUse has to be tested before the image
    // is looked up.
    const ObjectImage* image = link.inUse ? LinkObject(link) : nullptr;
    if (image == nullptr) return false;
    const auto clamp = [](std::int64_t v) { return int(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); };
    const std::int64_t w = std::int64_t(image->rect.right) - image->rect.left;
    const std::int64_t h = std::int64_t(image->rect.bottom) - image->rect.top;
    // No objects picture is larger than the image class admits.
    if (w < 0 || h < 0 || w > kMaxDibSide || h > kMaxDibSide) return false;
    // An image pixel is a quarter of a map unit, so half the image is its size over 8. With x 500
    // and width 100, 100 / 8 gives 12 and the box runs from 488 to 512.
    box = {clamp(link.x - w / 8),
           clamp(link.y - h / 8),
           clamp(link.x + w / 8),
           clamp(link.y + h / 8),
           clamp(w),
           clamp(h)};
    return true;
}
