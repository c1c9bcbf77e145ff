// The death effects: a killed monster's fallen frame deformed a little more on every paint.
#include <algorithm>
#include <cmath>
#include <vector>

#include "image/cdib.h"
#include "platform/game_random.h"
#include "play/scene/actor_sprites.h"
#include "play/scene_block.h"
#include "world/game_tables.h"

namespace {

constexpr int kEffects = 8;
constexpr int kHoles = 400;
constexpr int kSmears = 1000;
constexpr int kSinkStep = 2;
constexpr int kRowShift = 2;
// In radians, about twenty full turns; with steps of 0.02 each turn has some 314 points.
constexpr double kSpiralEnd = 125.6636;
constexpr double kSpiralStep = 0.02;
constexpr int kDarkLimit = 20;
constexpr int kDrawAfterEffect = 0;
constexpr int kDrawSilhouette = 2;

// A rectangle in sheet pixels. The effects do no bounds checks against the sheet; they rely on
// DeformFallenFrame having tested that it fits and is at least 3 by 3.
struct Area {
    int left, top, width, height;
};

int Rand() {
    return platform::GameRand().Next();
}

// The random points may repeat or hit background, so one call clears at most 400 pixels. Repeated
// calls eat the figure away.
void Holes(CDIB& s, const Area& a, std::uint8_t bg) {
    for (int i = 0; i < kHoles; ++i) s.Row(a.top + Rand() % a.height)[a.left + Rand() % a.width] = bg;
}

// Copies random pixels one column left and into the two rows below. The ranges leave room for
// that: x starts at left + 1 and y ends at top + height - 3, so the writes stay inside the area.
void Smear(CDIB& s, const Area& a) {
    for (int i = 0; i < kSmears; ++i) {
        const int x = a.left + 1 + Rand() % std::max(1, a.width - 1);
        const int y = a.top + Rand() % std::max(1, a.height - 2);
        const std::uint8_t v = s.Row(y)[x];
        s.Row(y + 1)[x - 1] = v;
        s.Row(y + 2)[x - 1] = v;
    }
}

// First lets a floating body come down, 2 units of bob per call, and then slides the picture
// itself down 2 rows per call.
void Sink(CDIB& s, const Area& a, Actor& actor) {
    if (actor.bob >= 1) {
        actor.bob -= kSinkStep;
        return;
    }
    // Runs from the bottom up so that each source row is read before it is overwritten. The top
    // two rows have no source and stay as they are.
    for (int y = a.top + a.height - 1; y >= a.top + kSinkStep; --y)
        std::copy_n(s.Row(y - kSinkStep) + a.left, a.width, s.Row(y) + a.left);
}

// Even sheet rows move 2 pixels right and odd rows 2 left, so the figure combs apart further with
// each call. The row is built in a buffer because moving it in place would overwrite pixels still
// to be read; what passes the edge is lost.
void ShiftRows(CDIB& s, const Area& a, std::uint8_t bg) {
    std::vector<std::uint8_t> row(std::size_t(a.width));
    for (int y = a.top; y < a.top + a.height; ++y) {
        std::uint8_t* p = s.Row(y) + a.left;
        std::fill(row.begin(), row.end(), bg);
        const int d = (y & 1) ? -kRowShift : kRowShift;
        for (int x = 0; x < a.width; ++x)
            if (x + d >= 0 && x + d < a.width) row[std::size_t(x + d)] = p[x];
        std::copy(row.begin(), row.end(), p);
    }
}

// Pulls both halves one pixel toward the middle, losing the centre pixels. A row a b c d e f (mid
// 3) becomes a a b e f f, and blanking the ends leaves background, a, b, e, f, background.
void Squeeze(CDIB& s, const Area& a, std::uint8_t bg) {
    const int mid = a.width / 2;
    for (int y = a.top; y < a.top + a.height; ++y) {
        std::uint8_t* p = s.Row(y) + a.left;
        for (int x = mid; x > 0; --x) p[x] = p[x - 1];
        for (int x = mid; x < a.width - 1; ++x) p[x] = p[x + 1];
        p[0] = bg;
        p[a.width - 1] = bg;
    }
}

// Walks a spiral from the rim to the centre and moves each pixel one step back along it, so the
// figure winds outward and leaves background behind.
void Spiral(CDIB& s, const Area& a, std::uint8_t bg) {
    const double cx = a.left + a.width / 2.0, cy = a.top + a.height / 2.0;
    // Gives the spiral's point for an angle on an ellipse that shrinks to nothing at kSpiralEnd.
    // False means the point lies outside the area, and the caller then skips the step.
    auto at = [&](double angle, int& x, int& y) {
        const double r = 1.0 - angle / kSpiralEnd;
        x = int(cx + std::cos(angle) * r * a.width / 2);
        y = int(cy + std::sin(angle) * r * a.height / 2);
        return x >= a.left && x < a.left + a.width && y >= a.top && y < a.top + a.height;
    };
    for (double angle = kSpiralStep; angle < kSpiralEnd; angle += kSpiralStep) {
        int x, y, px, py;
        if (!at(angle, x, y) || !at(angle - kSpiralStep, px, py)) continue;
        s.Row(py)[px] = s.Row(y)[x];
        s.Row(y)[x] = bg;
    }
}

// Works in place, so the left neighbour is already blurred while the right one and the row below
// are not; the picture therefore drags to the right. The last row and both edge columns are not
// changed.
void Blur(CDIB& s, const Area& a, std::uint8_t bg, bool weighted) {
    for (int y = a.top; y < a.top + a.height - 1; ++y) {
        std::uint8_t* p = s.Row(y);
        const std::uint8_t* below = s.Row(y + 1);
        for (int x = a.left + 1; x < a.left + a.width - 1; ++x) {
            int v;
            if (!weighted) {
                v = (p[x] + p[x - 1] + p[x + 1] + below[x - 1] + below[x] + below[x + 1]) / 6;
            } else {
                // Background counts as 0 here whatever its palette value, so it adds nothing to
                // the pixels beside it.
                auto c = [bg](std::uint8_t q) { return q == bg ? 0 : int(q); };
                v = (c(p[x]) + 3 * c(p[x - 1]) + 3 * c(p[x + 1]) + c(below[x - 1]) + 2 * c(below[x]) +
                     c(below[x + 1])) /
                    10;
            }
            // Values under 20 turn into background, which is what makes the figure vanish in the
            // end.
            p[x] = v < kDarkLimit ? bg : std::uint8_t(v);
        }
    }
}

}  // namespace

// Works on the actor's own sheet, not on a copy, so each call starts from the result of the last
// one and the change cannot be undone without loading the sheet again.
int DeformFallenFrame(Actor& actor, int effect) {
    CDIB* sheet = actor.sprite;
    if (!sheet || !sheet->IsLoaded() || effect < 0) return kDrawSilhouette;
    const int h = sheet->GetHeight();
    // Frames are as wide as the sheet is high. For h = 48 the area starts at x 145, y 1 and is 46
    // by 39: inside the frame's border and without its lowest part.
    Area a{kFallenFrame * h + 1, 1, h - 2, h * 5 / 6 - 1};
    // A sheet without a fallen frame, or too small to deform, is shown as it is.
    if (a.left + a.width > sheet->GetWidth() || a.width < 3 || a.height < 3) return kDrawSilhouette;
    const std::uint8_t bg = sheet->Pixel(0, 0);
    switch (effect % kEffects) {
        case 0:
            Holes(*sheet, a, bg);
            break;
        case 1:
            Smear(*sheet, a);
            break;
        case 2:
            Sink(*sheet, a, actor);
            break;
        case 3:
            ShiftRows(*sheet, a, bg);
            break;
        case 4:
            Squeeze(*sheet, a, bg);
            break;
        case 5:
            Spiral(*sheet, a, bg);
            break;
        case 6:
            Blur(*sheet, a, bg, false);
            break;
        default:
            Blur(*sheet, a, bg, true);
            break;
    }
    return kDrawAfterEffect;
}

// The spell's random seed picks the effect, so a given spell has the same one each time: seed 13
// gives 13 % 8 = 5, the spiral. With no valid last spell the sheet is left alone.
int ApplyDeathEffect(CDIB&, Actor& actor) {
    const int spell = LastSpellShown();
    const SpellRecord* spells = SpellTable();
    if (spell < 1 || spell >= kSpellCount || !spells) return kDrawSilhouette;
    return DeformFallenFrame(actor, spells[spell].randomSeed % kEffects);
}
