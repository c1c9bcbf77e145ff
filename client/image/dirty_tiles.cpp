/*
 * Keeps one byte per 16 x 16 tile, 1 for marked, row by row in marks_. Reset sizes the grid and
 * must come before marking, since rectangles are clipped to the size it stores. Marking rounds
 * outwards to every tile touched, while clearing rounds inwards, so neither loses pending work.
 */
#include "image/dirty_tiles.h"

#include <algorithm>

void DirtyTiles::Reset(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    // Rounded up: a width of 100 gives 7 columns, the last covering 4 pixels.
    columns_ = (width_ + kTileSide - 1) / kTileSide;
    rows_ = (height_ + kTileSide - 1) / kTileSide;
    marks_.assign(std::size_t(columns_) * std::size_t(rows_), 0);
}

void DirtyTiles::Clear() {
    std::fill(marks_.begin(), marks_.end(), std::uint8_t(0));
}

void DirtyTiles::MarkAll() {
    std::fill(marks_.begin(), marks_.end(), std::uint8_t(1));
}

void DirtyTiles::Mark(const platform::Rect& r) {
    const platform::Rect c = Clipped(r);
    if (c.IsEmpty()) return;
    // right and bottom are exclusive, hence the -1: a bottom of 32 ends in tile row 1, not 2.
    for (int ty = c.top / kTileSide; ty <= (c.bottom - 1) / kTileSide; ++ty)
        std::fill_n(marks_.begin() + std::ptrdiff_t(Index(c.left / kTileSide, ty)),
                    (c.right - 1) / kTileSide - c.left / kTileSide + 1, std::uint8_t(1));
}

void DirtyTiles::ClearWithin(const platform::Rect& r) {
    const platform::Rect c = Clipped(r);
    if (c.IsEmpty()) return;
    // Whole tiles only: a tile reaching past c, unless it reaches past the picture there.
    const int left = (c.left + kTileSide - 1) / kTileSide, top = (c.top + kTileSide - 1) / kTileSide;
    // At the picture's edge the partial tile counts as whole: with width 100, c.right 100 gives 7,
    // not 6.
    const int right = c.right == width_ ? columns_ : c.right / kTileSide;
    const int bottom = c.bottom == height_ ? rows_ : c.bottom / kTileSide;
    for (int ty = top; ty < bottom; ++ty)
        for (int tx = left; tx < right; ++tx) marks_[Index(tx, ty)] = 0;
}

void DirtyTiles::Merge(const DirtyTiles& other) {
    // Marks of differently sized grids cannot be paired, so everything is marked.
    if (other.marks_.size() != marks_.size()) {
        MarkAll();
        return;
    }
    for (std::size_t i = 0; i < marks_.size(); ++i) marks_[i] |= other.marks_[i];
}

bool DirtyTiles::Any() const {
    return std::find(marks_.begin(), marks_.end(), std::uint8_t(1)) != marks_.end();
}

platform::Rect DirtyTiles::Clipped(const platform::Rect& r) const {
    const platform::Rect c{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, width_),
                           std::min(r.bottom, height_)};
    return c.IsEmpty() ? platform::Rect{} : c;
}
