// Copies, sprites, stretching, dissolves, text and row effects. Pixels are touched in memory; only
// DrawTransparent allocates.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "image/cdib.h"
#include "platform/clock.h"
#include "platform/game_random.h"

namespace {

constexpr int kSpriteSilhouetteIndex = 1;
constexpr int kSpriteMode2Index = 16;
constexpr int kSpriteMode3Index = 255;
constexpr int kSpriteMode5Index = 39;
constexpr int kRowDropChance = 4;
// DissolveTo looks at the clock once per batch of this many blocks.
constexpr int kDissolveBatch = 100;
constexpr int kDefaultJitterRows = 8;

// The part of a source rectangle that lands inside the destination.
struct Span {
    // srcLeft and srcTop are source coordinates, x and y destination ones; w and h apply to both
    // sides.
    int srcLeft, srcTop, x, y, w, h;
};

// Clips as a copy does; with mirror, columns cut at one side of the destination come off the
// opposite end of the source.
bool ClipCopy(const CDIB& dst, const CDIB& src, int x, int y, const platform::Rect* rect, bool mirror,
              Span& s) {
    platform::Rect r = rect ? *rect : platform::Rect{0, 0, src.GetWidth(), src.GetHeight()};
    s = {r.left, r.top, x, y, r.Width(), r.Height()};
    if (!mirror) {
        // Whichever side starts further outside decides the cut, and both sides move by it. With
        // srcLeft 0, x -5 and w 20 the result is srcLeft 5, x 0 and w 15.
        int dx = std::min(s.srcLeft, s.x);
        if (dx < 0) {
            s.srcLeft -= dx;
            s.x -= dx;
            s.w += dx;
        }
    } else {
        // Mirrored, x -5 with w 20 leaves w 15 but keeps srcLeft, because the columns lost are the
        // last ones of the source.
        if (s.x < 0) {  // destination's left end = source's right end
            s.w += s.x;
            s.x = 0;
        }
        if (s.srcLeft < 0) {  // source's left end = destination's right end
            s.w += s.srcLeft;
            s.srcLeft = 0;
        }
    }
    // Mirroring swaps columns, not rows, so the vertical clipping is the same in both cases.
    int dy = std::min(s.srcTop, s.y);
    if (dy < 0) {
        s.srcTop -= dy;
        s.y -= dy;
        s.h += dy;
    }
    int overDst = s.x + s.w - dst.GetWidth();
    int overSrc = s.srcLeft + s.w - src.GetWidth();
    if (!mirror) {
        s.w -= std::max({overDst, overSrc, 0});
    } else {
        if (overDst > 0) {
            s.w -= overDst;
            s.srcLeft += overDst;
            overSrc -= overDst;
        }
        // Columns missing at the source's right end would have landed at the destination's left,
        // so x moves instead of srcLeft.
        if (overSrc > 0) {
            s.w -= overSrc;
            s.x += overSrc;
        }
    }
    s.h = std::min({s.h, dst.GetHeight() - s.y, src.GetHeight() - s.srcTop});
    // The cuts above can leave a zero or negative size; callers must not use the span when this is
    // false.
    return s.w >= 1 && s.h >= 1;
}

platform::Rect WholeOf(const CDIB& dib) {
    return {0, 0, dib.GetWidth(), dib.GetHeight()};
}

}  // namespace

void CDIB::CopyFrom(const CDIB& source, int x, int y, const platform::Rect* rect, int transparent) {
    if (!IsLoaded() || !source.IsLoaded()) return;
    Span s;
    if (!ClipCopy(*this, source, x, y, rect, false, s)) return;
    // The pixels are written straight into memory, bypassing the device context, so it is told
    // which area changed.
    dc_->NoteDrawn({s.x, s.y, s.x + s.w, s.y + s.h});
    for (int row = 0; row < s.h; ++row) {
        const std::uint8_t* src = source.Row(s.srcTop + row) + s.srcLeft;
        std::uint8_t* dst = Row(s.y + row) + s.x;
        if (transparent < 0) {
            std::memcpy(dst, src, std::size_t(s.w));
            continue;
        }
        for (int i = 0; i < s.w; ++i)
            if (src[i] != transparent) dst[i] = src[i];
    }
}

void CDIB::DrawSprite(const CDIB& source, int x, int y, const platform::Rect* rect, int transparent, int mode,
                      int mirror) {
    if (!IsLoaded() || !source.IsLoaded()) return;
    // Mirroring needs a transparent index. An opaque sprite takes the plain copy below, which
    // ignores both mirror and mode.
    const bool flip = mirror && transparent >= 0;
    Span s;
    if (!ClipCopy(*this, source, x, y, rect, flip, s)) return;
    if (transparent < 0) {
        // Passes the original position and rectangle, since CopyFrom does its own clipping.
        CopyFrom(source, x, y, rect, -1);
        return;
    }
    if (mode < 0 || mode > 6) return;
    dc_->NoteDrawn({s.x, s.y, s.x + s.w, s.y + s.h});
    // Counting from the destination row ties the pattern of mode 6 to the target's rows, not to
    // the sprite's.
    int counter = s.y + 1;
    for (int row = 0; row < s.h; ++row, ++counter) {
        // The generator is advanced in mode 4 alone, once per clipped row; a multiple of four
        // drops the row.
        if (mode == 4 && platform::GameRand().Next() % kRowDropChance == 0) continue;
        const std::uint8_t* src = source.Row(s.srcTop + row) + s.srcLeft;
        std::uint8_t* dst = Row(s.y + row);
        for (int i = 0; i < s.w; ++i) {
            std::uint8_t v = src[i];
            // Tested on the source index before any recolouring, so the single-colour modes keep
            // the sprite's outline.
            if (v == transparent) continue;
            // Gives a checkerboard, as the row parity flips from one row to the next. With w 4 and
            // an odd counter, columns 0 and 2 are skipped and 1 and 3 drawn.
            if (mode == 6 && (counter & 1) == ((s.w - 1 - i) & 1)) continue;
            // Mirrored, source column 0 goes to the right end: x 10 and w 4 put it at column 13.
            int at = flip ? s.x + s.w - 1 - i : s.x + i;
            switch (mode) {
                case 1:
                    v = kSpriteSilhouetteIndex;
                    break;
                case 2:
                    v = kSpriteMode2Index;
                    break;
                case 3:
                    v = kSpriteMode3Index;
                    break;
                case 5:
                    v = kSpriteMode5Index;
                    break;
                default:
                    break;
            }
            dst[at] = v;
        }
    }
}

void CDIB::Draw(platform::DeviceContext& dc, const platform::Rect* dest, const platform::Rect* source) {
    if (!IsLoaded()) return;
    platform::Rect s = source ? *source : WholeOf(*this);
    // Without a destination the whole picture's size is used, so a smaller source rectangle is
    // enlarged to it.
    platform::Rect d = dest ? *dest : platform::Rect{0, 0, GetWidth(), GetHeight()};
    dc.StretchBlt(d.left, d.top, d.Width(), d.Height(), dc_.get(), s.left, s.top, s.Width(), s.Height());
}

void CDIB::StretchDraw(CDIB& target, const platform::Rect* targetRect, const platform::Rect* source) {
    if (!IsLoaded() || !target.IsLoaded()) return;
    platform::Rect d = targetRect ? *targetRect : WholeOf(target);
    Draw(*target.Dc(), &d, source);
}

// Builds the result in a scratch picture, background first and sprite over it, and then draws it
// to dc in one opaque step.
void CDIB::DrawTransparent(platform::DeviceContext& dc, int x, int y, const platform::Rect* rect,
                           int transparent, int fillIndex, const CDIB* background, int bx, int by) {
    if (!IsLoaded()) return;
    platform::Rect r = rect ? *rect : WholeOf(*this);
    CDIB scratch;
    // An 8-bit target's own colours are what the device context draws with.
    const platform::LogicalPalette selected =
        dc.Target().IsIndexed() ? platform::LogicalPalette::FromPalette(dc.Target().Colours())
                                : dc.CurrentPalette();
    // Create refuses an empty rectangle, which ends the call here. Otherwise fillIndex shows
    // wherever neither background nor sprite covers.
    if (!scratch.Create(r.Width(), r.Height(), fillIndex, &selected)) return;
    if (background) {
        // bx and by are where the background's top left corner lies on the target: with x 100 and
        // bx 80, copying starts at background column 20.
        platform::Rect b{x - bx, y - by, x - bx + r.Width(), y - by + r.Height()};
        scratch.CopyFrom(*background, 0, 0, &b, -1);
    }
    scratch.CopyFrom(*this, 0, 0, &r, transparent);
    platform::Rect d{x, y, x + r.Width(), y + r.Height()};
    scratch.Draw(dc, &d, nullptr);
}

// Copies blocks at random positions until the time is up or stop is set. Coverage is not tracked,
// so the end says nothing about which pixels were copied.
int CDIB::DissolveTo(platform::DeviceContext& dc, int x, int y, const platform::Rect* rect, int blockSize,
                     int, int durationMs, const volatile int* stop) {
    if (!IsLoaded()) return 0;
    platform::Rect r = rect ? *rect : WholeOf(*this);
    const int w = r.Width();
    const int h = r.Height();
    if (w < 1 || h < 1) return 0;
    // The width check above also keeps the clamp's upper bound from falling below its lower one.
    const int b = std::clamp(blockSize, 1, w);
    const std::uint32_t start = platform::clock::TickCount();
    if (durationMs < 1) return 0;
    auto& random = platform::GameRand();
    for (;;) {
        for (int i = 0; i < kDissolveBatch; ++i) {
            // The condition avoids a remainder by zero when the block is as wide as the rectangle.
            int rx = w - b > 0 ? random.Next() % (w - b) : 0;
            int ry = h - b > 0 ? random.Next() % (h - b) : 0;
            // The same offset is used on both sides, so a block lands at its final place and
            // repeats do no harm.
            dc.BitBlt(x + rx, y + ry, b, b, dc_.get(), r.left + rx, r.top + ry);
            // stop is tested after each block, the clock after a whole batch, so the duration can
            // be exceeded by the time a batch takes.
            if (stop && *stop) return int(platform::clock::TickCount() - start);
        }
        std::uint32_t now = platform::clock::TickCount();
        if (platform::clock::Elapsed(now, start, std::uint32_t(durationMs))) return int(now - start);
    }
}

void CDIB::DrawText(std::string_view text, const platform::Rect* rect, unsigned format,
                    const platform::Font* font, platform::Colour colour) {
    if (!IsLoaded() || !rect || !font || text.empty()) return;
    // The intersection just decides whether there is anything to draw; the text is laid out in the
    // full rectangle, so clipping does not shift it.
    platform::Rect meet{std::max(rect->left, 0), std::max(rect->top, 0), std::min(rect->right, GetWidth()),
                        std::min(rect->bottom, GetHeight())};
    if (meet.IsEmpty()) return;
    // The previous font, colour and mode are kept and put back below, because later users of this
    // picture's context share them.
    platform::Font oldFont = dc_->SelectFont(*font);
    platform::Colour oldColour = dc_->SetTextColour(platform::kPaletteRgbTag | (colour & 0x00FFFFFF));
    platform::BkMode oldMode = dc_->SetBkMode(platform::BkMode::kTransparent);
    platform::Rect r = *rect;
    dc_->DrawText(text, r, format);
    dc_->SelectFont(oldFont);
    dc_->SetTextColour(oldColour);
    dc_->SetBkMode(oldMode);
}

void CDIB::WaveEffect(CDIB& target, int mode, int percent) {
    if (!IsLoaded() || !target.IsLoaded()) return;
    if (mode == 0) {
        StretchDraw(target, nullptr, nullptr);
        return;
    }
    if (mode < 1 || mode > 5) return;
    // The row modes copy without scaling, so this picture must be at least as large as the target.
    // Mode 0 stretches and has no such need.
    if (GetWidth() < target.GetWidth() || GetHeight() < target.GetHeight()) return;
    const int h = target.GetHeight();
    const double t = double(platform::clock::TickCount());
    const int split = h * percent / 100;
    // Mode 4 uses percent as a number of rows; the default keeps the divisor above zero.
    const int jitter = percent < 1 ? kDefaultJitterRows : percent;
    const std::size_t bytes = std::size_t(target.GetWidth());
    target.Dc()->NoteDrawn(target.GetSurface().Bounds());
    for (int y = 0; y < h; ++y) {
        int s = y;
        switch (mode) {
            case 1:
                // Four sine waves over the height, 6.28 standing for a full turn, shift rows by up
                // to 8. The clock term makes the waves travel from call to call.
                s = y + int(std::trunc(8 * std::sin(t * 0.001 + 4.0 * y * 6.28 / h)));
                break;
            case 2:
                // Rows from split down mirror those above it: with split 120, row 130 starts from
                // row 110. The added ripple grows from nothing at split towards about h / 14 rows
                // at the bottom.
                if (y >= split && h != split)
                    s = 2 * split - y -
                        int(std::trunc(std::sin(t * 0.002 + double(h - y) / (y + 1) * h / 14) / (h - split) *
                                       (y - split) * h / 14));
                break;
            case 3:
                // Keeps the bottom row and alternate rows above it; the others are set to index 0.
                if ((h - 1 - y) & 1) {
                    std::memset(target.Row(y), 0, bytes);
                    continue;
                }
                break;
            case 4:
                s = y + platform::GameRand().Next() % jitter;
                break;
            case 5:
                // Like mode 1 below split, with the shift growing from 0 at split towards 12 rows
                // at the bottom.
                if (y >= split && h != split)
                    s = y + int(std::trunc(std::sin(t * 0.005 + 4.0 * y * 6.28 / h) / (h - split) *
                                           (y - split) * 12));
                break;
            default:
                break;
        }
        // Displaced rows can fall outside the picture; clamping repeats the edge row and keeps the
        // read within bounds.
        s = std::clamp(s, 0, h - 1);
        std::memcpy(target.Row(y), Row(s), bytes);
    }
}
