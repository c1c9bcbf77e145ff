#include "editor/property_preview.h"

#include "image/game_palette.h"
#include "play/scene/actor_sprites.h"

namespace {
constexpr int kRecolorPerTransparency = 1000;
constexpr int kAllGuides = -1;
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
