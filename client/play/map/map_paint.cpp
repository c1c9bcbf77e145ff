/*
 * Paints the map pane layer by layer onto a canvas, and the overlay that the map and scene panes
 * share. DrawMapLinksAndHeroes copies link pictures first, then Heroes, then the name under the
 * mouse, and on the way records which Heroes are near and which one is hovered. Map positions
 * become canvas pixels relative to the corner or the camera in TheMapView, so the view must be up
 * to date before drawing. Some painting changes shared state as well: dead placements are cleared,
 * and hunts and countdowns that have run out are ended. Pens and brushes selected into the canvas
 * are put back after use.
 */
#include "play/map/map_paint.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/hero_skin.h"
#include "hero/hero_table.h"
#include "image/cdib.h"
#include "image/game_palette.h"
#include "platform/clock.h"
#include "platform/device_context.h"
#include "platform/gdi.h"
#include "platform/resources.h"
#include "platform/surface.h"
#include "play/items/hot_key_bar.h"
#include "play/map/map_links.h"
#include "play/map/map_records.h"
#include "play/map/map_state.h"
#include "play/map/map_walk.h"
#include "play/map/placement_images.h"
#include "play/map/quest_tokens.h"
#include "play/play_rules.h"
#include "play/script/script_state.h"
#include "resources/client_resources.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/options.h"
#include "world/world_crc.h"
#include "world/world_loader.h"

namespace {

constexpr platform::Colour kYellow = platform::Rgb(255, 255, 0);
constexpr platform::Colour kWhite = platform::Rgb(255, 255, 255);
constexpr platform::Colour kGreyFrame = 0x808080;
constexpr platform::Colour kWayPointFill = 0x8080FF;
constexpr platform::Colour kBlinkColour = 0x00CCFF;
constexpr int kTransparentIndex = 0;
constexpr int kNameRise = 32;
constexpr int kNameWiden = 200;
constexpr int kHoverDx = 10;
constexpr int kHoverDy = 25;
constexpr int kHoverLift = 12;
constexpr int kIconSize = 30;
constexpr int kIconPitch = 32;
constexpr int kLockFrame = 31;
constexpr int kLockRise = 20;
constexpr int kCampStyle3Frame = 14;
constexpr int kOptionMonsterRadar = 17;
constexpr int kOptionAnswerIcon = 21;  // "Show an icon when NPCs are waiting for an answer."
constexpr int kFightStateAwaitAnswer = 9;
constexpr std::uint32_t kFrameRateWindowMs = 1000;
constexpr int kAnswerIconInset = 4;
constexpr int kAnswerIconRise = 36;
constexpr int kAnswerIconRiseWithBar = 90;
constexpr int kCountdownInset = 8;
constexpr int kCountdownStrip = 40;
constexpr int kCountdownTenths = -200;  // centred
// Bit 10 of the millisecond clock, so the colour changes every 1024 ms.
constexpr unsigned kBlinkBit = 0x400;
// The hunt hand is a sixth of the skin's height; skins are not drawn yet, so their usual height.
constexpr double kSkinHeight = 64;
// Placements farther than this from the camera are off every screen.
constexpr std::int64_t kFarUnits = 1 << 20;

// The sign of tenths only carries the alignment: -160 is 16 point, centred, and 160 is the same
// size from the left.
platform::Font GameFont(int tenths, const char* face) {
    return platform::CreatePointFont(std::abs(tenths), face);
}

unsigned Centred(int tenths) {
    return tenths < 0 ? platform::kDtCenter | platform::kDtNoClip : platform::kDtNoClip;
}

void Text(CDIB& target, std::string_view text, platform::Rect r, int tenths, const char* face,
          platform::Colour colour) {
    const platform::Font font = GameFont(tenths, face);
    target.DrawText(text, &r, Centred(tenths) | platform::kDtSingleLine, &font, colour);
}

// Counterpart of ClientToMap: the map's left edge lands on pixel 0.
int ScreenX(int mapX) {
    return (mapX - TheMapView().left) * kScreenPixelsPerUnit;
}
int ScreenY(int mapY) {
    return (mapY - TheMapView().top) * kScreenPixelsPerUnit;
}

// Right and bottom edges are exclusive, so rectangles that only touch do not meet.
bool Meets(const platform::Rect& a, const platform::Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

void DrawCampIcon(CDIB& target, const Hero& h, int sx, int sy) {
    const CDIB& strip = TheWorldPictures().miscIcons;
    if (!strip.IsLoaded()) return;
    const std::uint32_t now = platform::clock::TickCount();
    // Each style has four frames, starting at 0, 4 or 8, and changes frame every 200 ms. Taking
    // off the serial puts camps out of step with each other. Style 3 is a single still frame.
    int frame = h.campfire == 2 ? 8 : h.campfire == 1 ? 4 : 0;
    frame += int(((now - h.serial) / 200) % 4);
    if (h.campfire == 3) frame = kCampStyle3Frame;
    // The strip's top-left pixel names the palette index left out when copying.
    const int transparent = strip.Pixel(0, 0);
    const auto draw = [&](int f, int y) {
        // Icons of 30 pixels sit in cells of 32 with a one-pixel border, so frame 5 covers x 161
        // to 191.
        const platform::Rect src{kIconPitch * f + 1, 1, kIconPitch * f + 1 + kIconSize, 1 + kIconSize};
        target.CopyFrom(strip, sx, y, &src, transparent);
    };
    draw(frame, sy - 4);
    if (h.sceneLocked) draw(kLockFrame, sy - 4 - kLockRise);
}

}  // namespace

bool& FrameRateShown() {
    static bool shown = false;
    return shown;
}
FrameRateMeter& MapFrameMeter() {
    static FrameRateMeter meter;
    return meter;
}
FrameRateMeter& SceneFrameMeter() {
    static FrameRateMeter meter;
    return meter;
}
int& MapFrameRate() {
    return MapFrameMeter().rate;
}

// Counts frames over a window of at least a second and divides by the time really passed: 61
// frames in 1016 ms give 60. Between windows the last rate is returned, so the number shown stays
// steady.
int CountPaneFrame(FrameRateMeter& meter, std::uint32_t now) {
    if (!meter.running) {
        // Starts the first window at this frame and keeps whatever rate the meter already had.
        meter = FrameRateMeter{now, 0, meter.rate, true};
    }
    ++meter.frames;
    const std::uint32_t passed = now - meter.start;
    if (passed >= kFrameRateWindowMs) {
        meter.rate = int(std::int64_t(meter.frames) * 1000 / passed);
        meter.start = now;
        meter.frames = 0;
    }
    return meter.rate;
}

namespace {

// Whoever stands on the shown part of the own map counts as near: the party window lists them.
void MarkNearbyHeroes(const platform::Rect& visible) {
    const Hero* heroes = HeroTable();
    if (heroes == nullptr) return;
    MapNearbyMarks& near = TheMapNearbyMarks();
    // Clearing everything first drops the marks of the previous frame. Without a Hero table the
    // old marks stay.
    near = MapNearbyMarks{};
    near.valid = true;
    for (int slot = 0; slot < kHeroSlots; ++slot) {
        const Hero& h = heroes[slot];
        near.nearby[slot] = h.state > 0 && h.state != kHeroBetweenVessas && h.map == heroes[0].map &&
                            visible.Contains({h.x >> kPositionShift, h.y >> kPositionShift});
    }
}

// A Hero on the own map inside the visible rectangle (ghosts count though they may not be drawn).
bool DrawnOnMap(const Hero& h, const Hero& local, const platform::Rect& visible) {
    // Drawing and mouse picking share this test, so a Hero scrolled off the pane cannot be
    // hovered.
    return h.state > 0 && h.state != kHeroBetweenVessas && h.map == local.map &&
           visible.Contains({h.x >> kPositionShift, h.y >> kPositionShift});
}

}  // namespace

void DrawMapLinksAndHeroes(CDIB& target, const platform::Rect& visible, int viewMode) {
    // Comes before the check for loaded pictures, so the marks are renewed even when nothing can
    // be drawn.
    MarkNearbyHeroes(visible);
    const CDIB& objects = TheWorldPictures().objects;
    if (!target.IsLoaded() || !objects.IsLoaded()) return;
    MapViewState& view = TheMapView();
    auto links = TheMapLinks();
    for (int i = 0; i < kMapLinks; ++i) {
        const MapLink& link = links[std::size_t(i)];
        LinkBoxInfo info;
        if (!LinkBox(link, info)) continue;
        const ObjectImage* image = LinkObject(link);
        const int w = info.width, h = info.height;
        const platform::Rect box{info.left, info.top, info.right, info.bottom};
        if (!Meets(box, visible)) continue;
        const int sx = ScreenX(box.left), sy = ScreenY(box.top);
        const platform::Rect src{image->rect.left, image->rect.top, image->rect.right, image->rect.bottom};
        target.CopyFrom(objects, sx, sy, &src, kTransparentIndex);
        const platform::Rect drawn{sx, sy, sx + w, sy + h};
        // The name appears only under the mouse, for a link already used, for link 0, or on a map
        // that names them all. A link whose token is missing stays unnamed.
        if (drawn.Contains({view.lastMouseX, view.lastMouseY}) &&
            (link.used || i == 0 || GetCurrentMapFlags(kMapNamesAll)) && HasToken(link.requiredToken))
            Text(target, FixedText(link.locationName),
                 {drawn.left - kNameWiden, drawn.top - kNameRise, drawn.right + kNameWiden,
                  drawn.bottom - kNameRise},
                 -160, "Tempus Sans ITC", kYellow);
        // The frame lies one pixel outside the picture, so it covers none of it.
        if (viewMode == 9 && target.Dc())
            target.Dc()->FrameRect({sx - 1, sy - 1, sx + w + 1, sy + h + 1},
                                   platform::Brush::Solid(kGreyFrame));
    }

    Hero* heroes = HeroTable();
    if (heroes == nullptr) return;
    const Hero& local = heroes[0];
    const std::uint32_t now = platform::clock::TickCount();
    for (int slot = 0; slot < kHeroSlots; ++slot) {
        Hero& h = heroes[slot];
        if (!DrawnOnMap(h, local, visible)) continue;
        const int sx = ScreenX(h.x >> kPositionShift), sy = ScreenY(h.y >> kPositionShift);
        // Heroes from another world, and those who keep to their own party, are dimmed, except
        // that the latter are not when they lead the local party.
        const bool dim = (h.worldCrc != 0 && h.worldCrc != WorldCrc()) ||
                         (h.partyPreference && h.serial != local.partyLeaderSerial);
        LoadHeroSkin(h);
        if (h.sceneHostSerial == h.serial && h.serial != 0) {
            DrawActorSprite(target, h, sx, sy, 5, 0, 0, dim);
            DrawCampIcon(target, h, sx, sy);
        } else {
            // The sine swings between -1 and 1, which gives 0 to 10 pixels, once in about four
            // seconds. The serial shifts the phase, so Heroes do not bob together.
            const int bob = int(std::sin(double(now - h.serial) * 0.00157) * 5 + 5);
            bool drawn = true;
            int effect = h.hitPoints <= 0 ? 1 : 0;
            // Outside a seance only the player's own ghost is drawn, switching effect every 256
            // ms.
            if (h.state == kHeroGhost && !Prefs().seanceInProgress) {
                drawn = slot == 0;
                effect = (now & 256) ? 3 : 0;
            }
            if (slot == 0 && TheLinkState().huntStart != 0 && target.Dc()) {
                // Asking may end the hunt right here; the result is then 0 and the hand is drawn
                // flat for this one frame.
                const int percent = GetHuntProgress(0);
                // 100 percent times 0.0628 is 6.28, one full turn, so the hand goes round once per
                // hunt. Half the height makes the circle look as if it lay on the ground.
                const double length = kSkinHeight / 6, a = percent * 0.0628;
                const int dx = int(std::cos(a) * length), dy = int(std::sin(a) * length * 0.5);
                platform::DeviceContext& dc = *target.Dc();
                const platform::Pen old = dc.SelectPen({platform::PenStyle::kSolid, 2, kYellow});
                dc.MoveTo({sx - dx, sy - dy});
                dc.LineTo({sx + dx, sy + dy});
                dc.SelectPen(old);
            }
            // Drawn after the hand, so the figure lies over it.
            if (drawn) DrawActorSprite(target, h, sx, sy, h.facing, bob, effect, dim);
        }
    }
    // Found after the loop, so the name lies on top of all Heroes.
    view.hoveredSlot = HeroAtScreenPoint(visible, view.lastMouseX, view.lastMouseY);
    if (view.hoveredSlot >= 0) {
        const Hero& h = heroes[view.hoveredSlot];
        const int hoverX = ScreenX(h.x >> kPositionShift), hoverY = ScreenY(h.y >> kPositionShift);
        Text(target, FixedText(h.name), {hoverX + 20, hoverY - 40, hoverX + 150, hoverY - 20}, 110,
             "Tempus Sans ITC", kYellow);
    }
}

int HeroAtScreenPoint(const platform::Rect& visible, int x, int y) {
    const Hero* heroes = HeroTable();
    if (heroes == nullptr) return -1;
    int found = -1;
    int bestScore = 0;
    for (int slot = 0; slot < kHeroSlots; ++slot) {
        const Hero& h = heroes[slot];
        if (!DrawnOnMap(h, heroes[0], visible)) continue;
        const int sx = ScreenX(h.x >> kPositionShift), sy = ScreenY(h.y >> kPositionShift);
        // Sprites rise above their map point, so the zone does too: less than 10 pixels to either
        // side, from 36 above the point to 12 below it.
        if (std::abs(sx - x) >= kHoverDx || std::abs(sy - y - kHoverLift) >= kHoverDy) continue;
        // The score is measured to the map point itself, without the lift; on a tie the lower slot
        // stays.
        const int score = std::abs(sx - x) + std::abs(sy - y);
        if (found < 0 || score < bestScore) {
            found = slot;
            bestScore = score;
        }
    }
    return found;
}

void DrawTerrainOverlay(CDIB& target) {
    platform::DeviceContext* dc = target.Dc();
    const CDIB& terrain = TheWorldPictures().terrainMask;
    if (dc == nullptr || !terrain.IsLoaded()) return;
    const MapViewState& v = TheMapView();
    const int w = target.GetWidth(), h = target.GetHeight();
    // A cell is 16 pixels, so w / 32 cells reach from the centre to the edge, and one more covers
    // a cell cut off there. A canvas 640 wide runs from -21 to 20.
    const int nx = w / 32 + 1, ny = h / 32 + 1;
    for (int r = -ny; r < ny; ++r)
        for (int c = -nx; c < nx; ++c) {
            const int cx = v.camX / 4 + c, cy = v.camY / 4 + r;
            if (cx < 0 || cy < 0 || cx >= terrain.GetWidth() || cy >= terrain.GetHeight()) continue;
            const int id = terrain.Pixel(cx, cy);
            // Cells with 0 hold no terrain and let the map show through.
            if (id < 1) continue;
            // The remainder moves the grid smoothly with the camera: at camX 102 the middle cell
            // is 25 and starts 8 pixels left of the centre. Squares of 12 in cells of 16 leave
            // gaps that show the map.
            const int x = w / 2 - (v.camX % 4) * 4 + 16 * c, y = h / 2 - (v.camY % 4) * 4 + 16 * r;
            dc->FillSolidRect({x, y, x + 12, y + 12}, PaletteColor(id));
        }
}

void DrawWayPointOverlay(CDIB& target) {
    platform::DeviceContext* dc = target.Dc();
    const WayPoints& path = TheWalkState().path;
    if (dc == nullptr || path.count < 1) return;
    std::vector<platform::Point> points;
    for (int i = 0; i < path.count; ++i)
        points.push_back({ScreenX(path.points[std::size_t(i)].x), ScreenY(path.points[std::size_t(i)].y)});
    const platform::Pen old = dc->SelectPen({platform::PenStyle::kSolid, 2, platform::Rgb(255, 0, 0)});
    dc->Polyline(points);
    dc->SelectPen(old);
    // The squares come after the line so that they cover its corners; a path of one point still
    // gets its square.
    for (const platform::Point& p : points)
        dc->FillSolidRect({p.x - 2, p.y - 2, p.x + 2, p.y + 2}, kWayPointFill);
}

// With radar 0 every placement near the view is drawn exactly and in full. Otherwise the hunting
// level decides how far the radar reaches, how exact the positions are and how much is told about
// each monster.
void DrawMonsterPlacements(CDIB& target, const platform::Rect& client, int camX, int camY, int radar) {
    platform::DeviceContext* dc = target.Dc();
    const Hero* local = LocalHero();
    const MonsterRecord* monsters = MonsterTable();
    if (dc == nullptr || local == nullptr || monsters == nullptr) return;
    const int level = GetPetHuntingLevel(*local);
    const int cx = (client.left + client.right) / 2, cy = (client.top + client.bottom) / 2;
    // In pixels: level 2 reaches 128 to each side, which is 32 map units.
    const int range = (level + 2) * 32;
    const platform::Rect radarRect{cx - range, cy - range, cx + range, cy + range};
    const std::uint32_t now = platform::clock::TickCount();
    auto table = TheMonsterPlacements();
    for (int i = 0; i < kMonsterPlacements; ++i) {
        MonsterPlacement& p = table[std::size_t(i)];
        if (p.monsterId <= 0) continue;
        // A placement whose monster the world no longer has is freed here, and later passes skip
        // it.
        if (p.monsterId >= kMonsterCount || !monsters[p.monsterId].inUse) {
            FreePlacementImage(i);
            p.monsterId = 0;
            continue;
        }
        const MonsterRecord& m = monsters[p.monsterId];
        const std::int64_t dx = std::int64_t(p.x) - camX, dy = std::int64_t(p.y) - camY;
        // Sorted out while still 64 bits wide, so the cast and the multiplication by 4 below
        // cannot overflow.
        if (std::llabs(dx) > kFarUnits || std::llabs(dy) > kFarUnits) continue;
        int x = cx + int(dx) * 4, y = cy + int(dy) * 4;
        platform::Rect square{x - 16, y - 16, x + 16, y + 16};
        if (radar) {
            // The level test also keeps the division by level below away from 0. Reach is judged
            // by the true position, before the drift is added.
            if (level <= 1 || !Meets(square, radarRect) || !GetOption(kOptionMonsterRadar)) continue;
            // Seven seconds per index keep the squares from drifting in step, and the unlike
            // divisors 11 and 13 keep the path from being a plain circle.
            const double t = now / 1000.0 + 7.0 * i;
            // Better hunters get truer positions: radius 48 drifts up to 96 pixels at level 4 and
            // 48 at level 8.
            const double d = double(p.radius) * 8 / level;
            x += int(std::sin(t / 11) * d);
            y += int(std::cos(t / 13) * d);
            square = {x - 16, y - 16, x + 16, y + 16};
        }
        const bool seen = IsMonsterSeen(p.monsterId);
        const bool current = i == TheMapEditor().currentPlacement;
        dc->FillSolidRect({square.left - 2, square.top - 2, square.right + 2, square.bottom + 2},
                          current ? 0x0000FF : 0x000080);
        CDIB* image = PlacementImage(i);
        // Below level 10 the radar hides a monster that has not been seen and is above the Hero's
        // own level.
        if (image == nullptr || (radar && level < 10 && !seen && local->level < m.level)) {
            Text(target, "?", square, -200, "Arial", kYellow);
        } else {
            const int hgt = image->GetHeight();
            // For one half second in four the source moves by a pixel, so the picture twitches;
            // the monster number staggers the moments.
            const int drop = ((p.monsterId + int(now / 500)) % 4) == 0 ? 1 : 0;
            // Takes the second square of a strip whose frames are as wide as it is high: at height
            // 40, x 40 to 79. Being one pixel short leaves room for the twitch.
            const platform::Rect src{hgt, drop, 2 * hgt - 1, hgt - 1 + drop};
            image->StretchDraw(target, &square, &src);
        }
        // The circle shows the placement's radius at 4 pixels a unit; on the radar it takes level
        // 9.
        if (!radar || level >= 9) {
            const int r = p.radius * 4;
            const platform::Pen oldPen =
                dc->SelectPen({platform::PenStyle::kSolid, 1, current ? 0x0000FF : kWhite});
            // An empty brush leaves the circle unfilled, so the picture under it stays visible.
            const platform::Brush oldBrush = dc->SelectBrush(platform::Brush::Null());
            dc->Ellipse({x - r, y - r, x + r, y + r});
            dc->SelectPen(oldPen);
            dc->SelectBrush(oldBrush);
        }
        // On the radar the name needs level 8 or a monster already seen, and its level is added
        // only when seen. The monster number appears without radar only.
        if (!radar || level >= 8 || seen) {
            std::string label(FixedText(m.name));
            if (!radar || seen) label += " - " + std::to_string(m.level);
            if (!radar) label += " #" + std::to_string(p.monsterId);
            const int h = square.bottom - square.top + 2;
            Text(target, label, {square.left - 128, square.top + h, square.right + 128, square.bottom + h},
                 -70, "Arial", kWhite);
        }
    }
}

namespace {

// The COUNTDOWN's minutes and seconds, black with a red copy one pixel up and left; an expired
// countdown is cleared.
void DrawSceneCountdown(CDIB& target, const platform::Rect& rect, std::uint32_t now) {
    SceneCountdownState& countdown = SceneCountdown();
    // A start of 0 means that no countdown is running.
    if (countdown.start == 0) return;
    const std::uint32_t passed = now - countdown.start;
    // At exactly the full duration the text still reads 0:00; it goes one millisecond later.
    if (passed > countdown.durationMs) {
        countdown = {};
        return;
    }
    // Part seconds are dropped: 90500 ms left shows as 1:30.
    const int seconds = int((countdown.durationMs - passed) / 1000);
    char text[24];
    std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
    const platform::Rect strip{rect.left, rect.top, rect.right - kCountdownInset, rect.top + kCountdownStrip};
    Text(target, text, strip, kCountdownTenths, "Tempus Sans ITC", 0);
    Text(target, text, {strip.left - 1, strip.top - 1, strip.right - 1, strip.bottom - 1}, kCountdownTenths,
         "Tempus Sans ITC", platform::Rgb(255, 0, 0));
}

void DrawAnswerIcon(CDIB& target, int x, int y) {
    static platform::Surface icon;
    // The icon is loaded on the first call only, and a failed load is not tried again.
    static const bool loaded = platform::LoadIconResource(kAnswerIconId, icon, &ClientResources());
    if (!loaded || !target.Dc()) return;
    platform::MemoryDeviceContext source;
    source.SelectSurface(&icon);
    // The top-left pixel's colour is clear, as for the cursors.
    const std::uint32_t clear = icon.Row32(0)[0];
    target.Dc()->TransparentBlt(
        x, y, icon.Width(), icon.Height(), source, 0, 0, icon.Width(), icon.Height(),
        platform::ColourKey::Rgb(platform::Rgb((clear >> 16) & 0xFF, (clear >> 8) & 0xFF, clear & 0xFF)));
    // The icon outlives this context, so it is taken out before the context is destroyed.
    source.SelectSurface(nullptr);
}

}  // namespace

// Frame rate and countdown belong to both panes; the hot key bar and the answer icon only to the
// scene.
void DrawPaneOverlay(CDIB& target, const platform::Rect& rect, bool isMap, int fightState) {
    const std::uint32_t now = platform::clock::TickCount();
    // Each pane draws its overlay once a frame: that is the frame to count.
    const int rate = CountPaneFrame(isMap ? MapFrameMeter() : SceneFrameMeter(), now);
    if (FrameRateShown()) {
        const std::string text = std::to_string(rate) + " fps";
        const platform::Colour colour = (now & kBlinkBit) ? kBlinkColour : 0;
        Text(target, text, {rect.left, rect.top, rect.right, rect.top + 20}, 100, "Arial", colour);
    }
    DrawSceneCountdown(target, rect, now);
    if (isMap) return;
    DrawHotKeyBar(target, rect);
    if (fightState == kFightStateAwaitAnswer && GetOption(kOptionAnswerIcon)) {
        // The icon moves up when the hot key bar is shown, so that the two do not overlap.
        const int rise = HotKeyBarShown(rect) ? kAnswerIconRiseWithBar : kAnswerIconRise;
        DrawAnswerIcon(target, rect.left + kAnswerIconInset, rect.bottom - rise);
    }
}
