#pragma once
// The board view's geometry: the quarter-turn rotation, the diagonal walk that visits every tile
// once from back to front, and the checkerboard fill the board and panels use for overlays.

#include <functional>

#include "image/cdib.h"
#include "platform/types.h"

inline constexpr int kBoardRotations = 4;
inline constexpr int kTileCellWidth = 128;
inline constexpr int kTileCellHeight = 64;

struct TacticsView {
    int rotation = 0;
    bool rotationChanged = false;
};
TacticsView& TheTacticsView();

void RotateBoard(int step);
// The board tile of the visited (rotated) row and column; false when it falls off the board.
bool BoardTileOf(int rotation, int side, int r, int c, int& x, int& y);
// Visits diagonals d = 0 .. 2N-2, on each the tiles from the largest row down, handing the
// diagonal, the tile's screen column and its board tile.
void WalkBoard(int side, int rotation, const std::function<void(int d, int column, int x, int y)>& visit);
// Sets every other pixel of the rectangle, alternate rows offset by one.
void DrawDitherRect(CDIB& picture, const platform::Rect& rect, int index);
