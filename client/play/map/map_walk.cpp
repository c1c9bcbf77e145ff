/*
 * Moves Heroes over the map and reports the local Hero's moves. StartCharacterMove turns a target
 * into a velocity, a start tick and a duration; MapTick has StepCharacterMove work out the present
 * position from these, and SetCharacterPosition ends a leg and starts the next one of a planned
 * path. Only the local Hero is held to walkable ground, follows way points and sends packets. Hero
 * positions are finer than map units by kPositionShift bits, so they are shifted down before any
 * terrain test.
 */
#include "play/map/map_walk.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/vessas_view.h"
#include "hero/hero_table.h"
#include "platform/clock.h"
#include "play/map/map_links.h"
#include "play/map/map_state.h"
#include "play/map/quest_tokens.h"
#include "play/play_rules.h"
#include "session/send_packet.h"
#include "world/game_tables.h"
#include "world/options.h"
#include "world/world_loader.h"
#include "world/world_state.h"

namespace {

constexpr int kMsPerSecond = 1000;

Hero* Slot(int slot) {
    Hero* heroes = HeroTable();
    if (heroes == nullptr || slot < 0 || slot >= kHeroSlots) return nullptr;
    return &heroes[slot];
}

int Clamp32(std::int64_t v) {
    return int(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Fits IsCellWalkable to the Walkability callback; the context goes unused because the test reads
// shared state.
int WalkTest(const void*, int x, int y) {
    return IsCellWalkable(x, y);
}

}  // namespace

WalkState& TheWalkState() {
    static WalkState* state = new WalkState();  // lives to the end of the program
    return *state;
}

int GetTerrainAt(int mapX, int mapY) {
    const WorldState& w = TheWorldState();
    if (mapX < 0 || mapY < 0 || mapX >= w.mapWidth || mapY >= w.mapHeight) return kTerrainOutside;
    const CDIB& terrain = TheWorldPictures().terrainMask;
    // One mask pixel covers 4 by 4 map units: mapX 403 reads column 100. Where the mask is missing
    // or too small the result is 0, which IsCellWalkable takes as open ground.
    const int cx = mapX >> 2;
    const int cy = mapY >> 2;
    if (!terrain.IsLoaded() || cx >= terrain.GetWidth() || cy >= terrain.GetHeight()) return 0;
    return terrain.Pixel(cx, cy);
}

int IsCellWalkable(int mapX, int mapY) {
    const WorldState& w = TheWorldState();
    // Tested before the ghost rule below, so that not even a ghost can leave the map.
    if (mapX < 0 || mapY < 0 || mapX >= w.mapWidth || mapY >= w.mapHeight) return 0;
    const int t = GetTerrainAt(mapX, mapY);
    if (t == 0) return 1;
    const Hero* local = LocalHero();
    if (local && local->state == kHeroGhost) return 1;
    if (GetEquippedClassFlags(t, nullptr)) return 1;
    if (t < kTerrainCount) {
        const int token = SmallTables().terrains[t].tokenToCross;
        if (token != 0 && HasToken(token)) return 1;
    }
    return 0;
}

Walkability LocalWalkability() {
    return Walkability{nullptr, WalkTest};
}

int PlanPath(MapPoint target, MapPoint start) {
    return PlanPath(LocalWalkability(), TheWalkState().path, target, start);
}

void StartCharacterMove(int slot, int x, int y, int speed, int allowPath) {
    Hero* h = Slot(slot);
    if (h == nullptr) return;
    WalkState& walk = TheWalkState();
    if (slot == kLocalHeroSlot) {
        // Returns before anything is changed, so a move already under way carries on.
        if (!IsCellWalkable(x >> kPositionShift, y >> kPositionShift)) return;
        if (allowPath && GetOption(kOptionAutoWayPoints) && !GetCurrentMapFlags(kMapNoWayPoints)) {
            PlanPath({x >> kPositionShift, y >> kPositionShift},
                     {h->x >> kPositionShift, h->y >> kPositionShift});
            // The first leg ends at points[1]; SetCharacterPosition starts the later ones with
            // allowPath 0, which keeps the plan from being made anew.
            if (walk.path.walkIndex > 0) {
                x = walk.path.points[1].x << kPositionShift;
                y = walk.path.points[1].y << kPositionShift;
            }
        }
    }
    // Speed divides the duration below, and a speed of 0 means standing.
    speed = std::max(speed, 1);
    h->walkTarget[0] = x;
    h->walkTarget[1] = y;
    const std::int64_t dx = std::int64_t(x) - h->x;
    const std::int64_t dy = std::int64_t(y) - h->y;
    // At least 1, so a move to the spot where the Hero stands doesn't divide by zero.
    const std::int64_t dist = std::max<std::int64_t>(1, std::int64_t(std::sqrt(double(dx * dx + dy * dy))));
    h->moveStartX = h->x;
    h->moveStartY = h->y;
    // With dx 3000, dy 4000 and speed 1000, dist is 5000, the velocity is 600 and 800, and the
    // duration is 5000 ms.
    h->velocityX = Clamp32(speed * dx / dist);
    h->velocityY = Clamp32(speed * dy / dist);
    h->speed = speed;
    const std::uint32_t now = platform::clock::TickCount();
    h->moveStartTick = now;
    h->moveDuration = Clamp32(dist * kMsPerSecond / speed);
    ++walk.movesStarted;
    if (slot != kLocalHeroSlot) return;
    ++walk.ownMovesStarted;
    // A short move soon after the last packet starts here at once, but its packet waits for
    // FlushPendingMove. A newer one overwrites the waiting values. The unsigned difference stays
    // right when the tick count wraps.
    if (walk.movePacketSent && std::uint32_t(now - walk.lastMovePacket) < kMovePacketGapMs &&
        dist < kMovePacketDistance) {
        walk.pendingX = x;
        walk.pendingY = y;
        walk.pendingSpeed = speed;
        ++walk.movesDeferred;
        return;
    }
    walk.lastMovePacket = now;
    walk.movePacketSent = true;
    // Drops an older waiting move, which would otherwise replace this one later.
    walk.pendingSpeed = 0;
    SendPacket('M', speed);
}

void WalkCharacterTo(int heroSlot, int x, int y, int speed) {
    StartCharacterMove(heroSlot, x, y, speed, 1);
}

void SetCharacterPosition(int heroSlot, int x, int y) {
    SetCharacterPosition(heroSlot, x, y, false);
}

void SetCharacterPosition(int heroSlot, int x, int y, bool cont) {
    Hero* h = Slot(heroSlot);
    if (h == nullptr) return;
    // Kept because speed is cleared below and the next leg needs it.
    const int oldSpeed = h->speed;
    h->x = h->moveStartX = x;
    h->y = h->moveStartY = y;
    h->speed = 0;
    h->moveStartTick = 0;
    if (heroSlot != kLocalHeroSlot) return;
    WayPoints& path = TheWalkState().path;
    // With 4 points and walkIndex 1, the arrivals lead on to points 2 and 3; at 3 the path is done
    // and 'P' goes out instead.
    if (cont && path.walkIndex >= 1 && path.walkIndex < path.count - 1) {
        ++path.walkIndex;
        const MapPoint p = path.points[std::size_t(path.walkIndex)];
        StartCharacterMove(kLocalHeroSlot, p.x << kPositionShift, p.y << kPositionShift, oldSpeed, 0);
        return;
    }
    SendPacket('P');
}

int StepCharacterMove(int slot) {
    Hero* h = Slot(slot);
    if (h == nullptr) return 0;
    if (h->speed > 0) {
        const std::int64_t elapsed = std::uint32_t(platform::clock::TickCount() - h->moveStartTick);
        if (elapsed > h->moveDuration) {
            // Puts the Hero exactly on the target, since the truncated velocity may fall short of
            // it.
            SetCharacterPosition(slot, h->walkTarget[0], h->walkTarget[1], true);
        } else {
            // Taken from the start of the leg each time, so rounding doesn't add up from tick to
            // tick.
            const int nx =
                Clamp32(std::max<std::int64_t>(0, h->moveStartX + h->velocityX * elapsed / kMsPerSecond));
            const int ny =
                Clamp32(std::max<std::int64_t>(0, h->moveStartY + h->velocityY * elapsed / kMsPerSecond));
            const auto code = [](std::int64_t moved) {
                return std::llabs(moved) < kFacingStepMin ? 1 : (moved > 0 ? 2 : 0);
            };
            // Each axis gives 0 for falling, 1 for still and 2 for rising. Right and down together
            // give 2 * 4 + 2 = 10; 5 means no real movement on either axis.
            const int facing = code(std::int64_t(ny) - h->y) * 4 + code(std::int64_t(nx) - h->x);
            h->facing = facing == 5 ? kFacingViewer : facing;
            if (slot != kLocalHeroSlot || IsCellWalkable(nx >> kPositionShift, ny >> kPositionShift)) {
                h->x = nx;
                h->y = ny;
            } else {
                // Blocked: the Hero stays at the last good position and goes on to the next way
                // point, if there is one.
                SetCharacterPosition(slot, h->x, h->y, true);
            }
        }
    }
    if (h->map == 0) {
        h->map0X = h->x;
        h->map0Y = h->y;
    }
    // Read again here, because an arrival may just have started another leg.
    return h->speed > 0 ? 1 : 0;
}

void ClearWayPoints() {
    ClearWayPoints(TheWalkState().path);
}

// The leg under way still runs to its target, as the Hero's own speed and target aren't touched.
void CancelMapWalk() {
    TheWalkState().pendingSpeed = 0;
    ClearWayPoints();
}

void FlushPendingMove() {
    WalkState& walk = TheWalkState();
    if (walk.pendingSpeed == 0) return;
    const std::uint32_t now = platform::clock::TickCount();
    // Once the gap has passed, StartCharacterMove can't defer the move a second time.
    if (std::uint32_t(now - walk.lastMovePacket) <= kMovePacketGapMs) return;
    // The move restarts from where the Hero is now and goes out as 'M'.
    StartCharacterMove(kLocalHeroSlot, walk.pendingX, walk.pendingY, walk.pendingSpeed, 0);
    walk.lastMovePacket = platform::clock::TickCount();
    // Cleared here too, since StartCharacterMove returns early when the target can't be walked on;
    // the move is then not tried again.
    walk.pendingSpeed = 0;
    ++walk.deferredSent;
}

int WalkClickSpeed() {
    const Hero* local = LocalHero();
    int speed = local && local->map == 0 ? kWalkSpeedMap0 : kWalkSpeedOther;
    int flags = 0;
    GetEquippedClassFlags(-1, &flags);
    if (flags & 1) speed *= 2;
    return speed;
}

int MapTick() {
    Hero* heroes = HeroTable();
    if (heroes == nullptr) return 0;
    int moving = 0;
    for (int slot = 0; slot < kHeroSlots; ++slot) {
        if (heroes[slot].state < kHeroPresent) continue;
        // 1 while the Hero is moving, 0 when standing.
        const int still = StepCharacterMove(slot);
        moving += still;
        if (slot != kLocalHeroSlot) continue;
        MapTickFlags& flags = TheMapTickFlags();
        // Away from the world map the links are checked only when arrivalCheck asks for it, and
        // then once, as the flag is cleared below.
        if (ViewMode() != kModeWorldMap && !flags.arrivalCheck) continue;
        Hero& local = heroes[0];
        MapViewState& view = TheMapView();
        view.camX = local.x / 256;
        view.camY = local.y / 256;
        WalkState& walk = TheWalkState();
        // Comparing the counters also catches a move that began and ended since the last check.
        const bool walked = still != 0 || walk.ownMovesStarted != walk.ownMovesChecked;
        walk.ownMovesChecked = walk.ownMovesStarted;
        CheckLinksAndEncounters(view.camX, view.camY, walked);
        flags.arrivalCheck = false;
    }
    return moving;
}
