#include "editor/property_preview.h"

#include "image/game_palette.h"
#include "play/items/art_strips.h"
#include "play/scene/actor_sprites.h"
#include "world/item_art.h"

namespace {
constexpr int kRecolorPerTransparency = 1000;
constexpr int kAllGuides = -1;
constexpr int kTrophyCell = 32;

// The preview holds its own copy, so the shared strip may be freed or reloaded meanwhile.
bool CopyIn(PropertyPreview& p, const CDIB& sheet) {
    if (!sheet.IsLoaded() || p.image.Create(sheet.GetWidth(), sheet.GetHeight(), 0, GamePalettePointer()) != 1)
        return false;
    p.image.CopyFrom(sheet, 0, 0, nullptr, -1);
    return true;
}
}  // namespace

void PropertyPreview::Reset() {
    image.Free();
    loadedName.clear();
    wantedName.clear();
    frame = cellWidth = colorTable = transparency = artVariant = equipClass = element = 0;
}

void PropertyPreview::Reload() {
    image.Free();
    loadedName.clear();
}

int PropertyPreview::FrameCount() const {
    if (!image.IsLoaded() || cellWidth < 1) return 0;
    return image.GetWidth() / cellWidth;
}

bool RefreshMonsterPreview(PropertyPreview& p) {
    if (p.wantedName != p.loadedName) {
        p.loadedName = p.wantedName;
        p.image.Free();
        p.cellWidth = 0;
        int mirror = 0;
        const std::string path = GetSpritePath(p.wantedName, mirror);
        if (!path.empty() && p.image.Load(path, GamePalettePointer()) == 1) {
            MaskSpriteGuides(p.image, kAllGuides);
            RecolorDib(p.image, kRecolorPerTransparency * p.transparency + p.colorTable);
            p.cellWidth = p.image.GetHeight();
        }
    }
    return p.image.IsLoaded();
}

bool RefreshItemPreview(PropertyPreview& p) {
    if (!p.image.IsLoaded()) {
        int width = 0, height = 0;
        const CDIB& sheet = GetItemArtDib(p.equipClass, p.artVariant, &width, &height);
        p.cellWidth = CopyIn(p, sheet) ? width : 0;
    }
    return p.image.IsLoaded();
}

bool RefreshTrophyPreview(PropertyPreview& p) {
    if (p.wantedName != p.loadedName) {
        p.loadedName = p.wantedName;
        p.image.Free();
        p.cellWidth = 0;
        if (const CDIB* strip = FindArtStripImage(p.wantedName, kTrophyCell); strip && CopyIn(p, *strip))
            p.cellWidth = kTrophyCell;
    }
    return p.image.IsLoaded();
}
