/*
 * Draws the upper pane of the main view into one off-screen image and turns mouse input into
 * walks, link edits and terrain or monster placement. On each tick CTopView asks the map window
 * for a frame; that frame is built from a kept copy of the map picture plus the figures drawn over
 * it, then compared with the pixels last shown, and just the differing rectangle is invalidated.
 * The WM_PAINT that follows copies the ready frame and records what reached the screen. This works
 * only while the layer, the drawn-over marks and the shown copy agree, so whatever replaces the
 * image or the screen contents must forget them. Mouse handlers branch on ViewMode and keep a drag
 * or brush stroke in members from button down to button up.
 */
#include "play/map/map_window.h"

#include <algorithm>
#include <cstring>

#include "community/roster_menu.h"
#include "core/app_state.h"
#include "core/vessas_view.h"
#include "editor/link_editor_dialog.h"
#include "editor/object_editor_dialog.h"
#include "hero/hero_table.h"
#include "hero/vessa_choice.h"
#include "image/game_palette.h"
#include "minigames/tactics/tactics_download.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/window_dc.h"
#include "play/combat/fight_deaths.h"
#include "play/map/map_editing.h"
#include "play/map/map_links.h"
#include "play/map/map_paint.h"
#include "play/map/map_records.h"
#include "play/map/map_state.h"
#include "play/map/map_walk.h"
#include "play/map/placement_images.h"
#include "play/scene/scene_tick.h"
#include "sound/sound_tables.h"
#include "world/game_tables.h"
#include "world/options.h"
#include "world/world_loader.h"
#include "world/world_state.h"

namespace {

// Set by the constructor and cleared by the destructor, so it is null before the first view exists
// and after the last has gone.
CTopView* g_topView = nullptr;
// Pixels added on each side of a drag rectangle before it is invalidated: 10 to 20 becomes 8 to
// 22.
constexpr int kDragGrow = 2;
// The shared cursors the map window shows (the mini-map's walk and no-walk shapes among them).
constexpr int kWalkCursor = 0, kTerrainCursor = 1, kMonsterCursor = 2, kNoWalkCursor = 3;
// When this option is nonzero, a new link asks for its image even if an object is already
// selected.
constexpr int kConfirmLinkImagesOption = 18;
constexpr platform::Colour kDragColour = platform::Rgb(255, 255, 0);

// Null for a map number outside the table and for a picture that is absent or not loaded, so
// callers need one test for all three.
CDIB* MapPicture() {
    const WorldState& w = TheWorldState();
    if (w.mapNumber < 0 || w.mapNumber >= kMapCount) return nullptr;
    CDIB* picture = SmallTables().maps[w.mapNumber].picture.get();
    return picture && picture->IsLoaded() ? picture : nullptr;
}
// Drawn 1:1, so only a copy of exactly four times the map's size puts each map unit in its place (a
// world's own enlarged file may be any size).
CDIB* BigMapPicture() {
    const WorldState& w = TheWorldState();
    // Fetched before the table is indexed below: a non-null result proves that mapNumber is in
    // range, and it gives the size to compare with.
    const CDIB* picture = MapPicture();
    if (picture == nullptr) return nullptr;
    CDIB* big = SmallTables().maps[w.mapNumber].bigPicture.get();
    if (!big || !big->IsLoaded()) return nullptr;
    if (big->GetWidth() != picture->GetWidth() * kBigMapScale ||
        big->GetHeight() != picture->GetHeight() * kBigMapScale)
        return nullptr;
    return big;
}

platform::Rect Grown(int l, int t, int r, int b) {
    return {l - kDragGrow, t - kDragGrow, r + kDragGrow, b + kDragGrow};
}

}  // namespace

CTopView* TheTopView() {
    return g_topView;
}

// Invalidates the whole window, unlike the tick, which invalidates just what changed. Without a
// view or its window it does nothing.
void RepaintMap() {
    if (g_topView && g_topView->MapWindow().IsWindow()) g_topView->MapWindow().Invalidate(true);
}

// ---- CTopView ------------------------------------------------------------------------------------

CTopView::CTopView() {
    g_topView = this;
}

CTopView::~CTopView() {
    // A view made later has already put itself here, and destroying an older one must not clear
    // it.
    if (g_topView == this) g_topView = nullptr;
}

const platform::MessageMap& CTopView::GetMessageMap() const {
    using namespace platform;
    using V = CTopView;
    static const MessageMap map{&Window::GetMessageMap(),
                                {
                                    OnMessage(WM_CREATE, &V::OnCreate),
                                    OnMessage(WM_SIZE, &V::OnSize),
                                    OnMessage(WM_ERASEBKGND, &V::OnEraseBkgnd),
                                    OnMessage(WM_PAINT, &V::OnPaint),
                                }};
    return map;
}

int CTopView::OnCreate(platform::CreateStruct*) {
    using namespace platform;
    const Rect client = GetClientRect();
    // Returning -1 from WM_CREATE makes creation of this window fail, so there is no top view
    // without a map. The scene window's result is not checked, which is why later uses test
    // IsWindow.
    if (!map_.CreateEx(0, "", WS_CHILD | WS_VISIBLE, client, this, kMapWindowId)) return -1;
    scene_.CreateEx(0, "", WS_CHILD | WS_VISIBLE, client, this, kSceneWindowId);
    // Starts hidden to agree with sceneShown_, which starts false.
    scene_.ShowWindow(SW_HIDE);
    return 0;
}

void CTopView::OnSize(std::uintptr_t, std::intptr_t) {
    const platform::Rect client = GetClientRect();
    if (map_.IsWindow()) map_.MoveWindow(client);
    if (scene_.IsWindow()) scene_.MoveWindow(client);
}

bool CTopView::OnEraseBkgnd(std::uintptr_t) {
    // Tells Windows the background is done. The two children cover the client area, so erasing it
    // would only flicker.
    return true;
}

void CTopView::OnPaint() {
    // Constructing and destroying the paint context validates the update region; without it
    // Windows would keep sending WM_PAINT.
    platform::PaintDc dc(*this);
}

// The map frame is drawn here, in the tick, and painting only copies it. In the editor modes
// TickFrame draws nothing and the whole window is invalidated instead.
void CTopView::Tick() {
    if (map_.IsWindow() && map_.IsWindowVisible()) {
        const platform::Rect changed = map_.TickFrame();
        if (ViewMode() != kModeWorldMap)
            RepaintMap();
        else if (!changed.IsEmpty())
            map_.InvalidateRect(&changed, true);
    } else {
        TheMapView().mapShown = false;
        // While hidden, the window's last pixels leave the screen, so the shown copy can no longer
        // be used for comparison and the next frame must count as wholly new.
        map_.ForgetShownFrame();
    }
    if (sceneShown_) scene_.OnTick(platform::clock::TickCount());
    PollTacticsDownload();
}

void CTopView::ShowSceneWindow(bool scene) {
    // Tick steps the scene by this flag, but decides on the map by the window's real visibility.
    sceneShown_ = scene;
    if (map_.IsWindow()) map_.ShowWindow(scene ? platform::SW_HIDE : platform::SW_SHOW);
    if (scene_.IsWindow()) scene_.ShowWindow(scene ? platform::SW_SHOW : platform::SW_HIDE);
}

// ---- CMapWnd -------------------------------------------------------------------------------------

const platform::MessageMap& CMapWnd::GetMessageMap() const {
    using namespace platform;
    using V = CMapWnd;
    static const MessageMap map{&Window::GetMessageMap(),
                                {
                                    OnMessage(WM_DESTROY, &V::OnDestroy),
                                    OnMessage(WM_SIZE, &V::OnSize),
                                    OnMessage(WM_ERASEBKGND, &V::OnEraseBkgnd),
                                    OnMessage(WM_PAINT, &V::OnPaint),
                                    OnMessage(WM_LBUTTONDOWN, &V::OnLButtonDown),
                                    OnMessage(WM_LBUTTONUP, &V::OnLButtonUp),
                                    OnMessage(WM_MOUSEMOVE, &V::OnMouseMove),
                                    OnMessage(WM_RBUTTONDOWN, &V::OnRButtonDown),
                                    OnMessage(WM_RBUTTONUP, &V::OnRButtonUp),
                                }};
    return map;
}

void CMapWnd::OnDestroy() {
    // The layer describes what the off-screen image holds, so it is forgotten together with that
    // image.
    ForgetMapLayer();
    offscreen_.reset();
    Default();
}

void CMapWnd::OnSize(std::uintptr_t, std::intptr_t size) {
    const int cx = platform::LowSigned(size), cy = platform::HighSigned(size);
    // A minimised window reports a width of 0; the old image is then kept.
    if (cx <= 0) return;
    // Needed even when the new image has the old size: it starts without the map picture, and a
    // valid layer would restore only the places drawn over.
    ForgetMapLayer();
    offscreen_ = std::make_unique<CDIB>();
    // On failure the pointer is left null, which the painting methods take as having nothing to
    // draw into.
    if (!offscreen_->Create(cx, std::max(cy, 1), 0, GamePalettePointer())) offscreen_.reset();
}

bool CMapWnd::OnEraseBkgnd(std::uintptr_t) {
    return true;
}

// Fills the image with the map under the view, choosing the enlarged picture, then the plain one,
// then a blank fill. View coordinates are map units, so they are multiplied by the scale for the
// enlarged picture and used as they stand for the plain one.
void CMapWnd::DrawMapPicture(CDIB& into, CDIB* big, CDIB* picture) {
    const MapViewState& view = TheMapView();
    const platform::Rect target{0, 0, into.GetWidth(), into.GetHeight()};
    if (big) {
        // Source and target have the same size, so this is a 1:1 copy: with the view at 100 and an
        // image 640 wide, columns 400 to 1040 are taken.
        const platform::Rect src{view.left * kBigMapScale, view.top * kBigMapScale,
                                 view.left * kBigMapScale + target.right,
                                 view.top * kBigMapScale + target.bottom};
        // Where the view hangs over the picture's edge there is nothing to copy, so the image is
        // blanked first.
        if (src.left < 0 || src.top < 0 || src.right > big->GetWidth() || src.bottom > big->GetHeight())
            into.Fill(0);
        big->StretchDraw(into, &target, &src);
    } else if (picture) {
        // Without the four-times picture the map picture itself is stretched, never a blank map;
        // whole map units, so that the picture lies where the links and Heroes are drawn.
        const int unitsWide = (target.right + kBigMapScale - 1) / kBigMapScale;
        const int unitsHigh = (target.bottom + kBigMapScale - 1) / kBigMapScale;
        const platform::Rect src{view.left, view.top, view.left + unitsWide, view.top + unitsHigh};
        // The unit counts are rounded up so that no strip stays uncovered: an image 642 wide takes
        // 161 units and a destination of 644, the last unit running past the edge while every unit
        // keeps its full 4 pixels.
        const platform::Rect dest{0, 0, unitsWide * kBigMapScale, unitsHigh * kBigMapScale};
        if (src.left < 0 || src.top < 0 || src.right > picture->GetWidth() ||
            src.bottom > picture->GetHeight())
            into.Fill(0);
        picture->StretchDraw(into, &dest, &src);
    } else {
        into.Fill(0);
    }
}

// Runs first in a frame, since it wipes the figures of the previous one. If the kept layer still
// matches the view, the source picture and the colours, only the places marked in drawnOver_ are
// copied back; otherwise the layer is redrawn and copied whole.
void CMapWnd::LayMapPicture() {
    CDIB& off = *offscreen_;
    const MapViewState& view = TheMapView();
    const int w = off.GetWidth(), h = off.GetHeight();
    CDIB* big = BigMapPicture();
    CDIB* picture = big ? nullptr : MapPicture();
    const CDIB* source = big ? big : picture;
    // The picture's owner is kept weakly: a map picture freed and another made where it lay is
    // not taken for it.
    std::shared_ptr<CDIB> owner;
    if (source) {
        const MapRecord& record = SmallTables().maps[TheWorldState().mapNumber];
        owner = big ? record.bigPicture : record.picture;
    }
    MapLayer& layer = mapLayer_;
    CDIB& under = layer.picture;
    // The owner test catches a replaced picture, the pixel address and size catch one reloaded
    // inside the same object, and the colour test catches a palette change. With no picture at all
    // both owners are null and a blank layer is reused.
    const bool sameSize = under.IsLoaded() && under.GetWidth() == w && under.GetHeight() == h;
    if (layer.valid && sameSize && layer.source.lock() == owner &&
        (!source || (layer.sourcePixels == source->Row(0) && layer.sourceWidth == source->GetWidth() &&
                     layer.sourceHeight == source->GetHeight())) &&
        layer.left == view.left && layer.top == view.top &&
        std::memcmp(&under.Colours(), &off.Colours(), sizeof under.Colours()) == 0) {
        drawnOver_.ForEachRun([&](const platform::Rect& r) { off.CopyFrom(under, r.left, r.top, &r, -1); });
        // Putting the picture back changes pixels too: a Hero that moved leaves its old place to
        // be repainted, so these places must be compared as well.
        unchecked_.Merge(drawnOver_);
        return;
    }
    // The mark grids have to fit the image, so they are reset whenever its size changes. A layer
    // that cannot be created is freed, which the IsLoaded test below detects.
    if (!sameSize) {
        if (!under.Create(w, h, 0, nullptr)) under.Free();
        drawnOver_.Reset(w, h);
        unchecked_.Reset(w, h);
    }
    // From here on the whole image is drawn anew, so any pixel may differ from the screen.
    unchecked_.MarkAll();
    if (!under.IsLoaded()) {
        // No room for the layer: the picture goes straight into the frame, as every frame.
        layer.valid = false;
        DrawMapPicture(off, big, picture);
        return;
    }
    // The off-screen image's own colours, so that the picture lands on it as it would drawn there.
    under.GetSurface().Colours() = off.Colours();
    DrawMapPicture(under, big, picture);
    off.CopyFrom(under, 0, 0, nullptr, -1);
    // These fields record exactly what the reuse test above compares. Anything new that affects
    // how the picture looks must be added in both places, or a stale layer would be reused.
    layer.valid = true;
    layer.source = owner;
    layer.sourcePixels = source ? source->Row(0) : nullptr;
    layer.sourceWidth = source ? source->GetWidth() : 0;
    layer.sourceHeight = source ? source->GetHeight() : 0;
    layer.left = view.left;
    layer.top = view.top;
}

// Lays the picture, then draws links and Heroes, the overlays and the pane overlay on top in that
// order, so later ones cover earlier ones.
bool CMapWnd::PaintWorldMap() {
    const WorldState& w = TheWorldState();
    MapViewState& view = TheMapView();
    const platform::Rect client = GetClientRect();
    // Comes before all drawing, because every layer below reads view.left and view.top.
    UpdateViewOrigin(client.Width(), client.Height());
    if (!w.mapLoaded) ForgetMapLayer();
    if (!w.mapLoaded || !IsWindowVisible()) return false;
    view.mapShown = true;
    if (!offscreen_ || !offscreen_->Dc()) return false;
    CDIB& off = *offscreen_;
    const platform::Rect target{0, 0, off.GetWidth(), off.GetHeight()};
    LayMapPicture();
    // Everything drawn over the map picture is logged, so that the next frame puts the picture back
    // there alone.
    drawnLog_.clear();
    // Attached only after the map picture is laid; otherwise the picture itself would be logged
    // and the whole image restored on every frame.
    off.Dc()->SetDrawnLog(&drawnLog_);
    const platform::Rect visible{view.left, view.top, view.left + target.right / kScreenPixelsPerUnit,
                                 view.top + target.bottom / kScreenPixelsPerUnit};
    DrawMapLinksAndHeroes(off, visible, ViewMode());
    if (view.terrainOverlay) {
        DrawTerrainOverlay(off);
        DrawWayPointOverlay(off);
    }
    const int hunt = GetHuntProgress(0);
    // A nonzero hunt value draws the placements even with the monster overlay switched off.
    if (view.monsterOverlay || hunt) DrawMonsterPlacements(off, target, view.camX, view.camY, hunt);
    DrawPaneOverlay(off, target, true, 0);
    // Detached before the log is read, so that later drawing on this image, such as the link
    // editor's, is not added to it.
    off.Dc()->SetDrawnLog(nullptr);
    // drawnOver_ describes this frame alone, while unchecked_ gathers marks over several frames
    // until the comparison has looked at them.
    drawnOver_.Clear();
    for (const platform::Rect& r : drawnLog_) drawnOver_.Mark(r);
    unchecked_.Merge(drawnOver_);
    return true;
}

// Draws everything from scratch on each paint and uses no kept layer. It shares the off-screen
// image with the world map, so OnPaint forgets the map layer in this mode.
void CMapWnd::PaintLinkEditor() {
    if (!TheWorldState().mapLoaded || !offscreen_) return;
    MapViewState& view = TheMapView();
    const platform::Rect client = GetClientRect();
    UpdateViewOrigin(client.Width(), client.Height());
    CDIB& off = *offscreen_;
    off.Fill(0);
    const platform::Rect target{0, 0, off.GetWidth(), off.GetHeight()};
    if (CDIB* picture = MapPicture()) {
        const platform::Rect src{view.left, view.top, view.left + target.right / kScreenPixelsPerUnit,
                                 view.top + target.bottom / kScreenPixelsPerUnit};
        picture->StretchDraw(off, &target, &src);
    }
    const platform::Rect visible{view.left, view.top, view.left + target.right / kScreenPixelsPerUnit,
                                 view.top + target.bottom / kScreenPixelsPerUnit};
    DrawMapLinksAndHeroes(off, visible, kModeLinkEditor);
    const MapEditorState& e = TheMapEditor();
    const CDIB& objects = TheWorldPictures().objects;
    // While a link is dragged, the selected object's part of the shared objects picture is drawn
    // at the drag rectangle's corner, so the image follows the pointer before the link is stored.
    if (dragging_ && e.currentObject >= 0 && e.currentObject < kObjectImages && objects.IsLoaded()) {
        const ObjectRect& o = TheObjectImages()[std::size_t(e.currentObject)].rect;
        const platform::Rect src{o.left, o.top, o.right, o.bottom};
        off.CopyFrom(objects, dragLeft_, dragTop_, &src, 0);
    }
    if (view.terrainOverlay) DrawTerrainOverlay(off);
    if (view.monsterOverlay) DrawMonsterPlacements(off, target, view.camX, view.camY, 0);
    if (dragging_ && off.Dc())
        DrawDragRect(*off.Dc(), dragLeft_, dragTop_, dragRight_, dragBottom_, kDragColour);
}

void CMapWnd::PaintObjectEditor(platform::DeviceContext& dc) {
    const platform::Rect client = GetClientRect();
    dc.FillSolidRect(client, 0);
    CDIB& objects = TheWorldPictures().objects;
    if (!objects.IsLoaded() || !offscreen_) return;
    // At least 1, because the zoom is a divisor below.
    const int z = std::max(1, TheMapEditor().objectZoom);
    const PicturePoint o = ObjectPaneOrigin(client.Width(), client.Height());
    // Whole picture pixels of z by z, so that the pixel under a point of the pane is the one a drag
    // there publishes; the last one cut by the pane's edge.
    const platform::Rect src{o.x, o.y, std::min(objects.GetWidth(), o.x + (client.Width() + z - 1) / z),
                             std::min(objects.GetHeight(), o.y + (client.Height() + z - 1) / z)};
    offscreen_->Fill(0);
    // Empty when the pane's origin lies beyond the picture; the pane then stays blank.
    if (src.left < src.right && src.top < src.bottom) {
        // With a zoom of 3 and a pane 100 wide, (100 + 2) / 3 gives 34 picture pixels and a
        // destination of 102, so the last one is cut and none is squeezed.
        const platform::Rect dest{0, 0, src.Width() * z, src.Height() * z};
        objects.StretchDraw(*offscreen_, &dest, &src);
    }
    if (dragging_ && offscreen_->Dc())
        DrawDragRect(*offscreen_->Dc(), dragLeft_, dragTop_, dragRight_, dragBottom_, kDragColour);
    offscreen_->Draw(dc, nullptr, nullptr);
}

// Called by the tick and by a paint that has no ready frame, so the counter counts frames drawn,
// not ticks.
bool CMapWnd::DrawWorldMapFrame() {
    if (IsIncarnationInProgress() || !PaintWorldMap()) return false;
    ++TheMapView().frameCounter;
    // Reached only after a frame was drawn; with the map hidden, a deferred move is not sent from
    // here.
    FlushPendingMove();
    return true;
}

// Returns one box around all differences, so two small changes far apart give one large rectangle.
// With no usable copy of the screen, because there is none or its size or colours differ, the
// whole image counts as changed.
platform::Rect CMapWnd::ChangedSinceShown() {
    if (!offscreen_) return {};
    const CDIB& off = *offscreen_;
    const int w = off.GetWidth(), h = off.GetHeight();
    const platform::Rect all{0, 0, w, h};
    if (!shown_.valid || shown_.width != w || shown_.height != h ||
        std::memcmp(&shown_.colours, &off.Colours(), sizeof shown_.colours) != 0)
        return all;
    // Starts inside out, so the first difference sets all four edges through min and max; if it
    // stays that way, nothing changed.
    platform::Rect changed{w, h, 0, 0};
    unchecked_.ForEachRun([&](const platform::Rect& run) {
        const std::size_t n = std::size_t(run.Width());
        for (int y = run.top; y < run.bottom; ++y) {
            const std::uint8_t* now = off.Row(y) + run.left;
            const std::uint8_t* was =
                shown_.pixels.data() + std::size_t(y) * std::size_t(w) + std::size_t(run.left);
            // Skipping equal rows is also what ends the two loops below: in a row that differs,
            // both must meet a differing byte.
            if (std::memcmp(now, was, n) == 0) continue;
            int left = 0, right = run.Width();
            while (now[left] == was[left]) ++left;
            while (now[right - 1] == was[right - 1]) --right;
            // The offsets count from the run's left edge: a run starting at 64 with differences
            // from 3 up to 10 gives columns 67 to 74.
            changed = {std::min(changed.left, run.left + left), std::min(changed.top, y),
                       std::max(changed.right, run.left + right), std::max(changed.bottom, y + 1)};
        }
    });
    // What differs stays to be looked at until it is painted.
    unchecked_.Clear();
    unchecked_.Mark(changed);
    return changed.left < changed.right ? changed : platform::Rect{};
}

// Copies the painted part into shown_, clipped to the image. shown_ must hold only pixels that
// really reached the screen, or the next comparison would miss a change.
void CMapWnd::RememberShown(const platform::Rect& painted) {
    if (!offscreen_) return;
    const CDIB& off = *offscreen_;
    const int w = off.GetWidth(), h = off.GetHeight();
    const platform::Rect r{std::max(painted.left, 0), std::max(painted.top, 0), std::min(painted.right, w),
                           std::min(painted.bottom, h)};
    const bool whole = r.left == 0 && r.top == 0 && r.right == w && r.bottom == h;
    if (!shown_.valid || shown_.width != w || shown_.height != h ||
        std::memcmp(&shown_.colours, &off.Colours(), sizeof shown_.colours) != 0) {
        // The rest of the window shows something else: known again once all of it is painted.
        shown_.valid = whole;
        // A partial paint cannot start a new copy, because the pixels around it are unknown; the
        // copy stays invalid and the next tick asks for the whole window.
        if (!whole) return;
        shown_.width = w;
        shown_.height = h;
        shown_.colours = off.Colours();
        shown_.pixels.resize(std::size_t(w) * std::size_t(h));
    }
    // Row by row, since the rectangle may be narrower than the image. The max turns a negative
    // width into 0 rather than a huge unsigned count.
    for (int y = r.top; y < r.bottom; ++y)
        std::memcpy(shown_.pixels.data() + std::size_t(y) * std::size_t(w) + std::size_t(r.left),
                    off.Row(y) + r.left, std::size_t(std::max(r.right - r.left, 0)));
    // Marks outside the painted part stay, so those places are compared again on the next tick.
    unchecked_.ClearWithin(r);
}

platform::Rect CMapWnd::TickFrame() {
    // Cleared first, so that an early return or a failed draw cannot leave an older frame marked
    // as ready.
    frameReady_ = false;
    if (ViewMode() != kModeWorldMap) return {};
    frameReady_ = DrawWorldMapFrame();
    return frameReady_ ? ChangedSinceShown() : platform::Rect{};
}

void CMapWnd::OnPaint() {
    platform::PaintDc dc(*this);
    dc.SelectPalette(GamePalette());
    const int mode = ViewMode();
    // The editors put other contents in the window and may draw over the off-screen image, so both
    // the shown copy and the map layer are void.
    if (mode != kModeWorldMap) ForgetShownFrame();
    if (mode == kModeObjectEditor) {
        PaintObjectEditor(dc);
        return;
    }
    if (mode == kModeLinkEditor) {
        PaintLinkEditor();
    } else {
        // The tick's frame is shown as it was drawn; a paint between ticks (uncovered, resized)
        // draws its own.
        const bool ready = frameReady_;
        // A frame serves one paint only; a second paint before the next tick draws a fresh one.
        frameReady_ = false;
        if (!ready && !DrawWorldMapFrame()) return;
    }
    if (offscreen_) offscreen_->Draw(dc, nullptr, nullptr);
    // Only the update rectangle reached the screen, so only that part is recorded, not the whole
    // image just drawn.
    if (mode == kModeWorldMap) RememberShown(dc.Info().paint);
}

void CMapWnd::HoverAt(platform::Point p) {
    // The Hero under the pointer now, though no paint has come since the pointer got there.
    MapViewState& view = TheMapView();
    const platform::Rect client = GetClientRect();
    // The rectangle is the visible area in map units, while the point stays in client pixels. The
    // result is stored in the shared view state, where both click handlers read it and test its
    // range.
    view.hoveredSlot =
        HeroAtScreenPoint({view.left, view.top, view.left + client.Width() / kScreenPixelsPerUnit,
                           view.top + client.Height() / kScreenPixelsPerUnit},
                          p.x, p.y);
}

void CMapWnd::WalkClick(platform::Point p) {
    const MapPoint m = ClientToMap(p.x, p.y);
    // A click on a blocked cell is ignored as a whole: no sound, no walk and no join.
    if (!IsCellWalkable(m.x, m.y)) return;
    MapViewState& view = TheMapView();
    PlayerActivityFlag() = true;
    const int speed = WalkClickSpeed();
    PlaySoundByName("walk.wav");
    // Map units become 1/256 units, so 300 turns into 76800; negative coordinates are raised to 0
    // before the shift.
    WalkCharacterTo(kLocalHeroSlot, std::max(0, m.x) << kPositionShift, std::max(0, m.y) << kPositionShift,
                    speed);
    HoverAt(p);
    Hero* heroes = HeroTable();
    if (heroes && view.hoveredSlot >= 0 && view.hoveredSlot < kHeroSlots) {
        const Hero& hovered = heroes[view.hoveredSlot];
        if (hovered.sceneHostSerial != 0) {
            // The target is the host of the scene the hovered Hero is in, which may be another
            // Hero. It is set only if that host is in the table and its scene is not locked.
            const int host = FindHeroBySerNum(hovered.sceneHostSerial);
            if (host >= 0 && !heroes[host].sceneLocked) view.joinTarget = hovered.sceneHostSerial;
        }
    }
}

void CMapWnd::OnLButtonDown(std::uint32_t, platform::Point p) {
    const int mode = ViewMode();
    MapViewState& view = TheMapView();
    MapEditorState& e = TheMapEditor();
    if (mode == kModeWorldMap) {
        WalkClick(p);
        return;
    }
    if (mode == kModeObjectEditor) {
        // With the mouse captured, the drag still gets its moves and its button-up outside the
        // window.
        SetCapture();
        dragging_ = true;
        dragStartX_ = dragEndX_ = p.x;
        dragStartY_ = dragEndY_ = p.y;
        return;
    }
    if (mode != kModeLinkEditor) return;
    e.dragOffsetX = e.dragOffsetY = 0;
    if (view.terrainOverlay) {
        SetCapture();
        PaintTerrainCell(p.x, p.y, true);
        paintingTerrain_ = true;
        return;
    }
    if (view.monsterOverlay) {
        // The stroke begins with this click and goes on in OnMouseMove until a button is released.
        SetCapture();
        placingMonster_ = 1;
        PlaceMonsterAt(p.x, p.y, true, placingMonster_);
        return;
    }
    const MapPoint m = ClientToMap(p.x, p.y);
    auto links = TheMapLinks();
    e.selectedLink = -1;
    for (int i = 0; i < kMapLinks; ++i) {
        const MapLink& link = links[std::size_t(i)];
        LinkBoxInfo box;
        if (!LinkBox(link, box)) continue;
        // Left and top edges belong to the box, right and bottom do not. Where boxes overlap, the
        // link with the lowest index wins.
        if (m.x >= box.left && m.x < box.right && m.y >= box.top && m.y < box.bottom) {
            e.selectedLink = i;
            e.currentObject = link.objectImage;
            ObjectEditorSelectObject(link.objectImage);
            // The camera centres on the link, and the pointer goes with it so the drag starts on it.
            const platform::Rect c = GetClientRect();
            platform::SetCursorPos(ClientToScreen(platform::Point{c.Width() / 2, c.Height() / 2}));
            view.camX = link.x;
            view.camY = link.y;
            LinkEditorSelectLink(i);
            break;
        }
    }
    // No link was hit, so the lowest free slot becomes a new one. Its inUse stays 0 until the
    // button is released, so a cancelled placement leaves the slot free.
    if (e.selectedLink < 0) {
        for (int i = 0; i < kMapLinks && e.selectedLink < 0; ++i)
            if (!links[std::size_t(i)].inUse) e.selectedLink = i;
        if (e.selectedLink < 0) {
            e.statusLine = "All 256 links of this map are in use.";
            // Returns before the capture is taken, so no drag starts.
            return;
        }
        links[std::size_t(e.selectedLink)].objectImage = e.currentObject;
        e.newLink = true;
    }
    SetCapture();
    dragging_ = true;
    dragStartX_ = dragEndX_ = p.x - e.dragOffsetX;
    dragStartY_ = dragEndY_ = p.y - e.dragOffsetY;
    const DragRect r = UpdateDragRect(dragStartX_, dragStartY_, dragEndX_, dragEndY_, mode, PaneOrigin());
    dragLeft_ = r.left, dragTop_ = r.top, dragRight_ = r.right, dragBottom_ = r.bottom;
    const platform::Rect grown = Grown(r.left, r.top, r.right, r.bottom);
    InvalidateRect(&grown, true);
}

int CMapWnd::MapCursor(int mode, platform::Point p) const {
    const MapViewState& view = TheMapView();
    if (mode == kModeLinkEditor && view.terrainOverlay) return kTerrainCursor;
    if (mode == kModeLinkEditor && view.monsterOverlay) return kMonsterCursor;
    const MapPoint m = ClientToMap(p.x, p.y);
    return IsCellWalkable(m.x, m.y) ? kWalkCursor : kNoWalkCursor;
}

void CMapWnd::OnMouseMove(std::uint32_t keys, platform::Point p) {
    const int mode = ViewMode();
    MapViewState& view = TheMapView();
    platform::SetCursor(App().cursors[std::size_t(MapCursor(mode, p))]);
    if (dragging_) {
        // Taken before the rectangle is updated: the old place must be invalidated too, or its
        // outline would stay behind.
        const platform::Rect before = Grown(dragLeft_, dragTop_, dragRight_, dragBottom_);
        dragEndX_ = p.x;
        dragEndY_ = p.y;
        if (mode == kModeLinkEditor) {
            dragEndX_ -= TheMapEditor().dragOffsetX;
            dragEndY_ -= TheMapEditor().dragOffsetY;
            // A link moves as a point, so start and end are kept equal; in the object editor the
            // start stays and the rectangle stretches.
            dragStartX_ = dragEndX_;
            dragStartY_ = dragEndY_;
        }
        const DragRect r = UpdateDragRect(dragStartX_, dragStartY_, dragEndX_, dragEndY_, mode, PaneOrigin());
        dragLeft_ = r.left, dragTop_ = r.top, dragRight_ = r.right, dragBottom_ = r.bottom;
        const platform::Rect after = Grown(r.left, r.top, r.right, r.bottom);
        InvalidateRect(&before, true);
        InvalidateRect(&after, true);
    } else if (paintingTerrain_) {
        // The flag tells whether the left button is down, so a stroke made with the right button
        // alone passes false.
        PaintTerrainCell(p.x, p.y, (keys & platform::MK_LBUTTON) != 0);
    } else if (placingMonster_) {
        PlaceMonsterAt(p.x, p.y, (keys & platform::MK_LBUTTON) != 0, placingMonster_);
    } else {
        // Recorded only on moves outside a drag or stroke.
        lastMouseX_ = view.lastMouseX = p.x;
        lastMouseY_ = view.lastMouseY = p.y;
    }
}

void CMapWnd::OnLButtonUp(std::uint32_t, platform::Point p) {
    const int mode = ViewMode();
    MapEditorState& e = TheMapEditor();
    if (placingMonster_) {
        placingMonster_ = 0;
        ReleaseCapture();
        return;
    }
    if (paintingTerrain_) {
        paintingTerrain_ = false;
        ReleaseCapture();
        return;
    }
    if (!dragging_) return;
    // Cleared before the image dialog below opens: its message loop can bring moves and paints
    // here, and these must not continue the drag.
    dragging_ = false;
    ReleaseCapture();
    dragEndX_ = p.x;
    dragEndY_ = p.y;
    const DragRect r = UpdateDragRect(dragStartX_, dragStartY_, dragEndX_, dragEndY_, mode, PaneOrigin());
    dragLeft_ = r.left, dragTop_ = r.top, dragRight_ = r.right, dragBottom_ = r.bottom;
    if (mode == kModeLinkEditor && e.selectedLink >= 0 && e.selectedLink < kMapLinks) {
        MapLink& link = TheMapLinks()[std::size_t(e.selectedLink)];
        const bool confirm = GetOption(kConfirmLinkImagesOption) != 0;
        // Only new links ask. With object 5 selected and the option off, the link is placed at
        // once; with nothing selected or the option on, the dialog opens.
        if (e.newLink && (e.currentObject < 0 || confirm)) {
            CSelectLinkImageDlg picker;
            picker.chosen = link.objectImage;
            if (picker.DoModal() == platform::IDOK) {
                if (picker.chosen >= 0) link.objectImage = e.currentObject = picker.chosen;
            } else if (confirm) {
                // Cancelling drops the selection, so the block below is skipped and the slot stays
                // free. With the option off, the dialog opened only because the selection was
                // already negative, so cancelling ends the same way.
                e.currentObject = -1;
            }
        }
        if (e.currentObject >= 0) {
            const MapViewState& v = TheMapView();
            link.x = v.left + dragEndX_ / kScreenPixelsPerUnit;
            link.y = v.top + dragEndY_ / kScreenPixelsPerUnit;
            // A first placement fills in the link, which leads nowhere yet; for an existing link
            // only the position changes. The slot index is sent once the fields are complete.
            if (!link.inUse) {
                link.objectImage = e.currentObject;
                link.kind = kLinkToNowhere;
                link.targetMap = link.targetNumber = link.monsterGroup = 0;
                link.inUse = 1;
                SendFrameMessage(0x469, std::uintptr_t(e.selectedLink), 0, true);
            }
            LinkEditorMarkChanged();
        }
        e.newLink = false;
    }
    // The whole window, since the link, its image and the removed drag outline may lie far apart.
    Invalidate(true);
}

void CMapWnd::OnRButtonDown(std::uint32_t keys, platform::Point p) {
    const int mode = ViewMode();
    const MapViewState& view = TheMapView();
    if (mode == kModeWorldMap) {
        HoverAt(p);
        const Hero* hovered =
            view.hoveredSlot >= 0 && view.hoveredSlot < kHeroSlots ? &HeroTable()[view.hoveredSlot] : nullptr;
        // A Hero whose state is below 1 gets no menu, even if its slot was found under the
        // pointer.
        if (hovered != nullptr && hovered->state >= 1) BuildPlayerMenu(hovered->serial, {}, nullptr);
        return;
    }
    if (mode != kModeLinkEditor) return;
    if (view.terrainOverlay) {
        SetCapture();
        // Uses the same stroke as the left button; with only the right button held, the flag is
        // false here and in the moves that follow.
        PaintTerrainCell(p.x, p.y, (keys & platform::MK_LBUTTON) != 0);
        paintingTerrain_ = true;
    } else if (view.monsterOverlay) {
        SetCapture();
        placingMonster_ = 1;
        PlaceMonsterAt(p.x, p.y, (keys & platform::MK_LBUTTON) != 0, placingMonster_);
    }
}

void CMapWnd::OnRButtonUp(std::uint32_t, platform::Point) {
    // Releases the capture only if a stroke is running, then ends either kind. A drag begun with
    // the left button keeps its capture.
    if (paintingTerrain_ || placingMonster_) ReleaseCapture();
    paintingTerrain_ = false;
    placingMonster_ = 0;
}
