#pragma once
// A MENU line's wait: the script stops on the line while the scene's pop-up is shown outside the
// script's run (so a modal menu never runs inside a script line), then jumps to the chosen label
// or goes on after the line.

#include <string>
#include <vector>

inline constexpr int kFightStateMenu = 12;

struct SceneMenuWait {
    std::vector<std::string> entries;  // "text=label", a leading "/" checks the item
    int line = -1;                     // the MENU line
    bool shown = false;
};
SceneMenuWait& TheSceneMenuWait();

// Starts the wait on the MENU line with its items; false when none has a label (nothing to wait for).
bool StartSceneMenuWait(int line, std::vector<std::string> entries);
// Shows the pop-up once; the script continues when it closes.
void ShowWaitingSceneMenu(int& fightState);
// Ends the wait: jumps to the label when one was chosen (an unknown label is logged and the script
// goes on after the line), else the script goes on after the line.
void ResolveSceneMenu(int& fightState, const std::string& label);
