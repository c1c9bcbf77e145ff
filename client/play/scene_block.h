#pragma once
// client/play holds the map (map/), scenes (scene/), scripts (script/), combat (combat/), items
// (items/) and pets (pets/); the shared records SceneBlock and Actor live here.
//
// The scene in progress: its 144 fighter slots and the values the host and guests share. The
// frame owns one zeroed block of it (SceneBlockMemory, core/main_frame.h). Fields whose place is
// not yet fixed by the scene code sit in the reserved tails, so the sizes already hold.

#include <cstddef>
#include <cstdint>

#include "play/play_services.h"

class CDIB;

inline constexpr int kSceneActors = 144;
inline constexpr int kSceneScriptActors = 64;
inline constexpr std::size_t kActorBytes = 1760;
inline constexpr std::size_t kActorNameBytes = 32;  // 31 characters and the terminator
inline constexpr std::size_t kActorSoundBytes = 32;
inline constexpr std::size_t kActorAiTextBytes = 80;
inline constexpr std::size_t kActorBubbleBytes = 256;  // 255 characters and the terminator
inline constexpr std::size_t kActorShortTextBytes = 80;
inline constexpr std::size_t kActorLongTextBytes = 257;
inline constexpr int kActorAbilities = 5;
inline constexpr int kActorActionExtras = 2;
inline constexpr int kActorConditions = 35;  // condition codes 0 to -34
inline constexpr std::size_t kActorChangeTextBytes = 32;
inline constexpr std::size_t kActorPetCommandBytes = 257;  // 256 characters and the terminator
inline constexpr std::size_t kActorPetNicknameBytes = 31;  // 30 characters and the terminator
inline constexpr std::size_t kScenePictureNameBytes = 64;
inline constexpr int kSceneClickFlags = 3;
inline constexpr int kLastActionValues = 4;  // code, extra, attacker, target
inline constexpr std::int32_t kSceneHostRole = 9;

// The host's action status of an actor.
inline constexpr std::int32_t kActorNoAction = 47;
inline constexpr std::int32_t kActorAwaitingChoice = 95;
inline constexpr std::int32_t kActorTurnTaken = 148;
// Serials of actors that are no player.
inline constexpr std::int32_t kMonsterSerial = -1;
inline constexpr std::int32_t kScriptActorSerial = -2;
// The pose the chat sets on an actor that speaks.
inline constexpr std::int32_t kSpeakingPose = 4;

struct ActorFields {
    std::int32_t state;  // 0 empty, above 0 in use
    std::int32_t actionStatus;
    std::int32_t serial;  // a player's serial, kMonsterSerial or kScriptActorSerial
    char name[kActorNameBytes];
    char skinName[kActorNameBytes];
    std::int32_t x;
    std::int32_t y;  // 1/256
    std::int32_t destX;
    std::int32_t destY;
    std::int32_t pose;
    std::int32_t mode;  // four bits
    std::int32_t team;
    std::int32_t level;
    std::int32_t attack;
    std::int32_t defence;
    std::int32_t hitPoints;
    std::int32_t maxHitPoints;
    std::int32_t magicPoints;
    std::int32_t maxMagicPoints;
    std::int32_t gold;
    std::int32_t experience;
    std::int32_t abilities[kActorAbilities];  // strength, wisdom, stamina, agility, dexterity
    std::int32_t magicRatio;
    std::int32_t handRatio;
    std::int32_t titleVariant;
    std::int32_t playerKiller;
    std::int32_t element;
    char growlSound[kActorSoundBytes];
    char painSound[kActorSoundBytes];
    char aiText[kActorAiTextBytes];
    std::int32_t percentA;
    std::int32_t percentB;
    std::int32_t scale;
    std::int32_t colourTable;
    std::int32_t transparency;
    std::int32_t monsterId;
    std::int32_t spawnMode;
    std::int32_t ownerSerial;  // pets
    std::int32_t noCredit;     // added by /fight: no kill statistics, no reward
    std::int32_t action;
    std::int32_t actionTarget;
    std::int32_t actionDetail;
    std::int32_t actionExtras[kActorActionExtras];
    std::int32_t actionPacketCounter;
    std::int32_t talkColour;
    char bubbleText[kActorBubbleBytes];
    std::uint32_t bubbleStartTick;  // milliseconds
    std::int32_t bubbleColour;
    std::int32_t scriptBubble;  // 1 while the bubble came from the script's say
    char monsterTextA[kActorShortTextBytes];
    char monsterTextB[kActorShortTextBytes];
    char monsterTextC[kActorLongTextBytes];
    CDIB* sprite;  // owned by the slot, freed when it is cleared
    std::int32_t speechState;
    std::int32_t screenX;
    std::int32_t screenY;
    std::int32_t facing;  // 1 right, 0 left
    std::int32_t goldWorth;
    std::int32_t palette;  // 1 the ally table, 2 the foe table
    std::int32_t spriteRect[4];
    std::int32_t lastChange;
    std::uint32_t lastChangeTick;
    std::int32_t lastChangeKind;  // 1 gain or neutral, 2 loss
    char lastChangeText[kActorChangeTextBytes];
    std::int32_t unspentPP;
    std::int32_t weapon;
    std::int32_t skillPoints;
    std::int32_t closeFlag;
    std::int32_t conditions[kActorConditions];
    std::int32_t actionsTaken;
    std::uint32_t lastActionTick;
    std::int32_t spriteEffect;
    std::int32_t classId;
    std::uint32_t charmer;
    std::int32_t participation;
    std::uint32_t foeSerial;
    std::uint32_t partyLeader;
    std::int32_t colour;
    std::int32_t colourVariant;
    std::uint32_t nextHitTick;
    std::int32_t frameCount;
    std::int32_t skinKey;
    char petCommand[kActorPetCommandBytes];
    std::int32_t leaving;
    std::int32_t layer;
    std::int32_t bob;
    std::int32_t formationSlot;
    std::int32_t mirror;
    std::int32_t idlePose;
    std::int32_t struckPlayerKiller;  // 1 once it hit a player-killer in this scene
    std::int32_t tamed;
    std::int32_t speechRect[4];  // where the bubble was last drawn, 1 x 1 when none
    std::int32_t slotIndex;      // its own slot, refreshed on every paint
    std::int32_t bobDirection;
    char petNickname[kActorPetNicknameBytes];
    std::uint32_t formerOwnerSerial;  // the player who released this monster
    std::int32_t petWord;             // the pet record's reserved word
};

// One fighter slot of the scene.
struct Actor : ActorFields {
    std::uint8_t reserved[kActorBytes - sizeof(ActorFields)];
};
static_assert(sizeof(Actor) == kActorBytes);

struct SceneFields {
    std::int32_t nextAllySlot;
    std::int32_t nextFoeSlot;
    std::int32_t role;  // kSceneHostRole while this client hosts
    std::uint32_t hostSerial;
    char scenePicture[kScenePictureNameBytes];  // lower case, no zoom, horizon or extension
    std::int32_t scriptScene;
    std::int32_t scriptLine;  // -1 while no script runs
    Actor actors[kSceneActors];
    std::int32_t scriptActors[kSceneScriptActors];  // actor slot by script actor number, -1 none
    std::int32_t lastScriptActor;
    std::int32_t battleGold;
    std::int32_t battleXp;
    std::int32_t monstersKilled;  // in the current battle
    std::uint32_t waitStart;
    std::int32_t waitDuration;
    std::int32_t hoveredActor;  // -1 none
    std::int32_t selectedTarget;
    std::int32_t actionCode;
    std::int32_t actionExtra;
    std::int32_t actionAttacker;
    std::int32_t actionTarget;
    std::uint32_t actionStartTick;
    std::int32_t actionDuration;
    std::int32_t fxCode;
    std::int32_t weatherCode;
    std::int32_t pendingEffect;
    std::int32_t colourCode;
    std::int32_t lastAction[kLastActionValues];
    std::int32_t zoom;     // percent, 100 to 400
    std::int32_t horizon;  // 1/256 of the window height
    std::int32_t cameraTarget;
    std::int32_t cameraPosition;
    std::int32_t clickFlags[kSceneClickFlags];
    std::int32_t messageLineCounter;  // reset when a scene session starts
    std::int32_t resendCountdown;     // at 0 the host resends every living actor
    std::uint32_t extraMapFlags;      // added to every map's flags
    std::uint32_t roundStartTick;
    std::int32_t totalShare;
    std::int32_t rewardWait;
};

struct SceneBlock : SceneFields {
    std::uint8_t reserved[kSceneBlockBytes - sizeof(SceneFields)];
};
static_assert(sizeof(SceneBlock) == kSceneBlockBytes);
