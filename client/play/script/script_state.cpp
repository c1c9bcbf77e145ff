/*
 * Holds the scene script's shared registers as function-local statics, handed out by reference or
 * pointer so that callers read and write the same copy. The map flags differ: they belong to the
 * scene block while one exists. The few functions with logic work on those registers: emptying
 * both stacks, working out the countdown and storing the typed answer.
 */
#include "play/script/script_state.h"

#include <cstring>

#include "play/play_rules.h"
#include "play/scene_block.h"
#include "session/packet_scene.h"

std::int32_t& CompareResult() {
    static std::int32_t value = 0;
    return value;
}

ScriptCallStack& TheScriptCallStack() {
    static ScriptCallStack stack;
    return stack;
}

ScriptValueStack& TheScriptValueStack() {
    static ScriptValueStack stack;
    return stack;
}

void EmptyScriptStacks() {
    TheScriptCallStack().depth = 0;
    ScriptValueStack& values = TheScriptValueStack();
    std::memset(values.entries.data(), 0, sizeof(ScriptValueEntry) * values.entries.size());
    values.depth = 0;
}

SceneCountdownState& SceneCountdown() {
    static SceneCountdownState countdown;
    return countdown;
}

int CountdownSecondsLeft(std::uint32_t now) {
    const SceneCountdownState& c = SceneCountdown();
    if (c.start == 0) return 0;
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFF00 to 0x100 is
    // 512 ms.
    const std::uint32_t passed = now - c.start;
    // Without this test the subtraction below would wrap to a huge remainder.
    if (passed >= c.durationMs) return 0;
    return int((c.durationMs - passed) / 1000);
}

char* AskAnswer() {
    static char answer[kAskAnswerBytes] = {};
    return answer;
}

std::int32_t& AskMode() {
    static std::int32_t mode = 0;
    return mode;
}

void SetAskAnswer(const char* line) {
    char* answer = AskAnswer();
    if (line == nullptr) line = "";
    // Leaves one byte for the terminator; longer lines are cut.
    const std::size_t n = strnlen(line, kAskAnswerBytes - 1);
    std::memcpy(answer, line, n);
    answer[n] = '\0';
    LastAskAnswer() = answer;
}

std::uint32_t& SceneMapFlags() {
    // The flags live in the scene block, so a session start clears them; without one a spare holds them.
    static std::uint32_t spare = 0;
    SceneBlock* scene = PacketScene();
    return scene ? scene->extraMapFlags : spare;
}

bool& CutSceneFlag() {
    static bool cut = false;
    return cut;
}

FightMonsterListState& FightMonsterList() {
    static FightMonsterListState list;
    return list;
}

BattleDuel& TheBattleDuel() {
    static BattleDuel duel;
    return duel;
}

PendingServerVariable& ThePendingServerVariable() {
    static PendingServerVariable pending{};
    return pending;
}

bool& SceneLineRunning() {
    static bool running = false;
    return running;
}
