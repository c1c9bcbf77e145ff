// The scene window's services to the scene script, on the window's own popup and the fight's spawn.
#include "play/scene/scene_menu.h"

#include "play/play_rules.h"
#include "play/scene/scene_window.h"

// stand-in: the scene window shows pages through the desktop's browser, so none stays up in the scene.
bool IsSceneHtmlShown() {
    return false;
}

int SpawnMonster(int monsterId, bool ally, int x, int y, bool flip, bool) {
    return SpawnMonster(monsterId, ally ? 1 : 0, 1, x, y, flip ? 1 : 0);
}
