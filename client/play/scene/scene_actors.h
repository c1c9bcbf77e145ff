#pragma once
// The scene's actors: placing them in slots and on the formation, script actors, the movement
// step and the drawing order.

#include <cstdint>
#include <string_view>

struct Actor;
struct Hero;

inline constexpr int kFormationPlaces = 9;
inline constexpr int kSideRight = 1;  // the players' side
inline constexpr int kSideLeft = 0;
inline constexpr int kDefaultZoom = 100;
inline constexpr std::string_view kDefaultSkin = "hero3";
inline constexpr std::string_view kPlayerHurtSound = "pain1.wav";
inline constexpr std::string_view kPropHurtSound = "silence.wav";
inline constexpr std::int32_t kPropPose = 4;
inline constexpr std::int32_t kStandingPose = 1;
inline constexpr std::int32_t kMoveJump = 1;
inline constexpr int kPaletteAlly = 1;
inline constexpr int kPaletteFoe = 2;

int AddActor(int serial);
// The slot of the Hero's new actor, negative when no slot is free.
int AddHeroActor(const Hero& hero);
// A Hero's player-killer flag as its actor carries it: never for the local player while an
// administrator's sanction has switched player killing off.
std::int32_t ActorPlayerKiller(const Hero& hero);
void ClearActor(Actor& actor);
// The first used slot with that serial, or -1 (always -1 outside a scene).
int FindActorBySerial(std::uint32_t serial);
int FindScriptActorNumber(int slot);
int GetPanoramaSpan();
void GetFormationSlotPos(int slot, int& x, int& y, int side);
int AddScriptMonster(int number, int layer, std::string_view name, std::string_view skin, int pose, int x,
                     int y, int colour, std::string_view hurtSound);
int RemoveScriptActor(int number);
int RemoveScriptActorAndNotify(int number);
int MoveScriptActor(int number, int xPercent, int yPercent, int mode);
void ResetActorActionStates();
void StepActorMovement(Actor& actor);
void SortActorsForDrawing(int* order, const Actor* actors, int count);
void ClearSceneHostRefs(std::uint32_t serial);
int IsSceneHostSerial(std::uint32_t serial);
int IsCutScene();
inline constexpr int kFaceLeft = 0;
inline constexpr int kFaceRight = 1;
inline constexpr int kFaceFirst = 2;
inline constexpr int kFaceAwayFromFirst = 3;
inline constexpr int kFaceTurn = 4;
void SetActorFacing(Actor& actor, int mode);
bool IsProp(const Actor* actor);
bool IsMonster(const Actor* actor);
bool IsPlayerActor(const Actor* actor);
