#pragma once
// The tactics battle's flow: the 'd' messages between host and guests, hosting and joining, the
// host's handling of requests, turns, the animations that every client plays in order, the bots,
// the end of a battle with results and ratings, and the local player's actions.

#include <cstdint>
#include <string>
#include <string_view>

#include "minigames/tactics/tactics_anim.h"
#include "minigames/tactics/tactics_data.h"

struct Hero;

// Message numbers (the KK byte of a handle 0x01KK0000).
enum TacticsMessage : std::uint32_t {
    kMsgJoin = 0x0101,
    kMsgMapChoice = 0x0102,
    kMsgState = 0x0103,
    kMsgArmy = 0x0104,
    kMsgMove = 0x0105,
    kMsgAttack = 0x0106,
    kMsgEndTurn = 0x0107,
    kMsgAnimation = 0x0108,
    kMsgNewArmy = 0x0109,
};
inline constexpr std::uint32_t Handle(std::uint32_t message, std::uint32_t low = 0) {
    return (message << 16) | (low & 0xFFFF);
}

inline constexpr std::uint32_t kAnimSafetyMs = 10000;
inline constexpr std::uint32_t kAnimDefaultMs = 1000;
inline constexpr std::uint32_t kBotPauseMs = 300;
inline constexpr std::uint32_t kOutOfPiecesBannerMs = 8000;

// Tactics sounds of the interface.
enum TacticsSoundId : int {
    kSoundClickTile = 246,
    kSoundButton = 247,
    kSoundStep = 248,
    kSoundHost = 249,
    kSoundTurnBegins = 250,
    kSoundJoin = 251,
    kSoundReminder = 252,
    kSoundLeave = 253,
    kSoundLost = 254,
    kSoundWon = 255,
};

struct CurrentAnimation {
    int kind = 0;
    int a = 0, b = 0, c = 0, d = 0, e = 0, f = 0, g = 0;
    std::uint32_t h = 0;
    std::string text1, text2;
    std::uint32_t activeTick = 0;  // 0: none
    std::uint32_t endTick = 0;
    int stage = 0;
    std::uint32_t stageTick = 0;
    // Steps of the move's path and the path itself.
    int steps = -1;
    std::uint8_t path[100] = {};
    int lastStep = -1;
    int walkX = 0, walkY = 0;
    bool strikePose = false;
    int lastPoseSwitch = -1;
    bool wasAlive = false;
};

struct TacticsLocal {
    int selected = -1;
    int acting = -1;
    int clickX = -1, clickY = -1;
    int botPiece = -1;
    std::uint32_t yourTurnTick = 0;
    int winners[kTacticsSlots] = {-1, -1, -1, -1};
    std::uint32_t winnerTick = 0;
    int outSlot = -1;
    std::uint32_t outTick = 0;
    std::uint32_t lastAnimEnd = 0;
    int menuSlot = -1;
    int menuCell = -1;  // the army-editor cell the piece pick menu is for
    CurrentAnimation anim;
};
TacticsLocal& TheTacticsLocal();

// Predicates of the panels.
bool IsTacticsScene();
std::uint32_t LocalSerial();
bool IsTacticsHost();
bool IsTacticsStarted();
bool CanHost();
bool CanJoin();
bool CanEditArmy();
bool CanChangeMap();
bool CanAddBot();
bool CanLaunch();
bool CanReset();
bool IsMyTurn();
bool IsMyMoveTurn();
// Moves per turn of the option word (0 = every rested piece).
int MovesPerTurn();
// The rest a piece needs before its army's turn gain to act (2 with every piece acting, else 0).
int RestThreshold();

// Sending.
void SendTacticsRequest(std::uint32_t message, std::uint32_t serial, int a, int b, int c, int d, int e, int f,
                        int g, int h, std::string_view text1 = {}, std::string_view text2 = {});
void SendAnim(std::int32_t target, int kind, int a, int b, int c, int d, int e, int f, int g, std::uint32_t h,
              std::string_view text1 = {}, std::string_view text2 = {});
void SendAnimToAll(int kind, int a, int b, int c, int d, int e, int f, int g, std::uint32_t h,
                   std::string_view text1 = {}, std::string_view text2 = {});
void SendFullState(std::int32_t target, int slotMask);
void SendArmy(std::int32_t target, int slot);
void SendMapChoice(std::int32_t target);
// The state word of message 0x0103.
std::uint32_t PackStateWord();
// checksum << 16 + rating, the rating saturated to 16 bits.
std::uint32_t PackChecksumRating(std::uint16_t checksum, int rating);

// Game actions.
void HostTacticsBattle(int map, int option, std::string_view formation);
void JoinTacticsBattle(std::string_view formation);
void SubmitFormation(std::string_view formation);
void ChangeTacticsMap(int map);
void SetTacticsOption(int option);
void AddTacticsBot();
void LaunchTacticsBattle();
void ResetTacticsBattle(std::string_view formation);
void MakeTacticsPlayerBot(int slot);
void SelectPiece(int piece);
void SkipMove();
void SkipAttack();
void EndTurn();
void OnTacticsBoardClick(int x, int y, bool rightButton);
void SetPhase(int phase);
// Host side.
void HandleTacticsRequest(std::uint32_t sender, std::uint32_t handle, std::uint32_t arg1, std::uint32_t arg2);
bool NextTurn();
void EndBattle();
void BeginTurn();
// The trace names the local player's turns as they begin, when the "Your Turn!" banner may show.
void NoteTurnBegun();
std::string BotFormation();
void BotMove();
void BotAttack();
void CentreOnArmy(int slot);
void SetBoardCentre(int row, int column);
// Whether the board view still slides toward a new centre (new animations wait).
bool BoardViewSliding();

// Scene hooks.
void RunTacticsTurn();
void PumpAnimations();
void StepAnimation();
// Books the local results of a battle-over animation.
void BookTacticsResults(const int (&places)[kTacticsSlots]);
// The Elo term of one pair, times 100,000 as the results use it.
int RatingChange(int localRating, int otherRating, bool won);

void PlayTacticsSound(int id);
void PlayTacticsSoundSet(int set);
