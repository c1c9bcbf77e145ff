#pragma once
// Pets in a fight: the equipment window's pet button, summoning, recalling and releasing the
// current pet, the pet actor the scene's host adds for a player, and what the pet keeps of a
// fight once it is over.

#include <cstdint>
#include <string>

#include "platform/types.h"

struct Actor;
struct PetRecord;
class CDIB;
namespace platform {
class DeviceContext;
}

inline constexpr int kPetSummon = 0;
inline constexpr int kPetRecall = 1;
inline constexpr int kPetRelease = 2;
inline constexpr std::uint32_t kNoPetsMapFlag = 128;
inline constexpr int kPetBroadcastTicks = 10;
inline constexpr int kRecallActionCode = 4;
inline constexpr int kSceneEndsForPets = -1;

// What a pet actor is made of: the add-pet message's fields.
struct PetActorValues {
    std::int32_t monster = 0;
    std::int32_t level = 0;
    std::int32_t hitPoints = 0, maxHitPoints = 0, magicPoints = 0, maxMagicPoints = 0;
    std::int32_t attack = 0, defense = 0;
    std::int32_t experience = 0;
    std::int32_t str = 0, sta = 0, wis = 0, dex = 0, agi = 0;
    std::int32_t reservedWord = 0;
};
PetActorValues PetValuesOf(const PetRecord& pet);

// 1 when a summon is allowed; text is the button's tooltip.
int GetPetButtonState(std::string& text, int& recall, int& myTurn);
void DrawPetButton(platform::DeviceContext& dc, CDIB* target, const platform::Rect& button);
// Summon, recall or release the current pet; the added or removed actor, or -1.
int PetCommand(int mode);
int AddPetActor(int mode, std::uint32_t owner, const PetActorValues& values);
// Takes every monster actor of that owner out of the scene; the last one removed, or -1.
int RecallPet(std::uint32_t owner);
// The living pet actor of that player in the scene, -1 none.
int FindMyPetActor(std::uint32_t serial);
int FindPetSlotOfActor(const Actor& actor);
void SyncPetAfterFight(const Actor& actor);
// The local player's share of a won battle; -1 when the scene ends.
void AwardPetExperience(int experience);
int IsPetUntameable(const PetRecord& pet);
// A summoned monster of a spell joins the fight: for owner 0 on the monsters' side.
void SummonMonsterIntoFight(int monsterId, int owner);
// The host's answer to a guest's add-pet message.
void HostPetRequest(std::uint32_t sender, int mode, const PetActorValues& values);
// An equipment item used on the local player's pet actor in battle.
void EquipPetActor(const Actor& pet, int item);
