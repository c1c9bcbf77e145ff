/*
 * Loads the battle's sprite sheets and draws the effects that lie over the scene image. The sheets
 * live in one shared store, which loading refills and the drawing functions read through accessors
 * that give null for a missing picture, so missing art leaves a gap instead of stopping the frame.
 * Particles and thrown gifts get their position or frame from the tick clock at the moment of
 * drawing, and drawing a pool also ages it. Condition icons combine the actor's counters with the
 * rows of the condition table.
 */
#include "play/combat/combat_drawing.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "frontend/shadow_text.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "image/cdib.h"
#include "image/game_palette.h"
#include "platform/clock.h"
#include "platform/device_context.h"
#include "play/combat/action_effect.h"
#include "play/combat/conditions.h"
#include "play/combat/particles.h"
#include "play/items/art_strips.h"
#include "play/play_rules.h"
#include "play/play_services.h"
#include "play/scene/attack_path.h"
#include "play/scene_block.h"
#include "session/packet_scene.h"
#include "world/art_path.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/item_art.h"
#include "world/options.h"

namespace {

constexpr double kPi = 3.14159265358979;
constexpr int kIconsFirst = 2;
constexpr int kIconsLast = 19;
constexpr int kOwnerLabelWidth = 160;
constexpr int kOwnerLabelHeight = 16;
constexpr platform::Colour kOwnerColour = platform::Rgb(0, 255, 0);

// Owns every picture here. A null entry means that its file did not load.
struct Sheets {
    std::array<std::unique_ptr<CDIB>, kEffectSheets> attack;
    std::array<std::unique_ptr<CDIB>, kEffectSheets> effects;
    std::unique_ptr<CDIB> conditions;
};
Sheets& TheSheets() {
    static Sheets sheets;
    return sheets;
}

// Gives null when the file cannot be loaded, so a failed load also clears the picture that its
// slot held before.
std::unique_ptr<CDIB> LoadArt(const ArtFolders& art, const std::string& name) {
    auto picture = std::make_unique<CDIB>();
    if (!picture->Load(art.Path(name), GamePalettePointer())) return nullptr;
    return picture;
}

// The sheets carry their see-through colour in the last row's first pixel, as a palette index.
platform::ColourKey BottomLeftKey(const CDIB& picture) {
    return platform::ColourKey::Index(picture.Pixel(0, picture.GetHeight() - 1));
}

bool IsGiftAction(int action) {
    return action == kActionItem || action == kActionGold || action == kActionTrophies;
}

}  // namespace

// Each assignment destroys the sheet loaded before it, so a pointer from AttackSheet, EffectSheet
// or ConditionIconStrip must not be kept across this call.
void LoadEffectSheets() {
    // A new world's art replaces the last world's missiles whole.
    FreeMissileSheets();
    Sheets& s = TheSheets();
    const ArtFolders art;
    char name[32];
    for (int i = 0; i < kEffectSheets; ++i) {
        std::snprintf(name, sizeof name, "attack%02d.bmp", i);
        s.attack[std::size_t(i)] = LoadArt(art, name);
        std::snprintf(name, sizeof name, "effects%02d.bmp", i);
        s.effects[std::size_t(i)] = LoadArt(art, name);
    }
    s.conditions = LoadArt(art, "disease.bmp");
}

// The view calls this when it is destroyed; the sheets stay for the next world.
int FreeEffectSheets() {
    return 0;
}

// The store keeps ownership; the pointer is good until FreeAttackSheets or the next load.
CDIB* AttackSheet(int number) {
    if (number < 0 || number >= kEffectSheets) return nullptr;
    CDIB* sheet = TheSheets().attack[std::size_t(number)].get();
    return sheet && sheet->IsLoaded() ? sheet : nullptr;
}

void FreeAttackSheets() {
    for (auto& sheet : TheSheets().attack) sheet.reset();
}

const CDIB* EffectSheet(int number) {
    if (number < 0 || number >= kEffectSheets) return nullptr;
    const CDIB* sheet = TheSheets().effects[std::size_t(number)].get();
    return sheet && sheet->IsLoaded() ? sheet : nullptr;
}

// The height must be above zero because DrawConditionIcons uses it as the width of one icon and
// steps through the strip by it.
const CDIB* ConditionIconStrip() {
    const CDIB* strip = TheSheets().conditions.get();
    return strip && strip->IsLoaded() && strip->GetHeight() > 0 ? strip : nullptr;
}

// Not a pure drawing call: it retires particles past their last frame and moves the ones it draws,
// so calling it twice in one frame makes them drift twice as far.
int DrawParticlePool(CDIB& image, ParticlePool& pool) {
    if (pool.hidden || !image.Dc()) return 0;
    platform::DeviceContext& dc = *image.Dc();
    const std::uint32_t now = platform::clock::TickCount();
    int drawn = 0;
    const int used = std::clamp(pool.capacity, 0, kParticleSlots);
    for (int i = 0; i < used; ++i) {
        Particle& p = pool.slots[std::size_t(i)];
        if (!p.active) continue;
        int sheetNumber = 0, row = 0;
        if (!ParticleCell(p.cell, sheetNumber, row)) continue;
        const CDIB* sheet = EffectSheet(sheetNumber);
        if (!sheet) break;
        // With a frame time set, age alone picks the frame: 250 ms at 100 ms per frame gives frame
        // 2. The unsigned subtraction stays right when the tick counter wraps to zero. Without a
        // frame time the particle's own frame number is used.
        const int frame = pool.msPerFrame > 0
                              ? int(std::uint32_t(now - p.startTick) / std::uint32_t(pool.msPerFrame))
                              : p.frame;
        if (frame < 0 || frame >= pool.frames) {
            p.active = false;
            continue;
        }
        CDIB& source = const_cast<CDIB&>(*sheet);
        // The particle's position is its centre, so half a cell is taken off. The frame picks the
        // column and the row picks the line: frame 3 of row 2 is read from 48, 32.
        dc.TransparentBlt(p.x - kEffectCellPixels / 2, p.y - kEffectCellPixels / 2, kEffectCellPixels,
                          kEffectCellPixels, *source.Dc(), frame * kEffectCellPixels, row * kEffectCellPixels,
                          kEffectCellPixels, kEffectCellPixels, BottomLeftKey(*sheet));
        // The drift is added after the blit, so it shows at the next draw, and it grows with the
        // number of draws, not with elapsed time.
        p.y += MotionDrift(pool.motion, frame);
        ++drawn;
    }
    return drawn;
}

// Modes 1 to 3 map to entries 0 to 2; another mode draws nothing.
int DrawCursorPool(CDIB& image, int clickMode) {
    static constexpr PoolId kByMode[] = {PoolId::kAttackCursor, PoolId::kCastCursor, PoolId::kItemCursor};
    if (clickMode < 1 || clickMode > 3) return 0;
    return DrawParticlePool(image, ThePool(kByMode[clickMode - 1]));
}

void DrawActionEffect(CDIB& image) {
    DrawParticlePool(image, ThePool(PoolId::kActionEffect));
}

void DrawThrownGift(CDIB& image) {
    const SceneBlock* scene = PacketScene();
    if (!scene || !IsGiftAction(scene->actionCode) || !image.IsLoaded()) return;
    const Actor* from = SceneActor(scene->actionAttacker);
    const Actor* to = SceneActor(scene->actionTarget);
    const int extra = scene->actionExtra;
    // For an item the extra value is an index into the item table, so it needs both bounds and 0
    // is refused. For gold and trophies it only has to be positive here; DrawTrophyPicture checks
    // the upper bound itself.
    const bool valid = scene->actionCode == kActionItem ? extra >= 1 && extra < kItemCount : extra > 0;
    if (!from || !to || !valid || scene->actionDuration <= 0) return;
    const double t = double(std::uint32_t(platform::clock::TickCount() - scene->actionStartTick));
    // Progress runs from 0 to 1 and then stays at 1, so a gift whose time is over rests on the
    // receiver. The check above keeps the duration from being zero. At 250 ms of 1000, progress is
    // 0.25.
    const double p = std::min(t / scene->actionDuration, 1.0);
    const int x = from->screenX + int((to->screenX - from->screenX) * p);
    // The sine adds an arc to the straight line: nothing at both ends, 45 pixels at a quarter of
    // the way and the full 64 at the middle. It is subtracted because y grows downwards.
    const int y = from->screenY + int((to->screenY - from->screenY) * p) - int(std::sin(kPi * p) * kGiftLift);
    if (scene->actionCode == kActionTrophies) {
        DrawTrophyPicture(image, extra, x, y - kTrophyAbove);
    } else if (scene->actionCode == kActionGold) {
        DrawItemArtCell(image, 0, 0, kGoldPictureCell, x, y - kPictureAbove);
    } else if (const ItemRecord* items = ItemTable()) {
        DrawItemArtCell(image, items[extra].kind, items[extra].imageVariant, items[extra].imageIndex, x,
                        y - kPictureAbove);
    }
}

void DrawItemArtCell(CDIB& image, int kind, int variant, int cell, int x, int y) {
    int w = 0, h = 0;
    CDIB& strip = GetItemArtDib(kind, variant, &w, &h);
    // The whole cell must lie inside the strip: with cells 32 wide in a strip of 320, cell 9 ends
    // at 320 and is drawn, while cell 10 is refused.
    if (!strip.IsLoaded() || w <= 0 || h <= 0 || cell < 0 || (cell + 1) * w > strip.GetWidth()) return;
    BlitStripFrame(image, x - w / 2, y - h / 2, strip, cell * w, 0, cell * w + w, h,
                   strip.Pixel(0, strip.GetHeight() - 1));
}

void DrawTrophyPicture(CDIB& image, int trophy, int x, int y) {
    const TrophyRecord* table = TrophyTable();
    if (!table || trophy < 0 || trophy >= kTrophyCount || !table[trophy].inUse) return;
    const TrophyRecord& t = table[trophy];
    const CDIB* strip = t.artSlot >= 0 ? FindArtStripImage(t.imageFile, 0) : nullptr;
    if (!strip) return;
    // Trophy frames are taken as square, so the strip's height is enough to centre the picture.
    const int side = strip->GetHeight();
    DrawArtStripFrame(image, t.artSlot, t.imageIndex, x - side / 2, y - side / 2);
}

void DrawConditionIcons(CDIB& image, const Actor& actor) {
    const CDIB* strip = ConditionIconStrip();
    if (!strip || !image.Dc()) return;
    platform::DeviceContext& dc = *image.Dc();
    const int cell = strip->GetHeight();
    const ConditionDef* rows = ConditionTable();
    // Icons start at the sprite's top-left corner and each drawn one moves the next by 8 and 2
    // pixels, so they overlap like a fanned hand of cards.
    int x = actor.spriteRect[0], y = actor.spriteRect[1];
    CDIB& source = const_cast<CDIB&>(*strip);
    // Copies the icon without its one-pixel border: in a strip 16 high, icon 2 is read from x 33,
    // 14 pixels square. It captures x and y by reference and so follows the moves made in the
    // loop. False means nothing was drawn, and the loop then leaves no gap.
    auto drawIcon = [&](int icon) {
        if (icon < 0 || (icon + 1) * cell > strip->GetWidth() || cell <= 2) return false;
        dc.TransparentBlt(x, y, cell - 2, cell - 2, *source.Dc(), icon * cell + 1, 1, cell - 2, cell - 2,
                          BottomLeftKey(*strip));
        return true;
    };
    // Counter k belongs to the condition with code -k. The range stops before 20, where the
    // ability lowering and element blocking rows begin.
    for (int k = kIconsFirst; k <= kIconsLast; ++k) {
        if (actor.conditions[k] <= 0) continue;
        const int row = FindConditionRow(-k);
        if (row < 0) continue;
        if (drawIcon(rows[row].icon)) {
            x += kConditionIconStepX;
            y += kConditionIconStepY;
        }
    }
    // Ownership marks a pet, not a counter: ApplyConditionCode sets the owner for a tame and
    // returns without touching counter 10.
    const bool pet = actor.ownerSerial != 0 && actor.ownerSerial != kOwnerScriptPlayers;
    if (!pet || !GetOption(kOptionPetIcons)) return;
    // Borrows the icon of the tame row, code -10, and puts it after the last condition icon.
    const int row = FindConditionRow(-kPetIconCode);
    if (row < 0 || !drawIcon(rows[row].icon)) return;
    // The icon is already drawn here, so a pet whose owner is not in the hero table shows it
    // without a name.
    const int owner = FindHeroBySerNum(std::uint32_t(actor.ownerSerial));
    if (owner < 0 || !HeroTable()) return;
    const std::string label = std::string(FixedText(HeroTable()[owner].name)) + "'s";
    // Centres the label over the icon and ends it at the icon's top edge: with x 100 and a cell of
    // 16 the box runs from 28 to 188.
    const platform::Rect box{x + cell / 2 - kOwnerLabelWidth / 2, y - kOwnerLabelHeight,
                             x + cell / 2 + kOwnerLabelWidth / 2, y};
    DrawShadowText(dc, box, label, kOwnerColour, "Arial", -kPetOwnerTextTenths, 0, 0);
}
