#pragma once
// The scene script's registers that outlive a single line: the compare register, the call and value
// stacks, the countdown, the ASK answer, the scene's map flags, the cut-scene mark, and the monsters
// of the last FIGHT line.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr int kCallStackDepth = 9999;
inline constexpr int kValueStackDepth = 999;
inline constexpr std::size_t kValueStackNameBytes = 64;    // 63 characters kept
inline constexpr std::size_t kValueStackValueBytes = 256;  // 255 characters kept
inline constexpr std::size_t kAskAnswerBytes = 260;        // 259 characters kept
inline constexpr int kFightMonsterListMax = 144;

// Fight-server states the script sets or tests.
inline constexpr int kFightStateIdle = 0;
inline constexpr int kFightStateScript = 1;
inline constexpr int kFightStateWait = 2;
inline constexpr int kFightStateRound = 3;
inline constexpr int kFightStateRandomBattle = 4;
inline constexpr int kFightStateBattle = 5;
inline constexpr int kFightStateAsk = 9;
inline constexpr int kFightStatePage = 10;
inline constexpr int kFightStateServerVar = 11;

std::int32_t& CompareResult();

struct ScriptCallStack {
    std::array<std::int32_t, kCallStackDepth> sceneStart{};
    std::array<std::int32_t, kCallStackDepth> returnLine{};
    std::array<std::int32_t, kCallStackDepth> sceneNumber{};
    int depth = 0;
};
ScriptCallStack& TheScriptCallStack();

struct ScriptValueEntry {
    char name[kValueStackNameBytes];
    char value[kValueStackValueBytes];
};
static_assert(sizeof(ScriptValueEntry) == 320);
struct ScriptValueStack {
    std::array<ScriptValueEntry, kValueStackDepth> entries{};
    int depth = 0;
};
ScriptValueStack& TheScriptValueStack();
// Both stacks emptied, the value stack zeroed whole.
void EmptyScriptStacks();

struct SceneCountdownState {
    std::uint32_t start = 0;  // 0: none runs
    std::uint32_t durationMs = 0;
};
SceneCountdownState& SceneCountdown();
// Whole seconds left on the countdown, 0 when none runs or it ran out.
int CountdownSecondsLeft(std::uint32_t now);

// The last line typed into the chat input, and the mode of the ASK waiting for it.
char* AskAnswer();
std::int32_t& AskMode();
void SetAskAnswer(const char* line);

// The FLAGS value of the scene in progress, read by the map flags and the mini-map.
std::uint32_t& SceneMapFlags();
bool& CutSceneFlag();

struct FightMonsterListState {
    std::array<std::int32_t, kFightMonsterListMax> ids{};
    int count = 0;
};
FightMonsterListState& FightMonsterList();

// The duel kind of the battle (0 none, 1 challenge, 2 player-kill attack, 3 FIGHT2) and its start.
struct BattleDuel {
    int kind = 0;
    std::uint32_t startTick = 0;
};
BattleDuel& TheBattleDuel();

// A server-variable request waiting for its reply.
inline constexpr std::size_t kPendingFieldBytes = 33;  // 32 characters kept
inline constexpr std::size_t kPendingVariableBytes = 65;
struct PendingServerVariable {
    bool pending = false;
    char world[kPendingFieldBytes];
    char category[kPendingFieldBytes];
    char key[kPendingFieldBytes];
    char variable[kPendingVariableBytes];
};
PendingServerVariable& ThePendingServerVariable();

// The executor's re-entry mark.
bool& SceneLineRunning();
