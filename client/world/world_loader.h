#pragma once
// Making a world, and one of its maps, current: the quest file into the game tables, the world's art,
// fonts and config.ini, and the map's picture, enlarged picture and terrain mask.

#include <string_view>

#include "image/cdib.h"

inline constexpr int kMaxMapNumber = 999;
inline constexpr int kBigMapScale = 4;

// Pictures that belong to the loaded world and map.
struct WorldPictures {
    CDIB miscIcons;  // "misc32.bmp"
    CDIB disease;
    CDIB objects;
    CDIB terrainMask;  // quarter size; pixel values are terrain numbers
};
WorldPictures& TheWorldPictures();

// Returns the map-loaded value: the result of the map picture's load, 1 when it was in memory. A
// world that cannot be loaded (unsafe name, no folder, no quest file) is reported and leaves the
// loaded world as it was, returning 0. fullLoad 0 changes only the map when the world is loaded.
int LoadWorld(std::string_view world, int map, int fullLoad);

// Told the name of each step of LoadWorld that calls another subsystem, in order; null: nobody.
using LoadWorldObserver = void (*)(const char* step);
void SetLoadWorldObserver(LoadWorldObserver observer);

// Adds every "*.ttf" of the folder to this program's fonts; returns the number found.
int LoadWorldFonts(std::string_view folder);

// The body of CVessasView::SetTheme: stores the theme name (empty for the default look), reloads the
// misc icon strip through the art path and drops the book picture; the view then frees its themed
// pictures and repaints.
void ApplyTheme(std::string_view theme);

// The body of CVessasView::DrawBackdrop: loads "tree.bmp" through the art path into backdrop when
// it is empty and stretches it into each rectangle that has a width; without the picture they are
// filled with a plain blue-grey.
void DrawBackdrop(platform::DeviceContext& dc, CDIB& backdrop, const platform::Rect* rects, int count);

// Softens a picture enlarged four times.
void SmoothBigMap(CDIB& picture);
