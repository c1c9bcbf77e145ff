// "/reload": the world read again from its files, as an author does after editing them.
#include "chat/chat_services.h"
#include "core/vessas_view.h"
#include "play/map/map_links.h"
#include "world/world_crc.h"
#include "world/world_loader.h"
#include "world/world_state.h"

namespace {
constexpr int kReloadWholeWorld = 2;
}

void ReloadWorld() {
    if (!MainView()) return;
    LoadWorld(CurrentWorldName(), TheWorldState().mapNumber, kReloadWholeWorld);
    RecordWorldTravel(WorldCrc());
}
