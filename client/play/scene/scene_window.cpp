/*
 * Runs the scene window: it routes input, steps the scene and keeps two off-screen images at the
 * client size. OnCreate registers the window in the shared fight state, through which the free
 * functions here and the other scene code reach it. OnTick limits its own rate, settles the music,
 * runs SceneTick and then invalidates the window so that a paint follows. Clicks go to the tactics
 * board during a tactics battle; otherwise the hot key bar is asked before the scene.
 */
#include "play/scene/scene_window.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "image/game_palette.h"
#include "minigames/tactics/tactics_view.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/menu.h"
#include "platform/window_dc.h"
#include "play/combat/combat_drawing.h"
#include "play/combat/fight_rules.h"
#include "play/combat/particles.h"
#include "play/items/hot_key_bar.h"
#include "play/play_rules.h"
#include "play/scene/scene_actions.h"
#include "play/scene/scene_camera.h"
#include "play/scene/scene_cursors.h"
#include "play/scene/scene_hover.h"
#include "play/scene/scene_lines.h"
#include "play/scene/scene_pictures.h"
#include "play/scene/scene_session.h"
#include "play/scene/scene_tick.h"
#include "play/scene_block.h"
#include "session/packet_scene.h"
#include "sound/music.h"

namespace {

constexpr int kCursorParticlesPerTick = 3;
constexpr int kMenuTopThird = 3;

}  // namespace

CSceneWnd::CSceneWnd() = default;

CSceneWnd::~CSceneWnd() {
    // Cleared only if it still points here, so destroying an old window does not unregister a
    // newer one.
    if (TheSceneFightState().sceneWindow == this) TheSceneFightState().sceneWindow = nullptr;
}

const platform::MessageMap& CSceneWnd::GetMessageMap() const {
    using namespace platform;
    using V = CSceneWnd;
    static const MessageMap map{
        &Window::GetMessageMap(),
        {
            OnMessage(WM_CREATE, &V::OnCreate),
            OnMessage(WM_DESTROY, &V::OnDestroy),
            OnMessage(WM_ERASEBKGND, &V::OnEraseBkgnd),
            OnMessage(WM_PAINT, &V::OnPaint),
            OnMessage(WM_SIZE, &V::OnSize),
            OnMessage(WM_LBUTTONDOWN, &V::OnLButtonDown),
            OnMessage(WM_LBUTTONUP, &V::OnLButtonUp),
            OnMessage(WM_RBUTTONDOWN, &V::OnRButtonDown),
            OnMessage(WM_RBUTTONUP, &V::OnRButtonUp),
            OnMessage(WM_MOUSEMOVE, &V::OnMouseMove),
            OnCommandRange(kSceneMenuFirstCommand, kSceneMenuLastCommand, &V::OnMenuChoice),
        }};
    return map;
}

int CSceneWnd::OnCreate(platform::CreateStruct*) {
    TheSceneFightState().sceneWindow = this;
    const platform::Rect client = GetClientRect();
    width_ = client.Width();
    height_ = client.Height();
    return 0;
}

void CSceneWnd::OnDestroy() {
    ResetSceneState();
    FreeViewImages();
    Default();
}

bool CSceneWnd::OnEraseBkgnd(std::uintptr_t) {
    // Reports the background as erased, so the system does not fill it before a paint, which would
    // flicker.
    return true;
}

// The next BuildPanoramaView creates both images again; until then SceneImage and ViewImage return
// null.
void CSceneWnd::FreeViewImages() {
    sceneImage_.reset();
    viewImage_.reset();
    viewOffset_ = -1;
}

void CSceneWnd::OnSize(std::uintptr_t, std::intptr_t size) {
    // A size of 0 makes BuildPanoramaView return early, so no images exist until the window has an
    // area again.
    width_ = std::max(0, platform::LowSigned(size));
    height_ = std::max(0, platform::HighSigned(size));
    FreeViewImages();
    BuildPanoramaView();
    SetSceneLinesSize(width_, height_);
}

void CSceneWnd::BuildPanoramaView() {
    if (width_ < 1 || height_ < 1) return;
    // Returns false when the image already fits. It returns true after a failed Create as well,
    // with the pointer left empty, which is why viewImage_ is checked below.
    auto fresh = [this](std::unique_ptr<CDIB>& image) {
        if (image && image->GetWidth() == width_ && image->GetHeight() == height_) return false;
        image = std::make_unique<CDIB>();
        if (!image->Create(width_, height_, 0, GamePalettePointer())) image.reset();
        return true;
    };
    // The scene image is only sized here; the picture is stretched into the view image alone.
    fresh(sceneImage_);
    bool resized = fresh(viewImage_);
    if (!viewImage_) return;
    const CDIB& picture = ScenePicture();
    // A picture without width shows nothing rather than dividing by it.
    if (!picture.IsLoaded() || picture.GetWidth() < 1 || picture.GetHeight() < 1) return;
    const PanoramaView view = ComputePanoramaView(picture.GetWidth(), GetPanoramaSpan(), GetCameraPosition());
    // Stored before the early return, so the left edge follows the camera even when no redraw is
    // needed.
    TheCameraState().leftEdge = view.leftEdge;
    if (!resized && view.offset == viewOffset_) return;
    viewOffset_ = view.offset;
    // A computed width of 0 still takes one column of the picture, so the source is never empty.
    const platform::Rect source{view.offset, 0, view.offset + std::max(1, view.width), picture.GetHeight()};
    const platform::Rect target{0, 0, width_, height_};
    const_cast<CDIB&>(picture).StretchDraw(*viewImage_, &target, &source);
}

void CSceneWnd::OnLButtonDown(std::uint32_t, platform::Point p) {
    if (TheSceneFightState().tacticsBattle) {
        OnTacticsBoardMouseDown(p, false);
        return;
    }
    // A click the bar takes stops here; otherwise it would also act on the scene beneath the bar.
    if (OnHotKeyBarClick(false, true, p.x, p.y)) return;
    SelectSceneTargetAt(p.x, p.y);
    SceneClick(p.x, p.y);
}

void CSceneWnd::OnLButtonUp(std::uint32_t, platform::Point) {}

void CSceneWnd::OnRButtonDown(std::uint32_t, platform::Point p) {
    if (TheSceneFightState().tacticsBattle) {
        OnTacticsBoardMouseDown(p, true);
        return;
    }
    if (OnHotKeyBarClick(true, true, p.x, p.y)) return;
    SelectSceneTargetAt(p.x, p.y);
    SceneRightClick(p.x, p.y);
}

void CSceneWnd::OnRButtonUp(std::uint32_t, platform::Point) {}

void CSceneWnd::OnMouseMove(std::uint32_t keys, platform::Point p) {
    // The point is kept because OnTick spawns the cursor's particles there, also while the mouse
    // rests.
    mouseX = p.x;
    mouseY = p.y;
    UpdateCursor();
    UpdateSceneHover(keys, p.x, p.y);
    Default();
}

void CSceneWnd::OnMenuChoice(int id) {
    // Makes the command id a zero-based index: 1284 gives 0 and 1314 gives 30.
    menuChoice_ = id - kSceneMenuFirstCommand;
}

bool CSceneWnd::OnTick(std::uint32_t now) {
    // This limit is separate from SceneTick's own clock. The result of SceneTick is ignored, so
    // the frame counter and the repaint go on even if that clock finds it too soon.
    if (tickStepped_ && now - lastTick_ < kSceneTickMs) return false;
    tickStepped_ = true;
    lastTick_ = now;
    const int pk = TheSceneSession().pkKind;
    const bool musicWanted = CountFightSides() == 0 || pk == kPkAttacker || pk == kPkAttacked;
    // PlayFightMusic is called only when the wanted state changes, not again on each step.
    if (musicWanted != fightMusic) {
        fightMusic = musicWanted;
        PlayFightMusic(fightMusic ? 1 : 0);
    }
    SceneTick(now);
    // Walking leaves no particles; the other modes add three per step, about 60 a second at one
    // step every 50 ms.
    if (clickMode != SceneClickMode::kWalk)
        for (int i = 0; i < kCursorParticlesPerTick; ++i) SpawnCursorParticle(mouseX, mouseY, int(clickMode));
    ++frameCounter;
    if (IsWindow()) Invalidate(false);
    return true;
}

void CSceneWnd::SetGiveMode(int amount) {
    giveAmount = amount;
    // An amount below 1 returns to walking from whatever mode was active, not just from giving
    // gold.
    clickMode = amount >= 1 ? SceneClickMode::kGiveGold : SceneClickMode::kWalk;
    UpdateCursor();
}

void CSceneWnd::UpdateCursor() {
    const platform::Cursor cursor = SceneCursor(int(clickMode));
    // The class cursor serves later mouse moves, while SetCursor changes the one on screen at once
    // and is therefore kept to a visible window.
    SetClassCursor(cursor);
    if (IsWindow() && IsWindowVisible()) platform::SetCursor(cursor);
}

int GetClickMode() {
    const CSceneWnd* wnd = TheSceneFightState().sceneWindow;
    // -1 keeps "no window" apart from walking, which is 0.
    return wnd ? int(wnd->clickMode) : -1;
}

bool IsEncounterOn() {
    const CSceneWnd* wnd = TheSceneFightState().sceneWindow;
    return wnd && wnd->battle;
}

int ShowSceneMenu(std::string& result, const std::string* entries, int count) {
    result.clear();
    CSceneWnd* wnd = TheSceneFightState().sceneWindow;
    platform::Menu menu;
    std::vector<std::string> values;
    // The limit counts accepted entries, so at most 31 fit the command range and later ones are
    // dropped.
    for (int i = 0; i < count && int(values.size()) <= kSceneMenuLastCommand - kSceneMenuFirstCommand; ++i) {
        const std::string& e = entries[i];
        const std::size_t eq = e.find('=');
        // Entries without '=', without a label or without a value are skipped and use up no id:
        // "Yes=1", "bad", "No=2" get ids 1284 and 1285, in step with the indexes of values.
        if (eq == std::string::npos || eq == 0 || eq + 1 >= e.size()) continue;
        std::string label = e.substr(0, eq);
        std::uint32_t flags = platform::MF_STRING;
        // A leading slash ticks the entry and is not shown: "/Sound=on" appears as a checked
        // "Sound" and yields "on".
        if (label[0] == '/') {
            label.erase(0, 1);
            flags |= platform::MF_CHECKED;
        }
        menu.AppendMenu(flags, kSceneMenuFirstCommand + int(values.size()), label);
        values.push_back(e.substr(eq + 1));
    }
    if (values.empty()) return 0;
    platform::Point at = platform::GetCursorPos();
    if (wnd && !wnd->IsWindow()) wnd = nullptr;
    if (wnd) {
        const platform::Rect box = wnd->ClientToScreen(wnd->GetClientRect());
        // With the pointer outside the window, the menu opens at mid-width, a third of the way
        // down: 100 below the top of a box 300 high.
        if (!box.Contains(at)) at = {(box.left + box.right) / 2, box.top + box.Height() / kMenuTopThird};
    }
    const int id = platform::TrackPopupMenu(menu, platform::TPM_RETURNCMD, at, wnd);
    const int index = id - kSceneMenuFirstCommand;
    // TPM_RETURNCMD returns the chosen id, or 0 when the menu is dismissed; 0 makes the index
    // -1284, so result stays empty.
    if (index < 0 || index >= int(values.size())) return 0;
    result = values[std::size_t(index)];
    return 1;
}
