#pragma once
// What the scene window offers the scene script: whether its page is up, and the monsters a FIGHT
// line brings in (the pop-up menu is the scene window's ShowSceneMenu).

// True while the scene's HTML page is shown.
bool IsSceneHtmlShown();
// Adds monster id to the scene: ally on the players' side, at x, y percent (both 0: its formation
// place), flipped, staying after the battle. Its actor slot, or -1.
int SpawnMonster(int monsterId, bool ally, int x, int y, bool flip, bool stays);
