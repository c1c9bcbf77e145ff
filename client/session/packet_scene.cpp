/*
 * Looks up actors in the shared scene block and tells whose scene the local player is in. The
 * block is fetched anew on each call; without one, the lookups answer -1 or null.
 */
#include "session/packet_scene.h"

#include <cstdio>

#include "core/main_frame.h"
#include "core/trace_log.h"
#include "hero/hero_table.h"
#include "session/player_identity.h"

SceneBlock* PacketScene() {
    return reinterpret_cast<SceneBlock*>(SceneBlockMemory());
}

// Empty slots are skipped and the lowest match wins, so a serial shared by several monsters finds
// only the first.
int FindSceneActor(std::uint32_t serial) {
    SceneBlock* scene = PacketScene();
    for (int i = 0; scene && i < kSceneActors; ++i)
        if (scene->actors[i].state > 0 && std::uint32_t(scene->actors[i].serial) == serial) return i;
    return -1;
}

Actor* SceneActor(int slot) {
    SceneBlock* scene = PacketScene();
    return scene && IsActorSlot(slot) ? &scene->actors[slot] : nullptr;
}

std::uint32_t MySceneHost() {
    const Hero* local = LocalHero();
    return local ? local->sceneHostSerial : 0;
}

bool IHostMyScene() {
    std::uint32_t host = MySceneHost();
    // The zero test keeps a player without a host from counting as one.
    return host != 0 && host == PlayerSerial();
}

void TraceSceneActor(int slot, const Actor& actor) {
    char line[96];
    std::snprintf(line, sizeof line, "Scene actor %d (%08X) state %d bound for %d,%d", slot,
                  unsigned(actor.serial), int(actor.state), int(actor.destX), int(actor.destY));
    TraceLog(kTraceDebugLog, line);
}
