/*
 * Moves the view over the panorama a little at each CameraStep. A step picks a target from the
 * fight or the own actor's walk, clamps it to the span, eases the position towards it and has
 * ComputePanoramaView turn that into the visible left edge. Target and position live in the scene
 * block, the left edge and the time of a hand-set target in CameraState. SetCameraTarget suspends
 * the following until the hold time has passed or ClearManualPan is called.
 */
#include "play/scene/scene_camera.h"

#include <algorithm>
#include <cstdlib>

#include "image/cdib.h"
#include "platform/clock.h"
#include "play/play_rules.h"
#include "play/play_windows.h"
#include "play/scene/scene_actors.h"
#include "play/scene/scene_pictures.h"
#include "play/scene_block.h"
#include "session/packet_scene.h"
#include "session/player_identity.h"

namespace {

constexpr int kHalfVisible = kVisibleSpan / 2;
constexpr int kMiddleMargin = 50;
constexpr int kLongWalk = 361;
constexpr int kShortWalk = 90;
constexpr int kLookAhead = 120;
constexpr int kApproachDivisor = 10;
constexpr int kActionUseItem = -3;
constexpr int kActionGiveTrophies = -5;

// Codes from 0 up and from -5 to -3 count; -1, -2 and anything below -5 do not.
bool ActionShown(const SceneBlock& scene) {
    return scene.actionCode >= 0 ||
           (scene.actionCode <= kActionUseItem && scene.actionCode >= kActionGiveTrophies);
}

bool EncounterOn() {
    const CSceneWnd* wnd = TheSceneFightState().sceneWindow;
    return wnd && wnd->battle;
}

int FollowTarget(const SceneBlock& scene, const Actor& me) {
    if (EncounterOn()) {
        if (ActionShown(scene) && scene.actionAttacker >= 0 && scene.actionAttacker < kSceneActors)
            return scene.actors[scene.actionAttacker].x;
        // With no action to show, the view centres on the average of the own actor and the
        // monsters in use: 100, 200 and 300 give 200.
        long long sum = me.x;
        int count = 1;
        for (const Actor& a : scene.actors)
            if (a.state >= 1 && IsMonster(&a)) {
                sum += a.x;
                ++count;
            }
        return int(sum / count);
    }
    // A walk from 100 to 150 is short, so the target is 150 + 120 = 270; a walk to 250 targets 250
    // itself; from 361 units on, the camera stays with the actor.
    int walk = me.destX - me.x;
    if (walk == 0 && me.destY == me.y) return me.x;
    if (std::abs(walk) >= kLongWalk) return me.x;
    int target = me.destX;
    if (std::abs(walk) < kShortWalk) target += walk > 0 ? kLookAhead : walk < 0 ? -kLookAhead : 0;
    return target;
}

}  // namespace

CameraState& TheCameraState() {
    static CameraState state;
    return state;
}

int GetCameraPosition() {
    SceneBlock* scene = PacketScene();
    return scene ? scene->cameraPosition : 0;
}

void SetCameraTarget(int x) {
    if (SceneBlock* scene = PacketScene()) scene->cameraTarget = x;
    // 0 means "none", so a hand-set target at tick 0 counts from tick 1.
    TheCameraState().manualTick = std::max<std::uint32_t>(1, platform::clock::TickCount());
}

void PanCameraToActor(const Actor& actor) {
    SetCameraTarget(actor.x);
}

void ClearManualPan() {
    TheCameraState().manualTick = 0;
}

void CameraStep() {
    SceneBlock* scene = PacketScene();
    if (!scene) return;
    CameraState& cam = TheCameraState();
    std::uint32_t now = platform::clock::TickCount();
    // The unsigned difference stays right when the tick counter wraps. Without an own actor in
    // state 1 the old target simply stays.
    if (cam.manualTick == 0 || now - cam.manualTick >= kManualPanHoldMs) {
        int mine = FindSceneActor(PlayerSerial());
        if (mine >= 0 && scene->actors[mine].state == 1) {
            scene->cameraTarget = FollowTarget(*scene, scene->actors[mine]);
            cam.manualTick = 0;
        }
    }
    int span = GetPanoramaSpan();
    scene->cameraTarget = std::clamp(scene->cameraTarget, 0, span);
    int target = scene->cameraTarget;
    // This compares with the left edge of the previous step. At left edge 100, targets from 150 to
    // 410 leave the camera at rest; beyond them it covers a tenth of the gap, and a gap under 10
    // rounds to no move.
    if (target < cam.leftEdge + kMiddleMargin || target > cam.leftEdge + kVisibleSpan - kMiddleMargin)
        scene->cameraPosition += (target - scene->cameraPosition) / kApproachDivisor;
    // Without a picture the panorama units are the picture's pixels.
    const CDIB& picture = ScenePicture();
    int width = picture.IsLoaded() && picture.GetWidth() > 0 ? picture.GetWidth() : span;
    cam.leftEdge = ComputePanoramaView(width, span, scene->cameraPosition).leftEdge;
}

PanoramaView ComputePanoramaView(int pictureWidth, int span, int cameraPosition) {
    PanoramaView view;
    if (pictureWidth <= 0 || span <= 0) return view;
    view.width = int(static_cast<long long>(pictureWidth) * kVisibleSpan / span);
    // A picture 1440 wide over a span of 720 with the camera at 360 gives width 720, offset 360
    // and left edge 180. The clamp keeps the view inside the picture at both ends.
    long long offset = static_cast<long long>(cameraPosition - kHalfVisible) * pictureWidth / span;
    view.offset = int(std::clamp<long long>(offset, 0, std::max(0, pictureWidth - view.width)));
    view.leftEdge = int(static_cast<long long>(span) * view.offset / pictureWidth);
    return view;
}
