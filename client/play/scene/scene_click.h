#pragma once
// The scene's walk click: the own actor walks where the player clicked, unless it cannot act.

#include <cstdint>
#include <string_view>

enum class WalkClick { kNoActor, kBubbleCleared, kParalyzed, kWalked };

inline constexpr int kParalyzedMessage = 4;

// x and y in client pixels; the view's left edge comes from the camera.
WalkClick SceneWalkClick(int x, int y, int clientWidth, int clientHeight);
// Game message n in the scene's message line.
void ShowGameMessage(int n);
// A refusal's own text where the game messages show.
void ShowSceneRefusal(std::string_view text);
