// stand-in: the scene window's services to the script until the scene window makes them real.
#include "play/scene/scene_menu.h"

int ShowSceneMenu(const std::vector<SceneMenuItem>&) {
    return -1;
}

bool IsSceneHtmlShown() {
    return false;
}

int SpawnMonster(int, bool, int, int, bool, bool) {
    return -1;
}
