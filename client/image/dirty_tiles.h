#pragma once
// Which parts of a picture need work, kept as a grid of square tiles: marking stays cheap however
// many small rectangles come, and the marked tiles come back as whole rows of runs.

#include <cstdint>
#include <vector>

#include "platform/types.h"

class DirtyTiles {
public:
    static constexpr int kTileSide = 16;

    // Forgets every mark and takes a picture's size.
    void Reset(int width, int height);
    void Clear();
    void MarkAll();
    void Mark(const platform::Rect& r);  // clipped to the picture
    // Forgets the marks of the tiles that lie wholly inside r (a tile cut by the picture's edge
    // counts by its part within the picture).
    void ClearWithin(const platform::Rect& r);
    void Merge(const DirtyTiles& other);  // same size
    bool Any() const;
    // Each run of marked tiles along a row of tiles, as a rectangle within the picture.
    template <typename Visit>
    void ForEachRun(Visit visit) const {
        for (int ty = 0; ty < rows_; ++ty)
            for (int tx = 0; tx < columns_;) {
                if (!marks_[Index(tx, ty)]) {
                    ++tx;
                    continue;
                }
                const int first = tx;
                while (tx < columns_ && marks_[Index(tx, ty)]) ++tx;
                visit(Clipped({first * kTileSide, ty * kTileSide, tx * kTileSide, (ty + 1) * kTileSide}));
            }
    }

private:
    std::size_t Index(int tx, int ty) const {
        return std::size_t(ty) * std::size_t(columns_) + std::size_t(tx);
    }
    platform::Rect Clipped(const platform::Rect& r) const;

    int width_ = 0, height_ = 0, columns_ = 0, rows_ = 0;
    std::vector<std::uint8_t> marks_;
};
