/*
 * Prepares the picture for a monster, item, trophy or spell, along with the width of one frame in
 * it. The monster and trophy refreshes load again when wantedName differs from loadedName; the
 * item refresh does so only while the image is empty, so a change of its class or variant shows
 * after Reload or Reset. The spell refresh redraws on every call and feeds the particle pool that
 * SetUpSpellSparkles fills beforehand.
 */
#include "editor/property_preview.h"

#include <algorithm>
#include <cmath>

#include "image/game_palette.h"
#include "play/combat/combat_drawing.h"
#include "play/items/art_strips.h"
#include "play/script/quest_args.h"
#include "play/scene/actor_sprites.h"
#include "world/item_art.h"

namespace {
constexpr int kRecolorPerTransparency = 1000;
constexpr int kAllGuides = -1;
constexpr int kTrophyCell = 32;
constexpr int kSpellArtKind = 50;
constexpr int kNoSheetCell = 40;
constexpr int kLastElementFrame = 8;
constexpr int kSparklesPerPaint = 3;
constexpr int kSparkleJitter = 12;
// The spell record's arguments the pool is made from.
constexpr std::size_t kArgFxRow = 8, kArgColumns = 9, kArgCount = 10, kArgFrameMs = 11, kArgGravity = 12,
                      kArgLoop = 13;

// An argument missing from a short record counts as 0.
int ArgNumber(const std::vector<std::string>& args, std::size_t i) {
    return i < args.size() ? QuestNumber(args[i].c_str()) : 0;
}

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
    ClearParticlePool(sparkles);
}

// Keeps wantedName and the art settings, unlike Reset, so the next refresh loads the same subject
// with its current colours.
void PropertyPreview::Reload() {
    image.Free();
    loadedName.clear();
}

int PropertyPreview::FrameCount() const {
    if (!image.IsLoaded() || cellWidth < 1) return 0;
    // Counts whole frames only: a width of 200 with cells of 48 gives 4.
    return image.GetWidth() / cellWidth;
}

bool RefreshMonsterPreview(PropertyPreview& p) {
    if (p.wantedName != p.loadedName) {
        // Noted before loading, so a name without a usable sprite is not tried again on each
        // refresh.
        p.loadedName = p.wantedName;
        p.image.Free();
        p.cellWidth = 0;
        int mirror = 0;
        const std::string path = GetSpritePath(p.wantedName, mirror);
        if (!path.empty() && p.image.Load(path, GamePalettePointer()) == 1) {
            MaskSpriteGuides(p.image, kAllGuides);
            // Packs both settings into one number: transparency 2 with colour table 5 gives 2005.
            RecolorDib(p.image, kRecolorPerTransparency * p.transparency + p.colorTable);
            // Frames are taken as square, so a sheet 512 wide and 64 high has 8 of them.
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
        // With no strip or a failed copy cellWidth stays 0, and FrameCount reports no frames.
        if (const CDIB* strip = FindArtStripImage(p.wantedName, kTrophyCell); strip && CopyIn(p, *strip))
            p.cellWidth = kTrophyCell;
    }
    return p.image.IsLoaded();
}

void SetUpSpellSparkles(PropertyPreview& p, const std::vector<std::string>& args) {
    // Clears out the previous spell's particles before the pool is set up from this record.
    ClearParticlePool(p.sparkles);
    InitParticlePool(p.sparkles, ArgNumber(args, kArgCount), ArgNumber(args, kArgFxRow),
                     ArgNumber(args, kArgColumns), ArgNumber(args, kArgGravity) % kMotionModulo,
                     ArgNumber(args, kArgLoop) != 0, ArgNumber(args, kArgFrameMs));
}

int SpellPreviewFrame(const PropertyPreview& p) {
    // Without an art variant the element picks the frame, capped at 8, so element 12 shows frame
    // 8; otherwise the running animation frame is used.
    return p.artVariant < 1 ? std::min(p.element, kLastElementFrame) : p.frame;
}

bool RefreshSpellPreview(PropertyPreview& p, int boxWidth, int boxHeight, std::uint32_t tick) {
    int width = 0, height = 0;
    const CDIB& sheet = GetItemArtDib(kSpellArtKind, p.artVariant, &width, &height);
    const bool hasSheet = sheet.IsLoaded() && width > 0 && height > 0;
    if (!p.image.IsLoaded()) {
        // Wide enough for every frame of the sheet, which a box-sized picture would cut off.
        const int w = std::max(boxWidth, hasSheet ? sheet.GetWidth() : 0);
        const int h = std::max(boxHeight, hasSheet ? sheet.GetHeight() : 0);
        if (w < 1 || h < 1 || p.image.Create(w, h, 0, GamePalettePointer()) != 1) return false;
    }
    // Sparkles are drawn into the image itself, so each paint wipes the last one and lays the
    // sheet down before them.
    p.image.Fill(0);
    if (hasSheet) p.image.CopyFrom(sheet, 0, 0, nullptr, -1);
    p.cellWidth = hasSheet ? width : kNoSheetCell;
    const int cell = hasSheet ? height : kNoSheetCell;
    if (p.sparkles.capacity > 0) {
        const double t = tick / 1000.0;
        // The source of the sparkles swings around the current frame on a sideways figure of
        // eight, one round in about 6.3 seconds. For frame 0 with a cell of 40, tick 0 gives x = 0
        // + 20 + 40 = 60 and y = 20.
        const int x = int(std::trunc(p.cellWidth * SpellPreviewFrame(p) + cell / 2 + std::cos(t) * cell));
        const int y = int(std::trunc(cell / 2 + std::sin(2 * t) * cell));
        for (int i = 0; i < kSparklesPerPaint; ++i) SpawnParticle(p.sparkles, x, y, kSparkleJitter);
    }
    DrawParticlePool(p.image, p.sparkles);
    return true;
}
