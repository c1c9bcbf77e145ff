#pragma once
// client/minigames/tactics holds the tactics battle game.
//
// The game's data: the tables of the loaded map (tiles, piece types, sounds, sound sets, weapons),
// the board pictures, the battle with its four army slots, and the codecs of army and formation texts.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "image/cdib.h"

inline constexpr int kTacticsTableSize = 256;
inline constexpr int kTacticsSlots = 4;
inline constexpr int kArmyPieces = 9;
inline constexpr int kTacticsNameSize = 64;
inline constexpr int kTacticsWeaponNameSize = 100;
inline constexpr int kTacticsRequirementsSize = 100;
inline constexpr int kTacticsFileNameSize = 260;
inline constexpr int kTacticsSoundSetSize = 16;
inline constexpr int kTacticsTextSize = 100;
inline constexpr int kTacticsRangeCap = 6;
inline constexpr int kTacticsMinBoard = 8;
inline constexpr int kTacticsMaxBoard = 256;
inline constexpr int kInterfacePictures = 8;
inline constexpr int kStartMarkerIndex = 249;
inline constexpr std::uint8_t kEmptyOccupancy = 255;
inline constexpr std::uint32_t kBattleLengthMs = 900000;
inline constexpr int kPieceRestMax = 2;
// Piece counters travel as single bytes in the army text.
inline constexpr int kPieceCounterMax = 255;

// Terrain bits of tiles, piece move masks and weapon path masks.
inline constexpr int kTerrainEarth = 1;
inline constexpr int kTerrainAir = 2;
inline constexpr int kTerrainFire = 4;
inline constexpr int kTerrainWater = 8;
inline constexpr int kAllTerrain = 15;

enum TacticsPhase : std::int32_t {
    kPhaseNone = 0,
    kPhaseGathering = 1,
    kPhaseBeginning = 2,
    kPhaseMove = 3,
    kPhaseAttack = 4,
    kPhaseOver = 5,
};

enum PiecePose : std::int32_t {
    kPoseStanding = 1,
    kPoseStriking = 2,
    kPoseHurt = 3,
    kPoseStepping = 4,
    kPoseStruck = 103,
};

struct TacticsTile {
    std::int32_t id = 0;
    char name[kTacticsNameSize] = {};
    char picture[kTacticsNameSize] = {};
    std::unique_ptr<CDIB> image;
    std::int32_t flags = 0;
    std::int32_t second = 0;
};

struct TacticsPieceType {
    std::int32_t id = 0;
    char name[kTacticsNameSize] = {};
    char picture[kTacticsNameSize] = {};
    std::array<std::unique_ptr<CDIB>, kTacticsSlots> team;
    std::int32_t maxCount = 0;
    std::int32_t hp = 0;
    std::int32_t mp = 0;
    std::int32_t attack = 0;
    std::int32_t defense = 0;
    std::int32_t agility = 0;
    std::int32_t reserved = 0;
    std::int32_t moveMask = 0;
    std::int32_t move = 0;
    std::int32_t range = 0;
    std::int32_t minRange = 0;
    std::int32_t selectSet = 0, moveSet = 0, attackSet = 0, hurtSet = 0, dieSet = 0;
    std::int32_t weapon = 0;
    std::int32_t reserved2 = 0, reserved3 = 0;
    char requirements[kTacticsRequirementsSize] = {};
};

struct TacticsSound {
    std::int32_t id = 0;
    char wave[kTacticsNameSize] = {};
    std::int32_t cachedSlot = -1;
    char fileName[kTacticsFileNameSize] = {};
};

struct TacticsSoundSet {
    std::int32_t id = 0;
    std::int32_t count = 0;
    std::int32_t sounds[kTacticsSoundSetSize] = {};
};

struct TacticsWeapon {
    std::int32_t id = 0;
    char name[kTacticsWeaponNameSize] = {};
    std::int32_t weaponClass = 0;
    std::int32_t strongAgainst = 0;
    std::int32_t damageFactor = 0;
    std::int32_t pathMask = 0;
    std::int32_t hitSet = 0, missSet = 0, critSet = 0;
};

// The eight interface pictures, in the order they load.
enum InterfacePicture : int {
    kButtonMain,
    kButtonSkipMove,
    kButtonSkipAttack,
    kButtonEndTurn,
    kButtonRotateLeft,
    kButtonRotateRight,
    kMiscExpressions,
    kMiscStandard64,
};
// Their file stems below the tactics folder.
extern const char* const kInterfacePictureNames[kInterfacePictures];

struct TacticsMap {
    std::int32_t number = 0;
    char name[kTacticsNameSize] = {};
    char bitmap[kTacticsNameSize] = {};
    CDIB picture;
    CDIB elevation;
    CDIB overlay;
    CDIB attackPreview;
    CDIB occupancy;
    std::array<CDIB, kInterfacePictures> interface;
    bool loaded = false;
    bool elevationValid = false;
    std::int32_t side = 0;
    std::int32_t centreRow = 0;
    std::int32_t centreColumn = 0;
};

struct TacticsPiece {
    std::int32_t inUse = 0;
    std::uint32_t owner = 0;
    std::int32_t type = 0;
    std::int32_t index = 0;
    std::int32_t x = 0, y = 0;
    std::int32_t mask = 0;
    std::int32_t level = 0;
    std::int32_t hp = 0;
    std::int32_t mp = 0;
    std::int32_t reserved1 = 0, reserved2 = 0;
    std::int32_t rest = 0;
    std::int32_t xp = 0;
    std::int32_t facing = 0;
    std::int32_t pose = 0;
    std::uint32_t walkTime = 0;
    std::int32_t botTargetFound = 0, botTargetSlot = 0, botTargetIndex = 0;
    std::uint32_t floatTick = 0;
    std::int32_t floatKind = 0;
    char floatText[kTacticsTextSize] = {};
    std::uint32_t speechTick = 0;
    char speechText[kTacticsTextSize] = {};
    std::uint32_t lastSoundTick = 0;
};

struct ArmySlot {
    std::uint16_t checksum = 0;
    std::uint32_t serial = 0;
    TacticsPiece pieces[kArmyPieces];
    std::int32_t formation[kArmyPieces] = {};
    std::uint32_t lastAliveTick = 0;
    // The local statistics "l" and "w" of this serial: for another player how often they beat the
    // local player and lost to them.
    std::int32_t resultL = 0;
    std::int32_t resultW = 0;
    std::uint16_t rating = 0;
};

struct TacticsBattle {
    std::int32_t phase = kPhaseNone;
    std::uint32_t phaseTick = 0;
    std::int32_t turnSlot = 0;
    std::int32_t movesLeft = 0;
    std::int32_t movableMask = 0;
    std::int32_t attackMask = 0;
    std::int32_t option = 0;
    std::uint32_t startTick = 0;
    std::uint32_t endTick = 0;
    ArmySlot slots[kTacticsSlots];
};

// Everything the game holds; one set for the whole client.
struct TacticsTables {
    std::array<TacticsTile, kTacticsTableSize> tiles;
    std::array<TacticsPieceType, kTacticsTableSize> pieces;
    std::array<TacticsSound, kTacticsTableSize> sounds;
    std::array<TacticsSoundSet, kTacticsTableSize> soundSets;
    std::array<TacticsWeapon, kTacticsTableSize> weapons;
    TacticsMap map;
    TacticsBattle battle;
    std::string folder;  // the tactics folder of the loaded world
};

TacticsTables& Tactics();
inline TacticsBattle& Battle() {
    return Tactics().battle;
}

// Palette colours per slot.
extern const std::uint8_t kSlotNameColour[kTacticsSlots];
// Sprite recolouring: pixels of kRecolourFrom[k] become kRecolourTo[k][slot].
extern const std::uint8_t kRecolourFrom[3];
extern const std::uint8_t kRecolourTo[3][kTacticsSlots];
extern const char* const kBotNames[kTacticsSlots];
// Bots own serials -16..-13 for slots 0..3.
inline constexpr std::int32_t kFirstBotSerial = -16;
inline std::uint32_t BotSerial(int slot) {
    return std::uint32_t(kFirstBotSerial + slot);
}
bool IsBotSerial(std::uint32_t serial);
// Formation placement offsets (row, column) around an army's start marker.
extern const std::int8_t kFormationOffsets[kArmyPieces][2];

// Present entries (id set) of the tables; null for ids out of range or empty.
const TacticsPieceType* PieceType(int id);
const TacticsTile* TileType(int id);
const TacticsWeapon* Weapon(int id);
const TacticsSoundSet* SoundSet(int id);

// ---- loading (tactics_load.cpp) ----
int LoadTacticsMap(int mapNumber);
void ReleaseTacticsMap();
void ResetTactics();
void ResetBattle(int phase);
// The line parsers of tactics_ini.txt, each into the entry of id (1..255). Return 1 when the
// line had enough values (the picture may still be missing: then the entry stays empty).
int ParseTileLine(int id, std::string_view line);
int ParsePieceLine(int id, std::string_view line);
int ParseSoundLine(int id, std::string_view line);
int ParseSoundSetLine(int id, std::string_view line);
int ParseWeaponLine(int id, std::string_view line);
// The first pixel of start marker 249 + slot, scanning rows from the top; false when none.
bool FindStartMarker(int slot, int& row, int& column);

// ---- armies (tactics_army.cpp) ----
int SlotOfSerial(std::uint32_t serial);
int MySlot();
int FirstEmptySlot();
int RandomSlot(bool wantEmpty);
std::string SerialName(std::uint32_t serial);
std::string SlotName(int slot);
TacticsPiece* SlotPiece(int slot, int index);
TacticsPiece* SerialPiece(std::uint32_t serial, int index);
TacticsPiece* PieceAt(int x, int y, int* slot);
int UsedSlots();
// Live pieces (in use, hp above 0) of a slot.
int LivePieces(int slot);
void SetArmy(int slot, std::uint32_t serial, std::string_view formation, std::uint16_t checksum,
             std::uint16_t rating);
void PlaceArmy(int slot);
void EnforceFormationLimits(std::int32_t (&formation)[kArmyPieces]);
std::string ArmyText(int slot);
void ParseArmyText(int slot, std::string_view text);
std::string FormationText(const std::int32_t (&formation)[kArmyPieces]);
void ParseFormationText(std::string_view text, std::int32_t (&formation)[kArmyPieces]);
// Refreshes every used slot's result counts and rating from the local statistics.
void RefreshSlotResults();
