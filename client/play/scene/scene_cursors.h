#pragma once
// The scene's cursors: the map's walk cursor, and one drawn shape for each acting click mode.

#include "platform/input.h"

// Modes 1 attack, 2 spell, 3 item, 4 give gold, 5 give trophies; any other the walk cursor.
platform::Cursor SceneCursor(int clickMode);
