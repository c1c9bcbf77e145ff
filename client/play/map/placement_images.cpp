/*
 * Keeps two lazy caches: one picture per monster placement, and one byte per monster id telling
 * whether the vessa has seen it. A picture is loaded and recoloured when first asked for, and a
 * failed attempt is remembered until the placement is freed. Seen marks come from the vessa
 * profile on first request and are written to both profile and cache when recorded. Code that
 * changes a placement or switches profile has to clear the matching cache, or old answers persist.
 */
#include "play/map/placement_images.h"

#include <array>
#include <string>

#include "image/cdib.h"
#include "image/game_palette.h"
#include "play/map/map_records.h"
#include "play/play_rules.h"
#include "play/vessa_profile.h"
#include "world/art_path.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/world_state.h"

namespace {

struct PlacementPictures {
    std::array<std::unique_ptr<CDIB>, kMonsterPlacements> images;
    // Separate from images, because a null picture alone can't tell a failed load from one not yet
    // attempted.
    std::array<bool, kMonsterPlacements> tried{};
};
PlacementPictures& Pictures() {
    static PlacementPictures* pictures = new PlacementPictures();  // lives to the end of the program
    return *pictures;
}
std::array<std::uint8_t, kSeenCacheSize>& SeenCache() {
    static std::array<std::uint8_t, kSeenCacheSize> cache{};
    return cache;
}
constexpr const char* kMonstersSeen = "monsters seen";

}  // namespace

// The cache keeps ownership: the returned pointer dies with FreePlacementImage for the same index.
CDIB* PlacementImage(int index) {
    if (index < 0 || index >= kMonsterPlacements) return nullptr;
    PlacementPictures& p = Pictures();
    const std::size_t i = std::size_t(index);
    if (!p.tried[i]) {
        // Set before the load, so a missing file or unused monster costs one attempt rather than
        // one per call.
        p.tried[i] = true;
        const int id = TheMonsterPlacements()[i].monsterId;
        const MonsterRecord* table = MonsterTable();
        if (table && id > 0 && id < kMonsterCount && table[id].inUse) {
            std::string path;
            WorldFilePath(path, CurrentWorldName(),
                          "monsters\\" + std::string(FixedText(table[id].skin)) + ".bmp");
            auto dib = std::make_unique<CDIB>();
            if (dib->Load(path, GamePalettePointer())) {
                MaskSpriteGuides(*dib, 0);
                RecolorDib(*dib, table[id].colorTable);
                p.images[i] = std::move(dib);
            }
        }
    }
    return p.images[i].get();
}

void FreePlacementImage(int index) {
    if (index < 0 || index >= kMonsterPlacements) return;
    Pictures().images[std::size_t(index)].reset();
    Pictures().tried[std::size_t(index)] = false;
    TheMonsterPlacements()[std::size_t(index)].cachedImage = 0;
}

void FreePlacementImages() {
    for (int i = 0; i < kMonsterPlacements; ++i) FreePlacementImage(i);
}

void FreeMonsterPlacementPictures() {
    FreePlacementImages();
}

bool IsMonsterSeen(int monsterId) {
    if (monsterId <= 0 || monsterId >= kSeenCacheSize) return false;
    std::uint8_t& state = SeenCache()[std::size_t(monsterId)];
    // An empty profile entry means not seen. That answer is cached too, as kSeenNo, so the profile
    // isn't read again for this id.
    if (state == kSeenUnknown)
        state = ReadVessaProfileString(kMonstersSeen, std::to_string(monsterId)).empty() ? kSeenNo : kSeenYes;
    return state == kSeenYes;
}

void RecordMonsterSeen(int monsterId, int map) {
    if (monsterId <= 0 || monsterId >= kSeenCacheSize) return;
    WriteVessaProfileString(kMonstersSeen, std::to_string(monsterId), std::to_string(map));
    // Overwrites a kSeenNo cached earlier, which would otherwise hide the new profile entry.
    SeenCache()[std::size_t(monsterId)] = kSeenYes;
}

void ClearSeenCache() {
    SeenCache().fill(kSeenUnknown);
}
