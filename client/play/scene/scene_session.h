#pragma once
// The scene session: the values kept beside the scene block while a session runs, and its start,
// end and reset.

#include <array>
#include <cstdint>

class CSceneWnd;

inline constexpr int kKillCountMonsters = 4096;
inline constexpr int kSceneTimers = 10;
inline constexpr int kPkNone = 0;
inline constexpr int kPkAttacker = 1;  // a PK attack seen from its attacker
inline constexpr int kPkAttacked = 2;
inline constexpr int kPkTactics = 3;
inline constexpr int kSceneNumberFirst = 1;  // -1 stands for it
inline constexpr int kSceneNumberBattle = 2;
// How long the host's script waits for party members who have not yet got an actor.
inline constexpr std::uint32_t kJoinerWaitMs = 10000;

// One of the scene script's timers; a start tick of 0 means off.
struct SceneTimer {
    int id = 0;
    std::uint32_t start = 0;
    std::uint32_t duration = 0;
};

// The full-state countdown is the block's resendCountdown, which the packet code sets too.
struct SceneSession {
    int pkKind = kPkNone;
    bool tacticsBattle = false;
    bool cutScene = false;
    int lockValue = 0;
    std::uint32_t startTick = 0;
    int rewardShare = 0;
    std::array<std::int32_t, kKillCountMonsters> killCounts{};
    std::array<SceneTimer, kSceneTimers> timers{};
    bool loggingOn = false;
};
SceneSession& TheSceneSession();

// Scene kinds of the 'F' message.
int SceneKindForStart(int sceneNumber, int pkKind, bool tactics);
// 1 while the host's script waits for a party member (or the attacked player) to get an actor.
bool IsWaitingForJoiners(std::uint32_t now);
