#pragma once
// Drawing on the world map: links and Heroes, the terrain and way-point overlays, the monster
// placements (editor overlay or hunt radar) and the overlay drawn last on the map and the scene.

#include <cstdint>

#include "platform/types.h"
#include "world/world_loader.h"

class CDIB;
namespace platform {
class DeviceContext;
}

// visible: the visible map rectangle in map units.
void DrawMapLinksAndHeroes(CDIB& target, const platform::Rect& visible, int viewMode);
// The Hero slot hovered at client point (x, y) of the map pane, -1 for none.
int HeroAtScreenPoint(const platform::Rect& visible, int x, int y);
void DrawTerrainOverlay(CDIB& target);
void DrawWayPointOverlay(CDIB& target);
void DrawMonsterPlacements(CDIB& target, const platform::Rect& client, int camX, int camY, int radar);
void DrawPaneOverlay(CDIB& target, const platform::Rect& rect, bool isMap, int fightState);
// The frame-rate display (a chat command switches it) and the map's measured rate.
bool& FrameRateShown();
int& MapFrameRate();
// Frames drawn in the last whole second of a pane.
struct FrameRateMeter {
    std::uint32_t start = 0;
    int frames = 0;
    int rate = 0;
    bool running = false;
};
FrameRateMeter& MapFrameMeter();
FrameRateMeter& SceneFrameMeter();
// Counts one frame at now; the rate of the last finished second.
int CountPaneFrame(FrameRateMeter& meter, std::uint32_t now);
