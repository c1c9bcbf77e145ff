#pragma once
// The slash commands' work in the scene window and the play rules: the test fight, the test
// attack path, the link's theme and the count of magnificent hits.

#include <string_view>

class CSceneWnd;

// The scene window once the top pane made it, else null.
CSceneWnd* SlashSceneWindow();
bool SceneWindowExists();
// The view always holds its scene window; it shows while a scene (or the vessa picker) is on screen.
bool SceneWindowShown();
// "/fight" without a monster: the fight server's start state.
void StartTestFight();
// Puts the monster into the fight on a team without credit for its defeat; false when it was not
// placed (the battle state stays).
bool AddTestFightMonster(int monsterId, int team);
// The scene's test attack-path colour from a dotted path text.
void SetTestPathColour(std::string_view colours);
// The ambient theme of the map link under the vessa, when there is one.
void PlayLinkTheme();
// Hits of 100 through the damage variance; prints how rare the magnificent ones were.
void PrintMagnificentHits(int hits);
