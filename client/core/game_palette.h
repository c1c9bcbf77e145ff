#pragma once
// The game palette and art file lookup. Stand-in until world loading and art sets are built: the
// palette is a fixed colour cube with a grey ramp, and art names resolve under "art".

#include <string>

#include "platform/gdi.h"
#include "platform/surface.h"

// stand-in: the program palette (index 0 black, 255 white).
const platform::Palette& GamePalette();
const platform::LogicalPalette& GameLogicalPalette();
// stand-in: loads the palette; always the built-in one for now.
void LoadGamePalette();
// stand-in: "art\<name>".
std::string ArtPath(const std::string& name);

class CDIB;

// stand-in: whether a world is loaded, and its map picture (null until world loading is built).
bool IsWorldLoaded();
CDIB* CurrentWorldMapPicture();
