/*
 * Starts, resets and ends the local player's part in a scene, as its host or as a guest.
 * StartSceneSession clears the old state, calls StartScene, loads the picture and then announces
 * the scene with 'F' or joins the host's with 'J'; LeaveSceneSession sends the matching 'f' or
 * 'L'. The state is spread over the session singleton, the packet's scene block, the fight state,
 * the window and the local hero, so a change to one usually needs its counterpart in the others.
 */
#include "play/scene/scene_session.h"

#include <cstring>

#include "core/frame_services.h"
#include "hero/hero_table.h"
#include "platform/clock.h"
#include "play/combat/battle_rewards.h"
#include "play/combat/fight_server.h"
#include "play/combat/particles.h"
#include "play/play_rules.h"
#include "play/play_services.h"
#include "play/play_windows.h"
#include "play/scene/battle_log.h"
#include "play/scene/scene_actors.h"
#include "play/scene/scene_lines.h"
#include "play/scene/scene_paint.h"
#include "play/scene/scene_pictures.h"
#include "play/scene_block.h"
#include "play/script/scene_script.h"
#include "play/script/script_state.h"
#include "session/packet_scene.h"
#include "session/player_identity.h"
#include "session/send_packet.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/world_state.h"

namespace {

constexpr int kKindNone = 0;
constexpr int kKindBattle = 1;
constexpr int kKindPk = 2;
constexpr int kKindTactics = 3;
constexpr int kFightHost = 1;
constexpr int kFightGuest = 3;
constexpr std::size_t kLineBytes = 160;
// StartSceneSession copies the PK fight's mode straight into pkKind, which works only while both
// sets of values agree.
static_assert(kPkModeChallenger == kPkAttacker && kPkModeChallenged == kPkAttacked);

std::string HostLine(const char* pattern, const Hero& host) {
    char line[kLineBytes];
    // The std::string copy gives %s a terminated text. A line longer than 159 bytes is cut to fit.
    std::snprintf(line, sizeof line, pattern, std::string(FixedText(host.name)).c_str());
    return line;
}

// Reads pkKind from the session, so StartSceneSession settles that first. Scenes that match no
// pattern write nothing at all.
void WriteStartLog(int sceneNumber, const Hero& host) {
    const SceneSession& s = TheSceneSession();
    const char* pattern = nullptr;
    if (sceneNumber == kSceneNumberBattle)
        pattern = "A battle begins, hosted by %s";
    else if (sceneNumber == kSceneNumberFirst && (s.pkKind == kPkAttacker || s.pkKind == kPkAttacked))
        pattern = "A PK Attack begins, hosted/initiated by %s";
    else if (sceneNumber == kSceneNumberFirst && s.tacticsBattle)
        pattern = "A Mvn Tactics battle begins, hosted/initiated by %s";
    if (!pattern) return;
    WriteBattleLog(kLogBattleBegins, "");
    WriteBattleLog(0, HostLine(pattern, host));
}

// The effect cell of the selected spell for the casting cursor, 0 without one.
int SelectedSpellCell() {
    const int id = SelectedSpellSlot();
    const SpellRecord* spells = SpellTable();
    // Ids outside 1 to kSpellCount - 1 are turned away before the table is indexed.
    if (!spells || id < 1 || id >= kSpellCount || !spells[id].inUse) return 0;
    return spells[id].fxRow;
}

}  // namespace

SceneSession& TheSceneSession() {
    static SceneSession session;
    return session;
}

// The order of the tests is the priority: the battle scene number wins over a PK attack, and that
// over tactics. The first scene with kPkAttacked and tactics both set gives 2.
int SceneKindForStart(int sceneNumber, int pkKind, bool tactics) {
    if (sceneNumber == kSceneNumberBattle) return kKindBattle;
    if (pkKind == kPkAttacker || pkKind == kPkAttacked) return kKindPk;
    if (tactics) return kKindTactics;
    return kKindNone;
}

// The session's counters and timers are cleared even without a scene block. pkKind and
// tacticsBattle are left alone, because StartSceneSession still reads them after this reset.
void ResetSceneState() {
    SceneBlock* scene = PacketScene();
    SceneSession& s = TheSceneSession();
    s.killCounts.fill(0);
    s.timers.fill(SceneTimer{});
    AwardPetExperience(kSceneEndsForPets);
    if (!scene) return;
    // Sprites are freed while the actors still hold their data; the memset below wipes it.
    for (Actor& a : scene->actors) FreeActorSprite(a);
    std::memset(static_cast<void*>(scene), 0, sizeof *scene);
    // Zero is a real value for these fields, so "none" has to be written back as -1 after the
    // memset. An actionCode of 0, for one, would count as an action on show in the scene tick.
    for (Actor& a : scene->actors) a.actionStatus = kActorNoAction;
    scene->hoveredActor = -1;
    scene->selectedTarget = -1;
    scene->actionCode = -1;
    scene->actionExtra = -1;
    scene->zoom = kDefaultZoom;
    scene->scriptLine = -1;
    for (std::int32_t& slot : scene->scriptActors) slot = -1;
}

bool IsWaitingForJoiners(std::uint32_t now) {
    const SceneSession& s = TheSceneSession();
    SceneBlock* scene = PacketScene();
    const Hero* slots = HeroTable();
    const Hero* local = LocalHero();
    if (!scene || !slots || !local || scene->role != kSceneHostRole) return false;
    // Unsigned subtraction stays right when the tick counter wraps: a start of 0xFFFFFF00 and a
    // now of 0x100 give 512 ms. From kJoinerWaitMs on, the host goes ahead without the missing
    // players.
    if (now - s.startTick >= kJoinerWaitMs) return false;
    for (int i = 1; i < kHeroSlots; ++i) {
        const Hero& h = slots[i];
        if (h.state <= 0 || h.serial == 0) continue;
        // The test against 0 keeps a hero without a leader from matching a local serial of 0.
        bool expected = h.partyLeaderSerial != 0 && h.partyLeaderSerial == local->serial;
        // The attacked player need not belong to the host's party, so the victim's serial is
        // checked separately.
        if (s.pkKind == kPkAttacker && ThePKFightState().victimSerial == h.serial) expected = true;
        if (expected && FindSceneActor(h.serial) < 0) return true;
    }
    return false;
}

void ClearSceneSession(CSceneWnd* scenePane) {
    ResetSceneState();
    ResetFightServer();
    // A battle left unfinished: its kills do not reach the next scene's finds.
    TheSceneKills() = SceneKills{};
    ClearSceneLines();
    ResetSnow();
    if (scenePane) {
        scenePane->clickMode = SceneClickMode::kWalk;
        scenePane->weather = 0;
        scenePane->effect = 0;
        scenePane->startTick = platform::clock::TickCount();
        // The cursor is chosen from clickMode, so this follows the switch back to walking.
        scenePane->UpdateCursor();
    }
    EmptyScriptStacks();
}

bool StartSceneSession(CSceneWnd* scenePane, std::uint32_t hostSerial, int sceneNumber) {
    if (sceneNumber == -1) sceneNumber = kSceneNumberFirst;
    ClearSceneSession(scenePane);
    SceneBlock* scene = PacketScene();
    // Without its scene or its host the start is undone and the player stays where they were.
    if (!scene || StartScene(sceneNumber, 0) < 0) {
        ResetSceneState();
        return false;
    }
    int hostSlot = FindHeroBySerNum(hostSerial);
    Hero* local = LocalHero();
    if (hostSlot < 0 || !local) {
        ResetSceneState();
        return false;
    }
    if (scene->scenePicture[0])
        LoadSceneBackground(CurrentWorldName(), FixedText(scene->scenePicture, sizeof scene->scenePicture));
    if (scenePane) {
        // ClearSceneSession zeroed the pane's codes before StartScene ran, so the block's present
        // ones are copied over now.
        scenePane->weather = scene->weatherCode;
        scenePane->effect = scene->fxCode;
    }
    InitCursorPools(SelectedSpellCell());
    SceneSession& s = TheSceneSession();
    // IsWaitingForJoiners measures its wait from this tick.
    s.startTick = platform::clock::TickCount();
    // A challenge made or received turns this scene into its PK attack, seen from that side.
    const int pkMode = ThePKFightState().mode;
    if (pkMode == kPkModeChallenger || pkMode == kPkModeChallenged) s.pkKind = pkMode;
    const Hero& host = HeroTable()[hostSlot];
    // LeaveSceneSession compares this serial with the player's own to tell a host from a guest.
    local->sceneHostSerial = hostSerial;
    local->hostedScene = sceneNumber;
    scene->hostSerial = hostSerial;
    WriteStartLog(sceneNumber, host);
    // A guest asks the host to let them in and returns here: no own actor is added and the host
    // role is not taken.
    if (hostSerial != local->serial) {
        SendPacket('J', std::int32_t(hostSerial));
        TheSceneFightState().fightMode = kFightGuest;
        if (scenePane) scenePane->battleState = kFightGuest;
        // The kind of the host's 'F' message is kept in its campfire field.
        s.tacticsBattle = host.campfire == kKindTactics;
        // The window and the scene tick read the tactics flag from the fight state, not from the
        // session, so both copies are set.
        TheSceneFightState().tacticsBattle = s.tacticsBattle;
        return true;
    }
    AddHeroActor(*local);
    TheSceneFightState().fightMode = kFightHost;
    if (scenePane) scenePane->battleState = kFightHost;
    scene->role = kSceneHostRole;
    // Goes out after pkKind is settled, since the kind sent is derived from it.
    SendPacket('F', SceneKindForStart(sceneNumber, s.pkKind, s.tacticsBattle));
    return true;
}

void LeaveSceneSession() {
    SceneSession& s = TheSceneSession();
    s.pkKind = kPkNone;
    // A mode left standing would be copied back into pkKind by the next StartSceneSession.
    ThePKFightState().mode = 0;
    s.tacticsBattle = false;
    TheSceneFightState().tacticsBattle = false;
    s.lockValue = 0;
    AwardPetExperience(kSceneEndsForPets);
    ClearCursorPools();
    if (CSceneWnd* wnd = TheSceneFightState().sceneWindow) wnd->battle = false;
    // A host serial of 0 means no scene was joined, so nothing is sent. As the serial is zeroed
    // below, a second call sends no second message.
    if (Hero* local = LocalHero(); local && local->sceneHostSerial != 0) {
        if (local->sceneHostSerial == local->serial) {
            SendPacket('f');
            ClearSceneHostRefs(local->serial);
        } else {
            SendPacket('L', std::int32_t(local->sceneHostSerial));
        }
        local->sceneHostSerial = 0;
        local->hostedScene = 0;
        local->sceneLocked = 0;
        // Latched, so that leaving on the scene's own link does not open it again at once.
        TheMapTickFlags().arrivalCheck = true;
        TheMapTickFlags().arrivalArmed = true;
    }
    // The rest of the block, its actors included, is not cleared here; ResetSceneState does that.
    if (SceneBlock* scene = PacketScene()) {
        scene->scriptLine = -1;
        scene->role = 0;
    }
    TheSceneFightState().fightMode = 0;
    // With battleState at 0, SceneTick moves the actors itself instead of running the fight
    // server.
    if (CSceneWnd* wnd = TheSceneFightState().sceneWindow) wnd->battleState = 0;
}
