#pragma once
// The board view's geometry: the quarter-turn rotation, the diagonal walk that visits every tile
// once from back to front, and the checkerboard fill the board and panels use for overlays.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "image/cdib.h"
#include "platform/types.h"

inline constexpr int kBoardRotations = 4;
inline constexpr int kTileCellWidth = 128;
inline constexpr int kTileCellHeight = 64;

struct TacticsView {
    int rotation = 0;
    bool rotationChanged = false;
    // Screen position of the view (column, diagonal) and the one it slides toward.
    int viewColumn = 0, viewDiagonal = 0;
    int targetColumn = 0, targetDiagonal = 0;
    bool redrawRequested = false;
    // The mouse in the scene window's client coordinates.
    platform::Point mouse{-1, -1};
    bool hoverValid = false;
    int hoverRow = -1, hoverColumn = -1;
    bool hadHover = false;
    int lastHoverRow = -1, lastHoverColumn = -1;
    int hoverSlot = -1, hoverPiece = -1;
    std::uint32_t hoverSince = 0;
    int hoverArmyRow = -1;
    int hoverButton = -1;
    std::string hint;
    int reminderStep = 0;
    // Tiles drawn by the last frame (for tests and the hover).
    int tilesDrawn = 0;
    int blocksDrawn = 0;
};
TacticsView& TheTacticsView();

void RotateBoard(int step);
// The board tile of the visited (rotated) row and column; false when it falls off the board.
bool BoardTileOf(int rotation, int side, int r, int c, int& x, int& y);
// Visits diagonals d = 0 .. 2N-2, on each the tiles from the largest row down, handing the
// diagonal, the tile's screen column and its board tile.
void WalkBoard(int side, int rotation, const std::function<void(int d, int column, int x, int y)>& visit);
// A text of the board and the panels (long enough for every one of their lines).
template <typename... Values>
std::string TacticsText(const char* format, Values... values) {
    char text[600];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// Sets every other pixel of the rectangle, alternate rows offset by one.
void DrawDitherRect(CDIB& picture, const platform::Rect& rect, int index);

namespace platform {
class DeviceContext;
}
// Draws the tactics scene into the scene picture: 2 once after the rotation changed (redraw at
// once), 1 while an attack is zoomed on, else 0.
int RenderTacticsBoard(CDIB& picture, platform::DeviceContext* dc, int height, int width);
// The mouse over the scene window: the army column and the buttons take the press, else the
// hovered tile goes to the board's click.
void OnTacticsBoardMouseDown(platform::Point point, bool rightButton);
// The six buttons of the heads-up display.
enum HudButton : int { kHudMain, kHudRotateLeft, kHudRotateRight, kHudSkipMove, kHudSkipAttack, kHudEndTurn };
inline constexpr int kHudButtons = 6;
platform::Rect HudButtonRect(int button, int width, int height);
bool HudButtonEnabled(int button);
