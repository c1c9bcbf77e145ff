/*
 * Small entry points through which the rest of Play changes script cookies and variables, tests
 * the countdown and drops pending script state.
 */
#include "play/script/script_hooks.h"

#include "platform/clock.h"
#include "play/play_services.h"
#include "play/script/quest_args.h"
#include "play/script/script_state.h"
#include "play/script/script_variables.h"

void AddToCookie(std::string_view name, int amount) {
    const std::string current = GetVariable(name);
    // Adding as unsigned makes an overflowing sum wrap round instead of being undefined.
    SetVariableInt(name, int(unsigned(QuestNumber(current.c_str())) + unsigned(amount)));
}

bool CountdownOver() {
    const SceneCountdownState& c = SceneCountdown();
    return c.start == 0 || platform::clock::TickCount() - c.start >= c.durationMs;
}

void SetSceneScriptNumber(std::string_view name, int value) {
    SetVariableInt(name, value);
}

void ClearPendingScriptValues() {
    ThePendingServerVariable().pending = false;
    TheScriptSelections() = ScriptSelections{};
}
