#pragma once
// What decides where a typed chat line goes and whether it goes at all, as a fresh client has it.
// Every fixture that sends chat lines starts and ends with it, so one test's scene, flood count or
// rules never reach the next test's lines.

#include "chat/chat_state.h"
#include "core/chat_sender.h"
#include "play/play_rules.h"
#include "session/server_rules.h"
#include "world/options.h"

inline void ResetChatSending() {
    Prefs() = Preferences{};
    TheChatState() = ChatState{};
    TheFloodState() = FloodState{};
    TheSceneFightState() = SceneFightState{};
    ClearServerRules();
    SessionGagFlag() = false;
}
