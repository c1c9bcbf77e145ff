#pragma once
// The scene's step, run by the top pane's tick while the scene shows: movement, the camera, the
// end of the action shown and the host's full-state resend.

#include <cstdint>

// The scene steps at most this often.
inline constexpr std::uint32_t kSceneTickMs = 50;

// false when the last step was less than kSceneTickMs ago and nothing ran.
bool SceneTick(std::uint32_t now);
// Forgets the last step's time, so the next call steps.
void ResetSceneTickClock();
