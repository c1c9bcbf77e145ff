#pragma once
// Play's rules and scene operations that the frame, the chat and the packet code call: actors,
// fights, character development, pets, the map's tables and the vessa's kill records. Most of
// them live in play/'s own folders; this header gathers them with the few program-wide values.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "community/guild_results.h"
#include "community/guild_wars.h"
#include "community/pk_fight.h"
#include "play/combat/combat.h"
#include "play/items/ability_points.h"
#include "play/items/panel_refresh.h"
#include "play/items/skill_training.h"
#include "play/items/spell_book.h"
#include "play/items/trophy_bag.h"
#include "play/map/map_links.h"
#include "play/map/map_records.h"
#include "play/map/map_walk.h"
#include "play/map/quest_tokens.h"
#include "play/pets/pet_battle.h"
#include "play/pets/pet_life.h"
#include "play/pets/pet_talk.h"
#include "play/scene/actor_sprites.h"
#include "play/scene/battle_log.h"
#include "play/scene/monster_spawn.h"
#include "play/scene/scene_actors.h"
#include "play/scene/scene_cache.h"
#include "play/scene/scene_camera.h"
#include "play/scene/scene_effects.h"
#include "play/scene/scene_hover.h"
#include "play/scene/scene_lines.h"
#include "play/scene/scene_pictures.h"
#include "play/scene/scene_session.h"
#include "play/script/actor_poses.h"
#include "play/script/scene_script.h"
#include "play/script/scene_stepper.h"
#include "play/script/script_hooks.h"
#include "play/script/server_variables.h"
#include "play/script/text_helpers.h"
#include "play/vessa_profile.h"
#include "world/game_tables.h"

struct Actor;
struct Hero;
struct PetRecord;
struct ServerVariableReply;
class CDIB;
class CPetPenDlg;
class CSceneWnd;
namespace platform {
class Window;
class DeviceContext;
}  // namespace platform

// --- Actors and the scene ------------------------------------------------------------------

// The panorama's width at zoom 100.
inline constexpr int kPanoramaDegrees = 360;
// Enters a scene as host or guest (false when it could not start, nothing sent).
bool StartSceneSession(CSceneWnd* scenePane, std::uint32_t hostSerial, int sceneNumber);
// Empties the scene pane and the script's state, starting nothing.
void ClearSceneSession(CSceneWnd* scenePane);
void LeaveSceneSession();

// Marks a monster as seen in the monster book, on the current map.
void MarkMonsterSeen(int monsterId);

// --- Fights --------------------------------------------------------------------------------

// What guild scoring counts of the local vessa's fights.
struct GuildScoreCounters {
    int points = 0;
    int kills = 0;
    int deaths = 0;
};
GuildScoreCounters& TheGuildScoreCounters();

// --- Character development and possessions ---------------------------------------------------

// The skin, and the gender word, of a class that names none; also the editor's test vessa's skin.
inline constexpr std::string_view kFallbackSkinName = "adventurer";
// prefix, a random number 1..n and suffix.
std::string MakeRandomVariantName(std::string_view prefix, std::string_view suffix, int n);
inline constexpr std::size_t kDottedStringBytes = 128;
inline constexpr std::size_t kDottedStringKept = 100;
inline constexpr std::size_t kDottedTextRead = 999;
// Empties the n texts, then copies the '.'-separated parts of the text into them, each cut at 100
// characters; returns the number of parts, at most n.
int ParseDottedStrings(const char* text, char (*out)[kDottedStringBytes], int n);

// --- What rewards, gifts and condition terms ask of their neighbours -------------------------

// Accepts the mission through the local vessa's missions window (play/script/missions.cpp).
void OfferMission(int mission);
// The mission term ('J' with kind 0, 'F', 'Q' or 'A').
int MissionTermHolds(char kind, int mission);
// The last answer typed for a script's ASK (the script keeps it current).
std::string& LastAskAnswer();

// --- Pets ----------------------------------------------------------------------------------

// Pets live in play/pets: pet_life.h (needs, acquiring), pet_battle.h (fights), pet_talk.h (chat).

// --- The map -------------------------------------------------------------------------------

// The map's files and tables are the map code's (play/map/map_records.h).

// The map's program-wide values that the frame sets and the map tick consumes.
struct MapTickFlags {
    bool repaint = false;
    bool arrivalCheck = false;
    bool arrivalArmed = false;
    int returnMap = 0;
    int returnLink = 0;
    int huntDrums = 0;
    std::uint32_t lastDrumTick = 0;
};
MapTickFlags& TheMapTickFlags();
// Marks of the Hero slots standing near the own character, valid while the map is drawn.
struct MapNearbyMarks {
    bool nearby[kHeroSlots] = {};
    bool valid = false;
};
MapNearbyMarks& TheMapNearbyMarks();

// --- Program-wide values of the scene --------------------------------------------------------

struct SceneFightState {
    CSceneWnd* sceneWindow = nullptr;
    bool showsScene = false;
    int sceneMode = 0;  // 9 routes chat lines to the scene
    int fightMode = 0;  // 0 none; 1, 2, 3
    std::uint32_t fightStartTick = 0;
    int targetActor = -1;
    std::uint32_t attackEndTick = 0;
    bool tacticsBattle = false;
    bool scriptStopsChat = false;
    std::uint32_t lastAttackTick = 0;
    std::uint32_t lastSpellTick = 0;
};
SceneFightState& TheSceneFightState();
// Cleared by world loading at every world or map load.
bool& SceneWorldFlag();
// The world's damage variance switch.
std::int32_t& DamageVarianceOn();
// The slot of the actor that spoke last; -1 none.
int& LastSpeakingActor();

// --- Scene stepper and the script ------------------------------------------------------------

// --- The vessa's own settings ----------------------------------------------------------------

// Sets the link latch, so the link under the local vessa is not followed until it steps off.
void MarkLinkUnderVessaTaken();
// Clears the link latch, so the link the vessa arrives on may be followed at once.
void ClearLinkLatch();

// What the mini-map shows of a map link.
struct MapLinkFacts {
    bool inUse = false;
    int x = 0, y = 0;  // map pixels
    int type = 0;      // 1 or more: the link leads somewhere
    std::string name;
    bool alwaysNamed = false;
    int requiredToken = 0;
};
// Link i of the current map's table; a link outside the table reads as not in use.
MapLinkFacts MapLinkFactsAt(int i);
