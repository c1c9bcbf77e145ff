#include "play/scene/scene_click.h"

#include "play/play_rules.h"
#include "play/scene/scene_actors.h"
#include "play/scene/scene_camera.h"
#include "play/scene_block.h"
#include "session/packet_scene.h"
#include "session/player_identity.h"
#include "session/send_packet.h"
#include "world/game_text.h"

namespace {

constexpr int kHeightUnits = 256;
constexpr int kGameMessageLine = 0;
constexpr std::uint32_t kGameMessageColour = 0xFFFFFF;

}  // namespace

void ShowGameMessage(int n) {
    ShowSceneRefusal(GameText(n));
}

void ShowSceneRefusal(std::string_view text) {
    SetSceneMessageLine(kGameMessageLine, kGameMessageLine, text, kGameMessageColour);
}

WalkClick SceneWalkClick(int x, int y, int clientWidth, int clientHeight) {
    SceneBlock* scene = PacketScene();
    int mine = FindSceneActor(PlayerSerial());
    if (!scene || mine < 0 || clientWidth < 1 || clientHeight < 1) return WalkClick::kNoActor;
    if (scene->hoveredActor >= 0 && scene->hoveredActor < kSceneActors) {
        scene->actors[scene->hoveredActor].bubbleText[0] = 0;
        return WalkClick::kBubbleCleared;
    }
    Actor& me = scene->actors[mine];
    if (CountConditionKinds(me).cannotAct != 0) {
        ShowGameMessage(kParalyzedMessage);
        return WalkClick::kParalyzed;
    }
    ClearManualPan();
    // With left edge 100 and a client of 800 by 600, a click at (400, 300) gives x = 100 + 180 =
    // 280 and y = 128.
    me.destX = TheCameraState().leftEdge + x * kVisibleSpan / clientWidth;
    me.destY = y * kHeightUnits / clientHeight;
    // The host sends just its actor's slot; other players send the new destination with the host's
    // serial.
    if (scene->role == kSceneHostRole)
        SendPacket('m', mine);
    else
        SendPacket('X', std::int32_t(scene->hostSerial), me.destX, me.destY);
    return WalkClick::kWalked;
}
