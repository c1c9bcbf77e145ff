#pragma once
// The upper pane of the main view and its world-map window: painting by view mode, the walk click,
// hovering, and the link editor's and object editor's mouse work.

#include <cstdint>
#include <memory>
#include <vector>

#include "image/cdib.h"
#include "image/dirty_tiles.h"
#include "platform/window.h"
#include "play/map/map_editing.h"
#include "play/scene/scene_window.h"

inline constexpr int kMapWindowId = 1330;
inline constexpr int kSceneWindowId = 1331;

class CMapWnd : public platform::Window {
public:
    const platform::MessageMap& GetMessageMap() const override;
    CDIB* Offscreen() { return offscreen_.get(); }

    // Handlers (public so that tests can drive them without a message loop).
    void OnDestroy();
    void OnSize(std::uintptr_t type, std::intptr_t size);
    bool OnEraseBkgnd(std::uintptr_t dc);
    void OnPaint();
    void OnLButtonDown(std::uint32_t keys, platform::Point p);
    void OnLButtonUp(std::uint32_t keys, platform::Point p);
    void OnMouseMove(std::uint32_t keys, platform::Point p);
    void OnRButtonDown(std::uint32_t keys, platform::Point p);
    void OnRButtonUp(std::uint32_t keys, platform::Point p);
    // Paints the world map into the off-screen image; false when nothing could be painted.
    bool PaintWorldMap();
    // The view tick's frame of the world map, drawn into the off-screen image; the part of the
    // window to be painted (empty when the screen shows it already, and in the editors, which
    // repaint whole).
    platform::Rect TickFrame();
    // What the window showed is no longer on the screen (it was hidden or drew something else); the
    // next frame starts again from the map picture.
    void ForgetShownFrame() {
        shown_.valid = false;
        ForgetMapLayer();
    }
    // The world map's left click: walk there, and join the hovered Hero's host on arrival.
    void HoverAt(platform::Point p);
    void WalkClick(platform::Point p);

private:
    // A world-map frame drawn, counted and its waiting move sent; false when nothing was drawn.
    bool DrawWorldMapFrame();
    // Puts the map picture under the view into the off-screen image: all of it when the view moved,
    // else only where the last frame drew over it.
    void LayMapPicture();
    // The map picture under the view, from the four-times picture when there is one.
    static void DrawMapPicture(CDIB& into, CDIB* big, CDIB* picture);
    void ForgetMapLayer() { mapLayer_.valid = false; }
    // Where the off-screen image differs from what the window shows, looked for only where it may
    // (unchecked_).
    platform::Rect ChangedSinceShown();
    // The part of the off-screen image just put on the screen.
    void RememberShown(const platform::Rect& painted);
    void PaintLinkEditor();
    void PaintObjectEditor(platform::DeviceContext& dc);
    PicturePoint PaneOrigin() const {
        const platform::Rect client = GetClientRect();
        return ObjectPaneOrigin(client.Width(), client.Height());
    }
    // The shared cursor for the mouse at a client point: the brush or the monster in the link
    // editor's overlays, else whether the map point there is walkable.
    int MapCursor(int mode, platform::Point p) const;

    bool paintingTerrain_ = false;
    int lastMouseX_ = 0;
    int lastMouseY_ = 0;
    int dragLeft_ = 0, dragTop_ = 0, dragRight_ = 0, dragBottom_ = 0;
    int dragEndX_ = 0, dragEndY_ = 0;
    int dragStartX_ = 0, dragStartY_ = 0;
    bool dragging_ = false;
    int placingMonster_ = 0;
    std::unique_ptr<CDIB> offscreen_;
    // The idle map changes on screen only now and then, and in small places (a bob, a blink):
    // only the pixels that differ from the ones shown are painted again.
    struct ShownFrame {
        bool valid = false;
        int width = 0, height = 0;
        std::vector<std::uint8_t> pixels;  // width bytes a row
        platform::Palette colours{};
    } shown_;
    bool frameReady_ = false;  // the off-screen image holds this tick's frame
    // The map picture under the view as the frame's bottom layer, and what it was drawn from: most
    // ticks the view stays and only the figures on it move.
    struct MapLayer {
        bool valid = false;
        CDIB picture;
        std::weak_ptr<CDIB> source;
        const std::uint8_t* sourcePixels = nullptr;
        int sourceWidth = 0, sourceHeight = 0;
        int left = 0, top = 0;
    } mapLayer_;
    std::vector<platform::Rect> drawnLog_;
    DirtyTiles drawnOver_;  // where the last frame drew over the map picture
    // Where the off-screen image may differ from what the window shows: changed by frames since the
    // last look, or found changed and not painted yet.
    DirtyTiles unchecked_;
};

class CTopView : public platform::Window {
public:
    CTopView();
    ~CTopView() override;
    const platform::MessageMap& GetMessageMap() const override;

    // Repaints the map while it shows (else the map is no longer shown), then steps the scene.
    void Tick();
    void ShowSceneWindow(bool scene);
    bool IsSceneWindowShown() const { return sceneShown_; }
    CMapWnd& MapWindow() { return map_; }
    CSceneWnd& SceneWindow() { return scene_; }

    int OnCreate(platform::CreateStruct* cs);
    void OnSize(std::uintptr_t type, std::intptr_t size);
    bool OnEraseBkgnd(std::uintptr_t dc);
    void OnPaint();

private:
    CMapWnd map_;
    CSceneWnd scene_;
    bool sceneShown_ = false;
};

CTopView* TheTopView();
// Invalidates the map window when it exists.
void RepaintMap();
