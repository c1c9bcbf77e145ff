// Pixels, lines, rectangles, edges and filled shapes.
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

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

// Plots line pixels with the pen: dashes for thin styled pens, a round stamp for wide ones.
class PenPlotter {
public:
    PenPlotter(Surface& s, const Rect& clip, std::uint32_t value, std::uint32_t bk, bool opaque,
               const Pen& pen)
        : s_(s), clip_(clip), value_(value), bk_(bk), opaque_(opaque), width_(std::max(pen.width, 1)) {
        if (width_ == 1) pattern_ = DashPattern(pen.style);
        for (int v : pattern_) patternLength_ += v;
        if (width_ > 1) {
            // Pixel offsets of a disc of the pen's diameter around the plotted pixel.
            double radius = width_ / 2.0;
            double centre = (width_ % 2) ? 0.0 : -0.5;
            int lo = -(width_ / 2), hi = (width_ - 1) / 2;
            for (int dy = lo; dy <= hi; ++dy) {
                int first = 1, last = 0;
                for (int dx = lo; dx <= hi; ++dx) {
                    double fx = dx - centre, fy = dy - centre;
                    if (fx * fx + fy * fy <= radius * radius + 1e-9) {
                        if (first > last) first = dx;
                        last = dx;
                    }
                }
                if (first <= last) stamp_.push_back({dy, first, last + 1});
            }
        }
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
        for (const auto& row : stamp_) PaintSpan(s_, clip_, y + row[0], x + row[1], x + row[2], solid);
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

    // The pixels of the same line whose coordinate along its longer axis lies in [low, high],
    // reached without walking the ones before: along the longer axis each step moves one pixel,
    // and after k steps the shorter axis has moved floor((2 * shorter * k + longer) / (2 * longer)).
    template <typename Visit>
    static void ForEachLinePixelWithin(Point a, Point b, int low, int high, Visit visit) {
        const std::int64_t dx = std::abs(std::int64_t(b.x) - a.x), dy = std::abs(std::int64_t(b.y) - a.y);
        const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
        const bool xMajor = dx >= dy;
        const std::int64_t steps = xMajor ? dx : dy;
        if (steps == 0) return;
        const std::int64_t start = xMajor ? a.x : a.y;
        const int step = xMajor ? sx : sy;
        const std::int64_t first = std::max<std::int64_t>(step > 0 ? low - start : start - high, 0);
        const std::int64_t last = std::min<std::int64_t>(step > 0 ? high - start : start - low, steps - 1);
        if (first > last) return;
        const std::int64_t minor =
            xMajor ? (2 * dy * first + dx) / (2 * dx) : (2 * dx * first + dy) / (2 * dy);
        std::int64_t x = a.x + sx * (xMajor ? first : minor), y = a.y + sy * (xMajor ? minor : first);
        std::int64_t err = dx - dy + (xMajor ? minor * dx - first * dy : first * dx - minor * dy);
        for (std::int64_t k = first; k <= last; ++k) {
            visit(int(x), int(y));
            const std::int64_t e2 = 2 * err;
            if (e2 >= -dy) {
                err -= dy;
                x += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y += sy;
            }
        }
    }

    // The wide pen's stamps along the line, painted one span a row. Every stamp row holds the
    // stamp's own column and the one left of it, and the line's pixels step at most one column,
    // so what the stamps cover on a row is one span: its ends are all that is gathered.
    void WideLine(Point a, Point b) {
        const int lowDy = stamp_.front()[0], highDy = stamp_.back()[0];
        const int top = int(std::max<std::int64_t>(std::int64_t(std::min(a.y, b.y)) + lowDy, clip_.top));
        const int bottom =
            int(std::min<std::int64_t>(std::int64_t(std::max(a.y, b.y)) + highDy, clip_.bottom - 1));
        if (top > bottom) return;
        // The line's pixels on each row whose stamp reaches [top, bottom], gathered first so that
        // each painted row is made from the rows around it without writing any of them again.
        const int firstRow = top - highDy, lastRow = bottom - lowDy;
        runs_.assign(std::size_t(lastRow - firstRow + 1),
                     {std::numeric_limits<int>::max(), std::numeric_limits<int>::min()});
        // Pixels further than the pen's width outside the clip stamp nothing that shows.
        const bool xMajor = std::abs(std::int64_t(b.x) - a.x) >= std::abs(std::int64_t(b.y) - a.y);
        const int low = (xMajor ? clip_.left : firstRow) - width_ - 1;
        const int high = (xMajor ? clip_.right : lastRow) + width_ + 1;
        ForEachLinePixelWithin(a, b, low, high, [&](int x, int y) {
            if (y < firstRow || y > lastRow) return;
            auto& run = runs_[std::size_t(y - firstRow)];
            run.first = std::min(run.first, x);
            run.second = std::max(run.second, x);
        });
        const Paint solid = MakeSolidPaint(value_);
        for (int y = top; y <= bottom; ++y) {
            int first = std::numeric_limits<int>::max(), end = std::numeric_limits<int>::min();
            for (const auto& row : stamp_) {
                const auto& run = runs_[std::size_t(y - row[0] - firstRow)];
                if (run.first > run.second) continue;
                first = std::min(first, run.first + row[1]);
                end = std::max(end, run.second + row[2]);
            }
            if (first < end) PaintSpan(s_, clip_, y, first, end, solid);
        }
    }

    Surface& s_;
    Rect clip_;
    std::uint32_t value_, bk_;
    bool opaque_;
    int width_;
    std::span<const int> pattern_;
    int patternLength_ = 0;
    int counter_ = 0;
    std::vector<std::array<int, 3>> stamp_;  // dy, first dx, end dx
    std::vector<std::pair<int, int>> runs_;  // a wide line's lowest and highest x on each row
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

Colour DeviceContext::SetPixel(Point p, Colour colour) {
    Point t{p.x + origin_.x, p.y + origin_.y};
    if (!DrawClip().Contains(t)) return kInvalidColour;
    std::uint32_t v = ResolveColour(*target_, palette_, colour);
    StoreValue(*target_, t.x, t.y, v);
    return ValueColour(*target_, v);
}

Colour DeviceContext::GetPixel(Point p) const {
    Point t{p.x + origin_.x, p.y + origin_.y};
    if (!DrawClip().Contains(t)) return kInvalidColour;
    return ValueColour(*target_, LoadValue(*target_, t.x, t.y));
}

bool DeviceContext::LineTo(Point p) {
    Point from = position_;
    position_ = p;
    if (pen_.style == PenStyle::kNull) return true;
    PenPlotter plot(*target_, DrawClip(), ResolveColour(*target_, palette_, pen_.colour),
                    ResolveColour(*target_, palette_, bkColour_), bkMode_ == BkMode::kOpaque, pen_);
    plot.Line(Point{from.x + origin_.x, from.y + origin_.y}, Point{p.x + origin_.x, p.y + origin_.y});
    return true;
}

bool DeviceContext::Polyline(std::span<const Point> points) {
    if (points.size() < 2) return false;
    if (pen_.style == PenStyle::kNull) return true;
    PenPlotter plot(*target_, DrawClip(), ResolveColour(*target_, palette_, pen_.colour),
                    ResolveColour(*target_, palette_, bkColour_), bkMode_ == BkMode::kOpaque, pen_);
    for (std::size_t i = 1; i < points.size(); ++i)
        plot.Line(Point{points[i - 1].x + origin_.x, points[i - 1].y + origin_.y},
                  Point{points[i].x + origin_.x, points[i].y + origin_.y});
    return true;
}

// ---- rectangles and edges ----

void DeviceContext::FillRect(const Rect& rect, const Brush& brush) {
    Paint paint = MakeBrushPaint(*target_, palette_, brush, bkColour_, bkMode_ == BkMode::kOpaque, origin_);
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
    Paint paint = MakeBrushPaint(*target_, palette_, brush, bkColour_, bkMode_ == BkMode::kOpaque, origin_);
    PaintRect(*target_, DrawClip(), Rect{r.left, r.top, r.right, r.top + 1}, paint);
    PaintRect(*target_, DrawClip(), Rect{r.left, r.bottom - 1, r.right, r.bottom}, paint);
    PaintRect(*target_, DrawClip(), Rect{r.left, r.top + 1, r.left + 1, r.bottom - 1}, paint);
    PaintRect(*target_, DrawClip(), Rect{r.right - 1, r.top + 1, r.right, r.bottom - 1}, paint);
}

void DeviceContext::InvertRect(const Rect& rect) {
    Rect r = Intersect(DrawClip(), Offset(rect, origin_.x, origin_.y));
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
    Paint brush = MakeBrushPaint(*target_, palette_, brush_, bkColour_, bkMode_ == BkMode::kOpaque, origin_);
    FillAndOutline(*target_, DrawClip(), region, brush, pen_, ResolveColour(*target_, palette_, pen_.colour));
}

bool DeviceContext::Rectangle(const Rect& rect) {
    Rect box = ShapeBox(Offset(Normalized(rect), origin_.x, origin_.y), pen_);
    DrawShape(ShapeMask(box, DrawClip(), pen_, [](double, double) { return true; }));
    return true;
}

bool DeviceContext::Ellipse(const Rect& rect) {
    Rect box = ShapeBox(Offset(Normalized(rect), origin_.x, origin_.y), pen_);
    DrawShape(ShapeMask(box, DrawClip(), pen_, [&](double x, double y) { return InEllipse(box, x, y); }));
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
