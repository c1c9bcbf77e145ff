/*
 * Lets chat commands act on the live scene window, the ambient theme and the damage rules. Window
 * access goes through SlashSceneWindow, so without a window those steps are skipped. A test fight
 * either begins in the start state or, once a monster is placed, goes straight to the fight state.
 */
#include "chat/slash_play_actions.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "chat/chat_print.h"
#include "play/combat/action_effect.h"
#include "play/map/map_records.h"
#include "play/map/map_state.h"
#include "play/play_rules.h"
#include "play/scene/scene_window.h"
#include "play/script/quest_args.h"
#include "session/packet_scene.h"
#include "sound/ambience.h"

namespace {
constexpr int kBattleStateStart = 4;
constexpr int kBattleStateFight = 5;
constexpr int kTestHitValue = 100;
constexpr int kTestCriticalDivisor = 50;
constexpr std::uint32_t kWhite = 0xFFFFFF;
}  // namespace

CSceneWnd* SlashSceneWindow() {
    CSceneWnd* window = TheSceneFightState().sceneWindow;
    // The pointer can be set while no real window stands behind it, so both are checked.
    return window && window->IsWindow() ? window : nullptr;
}

bool SceneWindowExists() {
    return SlashSceneWindow() != nullptr;
}

bool SceneWindowShown() {
    const CSceneWnd* window = SlashSceneWindow();
    return window != nullptr && window->IsWindowVisible();
}

void StartTestFight() {
    if (CSceneWnd* window = SlashSceneWindow()) window->battleState = kBattleStateStart;
}

bool AddTestFightMonster(int monsterId, int team) {
    const int slot = SpawnMonster(monsterId, team, 1, 0, 0, 0);
    // A negative slot means nothing was placed, and it must not reach SceneActor.
    if (slot < 0) return false;
    if (Actor* actor = SceneActor(slot)) actor->noCredit = 1;
    if (CSceneWnd* window = SlashSceneWindow()) {
        window->battle = true;
        window->battleState = kBattleStateFight;
    }
    return true;
}

void SetTestPathColour(std::string_view colours) {
    if (CSceneWnd* window = SlashSceneWindow())
        window->testPathColour = ParseAttackPath(std::string(colours).c_str());
}

void PlayLinkTheme() {
    const int link = TheLinkState().linkUnderfoot;
    auto links = TheMapLinks();
    // With no link underfoot, or an index beyond the current map's links, the theme now playing
    // stays.
    if (link < 0 || std::size_t(link) >= links.size()) return;
    SetAmbientTheme(links[std::size_t(link)].theme);
}

void PrintMagnificentHits(int hits) {
    int magnificent = 0;
    for (int i = 0; i < hits; ++i) {
        // Value and flag start afresh for each hit, so one hit's outcome cannot carry into the
        // next.
        int value = kTestHitValue;
        bool critical = false;
        ApplyDamageVariance(value, critical, false, kTestCriticalDivisor);
        if (critical) ++magnificent;
    }
    char text[96];
    // The divisor is at least 1, so a run without a magnificent hit prints "one in" the full count
    // instead of dividing by zero. The quotient is cut down: 1000000 hits with 19000 magnificent
    // print 52.
    std::snprintf(text, sizeof text, "Out of %d hits, about one in %d was magnificent", hits,
                  hits / std::max(magnificent, 1));
    PrintChat(text, kWhite);
}
