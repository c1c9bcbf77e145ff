#pragma once
// The scene host's fight server: the state machine stepped by the scene window's tick that runs the
// script, starts encounters, prompts, lets monsters act, resolves actions and ends the battle.

#include <cstdint>
#include <string>

class CSceneWnd;

// Fight-server states (the scene window's battle state; 0 or below none).
inline constexpr int kFightRunScript = 1;
inline constexpr int kFightWait = 2;
inline constexpr int kFightNewRound = 3;
inline constexpr int kFightEncounter = 4;
inline constexpr int kFightPrompt = 5;
inline constexpr int kFightAwaitActions = 6;
inline constexpr int kFightResolve = 7;
inline constexpr int kFightAfter = 8;
inline constexpr int kFightAwaitAnswer = 9;
inline constexpr int kFightAwaitWebPage = 10;
inline constexpr int kFightAwaitServerVariable = 11;

inline constexpr int kScriptLinesPerStep = 50;
inline constexpr std::uint32_t kQuietMs = 2000;
inline constexpr std::uint32_t kMonsterRestMs = 2000;
inline constexpr std::uint32_t kMessageScrollMs = 5000;
inline constexpr std::uint32_t kActionShowMs = 4000;
inline constexpr std::uint32_t kGiftShowMs = 1250;
inline constexpr std::uint32_t kHandShowMs = 1000;
inline constexpr int kLeaveTargetX = -50;
inline constexpr int kFleeTargetX = -30;
inline constexpr int kLeftSceneX = -10;
inline constexpr int kFarTargetX = 310;
inline constexpr int kApproachMinX = 45;
inline constexpr int kApproachFloorY = 128;
inline constexpr int kAttackNowOver = 33;  // percent draw above which a ready monster strikes
inline constexpr int kSummonChancePerMille = 250;
inline constexpr int kFightLost = -1;
inline constexpr int kFightWon = 0;

// What the fight server keeps beside the block and the scene window (which holds the state value,
// the prompt, encounter and host flags, the result and the scroll tick).
struct FightServerState {
    int searchStart = -1;  // where the last PickNextActor began
    // The turn being shown, as it was announced.
    int turnAttacker = -1;
    int turnAction = -1;
    int turnTarget = -1;
    int turnExtra = -1;
    int pendingCode = 0;
    // The script's waits: the ASK answer typed so far and the server-variable reply flag.
    std::string askAnswer;
    bool waitingForServerVariable = false;
};
FightServerState& TheFightServer();
// At each scene start: the fight server's values and the battle's pools.
void ResetFightServer();

void SetFightEncounter(bool on);

// One step on every client; returns the new state (also stored in the window).
int RunFightServer(CSceneWnd* wnd);
// State 6's turn; returns the next state.
int RunFightTurn();
// The next actor slot to act, or -1.
int PickNextActor();
// false when the actor's target is gone and no new one was found.
bool RetargetIfNeeded(int slot);
// State 7 on the host: applies the shown action once its animation ended; the next state.
int ResolveShownAction();
// The host applies one result to the target slot and tells the guests.
void ResolveActionOnTarget(int targetSlot, int value, int extra, int& kind, std::string& text,
                           int attackerSlot);
// The encounter of the map link being entered; the number of monsters put in.
int PickRandomMonster();
