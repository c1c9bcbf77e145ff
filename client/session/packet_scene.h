#pragma once
// The scene as the packet code sees it: the frame's scene block, actor lookups by serial and the
// local player's place in the scene (guest, host or outside).

#include <cstdint>

#include "play/scene_block.h"

// The scene block, or null without a frame.
SceneBlock* PacketScene();
// The actor slot in use with that serial, or -1.
int FindSceneActor(std::uint32_t serial);
// Null for a slot outside 0..143.
Actor* SceneActor(int slot);
inline bool IsActorSlot(int slot) {
    return slot >= 0 && slot < kSceneActors;
}
// The scene host the local vessa is with (0 outside a scene).
std::uint32_t MySceneHost();
// 1 when the local vessa hosts the scene it is in.
bool IHostMyScene();
// Traces (dispatch category) where an actor stands and is bound, as the host sends it and as a
// guest takes it in, so two players' tables can be laid side by side.
void TraceSceneActor(int slot, const Actor& actor);
// Traced when a guest's host asks it to choose its next action: the moment its turn's buttons work.
inline constexpr const char* kTraceActionPrompt = "The host asks for an action";
