/*
 * Works out where an action's effect sits at a moment and how wide its jitter is. EffectPathPoint
 * splits the path code, picks the start and end points, then fills the point for the phase that t
 * falls in. The wind-up, and impact patterns from 5 up, pass that point to EffectMotion, which
 * shifts it and can replace its jitter. The one value kept between calls is the painted horizon,
 * read by a single flight pattern. Flight patterns 12 to 17 draw random numbers, so equal
 * arguments can give different points.
 */
#include "play/combat/effect_path.h"

#include <cmath>
#include <cstdlib>

#include "platform/game_random.h"

namespace {

constexpr double kTurn = 6.28;
constexpr int kDefaultHorizon = 100;
constexpr int kRainSpread = 48;

// The casts cut toward zero, so offsets are whole pixels. At angle 0 the point lies at the right
// end of the ellipse: rx 64 adds 64 to x and nothing to y.
void Orbit(EffectPoint& p, double a, double rx, double ry) {
    p.x += int(std::cos(a) * rx);
    p.y += int(std::sin(a) * ry);
}

// The absolute value keeps the point on or above its base, since y grows downward; it swings back
// and forth over the upper half circle instead of closing it.
void Arch(EffectPoint& p, double a, double r) {
    p.x += int(std::cos(a) * r);
    p.y -= int(std::abs(std::sin(a) * r));
}

// The radius changes by 64 pixels in 1000 ms while the angle makes two turns. Outward, t = 500
// gives a radius of about 32 after one turn; inward starts at 64 and shrinks to the centre at 1000
// ms. A share of 1/3 flattens one axis.
void Spiral(EffectPoint& p, int t, bool outward, double xShare, double yShare) {
    const int r = outward ? int(t * 0.064) : 64 - int(t * 0.064);
    const double a = t * kTurn * 0.002;
    p.x += int(std::cos(a) * r * xShare);
    p.y += int(std::sin(a) * r * yShare);
    p.jitter = 16;
}

int Random() {
    return platform::GameRand().Next();
}

}  // namespace

// Returns a reference to one shared value, so a write through it changes what flight pattern 15
// uses from the next call on.
int& PaintedHorizonY() {
    static int y = kDefaultHorizon;
    return y;
}

void EffectMotion(int t, int pattern, EffectPoint& p) {
    // One turn takes 1000 ms at slow, 500 ms at fast and 300 ms at third.
    const double slow = t * kTurn * 0.001;
    const double fast = t * kTurn * 0.002;
    const double third = t * kTurn / 300;
    switch (pattern) {
        case 1:
            p.jitter = 32;
            break;
        case 2:
            p.jitter = 64;
            break;
        case 3:
            Orbit(p, slow, 64, 20), p.jitter = 2;
            break;
        case 4:
            Orbit(p, fast, 64, 20), p.jitter = 2;
            break;
        case 5:
            Orbit(p, slow, 20, 64), p.jitter = 2;
            break;
        case 6:
            Orbit(p, fast, 20, 64), p.jitter = 2;
            break;
        case 7:
            Orbit(p, slow, 64, 64), p.jitter = 2;
            break;
        case 8:
            Orbit(p, fast, 30, 8), p.jitter = 2;
            break;
        case 9:
            Orbit(p, fast, 8, 30), p.jitter = 2;
            break;
        case 10:
            p.x += int(std::cos(third) * 64), p.jitter = 1;
            break;
        case 11:
            p.y += int(std::sin(third) * 64), p.jitter = 1;
            break;
        case 12:
            Arch(p, slow, 128), p.jitter = 2;
            break;
        case 13:
            Arch(p, third, 128), p.jitter = 2;
            break;
        case 14:
            Arch(p, slow, 64), p.jitter = 2;
            break;
        case 15:
            Arch(p, third, 64), p.jitter = 2;
            break;
        case 16:
            // Patterns 16 to 19 leave the position alone and change the jitter with time: in 1000
            // ms pattern 16 grows from 2 to 130 and pattern 18 shrinks from 130 to 2.
            p.jitter = int(t * 0.128) + 2;
            break;
        case 17:
            p.jitter = int(t * 0.064) + 2;
            break;
        case 18:
            p.jitter = 130 - int(t * 0.128);
            break;
        case 19:
            p.jitter = 68 - int(t * 0.064);
            break;
        case 20:
            Spiral(p, t, true, 1, 1);
            break;
        case 21:
            Spiral(p, t, false, 1, 1);
            break;
        case 22:
            Spiral(p, t, true, 1, 1.0 / 3);
            break;
        case 23:
            Spiral(p, t, false, 1, 1.0 / 3);
            break;
        case 24:
            Spiral(p, t, true, 1.0 / 3, 1);
            break;
        case 25:
            Spiral(p, t, false, 1.0 / 3, 1);
            break;
        default:
            break;
    }
}

EffectPhase EffectPathPoint(EffectKind kind, int pathCode, int t, int duration, int fromX, int fromY, int toX,
                            int toY, EffectPoint& p) {
    // The sign of a path code is ignored. 3012207 splits into wind-up 7, start mode 2, flight 12
    // and impact 3.
    const int code = kind == EffectKind::kSpell ? std::abs(pathCode) : 0;
    const int windUpPattern = code % 100;
    const int startMode = code / 100 % 10;
    const int flightPattern = code / 1000 % 1000;
    const int impactPattern = code / 1000000 % 1000;
    // A spell of 1000 ms winds up until 250 and flies until 750. A hand attack has no wind-up and
    // flies from 0, while a gift uses fixed times whatever the duration.
    int windUpEnd = duration / 4, flightEnd = duration * 3 / 4;
    if (kind == EffectKind::kHand) windUpEnd = 0;
    if (kind == EffectKind::kGift) windUpEnd = kGiftWindUpMs, flightEnd = kGiftFlightEndMs;

    int sx = fromX, sy = fromY, ex = toX, ey = toY;
    // Makes modes 3 and 4 mirror themselves: 3 starts behind the attacker as seen from the target,
    // 4 starts on the target's side.
    const int toward = ex >= sx ? 1 : -1;
    switch (startMode) {
        case 1:
            sy -= kPathStartRaise, ey -= kPathStartRaise;
            break;
        case 2:
            ey -= kPathStartRaise, sy -= kPathLowRaise;
            break;
        case 3:
            sy -= kPathStartRaise, ey -= kPathStartRaise, sx -= toward * kPathHighRaise;
            break;
        case 4:
            sy -= kPathStartRaise, ey -= kPathStartRaise, sx += toward * kPathHighRaise;
            break;
        case 5:
            sy -= kPathStartRaise, ey -= kPathStartRaise, sx += (ex - sx) / 2;
            break;
        case 6:
            sy -= kPathHighRaise, ey -= kPathHighRaise;
            break;
        case 7:
            sy -= kPathLowRaise, ey -= kPathLowRaise;
            break;
        default:
            // Also the mode of hand attacks and gifts, whose code is 0: the effect starts 128
            // above the attacker's point and comes down to 32 above the target's.
            ey -= kPathStartRaise, sy -= kPathHighRaise;
            break;
    }
    if (t < windUpEnd) {
        // Jitter 16 stands unless the wind-up pattern sets its own.
        p = {sx, sy, 16};
        EffectMotion(t, windUpPattern, p);
        return EffectPhase::kWindUp;
    }
    if (t < flightEnd) {
        const int t2 = t - windUpEnd;
        // The flight spans its own time, so it reaches the target as it ends.
        const int span = flightEnd - windUpEnd > 0 ? flightEnd - windUpEnd : 1;
        // The product is taken in 64 bits so a long distance times the time cannot overflow. With
        // 200 pixels to go, t2 = 125 and span 500 give 50.
        p = {int(sx + std::int64_t(ex - sx) * t2 / span), int(sy + std::int64_t(ey - sy) * t2 / span), 4};
        static constexpr double kRates[] = {0.0005, 0.001, 0.002, 0.004};
        const int f = flightPattern;
        if (f >= 1 && f <= 3) {
            p.jitter = 8 << (f - 1);
        } else if (f >= 4 && f <= 7) {
            // Patterns 4 to 7 ride a wave 20 pixels high; a turn takes 2000, 1000, 500 or 250 ms.
            p.y += int(std::sin(t2 * kTurn * kRates[f - 4]) * 20), p.jitter = 2;
        } else if (f >= 8 && f <= 11) {
            const double a = t2 * kTurn * kRates[f - 8];
            p.x += int(std::cos(a) * 19), p.y += int(std::sin(a) * 20), p.jitter = 2;
        } else if (f >= 12 && f <= 17) {
            // Patterns 12 to 17 drop the straight line and scatter around the target's x; f then
            // chooses only the height.
            p.x = ex + Random() % kRainSpread - kRainSpread / 2;
            p.jitter = 12;
            if (f == 12) p.y = ey;
            if (f == 13) p.y = ey - kPathHighRaise;
            if (f == 14) p.y = 0;
            if (f == 15) p.y = PaintedHorizonY();
            if (f == 16) p.y = ey - kPathHighRaise + Random() % kPathHighRaise;
            // The remainder needs a positive divisor, so a target at 10 or higher up the screen
            // uses a fixed range of 10.
            if (f == 17) p.y = ey > 10 ? Random() % ey : Random() % 10;
        } else if (f == 18 || f == 19) {
            // The lift peaks 1000 ms into the flight, whatever the span, at the full horizontal
            // distance for pattern 18 and half of it for 19.
            const double lift = std::sin(t2 * 3.14 * 0.0005) * std::abs(ex - sx);
            p.y -= int(f == 18 ? lift : lift / 2), p.jitter = 2;
        }
        return EffectPhase::kFlight;
    }
    // Impact motion counts from the landing, so each pattern starts at its own time 0.
    const int t3 = t - flightEnd;
    p = {ex, ey, 32};
    // Pattern 1 has jitter 50 here but 32 in EffectMotion. Pattern 0, and numbers EffectMotion
    // doesn't know, keep the 32 set above.
    switch (impactPattern) {
        case 0:
            break;
        case 1:
            p.jitter = 50;
            break;
        case 2:
            p.jitter = 64;
            break;
        case 3:
            Orbit(p, t3 * kTurn * 0.001, 64, 20), p.jitter = 2;
            break;
        case 4:
            Orbit(p, t3 * kTurn * 0.002, 64, 20), p.jitter = 2;
            break;
        default:
            EffectMotion(t3, impactPattern, p);
            break;
    }
    return EffectPhase::kImpact;
}
