#pragma once
// Services of Play that the client's frame and main view call: the top pane, the scene block,
// the map and pet ticks, the walk, the hunt and the art caches. Each is defined in the play/
// folder named beside it.

#include <cstddef>
#include <cstdint>

#include "platform/window.h"
#include "play/map/map_links.h"
#include "play/map/map_walk.h"
#include "play/map/map_window.h"
#include "play/map/placement_images.h"
#include "play/items/art_strips.h"

namespace platform {
class DeviceContext;
}

// The state of the scene in progress, one separate zeroed block owned by the frame.
inline constexpr std::size_t kSceneBlockBytes = 254112;

// Clears the scene in progress and the session's counts (play/scene/scene_session.cpp).
void ResetSceneState();
// Clears the scene script's pending server-variable request and its record selections.
void ClearPendingScriptValues();
// Whether the pet pen is open (play/pets); its needs step is PetTick (play/pets/pet_life.h).
bool IsPetPenAnimating();
// Frees the world's 100 data-table slots (play/script/missions.cpp).
void FreeMissionTable();
// The spell-effect sheets (play/combat/combat_drawing.cpp); freeing keeps them.
int FreeEffectSheets();
// Draws the world's story over the rectangle (play/script/story_scroll.h); 1 while a line is still inside it.
int DrawSceneText(platform::DeviceContext& dc, int left, int top, int right, int bottom,
                  std::uint32_t elapsedMs);
