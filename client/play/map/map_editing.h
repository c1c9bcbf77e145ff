#pragma once
// The link editor's work on the map: terrain painting, placing and changing monster placements,
// and the drag rectangle of a link image or an object's picture rectangle.

namespace platform {
class DeviceContext;
}

inline constexpr int kPlacementRadii[] = {32, 48, 64};
inline constexpr int kPlacementBoxHalf = 4;
inline constexpr int kPlacementSearchSteps = 1000;

// The map point of a client point (pixels).
struct MapPoint;
MapPoint ClientToMap(int cx, int cy);

// Sets the terrain cell under the client point to the brush (or 0 when useBrush is 0).
void PaintTerrainCell(int cx, int cy, bool useBrush);
// Picks, moves or adds the placement under the client point; placing is 2 while one is dragged.
void PlaceMonsterAt(int cx, int cy, bool leftHeld, int& placing);
// 32 -> 48 -> 64 -> 32, anything else 64, on the radius for new placements.
void CyclePlacementRadius();
void DeleteMonsterPlacement(int index);
void SetPlacementMonster(int index, int monsterId);
// The next placement after start (cyclically) with that monster becomes current; -1 when none.
int SelectNextPlacementOf(int start, int monsterId);

struct DragRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};
// The objects picture's pixel at the top-left corner of the object editor's pane (clientWidth by
// clientHeight pixels, each picture pixel objectZoom pixels wide): the camera at the pane's
// centre, moved as little as keeps the picture in view.
struct PicturePoint {
    int x = 0, y = 0;
};
PicturePoint ObjectPaneOrigin(int clientWidth, int clientHeight);
// Normalised, clamped at 0, grown by half the current object in mode 9; also publishes the
// object editor's picture rectangle of the pane's pixels it covers.
DragRect UpdateDragRect(int startX, int startY, int endX, int endY, int viewMode, PicturePoint paneOrigin);
// The picture rectangle the object editor stores for an object.
DragRect& ObjectEditorRect();
void DrawDragRect(platform::DeviceContext& dc, int l, int t, int r, int b, unsigned colour);
