#pragma once
// Applying one action's result to its target on every client (the host also changes hit points),
// and the scene script events that gifts and actions raise.

#include <cstdint>
#include <string>

struct Actor;

// The action being shown, as the host announced it.
struct ShownAction {
    int action = -1;
    int extra = -1;
    int attacker = -1;
    int target = -1;
};
ShownAction& TheShownAction();

inline constexpr int kGiveItem = 0;
inline constexpr int kGiveGold = 1;
inline constexpr int kGiveTrophy = 2;

// kind receives the display kind on the host (1 gain or neutral, 2 loss); text the short label,
// which a guest receives from the host.
void ApplyActionResult(int isHost, Actor& target, int value, int extra, int* kind, std::string& text);
// After a change of hit points, on the host by the result and on a guest by the host's numbers:
// the pet record or vessa record of the actor keeps them, and the battle log tells the change.
void SettleHitPoints(Actor& target, int before);
bool FireGiveEvent(const Actor& target, int kind, int amount);
void FireActionEvent(const Actor& target);
