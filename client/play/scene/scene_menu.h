#pragma once
// What the scene window offers the scene script: its pop-up menu, whether its page is up, and the
// monsters a FIGHT line brings in.

#include <string>
#include <vector>

struct SceneMenuItem {
    std::string text;
    bool checked = false;
};

// Shows the menu over the scene; the chosen item's index, or -1 when cancelled.
int ShowSceneMenu(const std::vector<SceneMenuItem>& items);
// True while the scene's HTML page is shown.
bool IsSceneHtmlShown();
// Adds monster id to the scene: ally on the players' side, at x, y percent (both 0: its formation
// place), flipped, staying after the battle. Its actor slot, or -1.
int SpawnMonster(int monsterId, bool ally, int x, int y, bool flip, bool stays);
