// Pixels, lines, rectangles, edges and filled shapes.
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <type_traits>

#include "gdi/raster.h"
#include "platform/device_context.h"

namespace platform {

namespace {

// Dash lengths of the classic cosmetic pen styles, on then off.
constexpr std::array<int, 2> kDash = {18, 6};
constexpr std::array<int, 2> kDot = {3, 3};
constexpr std::array<int, 4> kDashDot = {9, 6, 3, 6};
constexpr std::array<int, 6> kDashDotDot = {9, 3, 3, 3, 3, 3};

std::span<const int> DashPattern(PenStyle style) {
    switch (style) {
        case PenStyle::kDash:
            return kDash;
        case PenStyle::kDot:
            return kDot;
        case PenStyle::kDashDot:
            return kDashDot;
        case PenStyle::kDashDotDot:
            return kDashDotDot;
        default:
            return {};
    }
}

using StampRows = std::vector<std::array<int, 3>>;  // dy, first dx, end dx

// Pixel offsets of a disc of the pen's diameter around the plotted pixel, row by row.
StampRows MakeStamp(int width) {
    StampRows stamp;
    const double radius = width / 2.0;
    const double centre = (width % 2) ? 0.0 : -0.5;
    const int lo = -(width / 2), hi = (width - 1) / 2;
    for (int dy = lo; dy <= hi; ++dy) {
        int first = 1, last = 0;
        for (int dx = lo; dx <= hi; ++dx) {
            const double fx = dx - centre, fy = dy - centre;
            if (fx * fx + fy * fy <= radius * radius + 1e-9) {
                if (first > last) first = dx;
                last = dx;
            }
        }
        if (first <= last) stamp.push_back({dy, first, last + 1});
    }
    return stamp;
}

// Every line with a wide pen asks for its stamp: the usual widths are made once.
const StampRows& PenStamp(int width) {
    constexpr int kKeptWidths = 64;
    if (width > kKeptWidths) {
        thread_local StampRows other;
        other = MakeStamp(width);
        return other;
    }
    thread_local std::array<StampRows, kKeptWidths + 1> kept;
    StampRows& stamp = kept[std::size_t(width)];
    if (stamp.empty()) stamp = MakeStamp(width);
    return stamp;
}

// Plots line pixels with the pen: dashes for thin styled pens, a round stamp for wide ones.
class PenPlotter {
public:
    PenPlotter(Surface& s, const Rect& clip, std::uint32_t value, std::uint32_t bk, bool opaque,
               const Pen& pen)
        : s_(s), clip_(clip), value_(value), bk_(bk), opaque_(opaque), width_(std::max(pen.width, 1)) {
        if (width_ == 1) pattern_ = DashPattern(pen.style);
        for (int v : pattern_) patternLength_ += v;
        if (width_ > 1) stamp_ = &PenStamp(width_);
    }

    void Plot(int x, int y) {
        if (!pattern_.empty()) {
            int pos = counter_++ % patternLength_;
            bool on = true;
            for (std::size_t i = 0; i < pattern_.size(); ++i) {
                if (pos < pattern_[i]) {
                    on = (i % 2) == 0;
                    break;
                }
                pos -= pattern_[i];
            }
            if (on)
                PaintPixel(s_, clip_, x, y, value_);
            else if (opaque_)
                PaintPixel(s_, clip_, x, y, bk_);
            return;
        }
        if (width_ == 1) {
            PaintPixel(s_, clip_, x, y, value_);
            return;
        }
        Paint solid = MakeSolidPaint(value_);
        for (const auto& row : *stamp_) PaintSpan(s_, clip_, y + row[0], x + row[1], x + row[2], solid);
    }

    // Bresenham from a to b, leaving b out.
    void Line(Point a, Point b) {
        if (width_ > 1 && pattern_.empty()) {
            WideLine(a, b);
            return;
        }
        ForEachLinePixel(a, b, [this](int x, int y) { Plot(x, y); });
    }

private:
    template <typename Visit>
    static void ForEachLinePixel(Point a, Point b, Visit visit) {
        int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
        int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
        int err = dx + dy;
        int x = a.x, y = a.y;
        while (!(x == b.x && y == b.y)) {
            visit(x, y);
            int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y += sy;
            }
        }
    }

    // A row's lowest and highest line pixel; an empty row's pair adds nothing to a min or a max.
    struct Run {
        std::int64_t first, last;
    };
    static constexpr std::int64_t kNoPixel = std::int64_t(1) << 62;
    // The rows (indices into the runs) that hold pixels, which lie together.
    struct Gathered {
        std::int64_t firstFilled = 0, lastFilled = -1;
    };

    static void MarkEmpty(Run* runs, std::int64_t from, std::int64_t to) {
        for (std::int64_t i = from; i < to; ++i) runs[i] = {kNoPixel, -kNoPixel};
    }

    // The line's pixels on the rows firstRow..lastRow, row by row, without walking pixel by pixel:
    // after k steps along the longer axis the shorter one has moved
    // floor((2 * shorter * k + longer) / (2 * longer)), so a row of a steep line holds one pixel, and
    // a row j of a flat one the steps from ceil((2 * longer * j - longer) / (2 * shorter)) on. Pixels
    // whose x lies outside [low, high] are left out. Both walks carry a quotient and a remainder.
    static Gathered GatherRuns(Point a, Point b, int firstRow, int lastRow, std::int64_t low,
                               std::int64_t high, Run* runs) {
        const std::int64_t dx = std::abs(std::int64_t(b.x) - a.x), dy = std::abs(std::int64_t(b.y) - a.y);
        const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
        const std::int64_t rows = std::int64_t(lastRow) - firstRow + 1;
        Gathered gathered;
        if (dx == 0 && dy == 0) return MarkEmpty(runs, 0, rows), gathered;
        const bool steep = dy > dx;
        // The line's rows j = 0.. that fall within firstRow..lastRow.
        const std::int64_t lastJ = steep ? dy - 1 : dy;
        const std::int64_t j0 =
            std::max<std::int64_t>(sy > 0 ? firstRow - std::int64_t(a.y) : std::int64_t(a.y) - lastRow, 0);
        const std::int64_t j1 = std::min<std::int64_t>(
            sy > 0 ? lastRow - std::int64_t(a.y) : std::int64_t(a.y) - firstRow, lastJ);
        if (j0 > j1) return MarkEmpty(runs, 0, rows), gathered;
        // Rows of the range that the line does not reach hold nothing; each one it reaches is written.
        const std::int64_t ends[] = {std::int64_t(a.y) + sy * j0 - firstRow,
                                     std::int64_t(a.y) + sy * j1 - firstRow};
        MarkEmpty(runs, 0, std::min(ends[0], ends[1]));
        MarkEmpty(runs, std::max(ends[0], ends[1]) + 1, rows);
        Run* out = runs + ends[0];
        const std::ptrdiff_t next = sy;
        if (steep) {
            gathered = {std::min(ends[0], ends[1]), std::max(ends[0], ends[1])};
            const std::int64_t d = 2 * dy;
            const __int128 n = __int128(2 * dx) * j0 + dy;
            std::int64_t q = std::int64_t(n / d), r = std::int64_t(n % d);
            for (std::int64_t j = j0; j <= j1; ++j, out += next) {
                const std::int64_t x = a.x + sx * q;
                *out = {x, x};
                r += 2 * dx;
                const bool carry = r >= d;
                q += carry;
                r -= carry ? d : 0;
            }
            return gathered;
        }
        // Steps k (x = a.x + sx * k) whose x lies within [low, high].
        const std::int64_t kLow = std::max<std::int64_t>(sx > 0 ? low - a.x : a.x - high, 0);
        const std::int64_t kHigh = std::min<std::int64_t>(sx > 0 ? high - a.x : a.x - low, dx - 1);
        if (kLow > kHigh) return MarkEmpty(runs, 0, rows), gathered;
        if (dy == 0) {
            *out = sx > 0 ? Run{a.x + kLow, a.x + kHigh} : Run{a.x - kHigh, a.x - kLow};
            return {out - runs, out - runs};
        }
        // kStart: the first step of row j + 1 (= ceil(m / d) with m = 2 * dx * (j + 1) - dx),
        // carried as kStart * d - m in [0, d).
        const std::int64_t d = 2 * dy, grow = (2 * dx) / d, rest = (2 * dx) % d;
        gathered = {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()};
        const auto ceilDiv = [](__int128 m, std::int64_t by) {
            __int128 q = m / by;
            if (q * by < m) ++q;
            return std::int64_t(q);
        };
        const __int128 m0 = __int128(2 * dx) * j0 - dx;
        std::int64_t kFirst = ceilDiv(m0, d);
        std::int64_t kNext = ceilDiv(m0 + 2 * dx, d);
        std::int64_t slack = std::int64_t(__int128(kNext) * d - (m0 + 2 * dx));
        // Filled rows lie together: the first and the last are enough.
        std::int64_t jFirst = -1, jLast = -1;
        const auto walk = [&](auto rightward) {
            for (std::int64_t j = j0; j <= j1; ++j, out += next) {
                const std::int64_t k1 = std::max(kFirst, kLow), k2 = std::min(kNext - 1, kHigh);
                if (k1 <= k2) {
                    if constexpr (decltype(rightward)::value)
                        *out = {a.x + k1, a.x + k2};
                    else
                        *out = {a.x - k2, a.x - k1};
                    if (jFirst < 0) jFirst = j;
                    jLast = j;
                } else {
                    *out = {kNoPixel, -kNoPixel};
                }
                kFirst = kNext;
                const bool carry = rest > slack;
                kNext += grow + carry;
                slack += (carry ? d : 0) - rest;
            }
        };
        if (sx > 0)
            walk(std::true_type{});
        else
            walk(std::false_type{});
        if (jFirst >= 0) {
            const std::int64_t i1 = ends[0] + sy * (jFirst - j0), i2 = ends[0] + sy * (jLast - j0);
            gathered = {std::min(i1, i2), std::max(i1, i2)};
        }
        return gathered;
    }

    // A stamp row's reach on one side of the span: its dy and its first (or end) offset.
    struct Reach {
        int dy, offset;
    };

    // On rows that all hold pixels, a line's run ends move one way only, and by a known step: a
    // steep line's by at most one column a row, a flat one's by at least one. A stamp row is left
    // out where another always reaches at least as far (first) or forward (end) on every such row:
    // with ahead the rows by which the other's line row lies further the way x grows, a steep
    // line's other reaches ahead at most by ahead, a flat one's at least by ahead.
    static std::size_t Reaches(const StampRows& stamp, bool firstSide, bool rightward, bool steep,
                               Reach* out) {
        std::size_t count = 0;
        const int column = firstSide ? 1 : 2;
        for (const auto& row : stamp) {
            bool covered = false;
            for (const auto& other : stamp) {
                if (&other == &row) continue;
                // Line row y - dy: a larger dy is an earlier row.
                const int ahead = rightward ? row[0] - other[0] : other[0] - row[0];
                // How much further the other reaches, counted the way x falls (first) or grows (end).
                const int lead = firstSide ? row[column] - other[column] : other[column] - row[column];
                const int toward =
                    firstSide ? ahead : -ahead;  // rows the other's pixel may lie the wrong way
                if (steep ? lead >= std::max(toward, 0) : toward < 0 && lead >= toward) covered = true;
            }
            if (!covered) out[count++] = {row[0], row[column]};
        }
        return count;
    }

    // What painting a clipped span needs, held apart from the plotter so that a loop over rows
    // keeps it in registers.
    struct RowPainter {
        std::uint8_t* pixels;
        std::ptrdiff_t pitch;
        bool indexed;
        std::int64_t left, right;
        std::uint32_t value;
        void operator()(int y, std::int64_t first, std::int64_t end) const {
            const int x0 = int(std::clamp(first, left, right)), x1 = int(std::clamp(end, left, right));
            if (x0 >= x1) return;
            std::uint8_t* row = pixels + y * pitch;
            if (indexed)
                FillBytes(row + x0, x1 - x0, std::uint8_t(value));
            else
                std::fill(reinterpret_cast<std::uint32_t*>(row) + x0,
                          reinterpret_cast<std::uint32_t*>(row) + x1, value & 0x00FFFFFF);
        }
    };
    RowPainter Painter() const {
        return {s_.Row(0), s_.Pitch(), s_.IsIndexed(), clip_.left, clip_.right, value_};
    }

    // Inside most lines one stamp row makes each end of the span: the runs are walked with two
    // pointers and the target row with a third.
    template <typename Pixel>
    void PaintRowsByOneReach(const Run* runs, int firstRow, int y0, int y1, Reach f, Reach e) {
        const Run* firstRun = runs + (y0 - firstRow - f.dy);
        const Run* endRun = runs + (y0 - firstRow - e.dy);
        std::uint8_t* row = s_.Row(y0);
        const std::ptrdiff_t pitch = s_.Pitch();
        const std::int64_t left = clip_.left, right = clip_.right;
        const Pixel value = Pixel(sizeof(Pixel) == 1 ? value_ : value_ & 0x00FFFFFF);
        for (int y = y0; y <= y1; ++y, ++firstRun, ++endRun, row += pitch) {
            const int x0 = int(std::clamp(firstRun->first + f.offset, left, right));
            const int x1 = int(std::clamp(endRun->last + e.offset, left, right));
            if (x0 >= x1) continue;
            if constexpr (sizeof(Pixel) == 1)
                FillBytes(row + x0, x1 - x0, value);
            else
                std::fill(reinterpret_cast<Pixel*>(row) + x0, reinterpret_cast<Pixel*>(row) + x1, value);
        }
    }

    template <std::size_t NF, std::size_t NE>
    void PaintRowsOf(const Run* runs, int firstRow, int y0, int y1, const Reach* firsts, const Reach* ends) {
        Reach f[NF], e[NE];
        for (std::size_t i = 0; i < NF; ++i) f[i] = firsts[i];
        for (std::size_t i = 0; i < NE; ++i) e[i] = ends[i];
        const RowPainter paint = Painter();
        for (int y = y0; y <= y1; ++y) {
            const Run* around = runs + (y - firstRow);
            std::int64_t first = around[-f[0].dy].first + f[0].offset;
            for (std::size_t i = 1; i < NF; ++i)
                first = std::min(first, around[-f[i].dy].first + f[i].offset);
            std::int64_t end = around[-e[0].dy].last + e[0].offset;
            for (std::size_t i = 1; i < NE; ++i) end = std::max(end, around[-e[i].dy].last + e[i].offset);
            paint(y, first, end);
        }
    }

    template <std::size_t NF>
    void PaintRowsWithFirsts(const Run* runs, int firstRow, int y0, int y1, const Reach* firsts,
                             const Reach* ends, std::size_t endCount) {
        switch (endCount) {
            case 1:
                return PaintRowsOf<NF, 1>(runs, firstRow, y0, y1, firsts, ends);
            case 2:
                return PaintRowsOf<NF, 2>(runs, firstRow, y0, y1, firsts, ends);
            case 3:
                return PaintRowsOf<NF, 3>(runs, firstRow, y0, y1, firsts, ends);
            default:
                return PaintRowsOf<NF, 4>(runs, firstRow, y0, y1, firsts, ends);
        }
    }

    // Rows y0..y1, each the union of the stamp rows placed on the line's runs around it: the
    // lowest first pixel of the given reaches and the highest end.
    void PaintRows(const Run* runs, int firstRow, int y0, int y1, const Reach* firsts, std::size_t firstCount,
                   const Reach* ends, std::size_t endCount) {
        if (y0 > y1 || firstCount == 0 || endCount == 0) return;
        constexpr std::size_t kUnrolled = 4;
        if (firstCount <= kUnrolled && endCount <= kUnrolled) {
            switch (firstCount) {
                case 1:
                    return PaintRowsWithFirsts<1>(runs, firstRow, y0, y1, firsts, ends, endCount);
                case 2:
                    return PaintRowsWithFirsts<2>(runs, firstRow, y0, y1, firsts, ends, endCount);
                case 3:
                    return PaintRowsWithFirsts<3>(runs, firstRow, y0, y1, firsts, ends, endCount);
                default:
                    return PaintRowsWithFirsts<4>(runs, firstRow, y0, y1, firsts, ends, endCount);
            }
        }
        for (int y = y0; y <= y1; ++y) {
            std::int64_t first = kNoPixel, end = -kNoPixel;
            const Run* around = runs + (y - firstRow);
            for (std::size_t i = 0; i < firstCount; ++i)
                first = std::min(first, around[-firsts[i].dy].first + firsts[i].offset);
            for (std::size_t i = 0; i < endCount; ++i)
                end = std::max(end, around[-ends[i].dy].last + ends[i].offset);
            Painter()(y, first, end);
        }
    }

    // The wide pen's stamps along the line, painted one span a row. Every stamp row holds the
    // stamp's own column and the one left of it, and the line's pixels step at most one column,
    // so what the stamps cover on a row is one span: its ends are all that is gathered.
    void WideLine(Point a, Point b) {
        const StampRows& stamp = *stamp_;
        const int lowDy = stamp.front()[0], highDy = stamp.back()[0];
        const int top = int(std::max<std::int64_t>(std::int64_t(std::min(a.y, b.y)) + lowDy, clip_.top));
        const int bottom =
            int(std::min<std::int64_t>(std::int64_t(std::max(a.y, b.y)) + highDy, clip_.bottom - 1));
        if (top > bottom) return;
        // The line's pixels on each row whose stamp reaches [top, bottom], gathered first so that
        // each painted row is made from the rows around it without writing any of them again.
        const int firstRow = top - highDy, lastRow = bottom - lowDy;
        thread_local std::vector<Run> runs;
        // Only grown: every row a line uses is written before it is read.
        if (runs.size() < std::size_t(lastRow - firstRow + 1))
            runs.resize(std::size_t(lastRow - firstRow + 1));
        // Pixels further than the pen's width outside the clip stamp nothing that shows.
        const Gathered gathered = GatherRuns(a, b, firstRow, lastRow, std::int64_t(clip_.left) - width_ - 1,
                                             std::int64_t(clip_.right) + width_ + 1, runs.data());
        constexpr std::size_t kMostReaches = 16;
        Reach all[2][kMostReaches];
        if (stamp.size() > kMostReaches) {
            Reach* firsts = new Reach[stamp.size()];
            Reach* ends = new Reach[stamp.size()];
            for (std::size_t i = 0; i < stamp.size(); ++i) {
                firsts[i] = {stamp[i][0], stamp[i][1]};
                ends[i] = {stamp[i][0], stamp[i][2]};
            }
            PaintRows(runs.data(), firstRow, top, bottom, firsts, stamp.size(), ends, stamp.size());
            delete[] firsts;
            delete[] ends;
            return;
        }
        for (std::size_t i = 0; i < stamp.size(); ++i) {
            all[0][i] = {stamp[i][0], stamp[i][1]};
            all[1][i] = {stamp[i][0], stamp[i][2]};
        }
        // Inside, every stamp row lands on a row with pixels, so only the reaches that others do not
        // cover are looked at; near the line's ends every one counts.
        const bool filled = gathered.firstFilled <= gathered.lastFilled;
        const int innerTop =
            filled ? int(std::clamp<std::int64_t>(firstRow + gathered.firstFilled + highDy, top, bottom + 1))
                   : top;
        const int innerBottom =
            filled ? int(std::clamp<std::int64_t>(firstRow + gathered.lastFilled + lowDy, top - 1, bottom))
                   : top - 1;
        if (innerTop > innerBottom) {
            PaintRows(runs.data(), firstRow, top, bottom, all[0], stamp.size(), all[1], stamp.size());
            return;
        }
        const bool rightward = (a.x < b.x) == (a.y < b.y);
        Reach firsts[kMostReaches], ends[kMostReaches];
        const bool steep = std::abs(std::int64_t(b.y) - a.y) > std::abs(std::int64_t(b.x) - a.x);
        const std::size_t firstCount = Reaches(stamp, true, rightward, steep, firsts);
        const std::size_t endCount = Reaches(stamp, false, rightward, steep, ends);
        PaintRows(runs.data(), firstRow, top, innerTop - 1, all[0], stamp.size(), all[1], stamp.size());
        if (firstCount == 1 && endCount == 1 && s_.IsIndexed())
            PaintRowsByOneReach<std::uint8_t>(runs.data(), firstRow, innerTop, innerBottom, firsts[0],
                                              ends[0]);
        else if (firstCount == 1 && endCount == 1)
            PaintRowsByOneReach<std::uint32_t>(runs.data(), firstRow, innerTop, innerBottom, firsts[0],
                                               ends[0]);
        else
            PaintRows(runs.data(), firstRow, innerTop, innerBottom, firsts, firstCount, ends, endCount);
        PaintRows(runs.data(), firstRow, innerBottom + 1, bottom, all[0], stamp.size(), all[1], stamp.size());
    }

    Surface& s_;
    Rect clip_;
    std::uint32_t value_, bk_;
    bool opaque_;
    int width_;
    std::span<const int> pattern_;
    int patternLength_ = 0;
    int counter_ = 0;
    const StampRows* stamp_ = nullptr;
};

template <typename Inside>
PixelMask BuildMask(const Rect& box, Inside inside) {
    PixelMask mask(box);
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            if (inside(x + 0.5, y + 0.5)) mask.Set(x, y, true);
    return mask;
}

bool InEllipse(const Rect& r, double px, double py) {
    // In doubles: a page's coordinates can be far apart enough to overflow an int's difference.
    double a = (double(r.right) - r.left) / 2.0, b = (double(r.bottom) - r.top) / 2.0;
    if (a <= 0 || b <= 0) return false;
    double dx = (px - (r.left + a)) / a, dy = (py - (r.top + b)) / b;
    return dx * dx + dy * dy <= 1.0;
}

double AngleOf(const Rect& r, double px, double py) {
    double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
    double a = std::atan2(-(py - cy), px - cx);
    return a < 0 ? a + 2 * std::numbers::pi : a;
}

// Counter-clockwise sweep from 'from' to 'to', in 0..2 pi.
double Sweep(double from, double to) {
    double s = to - from;
    while (s < 0) s += 2 * std::numbers::pi;
    return s;
}

// The point where the radial at an angle meets the ellipse, in y-up coordinates around the centre.
void EllipsePoint(const Rect& r, double angle, double& x, double& y) {
    x = r.Width() / 2.0 * std::cos(angle);
    y = r.Height() / 2.0 * std::sin(angle);
}

}  // namespace

// ---- pixels and lines ----

namespace {

// The pixels a pen may paint along lines through points (target coordinates): a wide pen's stamp
// reaches half its width past each one.
Rect PenReach(std::span<const Point> points, Point origin, const Pen& pen) {
    const int reach = std::max(pen.width, 1);
    Rect r{points[0].x, points[0].y, points[0].x, points[0].y};
    for (Point p : points)
        r = {std::min(r.left, p.x), std::min(r.top, p.y), std::max(r.right, p.x), std::max(r.bottom, p.y)};
    return {r.left + origin.x - reach, r.top + origin.y - reach, r.right + origin.x + reach + 1,
            r.bottom + origin.y + reach + 1};
}

}  // namespace

Colour DeviceContext::SetPixel(Point p, Colour colour) {
    Point t{p.x + origin_.x, p.y + origin_.y};
    if (!DrawClip().Contains(t)) return kInvalidColour;
    std::uint32_t v = ResolveColour(*target_, palette_, colour);
    StoreValue(*target_, t.x, t.y, v);
    Drawn({t.x, t.y, t.x + 1, t.y + 1});
    return ValueColour(*target_, v);
}

Colour DeviceContext::GetPixel(Point p) const {
    Point t{p.x + origin_.x, p.y + origin_.y};
    if (!DrawClip().Contains(t)) return kInvalidColour;
    return ValueColour(*target_, LoadValue(*target_, t.x, t.y));
}

// Only the gaps of an opaque dashed pen show the background colour, and looking a colour up in a
// palette is not free on a line drawn thousands of times a frame.
std::uint32_t DeviceContext::GapValue() const {
    const bool dashed = std::max(pen_.width, 1) == 1 && !DashPattern(pen_.style).empty();
    return dashed && bkMode_ == BkMode::kOpaque ? ResolveColour(*target_, palette_, bkColour_) : 0;
}

bool DeviceContext::LineTo(Point p) {
    Point from = position_;
    position_ = p;
    if (pen_.style == PenStyle::kNull) return true;
    const Point ends[] = {from, p};
    Drawn(PenReach(ends, origin_, pen_));
    PenPlotter plot(*target_, DrawClip(), ResolveColour(*target_, palette_, pen_.colour), GapValue(),
                    bkMode_ == BkMode::kOpaque, pen_);
    plot.Line(Point{from.x + origin_.x, from.y + origin_.y}, Point{p.x + origin_.x, p.y + origin_.y});
    return true;
}

bool DeviceContext::Polyline(std::span<const Point> points) {
    if (points.size() < 2) return false;
    if (pen_.style == PenStyle::kNull) return true;
    Drawn(PenReach(points, origin_, pen_));
    PenPlotter plot(*target_, DrawClip(), ResolveColour(*target_, palette_, pen_.colour), GapValue(),
                    bkMode_ == BkMode::kOpaque, pen_);
    for (std::size_t i = 1; i < points.size(); ++i)
        plot.Line(Point{points[i - 1].x + origin_.x, points[i - 1].y + origin_.y},
                  Point{points[i].x + origin_.x, points[i].y + origin_.y});
    return true;
}

// ---- rectangles and edges ----

void DeviceContext::FillRect(const Rect& rect, const Brush& brush) {
    Paint paint = MakeBrushPaint(*target_, palette_, brush, bkColour_, bkMode_ == BkMode::kOpaque, origin_);
    Drawn(Offset(rect, origin_.x, origin_.y));
    PaintRect(*target_, DrawClip(), Offset(rect, origin_.x, origin_.y), paint);
}

void DeviceContext::FillSolidRect(const Rect& rect, Colour colour) {
    FillRect(rect, Brush::Solid(colour));
}

void DeviceContext::FillSystemColour(const Rect& rect, int colourIndex) {
    FillRect(rect, Brush::System(colourIndex));
}

void DeviceContext::FrameRect(const Rect& rect, const Brush& brush) {
    Rect r = Offset(rect, origin_.x, origin_.y);
    if (r.IsEmpty()) return;
    Drawn(r);
    Paint paint = MakeBrushPaint(*target_, palette_, brush, bkColour_, bkMode_ == BkMode::kOpaque, origin_);
    PaintRect(*target_, DrawClip(), Rect{r.left, r.top, r.right, r.top + 1}, paint);
    PaintRect(*target_, DrawClip(), Rect{r.left, r.bottom - 1, r.right, r.bottom}, paint);
    PaintRect(*target_, DrawClip(), Rect{r.left, r.top + 1, r.left + 1, r.bottom - 1}, paint);
    PaintRect(*target_, DrawClip(), Rect{r.right - 1, r.top + 1, r.right, r.bottom - 1}, paint);
}

void DeviceContext::InvertRect(const Rect& rect) {
    Rect r = Intersect(DrawClip(), Offset(rect, origin_.x, origin_.y));
    Drawn(r);
    std::uint32_t mask = ValueMask(*target_);
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) StoreValue(*target_, x, y, LoadValue(*target_, x, y) ^ mask);
}

bool DeviceContext::DrawEdge(Rect& rect, unsigned edge, unsigned flags) {
    Rect r = rect;
    // One ring per border: outer first; top and left in the first colour, then bottom and right.
    struct Ring {
        unsigned raised, sunken;
        int raisedTopLeft, raisedBottomRight, sunkenTopLeft, sunkenBottomRight;
    };
    static constexpr Ring kRings[] = {
        {kBdrRaisedOuter, kBdrSunkenOuter, kColor3dLight, kColor3dDkShadow, kColor3dShadow, kColor3dHilight},
        {kBdrRaisedInner, kBdrSunkenInner, kColor3dHilight, kColor3dShadow, kColor3dDkShadow, kColor3dLight},
    };
    for (const Ring& ring : kRings) {
        int topLeft, bottomRight;
        if (edge & ring.raised) {
            topLeft = ring.raisedTopLeft;
            bottomRight = ring.raisedBottomRight;
        } else if (edge & ring.sunken) {
            topLeft = ring.sunkenTopLeft;
            bottomRight = ring.sunkenBottomRight;
        } else {
            continue;
        }
        if (r.IsEmpty()) break;
        if (flags & kBfTop) FillSystemColour(Rect{r.left, r.top, r.right, r.top + 1}, topLeft);
        if (flags & kBfLeft) FillSystemColour(Rect{r.left, r.top, r.left + 1, r.bottom}, topLeft);
        if (flags & kBfBottom) FillSystemColour(Rect{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
        if (flags & kBfRight) FillSystemColour(Rect{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
        if (flags & kBfTop) ++r.top;
        if (flags & kBfLeft) ++r.left;
        if (flags & kBfBottom) --r.bottom;
        if (flags & kBfRight) --r.right;
    }
    if ((flags & kBfMiddle) && !r.IsEmpty()) FillSystemColour(r, kColorBtnFace);
    if (flags & kBfAdjust) rect = r;
    return true;
}

// ---- filled shapes ----

namespace {

// The box a shape's region covers: a wide pen straddles the outline, a null pen leaves the last
// row and column out.
Rect ShapeBox(const Rect& r, const Pen& pen) {
    if (pen.style == PenStyle::kNull) return Rect{r.left, r.top, r.right - 1, r.bottom - 1};
    int w = std::max(pen.width, 1);
    if (w == 1 || pen.style == PenStyle::kInsideFrame) return r;
    return Rect{r.left - (w - 1) / 2, r.top - (w - 1) / 2, r.right + w / 2, r.bottom + w / 2};
}

}  // namespace

namespace {

void FillAndOutline(Surface& s, const Rect& clip, const PixelMask& region, const Paint& brush, const Pen& pen,
                    std::uint32_t penValue) {
    if (pen.style == PenStyle::kNull) {
        region.Paint(s, clip, brush);
        return;
    }
    PixelMask outline = region.Border(std::max(pen.width, 1));
    region.Minus(outline).Paint(s, clip, brush);
    outline.Paint(s, clip, MakeSolidPaint(penValue));
}

}  // namespace

namespace {

// The region of a shape over its box, built only near the clip: a margin wider than the pen keeps
// the cut from showing as a border.
template <typename Inside>
PixelMask ShapeMask(const Rect& shapeBox, const Rect& clip, const Pen& pen, Inside inside) {
    int margin = std::max(pen.width, 1) + 1;
    Rect near{clip.left - margin, clip.top - margin, clip.right + margin, clip.bottom + margin};
    return BuildMask(Intersect(shapeBox, near), inside);
}

}  // namespace

void DeviceContext::DrawShape(const PixelMask& region) {
    Drawn(region.Box());
    Paint brush = MakeBrushPaint(*target_, palette_, brush_, bkColour_, bkMode_ == BkMode::kOpaque, origin_);
    FillAndOutline(*target_, DrawClip(), region, brush, pen_, ResolveColour(*target_, palette_, pen_.colour));
}

bool DeviceContext::Rectangle(const Rect& rect) {
    Rect box = ShapeBox(Offset(Normalized(rect), origin_.x, origin_.y), pen_);
    DrawShape(ShapeMask(box, DrawClip(), pen_, [](double, double) { return true; }));
    return true;
}

namespace {

// A shape's fill and outline runs (row, first x, end x) from its box's top-left corner.
struct ShapeRuns {
    std::vector<std::array<int, 3>> fill, outline;
};

void AddRuns(const PixelMask& mask, std::vector<std::array<int, 3>>& runs) {
    const Rect& box = mask.Box();
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right;) {
            while (x < box.right && !mask.At(x, y)) ++x;
            const int start = x;
            while (x < box.right && mask.At(x, y)) ++x;
            if (x > start) runs.push_back({y, start, x});
        }
}

// Ellipses of one size and pen look alike wherever they lie whole, and a frame may draw
// thousands of small ones: each is worked out once.
const ShapeRuns& EllipseRuns(int width, int height, int border) {
    struct Kept {
        int width = 0, height = 0, border = 0;
        ShapeRuns runs;
    };
    constexpr std::size_t kKept = 8;
    thread_local std::array<Kept, kKept> kept;
    thread_local std::size_t count = 0, next = 0;
    for (std::size_t i = 0; i < count; ++i)
        if (kept[i].width == width && kept[i].height == height && kept[i].border == border)
            return kept[i].runs;
    Kept& k = kept[next];
    next = (next + 1) % kKept;
    count = std::min(count + 1, kKept);
    k = Kept{width, height, border, {}};
    const Rect box{0, 0, width, height};
    const PixelMask region = BuildMask(box, [&](double x, double y) { return InEllipse(box, x, y); });
    if (border == 0) {
        AddRuns(region, k.runs.fill);
    } else {
        const PixelMask outline = region.Border(border);
        AddRuns(region.Minus(outline), k.runs.fill);
        AddRuns(outline, k.runs.outline);
    }
    return k.runs;
}

constexpr int kMostKeptShapeArea = 64 * 64;

}  // namespace

bool DeviceContext::Ellipse(const Rect& rect) {
    Rect box = ShapeBox(Offset(Normalized(rect), origin_.x, origin_.y), pen_);
    const Rect clip = DrawClip();
    const int margin = std::max(pen_.width, 1) + 1;
    const bool whole = box.left >= clip.left - margin && box.top >= clip.top - margin &&
                       box.right <= clip.right + margin && box.bottom <= clip.bottom + margin;
    if (!whole || box.IsEmpty() || std::int64_t(box.Width()) * box.Height() > kMostKeptShapeArea) {
        DrawShape(ShapeMask(box, clip, pen_, [&](double x, double y) { return InEllipse(box, x, y); }));
        return true;
    }
    Drawn(box);
    const ShapeRuns& runs =
        EllipseRuns(box.Width(), box.Height(), pen_.style == PenStyle::kNull ? 0 : std::max(pen_.width, 1));
    const Paint brush =
        MakeBrushPaint(*target_, palette_, brush_, bkColour_, bkMode_ == BkMode::kOpaque, origin_);
    for (const auto& run : runs.fill)
        PaintSpan(*target_, clip, box.top + run[0], box.left + run[1], box.left + run[2], brush);
    if (runs.outline.empty()) return true;
    const Paint pen = MakeSolidPaint(ResolveColour(*target_, palette_, pen_.colour));
    for (const auto& run : runs.outline)
        PaintSpan(*target_, clip, box.top + run[0], box.left + run[1], box.left + run[2], pen);
    return true;
}

bool DeviceContext::RoundRect(const Rect& rect, int cornerWidth, int cornerHeight) {
    Rect box = ShapeBox(Offset(Normalized(rect), origin_.x, origin_.y), pen_);
    double a = std::clamp(std::abs(cornerWidth), 0, box.Width()) / 2.0;
    double b = std::clamp(std::abs(cornerHeight), 0, box.Height()) / 2.0;
    DrawShape(ShapeMask(box, DrawClip(), pen_, [&](double x, double y) {
        if (a <= 0 || b <= 0) return true;
        double dx = std::max({0.0, box.left + a - x, x - (box.right - a)}) / a;
        double dy = std::max({0.0, box.top + b - y, y - (box.bottom - b)}) / b;
        return dx * dx + dy * dy <= 1.0;
    }));
    return true;
}

bool DeviceContext::Chord(const Rect& rect, Point start, Point end) {
    Rect box = ShapeBox(Offset(Normalized(rect), origin_.x, origin_.y), pen_);
    double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
    double from = AngleOf(box, start.x + origin_.x, start.y + origin_.y);
    double to = AngleOf(box, end.x + origin_.x, end.y + origin_.y);
    double sx, sy, ex, ey;
    EllipsePoint(box, from, sx, sy);
    EllipsePoint(box, to, ex, ey);
    bool full = std::abs(Sweep(from, to)) < 1e-12;
    DrawShape(ShapeMask(box, DrawClip(), pen_, [&](double x, double y) {
        if (!InEllipse(box, x, y)) return false;
        if (full) return true;
        // The arc side of the chord: right of start -> end in y-up coordinates.
        double px = x - cx, py = -(y - cy);
        double cross = (ex - sx) * (py - sy) - (ey - sy) * (px - sx);
        return cross <= 0;
    }));
    return true;
}

bool DeviceContext::Pie(const Rect& rect, Point start, Point end) {
    Rect box = ShapeBox(Offset(Normalized(rect), origin_.x, origin_.y), pen_);
    double from = AngleOf(box, start.x + origin_.x, start.y + origin_.y);
    double to = AngleOf(box, end.x + origin_.x, end.y + origin_.y);
    double sweep = Sweep(from, to);
    if (sweep < 1e-12) sweep = 2 * std::numbers::pi;
    DrawShape(ShapeMask(box, DrawClip(), pen_, [&](double x, double y) {
        return InEllipse(box, x, y) && Sweep(from, AngleOf(box, x, y)) <= sweep;
    }));
    return true;
}

bool DeviceContext::Polygon(std::span<const Point> points) {
    if (points.size() < 2) return false;
    std::vector<Point> pts;
    pts.reserve(points.size() + 1);
    for (Point p : points) pts.push_back(Point{p.x + origin_.x, p.y + origin_.y});
    int top = pts[0].y, bottom = pts[0].y;
    for (Point p : pts) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    int left = pts[0].x, right = pts[0].x;
    for (Point p : pts) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
    }
    // Spans round to the nearest pixel centre: one more column each side covers them.
    Drawn({left - 1, top, right + 1, bottom});
    top = std::max(top, DrawClip().top);
    bottom = std::min(bottom, DrawClip().bottom);
    Paint brush = MakeBrushPaint(*target_, palette_, brush_, bkColour_, bkMode_ == BkMode::kOpaque, origin_);
    // Pixels whose centres lie inside, so edges on the right and bottom stay out.
    struct Crossing {
        double x;
        int direction;
    };
    std::vector<Crossing> crossings;
    for (int y = top; y < bottom; ++y) {
        double yc = y + 0.5;
        crossings.clear();
        for (std::size_t i = 0; i < pts.size(); ++i) {
            Point a = pts[i], b = pts[(i + 1) % pts.size()];
            if (a.y == b.y) continue;
            int direction = a.y < b.y ? 1 : -1;
            if (a.y > b.y) std::swap(a, b);
            if (yc < a.y || yc >= b.y) continue;
            crossings.push_back({a.x + (yc - a.y) * double(b.x - a.x) / double(b.y - a.y), direction});
        }
        std::sort(crossings.begin(), crossings.end(),
                  [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
        int winding = 0;
        for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
            winding += crossings[i].direction;
            bool inside = fillMode_ == PolyFillMode::kAlternate ? (i % 2) == 0 : winding != 0;
            if (!inside) continue;
            // Clamped first: far-away vertices must not overflow the conversion.
            double lo = DrawClip().left - 1.0, hi = DrawClip().right + 1.0;
            int x0 = int(std::ceil(std::clamp(crossings[i].x, lo, hi) - 0.5));
            int x1 = int(std::ceil(std::clamp(crossings[i + 1].x, lo, hi) - 0.5));
            PaintSpan(*target_, DrawClip(), y, x0, x1, brush);
        }
    }
    if (pen_.style != PenStyle::kNull) {
        std::vector<Point> closed(points.begin(), points.end());
        closed.push_back(points.front());
        Polyline(closed);
    }
    return true;
}

}  // namespace platform
