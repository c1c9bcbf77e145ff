/*
 * Turns mouse positions from the editor's panes into changes of the world being edited: terrain
 * cells, monster placements and the picture rectangle of an object. Map points come from
 * ClientToMap, and results go into state shared through TheMapEditor, TheMonsterPlacements and
 * TheWorldPictures. Terrain and placement edits raise a changed flag there. Giving a slot another
 * monster also frees the slot's image, so the old monster's picture is not kept. ObjectPaneOrigin
 * gives a pane corner of the kind UpdateDragRect takes to convert pane pixels, and
 * ObjectEditorRect holds the converted rectangle.
 */
#include "play/map/map_editing.h"

#include <algorithm>
#include <cstdint>

#include "core/vessas_view.h"
#include "editor/link_editor_companions.h"
#include "platform/device_context.h"
#include "platform/gdi.h"
#include "play/map/map_records.h"
#include "play/map/map_state.h"
#include "play/map/path_finder.h"
#include "play/map/placement_images.h"
#include "world/world_loader.h"

namespace {

constexpr unsigned kBlack = 0x000000;

}  // namespace

MapPoint ClientToMap(int cx, int cy) {
    const MapViewState& v = TheMapView();
    return {v.left + cx / kScreenPixelsPerUnit, v.top + cy / kScreenPixelsPerUnit};
}

void PaintTerrainCell(int cx, int cy, bool useBrush) {
    const MapPoint p = ClientToMap(cx, cy);
    CDIB& terrain = TheWorldPictures().terrainMask;
    // Negative points must go before the division, which rounds towards zero and would turn a
    // point just left of the map into column 0.
    if (!terrain.IsLoaded() || p.x < 0 || p.y < 0) return;
    const int col = p.x / kCellUnits;
    const int row = p.y / kCellUnits;
    if (col >= terrain.GetWidth() || row >= terrain.GetHeight()) return;
    MapEditorState& e = TheMapEditor();
    terrain.Row(row)[col] = std::uint8_t(useBrush ? e.brushTerrain : 0);
    e.terrainChanged = true;
}

// One pass over the table finds both the placement under the point and the first free slot. A hit
// is moved, otherwise the free slot is filled; with no free slot or no monster chosen nothing
// changes.
void PlaceMonsterAt(int cx, int cy, bool leftHeld, int& placing) {
    const MapPoint p = ClientToMap(cx, cy);
    MapEditorState& e = TheMapEditor();
    auto table = TheMonsterPlacements();
    int found = -1;
    int free = -1;
    int best = 0;
    for (int i = 0; i < kMonsterPlacements; ++i) {
        const MonsterPlacement& m = table[std::size_t(i)];
        if (m.monsterId <= 0) {
            if (free < 0) free = i;
            continue;
        }
        // 64 bits keep the subtraction from overflowing for a placement near the end of the int
        // range.
        const std::int64_t l = std::int64_t(m.x) - kPlacementBoxHalf,
                           t = std::int64_t(m.y) - kPlacementBoxHalf;
        if (p.x < l || p.y < t || p.x >= l + 2 * kPlacementBoxHalf || p.y >= t + 2 * kPlacementBoxHalf)
            continue;
        // Measured from the box's top-left corner, so 0 to 14 in a box 8 units wide; on a tie the
        // lower index stays.
        const int score = int((p.x - l) + (p.y - t));
        if (found < 0 || score < best) {
            found = i;
            best = score;
        }
    }
    // A placement being dragged stays the target even when the pointer outruns its box or crosses
    // another one.
    if (placing == 2 && e.currentPlacement >= 0) found = e.currentPlacement;
    if (found < 0) {
        if (free < 0 || e.currentMonster <= 0) return;
        e.currentPlacement = free;
        table[std::size_t(free)] = MonsterPlacement{e.currentMonster, p.x, p.y, e.placementRadius, 0, {}};
        FreePlacementImage(free);
        placing = 2;
        UpdateCurrentMonsterDlg(free, e.currentMonster);
    } else {
        MonsterPlacement& m = table[std::size_t(found)];
        e.currentPlacement = found;
        e.placementRadius = m.radius;
        UpdateCurrentMonsterDlg(found, m.monsterId);
        // The radius was loaded from this placement just above, so the cycle goes on from its own
        // value, 48 to 64 for instance. Setting placing to 2 below keeps later calls of the same
        // drag from stepping again.
        if (!leftHeld && placing != 2) {
            CyclePlacementRadius();
            m.radius = e.placementRadius;
        }
        placing = 2;
        m.x = p.x;
        m.y = p.y;
    }
    e.placementsChanged = true;
}

void CyclePlacementRadius() {
    int& r = TheMapEditor().placementRadius;
    r = r == kPlacementRadii[0]   ? kPlacementRadii[1]
        : r == kPlacementRadii[1] ? kPlacementRadii[2]
        : r == kPlacementRadii[2] ? kPlacementRadii[0]
                                  : kPlacementRadii[2];
}

// The slot stays in the table with monster 0, which marks it free, so the indexes of the other
// placements do not shift.
void DeleteMonsterPlacement(int index) {
    if (index < 0 || index >= kMonsterPlacements) return;
    FreePlacementImage(index);
    TheMonsterPlacements()[std::size_t(index)].monsterId = 0;
    TheMapEditor().placementsChanged = true;
}

void SetPlacementMonster(int index, int monsterId) {
    if (index < 0 || index >= kMonsterPlacements) return;
    FreePlacementImage(index);
    TheMonsterPlacements()[std::size_t(index)].monsterId = monsterId;
    TheMapEditor().placementsChanged = true;
}

int SelectNextPlacementOf(int start, int monsterId) {
    auto table = TheMonsterPlacements();
    for (int step = 1; step <= kPlacementSearchSteps; ++step) {
        // The second remainder lifts a negative sum into range, so any start is accepted; start -1
        // begins at slot 0.
        const int i = ((start + step) % kMonsterPlacements + kMonsterPlacements) % kMonsterPlacements;
        const MonsterPlacement& m = table[std::size_t(i)];
        if (m.monsterId != monsterId) continue;
        TheMapEditor().currentPlacement = i;
        UpdateCurrentMonsterDlg(i, m.monsterId);
        TheMapView().camX = m.x;
        TheMapView().camY = m.y;
        return i;
    }
    return -1;
}

DragRect& ObjectEditorRect() {
    static DragRect rect;
    return rect;
}

PicturePoint ObjectPaneOrigin(int clientWidth, int clientHeight) {
    const int z = std::max(1, TheMapEditor().objectZoom);
    const MapViewState& v = TheMapView();
    const CDIB& picture = TheWorldPictures().objects;
    // With the camera at 500 and a pane 400 wide at zoom 2, 200 picture pixels are shown and the
    // left edge is 400; a picture 550 wide holds it at 350.
    const int shownW = clientWidth / z, shownH = clientHeight / z;
    const int pictureW = picture.IsLoaded() ? picture.GetWidth() : 0;
    const int pictureH = picture.IsLoaded() ? picture.GetHeight() : 0;
    // A small picture next to a large map would otherwise lie outside the pane, which stays black.
    return {std::clamp(v.camX - shownW / 2, 0, std::max(0, pictureW - shownW)),
            std::clamp(v.camY - shownH / 2, 0, std::max(0, pictureH - shownH))};
}

DragRect UpdateDragRect(int startX, int startY, int endX, int endY, int viewMode, PicturePoint paneOrigin) {
    DragRect r{std::max(0, std::min(startX, endX)), std::max(0, std::min(startY, endY)),
               std::max(0, std::max(startX, endX)), std::max(0, std::max(startY, endY))};
    const MapEditorState& e = TheMapEditor();
    if (viewMode == kModeLinkEditor && e.currentObject >= 0 && e.currentObject < kObjectImages) {
        const ObjectRect& o = TheObjectImages()[std::size_t(e.currentObject)].rect;
        // A click without a drag thus gives a rectangle of the object's size around the point: 40
        // wide at x 100 becomes 80 to 120. The growth follows the clamp, so edges may be negative
        // here.
        const int hw = (o.right - o.left) / 2, hh = (o.bottom - o.top) / 2;
        r = {r.left - hw, r.top - hh, r.right + hw, r.bottom + hh};
    }
    const int zoom = std::max(1, e.objectZoom);
    DragRect picture{r.left / zoom + paneOrigin.x, r.top / zoom + paneOrigin.y, r.right / zoom + paneOrigin.x,
                     r.bottom / zoom + paneOrigin.y};
    // A drag wholly past the picture collapses onto its right or bottom edge.
    if (const CDIB& objects = TheWorldPictures().objects; objects.IsLoaded()) {
        picture.left = std::min(picture.left, objects.GetWidth());
        picture.right = std::min(picture.right, objects.GetWidth());
        picture.top = std::min(picture.top, objects.GetHeight());
        picture.bottom = std::min(picture.bottom, objects.GetHeight());
    }
    ObjectEditorRect() = picture;
    return r;
}

void DrawDragRect(platform::DeviceContext& dc, int l, int t, int r, int b, unsigned colour) {
    const auto frame = [&dc](int x0, int y0, int x1, int y1, platform::Colour c) {
        dc.FrameRect({x0, y0, x1, y1}, platform::Brush::Solid(c));
    };
    frame(l, t, r, b, kBlack);
    frame(l - 1, t - 1, r + 1, b + 1, colour);
}
