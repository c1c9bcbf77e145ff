// Stand-in until the scene state is built.
#include "play/script/scene_map_flags.h"

std::uint32_t& SceneMapFlagOverride() {
    static std::uint32_t flags = 0;
    return flags;
}
