/*
 * Draws small icons out of two picture strips that are loaded when first needed. Every drawing
 * call and both list getters pass through Loaded, which fills a strip once and afterwards returns
 * the same list. ForgetViewIcons empties both strips, and the next use loads them again.
 */
#include "frontend/view_icons.h"

#include <memory>

#include "community/guild_results.h"
#include "hero/hero_table.h"
#include "hero/vessa_state.h"
#include "platform/device_context.h"
#include "platform/image_list.h"
#include "platform/resources.h"
#include "platform/surface.h"
#include "resources/client_resources.h"
#include "world/game_tables.h"

namespace {

// tried records the attempt, not its success, so a missing bitmap isn't looked up again at every
// draw.
struct Strip {
    bool tried = false;
    platform::ImageList images;
};

Strip& StatusStrip() {
    static Strip strip;
    return strip;
}
Strip& BuddyStrip() {
    static Strip strip;
    return strip;
}

platform::ImageList* Loaded(Strip& strip, int bitmapId) {
    if (!strip.tried) {
        strip.tried = true;
        platform::Surface picture;
        strip.images.Create(kIconStripSide, kIconStripSide, kIconMaskColour);
        if (platform::LoadBitmapResource(bitmapId, picture, &ClientResources())) strip.images.Add(picture);
    }
    // An empty list means that the bitmap didn't load, and callers get null. Otherwise the pointer
    // leads into the static strip and isn't the caller's to free.
    return strip.images.GetImageCount() > 0 ? &strip.images : nullptr;
}

void DrawFrom(Strip& strip, int bitmapId, platform::DeviceContext& dc, int n, int x, int y) {
    platform::ImageList* images = Loaded(strip, bitmapId);
    // The range is checked against the images actually loaded, so a shorter strip simply draws
    // fewer icons.
    if (!images || n < 0 || n >= images->GetImageCount()) return;
    images->Draw(dc, n, platform::Point{x, y});
}

}  // namespace

void DrawStatusIcon(platform::DeviceContext& dc, int x, int y, int n) {
    DrawFrom(StatusStrip(), kStatusIconsBitmapId, dc, n, x, y);
}

void DrawStatusIcons(platform::DeviceContext& dc, const platform::Rect& rect) {
    // Map flags 8 (no player kills) or else 4 (anyone may be attacked), and flag 1, each with its icon.
    enum Icon { kNoPlayerKills = 0, kPlayerKillAnyone = 1, kPetRule = 8, kGuildScoring = 14 };
    constexpr int kStep = 20;
    // The places are fixed at 32, 52 and 72 pixels from the left edge, so an icon that doesn't
    // apply leaves its place empty.
    const int x = rect.left + 32;
    const int y = rect.bottom - 42;
    if (GetCurrentMapFlags(8))
        DrawStatusIcon(dc, x, y, kNoPlayerKills);
    else if (GetCurrentMapFlags(4))
        DrawStatusIcon(dc, x, y, kPlayerKillAnyone);
    if (GetCurrentMapFlags(1)) DrawStatusIcon(dc, x + kStep, y, kPetRule);
    const Hero* local = LocalHero();
    if (IsIncarnated() && local && IsGuildScoringActive(*local)) DrawStatusIcon(dc, x + 2 * kStep, y, kGuildScoring);
}

void DrawBuddyImage(platform::DeviceContext* dc, int n, int x, int y) {
    if (dc) DrawFrom(BuddyStrip(), kBuddyIconsBitmapId, *dc, n, x, y);
}

void DrawBuddyIcon(platform::DeviceContext* dc, int n, int x, int y) {
    if (n < kBuddyIconFirst || n > kBuddyIconLast) return;
    // Icon 1 is image 7 and icon 8 is image 14; images 0 to 6 can be drawn only through
    // DrawBuddyImage.
    DrawBuddyImage(dc, n + kBuddyIconImageOffset, x, y);
}

const platform::ImageList* StatusIconList() {
    return Loaded(StatusStrip(), kStatusIconsBitmapId);
}

const platform::ImageList* BuddyIconList() {
    return Loaded(BuddyStrip(), kBuddyIconsBitmapId);
}

void ForgetViewIcons() {
    // Assigning a fresh Strip also clears tried, without which Loaded would never load again.
    StatusStrip() = Strip{};
    BuddyStrip() = Strip{};
}
