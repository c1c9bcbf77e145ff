/*
 * Maps RGB rows to indexes into a small colour list, spreading each pixel's error to its
 * neighbours. SetColours supplies the list, StartPicture clears the carried errors, and MapRow
 * then takes the rows in order from the top. Nearest colours are cached in cells_, a coarse RGB
 * grid filled a box at a time when a cell is first needed. A cell holds the index plus one, so 0
 * means not yet filled. The cache lasts until the colours change, so later pictures reuse it.
 */
#include "image/palette_dither.h"

#include <algorithm>
#include <cstring>

namespace {

// Distances weigh green over red over blue, as the library's mapping does.
constexpr int kRedScale = 2, kGreenScale = 3, kBlueScale = 1;
// A fill works on a box of 4 x 8 x 4 cells.
constexpr int kBoxRedLog = 2, kBoxGreenLog = 3, kBoxBlueLog = 2;
constexpr int kBoxRed = 1 << kBoxRedLog, kBoxGreen = 1 << kBoxGreenLog, kBoxBlue = 1 << kBoxBlueLog;
constexpr int kBoxCells = kBoxRed * kBoxGreen * kBoxBlue;
constexpr int kMaxSample = 255;
constexpr std::int32_t kFarAway = 0x7FFFFFFF;

// Errors pass 1:1 up to 16, 1:2 up to 48, and stop at 32: large errors would smear.
struct ErrorLimit {
    // Covers errors from -255 to 255, stored with an offset of 255 so that negative errors can
    // index it.
    int table[2 * kMaxSample + 1];
    ErrorLimit() {
        constexpr int kStep = (kMaxSample + 1) / 16;
        int* mid = table + kMaxSample;
        int in = 0, out = 0;
        for (; in < kStep; ++in, ++out) mid[in] = out, mid[-in] = -out;
        // out grows only when in reaches an even number, which gives the 1:2 slope: 20 becomes 18,
        // 48 becomes 32, and 100 also stays at 32.
        for (; in < kStep * 3; ++in, out += (in & 1) ? 0 : 1) mid[in] = out, mid[-in] = -out;
        for (; in <= kMaxSample; ++in) mid[in] = out, mid[-in] = -out;
    }
    int operator()(int error) const { return table[error + kMaxSample]; }
};

const ErrorLimit& Limit() {
    static const ErrorLimit limit;
    return limit;
}

int Clamp(int v) {
    return v < 0 ? 0 : v > kMaxSample ? kMaxSample : v;
}

// The smallest and largest squared distance of a colour component to a range [lo, hi] of the box.
void RangeDistances(int x, int lo, int hi, int scale, std::int32_t& minDist, std::int32_t& maxDist) {
    // Inside the range the nearest distance is 0 and the farthest point is the opposite end: for
    // 4..28 the centre is 16, so x = 10 is measured to 28, 18 away.
    const int centre = (lo + hi) >> 1;
    std::int32_t t;
    if (x < lo) {
        t = (x - lo) * scale;
        minDist = t * t;
        t = (x - hi) * scale;
        maxDist = t * t;
    } else if (x > hi) {
        t = (x - hi) * scale;
        minDist = t * t;
        t = (x - lo) * scale;
        maxDist = t * t;
    } else {
        minDist = 0;
        t = (x <= centre ? x - hi : x - lo) * scale;
        maxDist = t * t;
    }
}

}  // namespace

// An unchanged list returns early and keeps the filled cells, which is what makes sharing one
// object between pictures pay off. Any difference empties them, since they hold indexes into the
// old list.
void PaletteDither::SetColours(const std::uint8_t (*rgb)[3], int count) {
    count = std::clamp(count, 0, kMaxColours);
    bool same = count == count_ && !cells_.empty();
    for (int i = 0; same && i < count; ++i)
        same = red_[i] == rgb[i][0] && green_[i] == rgb[i][1] && blue_[i] == rgb[i][2];
    if (same) return;
    count_ = count;
    for (int i = 0; i < count; ++i) {
        red_[i] = rgb[i][0];
        green_[i] = rgb[i][1];
        blue_[i] = rgb[i][2];
    }
    cells_.assign(kCells, 0);
}

void PaletteDither::StartPicture(int width) {
    width_ = std::max(width, 0);
    // One spare column at each end, three components each.
    errors_.assign(std::size_t(width_ + 2) * 3, 0);
    oddRow_ = false;
}

// Lists the colours that could be nearest to some cell of the box and returns their number. The
// range runs between the centres of the first and last cells, as FindBestColours measures only to
// centres.
int PaletteDither::FindNearbyColours(int minRed, int minGreen, int minBlue, std::uint8_t* list) const {
    const int maxRed = minRed + ((1 << (kRedShift + kBoxRedLog)) - (1 << kRedShift));
    const int maxGreen = minGreen + ((1 << (kGreenShift + kBoxGreenLog)) - (1 << kGreenShift));
    const int maxBlue = minBlue + ((1 << (kBlueShift + kBoxBlueLog)) - (1 << kBlueShift));
    std::int32_t minDist[kMaxColours];
    std::int32_t minMax = kFarAway;
    for (int i = 0; i < count_; ++i) {
        std::int32_t lo, hi, lo2, hi2;
        RangeDistances(red_[i], minRed, maxRed, kRedScale, lo, hi);
        RangeDistances(green_[i], minGreen, maxGreen, kGreenScale, lo2, hi2);
        lo += lo2;
        hi += hi2;
        RangeDistances(blue_[i], minBlue, maxBlue, kBlueScale, lo2, hi2);
        lo += lo2;
        hi += hi2;
        minDist[i] = lo;
        // Ends as the smallest of the farthest distances. If one colour is within 100 of the
        // entire box, another that is at least 120 from it cannot win anywhere and is left out.
        minMax = std::min(minMax, hi);
    }
    // Only a colour that can be nearer than every colour's farthest point can win a cell.
    int n = 0;
    for (int i = 0; i < count_; ++i)
        if (minDist[i] <= minMax) list[n++] = std::uint8_t(i);
    return n;
}

// Fills best with the nearest listed colour for each cell. The comparison is strict, so on a tie
// the colour earlier in the list, which has the lower index, stays.
void PaletteDither::FindBestColours(int minRed, int minGreen, int minBlue, int count,
                                    const std::uint8_t* list, std::uint8_t* best) const {
    constexpr std::int32_t kStepRed = (1 << kRedShift) * kRedScale;
    constexpr std::int32_t kStepGreen = (1 << kGreenShift) * kGreenScale;
    constexpr std::int32_t kStepBlue = (1 << kBlueShift) * kBlueScale;
    std::int32_t bestDist[kBoxCells];
    std::fill(std::begin(bestDist), std::end(bestDist), kFarAway);
    for (int i = 0; i < count; ++i) {
        const int colour = list[i];
        // Distances from cell to cell grow by running differences, so no multiply per cell.
        std::int32_t incRed = (minRed - red_[colour]) * kRedScale;
        std::int32_t dist0 = incRed * incRed;
        std::int32_t incGreen = (minGreen - green_[colour]) * kGreenScale;
        dist0 += incGreen * incGreen;
        std::int32_t incBlue = (minBlue - blue_[colour]) * kBlueScale;
        dist0 += incBlue * incBlue;
        // Stepping a distance d by s adds 2ds + s² to its square, and that addition itself grows
        // by 2s² each step. For d = 3 and s = 2, 9 + 16 = 25, then 25 + 24 = 49.
        incRed = incRed * (2 * kStepRed) + kStepRed * kStepRed;
        incGreen = incGreen * (2 * kStepGreen) + kStepGreen * kStepGreen;
        incBlue = incBlue * (2 * kStepBlue) + kStepBlue * kStepBlue;
        // Both pointers advance in red, green, blue order with blue fastest; FillBox reads best
        // back in the same order.
        std::int32_t* bp = bestDist;
        std::uint8_t* cp = best;
        std::int32_t xxRed = incRed;
        for (int r = 0; r < kBoxRed; ++r) {
            std::int32_t dist1 = dist0;
            std::int32_t xxGreen = incGreen;
            for (int g = 0; g < kBoxGreen; ++g) {
                std::int32_t dist2 = dist1;
                std::int32_t xxBlue = incBlue;
                for (int b = 0; b < kBoxBlue; ++b) {
                    if (dist2 < *bp) {
                        *bp = dist2;
                        *cp = std::uint8_t(colour);
                    }
                    dist2 += xxBlue;
                    xxBlue += 2 * kStepBlue * kStepBlue;
                    ++bp;
                    ++cp;
                }
                dist1 += xxGreen;
                xxGreen += 2 * kStepGreen * kStepGreen;
            }
            dist0 += xxRed;
            xxRed += 2 * kStepRed * kStepRed;
        }
    }
}

void PaletteDither::FillBox(int redCell, int greenCell, int blueCell) {
    // Dropping the low bits finds the box containing the cell: red cell 6 lies in box 1, which
    // covers red cells 4 to 7.
    const int boxRed = redCell >> kBoxRedLog, boxGreen = greenCell >> kBoxGreenLog,
              boxBlue = blueCell >> kBoxBlueLog;
    // The centre of the box's first cell.
    const int minRed = (boxRed << (kRedShift + kBoxRedLog)) + ((1 << kRedShift) >> 1);
    const int minGreen = (boxGreen << (kGreenShift + kBoxGreenLog)) + ((1 << kGreenShift) >> 1);
    const int minBlue = (boxBlue << (kBlueShift + kBoxBlueLog)) + ((1 << kBlueShift) >> 1);
    std::uint8_t list[kMaxColours];
    std::uint8_t best[kBoxCells] = {};
    const int n = FindNearbyColours(minRed, minGreen, minBlue, list);
    FindBestColours(minRed, minGreen, minBlue, n, list, best);
    const std::uint8_t* cp = best;
    for (int r = 0; r < kBoxRed; ++r)
        for (int g = 0; g < kBoxGreen; ++g) {
            // Blue occupies the lowest bits of a cell's position, so the four blue cells of a box
            // are adjacent and need only one base.
            const std::size_t first = (std::size_t((boxRed << kBoxRedLog) + r) << (kGreenBits + kBlueBits)) |
                                      (std::size_t((boxGreen << kBoxGreenLog) + g) << kBlueBits) |
                                      std::size_t(boxBlue << kBoxBlueLog);
            for (int b = 0; b < kBoxBlue; ++b) cells_[first + std::size_t(b)] = std::uint8_t(*cp++ + 1);
        }
}

// Looks up a single colour without dithering, leaving the carried errors alone. With no colours it
// gives 0.
int PaletteDither::NearestIndex(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    if (count_ == 0) return 0;
    const std::size_t at = Cell(red, green, blue);
    if (cells_[at] == 0) FillBox(red >> kRedShift, green >> kGreenShift, blue >> kBlueShift);
    return cells_[at] - 1;
}

// Reads width_ x 3 bytes and writes width_ indexes. Each call consumes the errors left by the
// previous row and flips the direction, so a skipped or repeated row would disturb those after it.
void PaletteDither::MapRow(const std::uint8_t* rgb, std::uint8_t* out) {
    if (width_ == 0) return;
    if (count_ == 0) {
        std::memset(out, 0, std::size_t(width_));
        return;
    }
    const ErrorLimit& limit = Limit();
    // Rows alternate direction; errors are held times 16.
    int dir, dir3;
    std::int16_t* ep;
    if (oddRow_) {
        rgb += std::size_t(width_ - 1) * 3;
        out += width_ - 1;
        dir = -1;
        dir3 = -3;
        // Starts on the spare column beyond the right end. ep trails the pixel by one column:
        // ep[dir3] holds what the row above left for this pixel, and ep[0] is free to take the
        // next row's error.
        ep = errors_.data() + std::size_t(width_ + 1) * 3;
    } else {
        dir = 1;
        dir3 = 3;
        ep = errors_.data();
    }
    oddRow_ = !oddRow_;
    // Locals, so the stores below are not taken to change them.
    const std::uint8_t* cells = cells_.data();
    const std::uint8_t* reds = red_.data();
    const std::uint8_t* greens = green_.data();
    const std::uint8_t* blues = blue_.data();
    // cur carries the error to the next pixel; prev and below gather the next row's sums for the
    // column behind and the current one until they are complete.
    int cur0 = 0, cur1 = 0, cur2 = 0;
    int below0 = 0, below1 = 0, below2 = 0;
    int prev0 = 0, prev1 = 0, prev2 = 0;
    for (int col = width_; col > 0; --col) {
        // Shifting rounds toward minus infinity, so adding 8 rounds either sign.
        cur0 = limit((cur0 + ep[dir3 + 0] + 8) >> 4);
        cur1 = limit((cur1 + ep[dir3 + 1] + 8) >> 4);
        cur2 = limit((cur2 + ep[dir3 + 2] + 8) >> 4);
        // Error can push a component out of 0..255, and Cell needs a value in range.
        cur0 = Clamp(cur0 + rgb[0]);
        cur1 = Clamp(cur1 + rgb[1]);
        cur2 = Clamp(cur2 + rgb[2]);
        const std::size_t at = Cell(cur0, cur1, cur2);
        // FillBox writes into cells_ without resizing it, so the cells pointer stays valid and the
        // new entry is visible through it.
        if (cells[at] == 0) FillBox(cur0 >> kRedShift, cur1 >> kGreenShift, cur2 >> kBlueShift);
        const int index = cells[at] - 1;
        *out = std::uint8_t(index);
        cur0 -= reds[index];
        cur1 -= greens[index];
        cur2 -= blues[index];
        // 3/16 below-behind, 5/16 below, 1/16 below-ahead, 7/16 ahead.
        auto spread = [](int& cur, int& prev, int& below, std::int16_t& slot) {
            // Builds 3, 5 and 7 times the error by adding twice the error each time. An error of
            // 16 puts 48 behind, 80 below, 16 ahead below and 112 into cur; the shift by 4 later
            // divides by 16.
            const int next = cur;
            const int delta = cur * 2;
            cur += delta;
            slot = std::int16_t(prev + cur);
            cur += delta;
            prev = below + cur;
            below = next;
            cur += delta;
        };
        spread(cur0, prev0, below0, ep[0]);
        spread(cur1, prev1, below1, ep[1]);
        spread(cur2, prev2, below2, ep[2]);
        rgb += dir3;
        out += dir;
        ep += dir3;
    }
    // The last pixel's column is still waiting in prev and is stored here. What remains in below
    // would fall outside the picture and is dropped.
    ep[0] = std::int16_t(prev0);
    ep[1] = std::int16_t(prev1);
    ep[2] = std::int16_t(prev2);
}

// One object per thread lets the cache outlive a picture without locking. The error row is shared
// too, so two pictures on the same thread must not be mapped alternately.
PaletteDither& SharedPaletteDither() {
    thread_local PaletteDither dither;
    return dither;
}
