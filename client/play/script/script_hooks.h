#pragma once
// What the rest of Play asks of the scene script: numeric cookies, the countdown, event variables.

#include <string_view>

// Adds to a numeric cookie of the local vessa.
void AddToCookie(std::string_view name, int amount);
// True when no COUNTDOWN runs or it ran out.
bool CountdownOver();
// Sets a numeric script variable such as "event.actor".
void SetSceneScriptNumber(std::string_view name, int value);
