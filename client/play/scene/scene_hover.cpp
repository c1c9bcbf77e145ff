/*
 * Works out which actor and which speech bubble lie under the mouse, and holds the small actions
 * that build on the scene window's state: the trophy gift mode, script jumps and pet commands.
 * FindSceneHover writes the hovered slot into the scene block and the bubble's slot into
 * SpeechHoveredActor; SelectSceneTargetAt runs it before it copies the hovered slot as the target.
 * The window's battle state decides whether a script may jump to a label.
 */
#include "play/scene/scene_hover.h"

#include "play/script/scene_script.h"

#include <cstring>

#include "core/vessas_view.h"
#include "hero/hero_table.h"
#include "play/play_rules.h"
#include "play/play_windows.h"
#include "play/scene/scene_window.h"
#include "play/scene_block.h"
#include "session/packet_scene.h"
#include "world/fixed_text.h"

namespace {

constexpr long long kFarAway = 1000000000;
constexpr int kStateRunScript = 1;
constexpr int kStateWait = 2;

// The right and bottom edges are outside, so two boxes that touch never share a point, and an
// empty box contains none.
bool Contains(const std::int32_t* r, int x, int y) {
    return x >= r[0] && x < r[2] && y >= r[1] && y < r[3];
}

// The squared distance is enough for comparing, so no root is taken.
long long CentreDistance(const std::int32_t* r, int x, int y) {
    const long long dx = x - (r[0] + r[2]) / 2, dy = y - (r[1] + r[3]) / 2;
    return dx * dx + dy * dy;
}

// States in which the running script may be sent to an event: not while it runs, waits or the
// fight asks for actions.
bool EventState(int state, bool waitTaken) {
    // This refuses 0, 1, 2, 4 and 8 to 11; state 7 passes only for a caller that sets waitTaken,
    // as JumpToSceneLabel does.
    return state < 0 || state == 3 || state == 5 || state == 6 || (waitTaken && state == 7) || state >= 12;
}

}  // namespace

int& SpeechHoveredActor() {
    static int slot = -1;
    return slot;
}

void UpdateSceneHover(std::uint32_t, int x, int y) {
    const int mode = ViewMode();
    if (mode != kHoverViewModeScene && mode != kHoverViewModeSceneAlt) return;
    FindSceneHover(x, y);
}

void FindSceneHover(int x, int y) {
    SceneBlock* scene = PacketScene();
    if (!scene) return;
    long long best = kFarAway, bestSpeech = kFarAway;
    int hovered = -1, speech = -1, inX = 0, inY = 0;
    for (int i = 0; i < kSceneActors; ++i) {
        const Actor& a = scene->actors[i];
        if (a.state <= 0) continue;
        if (Contains(a.spriteRect, x, y)) {
            const long long d = CentreDistance(a.spriteRect, x, y);
            // Where sprites overlap, the nearest centre wins: at x 70, on equal heights, a box
            // from 0 to 100 beats one from 60 to 160. On a tie the lower slot stays.
            if (d < best) {
                best = d;
                hovered = i;
                inX = x - a.spriteRect[0];
                inY = y - a.spriteRect[1];
            }
        }
        // Bubbles are judged apart from sprites, so the two results may name different actors.
        if (a.speechRect[2] - a.speechRect[0] > kMinBubbleWidth && a.bubbleText[0] &&
            Contains(a.speechRect, x, y)) {
            const long long d = CentreDistance(a.speechRect, x, y);
            if (d < bestSpeech) {
                bestSpeech = d;
                speech = i;
            }
        }
    }
    scene->hoveredActor = hovered;
    SpeechHoveredActor() = speech;
    // Every point of a sprite's box counts as visible.
    scene->clickFlags[0] = 0;
    // The point's offset inside the hovered sprite's box, or 0 and 0 when no sprite was hit.
    scene->clickFlags[1] = inX;
    scene->clickFlags[2] = inY;
}

void SelectSceneTargetAt(int x, int y) {
    SceneBlock* scene = PacketScene();
    if (!scene) return;
    FindSceneHover(x, y);
    scene->selectedTarget = scene->hoveredActor;
}

void SetTrophyGiveMode(int trophySlot, int trophyId, int count) {
    CSceneWnd* wnd = TheSceneFightState().sceneWindow;
    if (!wnd) return;
    wnd->trophySlot = trophySlot;
    wnd->trophyId = trophyId;
    wnd->trophyCount = count;
    // A count below 1 is stored but leaves the click mode as it was.
    if (count >= 1) wnd->clickMode = SceneClickMode::kGiveTrophies;
    wnd->UpdateCursor();
}

void CancelTrophyGive() {
    CSceneWnd* wnd = TheSceneFightState().sceneWindow;
    // Another click mode is left alone, so a late cancel cannot undo the player's newer choice.
    if (!wnd || wnd->clickMode != SceneClickMode::kGiveTrophies) return;
    wnd->trophyCount = 0;
    wnd->clickMode = SceneClickMode::kWalk;
    wnd->UpdateCursor();
}

int IsFightInProgress(const CSceneWnd* window) {
    const SceneBlock* scene = PacketScene();
    if (!window || !scene || scene->scriptScene <= 0) return 0;
    return EventState(window->battleState, false) ? 1 : 0;
}

int JumpToSceneLabel(CSceneWnd* window, std::string_view label) {
    SceneBlock* scene = PacketScene();
    if (!window || !scene || scene->scriptScene <= 0) return 0;
    if (!EventState(window->battleState, true) || window->battleState == kStateWait) return 0;
    // The search starts at the current script scene's first line. An unknown label returns before
    // the script's line or state is touched.
    const int line = FindSceneLabel(FindSceneStartLine(scene->scriptScene), label, nullptr, nullptr);
    if (line < 0) return 0;
    scene->scriptLine = line + 1;
    window->battleState = kStateRunScript;
    return 1;
}

void StorePetCommand(int heroSlot, std::string_view text) {
    // "Rex,attack" names the pet Rex and gives it "attack". Only the first comma splits, so later
    // ones stay in the command.
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos || comma == 0) return;
    CSceneWnd* wnd = TheSceneFightState().sceneWindow;
    SceneBlock* scene = PacketScene();
    if (!wnd || !scene || wnd->battleState <= 0) return;
    const Hero* heroes = HeroTable();
    if (!heroes || heroSlot < 0 || heroSlot >= kHeroSlots) return;
    const int pet = FindMyPetActor(heroes[heroSlot].serial);
    if (pet < 0 || pet >= kSceneActors) return;
    Actor& a = scene->actors[pet];
    const std::string_view nick = text.substr(0, comma);
    // A nickname too long for its field leaves the old one standing, but the command is still
    // handled.
    if (nick.size() < kActorPetNicknameBytes) CopyFixedText(a.petNickname, nick);
    // The nickname is stored on any client. The command is stored only by the host, and only while
    // the owner's actor is a player with hit points left.
    if (!IHostMyScene()) return;
    const int owner = FindActorBySerial(heroes[heroSlot].serial);
    if (owner < 0 || scene->actors[owner].hitPoints <= 0 || !IsPlayerActor(&scene->actors[owner])) return;
    CopyFixedText(a.petCommand, text.substr(comma + 1));
}

void NotifyActionPrompt(int) {
    InvalidateEquipWindow();
}
