// The board view's rotation, diagonal walk and checkerboard fill.
#include "minigames/tactics/tactics_view.h"

#include <algorithm>

TacticsView& TheTacticsView() {
    static auto* view = new TacticsView();
    return *view;
}

void RotateBoard(int step) {
    TacticsView& v = TheTacticsView();
    v.rotation = ((v.rotation + step) % kBoardRotations + kBoardRotations) % kBoardRotations;
    v.rotationChanged = true;
}

bool BoardTileOf(int rotation, int side, int r, int c, int& x, int& y) {
    // N-1-r rather than N-r: every tile then appears once in every rotation.
    switch (((rotation % kBoardRotations) + kBoardRotations) % kBoardRotations) {
        case 0:
            x = r;
            y = c;
            break;
        case 1:
            x = c;
            y = side - 1 - r;
            break;
        case 2:
            x = side - 1 - r;
            y = side - 1 - c;
            break;
        default:
            x = side - 1 - c;
            y = r;
            break;
    }
    return x >= 0 && y >= 0 && x < side && y < side;
}

void WalkBoard(int side, int rotation, const std::function<void(int d, int column, int x, int y)>& visit) {
    for (int d = 0; d <= 2 * side - 2; ++d) {
        // ceil((d - N) / 2) for either sign of d - N.
        int shift = d - side >= 0 ? (d - side + 1) / 2 : -((side - d) / 2);
        for (int r = std::min(d, side - 1); r >= 0 && d - r < side; --r) {
            int c = d - r, x = 0, y = 0;
            if (!BoardTileOf(rotation, side, r, c, x, y)) continue;
            visit(d, c - shift, x, y);
        }
    }
}

void DrawDitherRect(CDIB& picture, const platform::Rect& rect, int index) {
    int top = std::max(rect.top, 0);
    int right = std::min(rect.right, picture.GetWidth()), bottom = std::min(rect.bottom, picture.GetHeight());
    for (int y = top; y < bottom; ++y) {
        std::uint8_t* row = picture.Row(y);
        // The pattern starts at the rectangle's corner, clipped or not.
        int x = rect.left + ((y - rect.top) & 1);
        if (x < 0) x += ((-x + 1) / 2) * 2;
        for (; x < right; x += 2) row[x] = std::uint8_t(index);
    }
}
