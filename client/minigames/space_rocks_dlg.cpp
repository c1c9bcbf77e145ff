/*
 * Plays an arcade game of drifting rocks in a modeless dialog, driven by a timer. Each Tick reads
 * the keys, moves the ship, rocks, torpedoes and debris, settles hits and starts the next wave
 * once the field is empty; Paint then draws that state into a back buffer and copies it to the
 * window. Rocks, torpedoes and debris live in fixed arrays where a zero size or start time marks a
 * free slot, so things are made by filling a slot and removed by zeroing it. NewGame sets up the
 * field, but play begins when Tick sees the space bar pressed.
 */
#include "minigames/space_rocks_dlg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/main_frame.h"
#include "frontend/shadow_text.h"
#include "image/game_palette.h"
#include "platform/clock.h"
#include "platform/game_random.h"
#include "platform/input.h"
#include "platform/message_ids.h"
#include "platform/window_dc.h"
#include "sound/music.h"
#include "sound/sound_tables.h"

namespace {
using namespace platform;

constexpr double kTwoPi = 6.28318;
// A twentieth of a full turn, about 18 degrees for each tick an arrow key is held.
constexpr double kTurn = 0.314159;
constexpr double kTorpedoSpeed = 0.3;  // pixels a millisecond
constexpr std::uint32_t kTorpedoLifeMs = 4000;
constexpr std::uint32_t kMessageMs = 3000;
constexpr std::uint32_t kDebrisLifeMs = 1000;
constexpr double kDebrisDrift = 0.05;
constexpr int kStartShips = 3;
constexpr int kStartShields = 3;
constexpr int kBonusWaves = 5;
// Only rocks above this size leave smaller ones behind, which is what lets a wave end.
constexpr int kSmallRock = 30;  // at most this size scores 50 and does not split
constexpr double kHitSquare = 0.8;
// Twelve of these steps make about 6.28, one full turn around a rock's outline.
constexpr double kPointAngle = 0.5233333;
constexpr int kShipSize = 8;
constexpr const char* kOverText =
    "G A M E   O V E R\r\n\r\nPress [space] to start\r\n\r\n---- Commands: ----\r\nArrow keys drive ship.\r\n"
    "Spacebar fires torpedo.\r\nInsert Key raises shields.";

const DialogTemplate kTemplate{
    kSpaceRocksDialogId, "Ded Ez' Azedi Dovod", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 383, 277, {}};

int Rand() {
    return GameRand().Next();
}

bool Down(std::uint32_t vk) {
    return (GetAsyncKeyState(vk) & 0x8000) != 0;
}

// Corrects by one span at most: -1 in a field 300 wide becomes 299, and 300 becomes 0.
double Wrap(double v, double span) {
    if (v >= span) v -= span;
    if (v < 0) v += span;
    return v;
}

int& TheRocksHighScore() {
    // Static, so the high score outlasts both a new game and the dialog object, until the program
    // ends.
    static int high = 0;
    return high;
}

}  // namespace

const DialogTemplate& SpaceRocksDialogTemplate() {
    return kTemplate;
}

CSpaceRocksDlg::CSpaceRocksDlg() : Dialog(kTemplate) {}

int CSpaceRocksDlg::HighScore() const {
    return TheRocksHighScore();
}

bool CSpaceRocksDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    Rect c = GetClientRect();
    // At least 1, because NewGame and NewWave take random numbers modulo these sizes. They are
    // measured once here, and the back buffer is made to match.
    width_ = std::max(1, c.Width());
    height_ = std::max(1, c.Height());
    back_.Create(width_, height_, 0, GamePalettePointer());
    return false;
}

void CSpaceRocksDlg::NewGame() {
    // A game closed with its close box is only hidden: opening it again shows it again.
    if (!IsWindow() && !CreateModeless(MainFrame())) return;
    ShowWindow(SW_SHOW);
    ships_ = kStartShips;
    // NewWave adds one more, so a game starts with four shield charges.
    shields_ = kStartShields;
    score_ = hits_ = shots_ = wave_ = 0;
    message_.clear();
    for (auto& star : stars_) star = {Rand() % width_, Rand() % height_};
    shipX_ = width_ / 2;
    shipY_ = height_ / 2;
    vx_ = vy_ = heading_ = 0;
    for (Torpedo& t : torpedoes_) t = Torpedo{};
    NewWave();
}

// Gives a shield charge and raises the shields without spending one, so the ship survives rocks
// that start on top of it. Torpedoes in flight carry over; debris is wiped, including that of the
// last rock broken.
void CSpaceRocksDlg::NewWave() {
    PlayMidi("kingly.mid", true);
    ++shields_;
    RaiseShields();
    for (SpaceRock& r : rocks_) r = SpaceRock{};
    for (Debris& d : debris_) d = Debris{};
    // The waves have 10, 14 and 18 rocks, then stay at the array's limit of 20.
    int count = std::min(wave_ * 4 + 10, kMostRocks);
    for (int i = 0; i < count; ++i) {
        int size = 20 + Rand() % 30;
        double x = Rand() % width_, y = Rand() % height_;
        // The speed base grows by 10 a wave: the first wave's 50 gives 0.50 to 1.49 pixels a tick.
        AddRock(x, y, size, (wave_ + 5) * 10);
    }
}

// Drops the rock silently when no slot is free or the size is not positive. speedBase must be
// above zero, since it is used as a modulus.
void CSpaceRocksDlg::AddRock(double x, double y, int size, int speedBase) {
    auto free = std::find_if(rocks_.begin(), rocks_.end(), [](const SpaceRock& r) { return r.size == 0; });
    if (free == rocks_.end() || size <= 0) return;
    SpaceRock& r = *free;
    r.size = size;
    r.x = x;
    r.y = y;
    r.direction = (Rand() % 1000) * 0.00628;
    r.rotation = 0;
    // Between -0.1 and 0.099 radians a tick, so rocks turn either way.
    r.spin = (Rand() % 200 - 100) * 0.001;
    r.speed = (speedBase + Rand() % (2 * speedBase)) * 0.01;
    r.grey = Rand() % 100 + 128;
    // Each outline point lies at 50 to 99 percent of the size from the centre, which gives the
    // ragged shape.
    for (double& reach : r.reach) reach = (Rand() % 50 + 50) * size * 0.01;
}

// Restarts the three seconds even if the shields are already up. Spending a charge is left to the
// caller, as waves and lost ships raise them free.
void CSpaceRocksDlg::RaiseShields() {
    PlaySoundByName("stelon.wav");
    shieldsUp_ = true;
    shieldsSince_ = clock::TickCount();
}

void CSpaceRocksDlg::SetMessage(std::string text) {
    message_ = std::move(text);
    messageAt_ = clock::TickCount();
}

bool CSpaceRocksDlg::InRockSquare(const SpaceRock& rock, double x, double y) {
    // The target is a square rather than the drawn outline: a rock of size 30 is hit within 24
    // pixels of its centre on both axes. The size test keeps a free slot from matching a point
    // that falls exactly on its old centre.
    double half = rock.size * kHitSquare;
    return rock.size > 0 && std::abs(x - rock.x) <= half && std::abs(y - rock.y) <= half;
}

int CSpaceRocksDlg::RockCount() const {
    return int(std::count_if(rocks_.begin(), rocks_.end(), [](const SpaceRock& r) { return r.size > 0; }));
}

// Turns the outline into up to twelve triangles of three neighbouring points each. When fewer
// debris slots are free, the rest are left out.
void CSpaceRocksDlg::BreakRock(SpaceRock& rock) {
    std::uint32_t now = clock::TickCount();
    int made = 0;
    for (Debris& d : debris_) {
        if (made == kRockPoints) break;
        if (d.start != 0) continue;
        // Setting the low bit keeps a clock reading of 0 from looking like a free slot.
        d.start = now | 1;
        d.grey = rock.grey;
        for (int k = 0; k < 3; ++k) {
            int p = (made + k) % kRockPoints;
            double a = rock.rotation + p * kPointAngle;
            d.triangle[std::size_t(2 * k)] = std::sin(a) * rock.reach[std::size_t(p)];
            d.triangle[std::size_t(2 * k + 1)] = -std::cos(a) * rock.reach[std::size_t(p)];
        }
        double cx = (d.triangle[0] + d.triangle[2] + d.triangle[4]) / 3;
        double cy = (d.triangle[1] + d.triangle[3] + d.triangle[5]) / 3;
        d.x = rock.x;
        d.y = rock.y;
        // Each piece keeps the rock's own motion and adds a push outwards along its centre of
        // mass: one lying 20 pixels out gains 1 pixel a tick.
        d.vx = cx * kDebrisDrift + std::cos(rock.direction) * rock.speed;
        d.vy = cy * kDebrisDrift + std::sin(rock.direction) * rock.speed;
        d.spin = rock.spin * 4;
        d.turn = 0;
        ++made;
    }
}

void CSpaceRocksDlg::Tick() {
    // Hidden, the game stands still and leaves the keyboard to the chat line.
    if (!IsWindowVisible()) return;
    std::uint32_t now = clock::TickCount();
    bool left = Down(VK_LEFT), right = Down(VK_RIGHT), up = Down(VK_UP), down = Down(VK_DOWN);
    bool space = Down(VK_SPACE), insert = Down(VK_INSERT);
    if (playing_) {
        if (left) heading_ -= kTurn;
        if (right) heading_ += kTurn;
        // One correction is enough, since a tick turns the ship by far less than a full circle.
        if (heading_ < 0) heading_ += kTwoPi;
        if (heading_ >= kTwoPi) heading_ -= kTwoPi;
        // Heading 0 points up and grows clockwise, and screen y grows downwards, hence sine for x
        // and minus cosine for y. Nothing slows the ship but thrust the other way.
        if (up) vx_ += std::sin(heading_), vy_ -= std::cos(heading_);
        if (down) vx_ -= std::sin(heading_), vy_ += std::cos(heading_);
        // Only whole pixels of speed move the ship. At heading 0.314 each thrust adds about 0.31
        // to vx_, so sideways motion starts with the fourth.
        shipX_ = int(Wrap(shipX_ + int(vx_), width_));
        shipY_ = int(Wrap(shipY_ + int(vy_), height_));
    }
    if (shieldsUp_ && clock::Elapsed(now, shieldsSince_, kShieldMs + 1)) {
        shieldsUp_ = false;
        PlaySoundByName("steloff.wav");
    }
    if (!shieldsUp_ && playing_) {
        bool touch = std::any_of(rocks_.begin(), rocks_.end(),
                                 [this](const SpaceRock& r) { return InRockSquare(r, shipX_, shipY_); });
        // A ship is lost on the first tick of contact. Shields then go up and clear touching_ on
        // the next tick, so a ship still on a rock when they drop is struck again.
        if (touch && !touching_) {
            SetMessage("Ship Destroyed!");
            PlaySoundByName("deadship.wav");
            if (--ships_ <= 0) {
                playing_ = false;
                ended_ = true;
                endedAt_ = now;
            } else {
                RaiseShields();
            }
        }
        touching_ = touch;
    } else {
        touching_ = false;
    }
    for (SpaceRock& r : rocks_) {
        if (r.size == 0) continue;
        // Adding a full turn before the remainder keeps the angle from going negative when the
        // spin is.
        r.rotation = std::fmod(r.rotation + r.spin + 2 * M_PI, 2 * M_PI);
        r.x = Wrap(r.x + r.speed * std::cos(r.direction), width_);
        r.y = Wrap(r.y + r.speed * std::sin(r.direction), height_);
    }
    for (Torpedo& t : torpedoes_) {
        if (t.fired == 0) continue;
        // Unsigned subtraction gives the right age even when the tick counter wraps round to zero.
        std::uint32_t age = now - t.fired;
        if (age > kTorpedoLifeMs) {
            t.fired = 0;
            continue;
        }
        // The place is worked out from the launch point and age, so torpedo speed doesn't depend
        // on how often Tick runs. Torpedoes don't wrap; 4,000 ms carries them up to 1,200 pixels.
        t.x = t.startX + kTorpedoSpeed * age * std::sin(t.heading);
        t.y = t.startY - kTorpedoSpeed * age * std::cos(t.heading);
        for (SpaceRock& r : rocks_) {
            if (!InRockSquare(r, t.x, t.y)) continue;
            score_ += r.size <= kSmallRock ? 50 : 25;
            TheRocksHighScore() = std::max(TheRocksHighScore(), score_);
            t.fired = 0;
            // The rock is copied before its slot is freed, because AddRock below may put a
            // fragment in that very slot. Freeing it first also makes room when the field is full.
            SpaceRock hit = r;
            r.size = 0;
            if (hit.size > kSmallRock) {
                // Three separate rolls: a rock of 45 can leave pieces of 30, 22 and 15, and 7
                // times in 100 it leaves none.
                if (Rand() % 100 < 80) AddRock(hit.x, hit.y, hit.size * 2 / 3, 50);
                if (Rand() % 100 < 50) AddRock(hit.x, hit.y, hit.size / 2, 75);
                if (Rand() % 100 < 30) AddRock(hit.x, hit.y, hit.size / 3, 100);
            }
            BreakRock(hit);
            ++hits_;
            PlaySoundByName("neutron.wav");
            // A torpedo is spent on the first rock it meets, even where several overlap.
            break;
        }
    }
    for (Debris& d : debris_) {
        if (d.start == 0) continue;
        if (clock::Elapsed(now, d.start, kDebrisLifeMs)) {
            d.start = 0;
            continue;
        }
        d.x += d.vx;
        d.y += d.vy;
        d.turn += d.spin;
    }
    // Acts on the press and not on holding the key, so each shot needs its own press and the one
    // that starts a game doesn't also fire.
    if (space && !spaceWas_) {
        if (!playing_) {
            // A player still pressing fire as the last ship goes should not start over at once.
            if (!ended_ || clock::Elapsed(now, endedAt_, kRestartGuardMs)) {
                NewGame();
                playing_ = true;
            }
        } else {
            auto free = std::find_if(torpedoes_.begin(), torpedoes_.end(),
                                     [](const Torpedo& t) { return t.fired == 0; });
            if (free != torpedoes_.end()) {
                ++shots_;
                *free = Torpedo{now | 1,        double(shipX_), double(shipY_),
                                double(shipX_), double(shipY_), heading_};
                PlaySoundByName("torpedo.wav");
            }
        }
    }
    // A press while the shields are up spends another charge and starts their time afresh.
    if (insert && !insertWas_ && playing_ && shields_ > 0) {
        SetMessage("Shields Up!");
        RaiseShields();
        --shields_;
    }
    spaceWas_ = space;
    insertWas_ = insert;
    if (RockCount() == 0) {
        ++wave_;
        // The bonus comes on clearing the fifth, tenth and later fifth waves, because wave_ counts
        // from zero and has just been raised.
        if (wave_ % kBonusWaves == 0) {
            SetMessage("Earned Bonus Ship!");
            ++ships_;
        }
        NewWave();
    }
    if (IsWindow()) Invalidate(false);
}

std::string CSpaceRocksDlg::StatusText() const {
    char text[120];
    // The 64-bit product keeps hits times 100 from overflowing. With 7 hits in 9 shots this shows
    // 77%, and before the first shot 0%.
    std::snprintf(text, sizeof text, "level: %d score: %d  eff: %d%%", wave_ + 1, score_,
                  shots_ > 0 ? int(std::int64_t(hits_) * 100 / shots_) : 0);
    return text;
}

void CSpaceRocksDlg::Paint() {
    PaintDc dc(*this);
    Rect c = GetClientRect();
    if (!back_.IsLoaded() || c.IsEmpty()) return;
    DeviceContext& b = *back_.Dc();
    std::uint32_t now = clock::TickCount();
    b.FillSolidRect(Rect{0, 0, width_, height_}, Rgb(0, 0, 0));
    for (const auto& s : stars_) b.SetPixel(Point{s[0], s[1]}, Rgb(200, 200, 200));
    for (const SpaceRock& r : rocks_) {
        if (r.size == 0) continue;
        std::vector<Point> outline;
        for (int p = 0; p < kRockPoints; ++p) {
            double a = r.rotation + p * kPointAngle;
            outline.push_back(Point{int(r.x + std::sin(a) * r.reach[std::size_t(p)]),
                                    int(r.y - std::cos(a) * r.reach[std::size_t(p)])});
        }
        auto g = std::uint8_t(std::min(r.grey, 255));
        b.SelectPen(Pen{PenStyle::kSolid, 1, Rgb(g, g, g)});
        b.SelectBrush(Brush::Solid(Rgb(g / 2, g / 2, g / 2)));
        b.Polygon(outline);
    }
    for (const Debris& d : debris_) {
        if (d.start == 0) continue;
        // Fades from the rock's grey to black over the piece's life: a grey of 200 is down to 150
        // after 250 ms.
        int fade = d.grey - int((now - d.start) * std::uint32_t(d.grey) / kDebrisLifeMs);
        auto g = std::uint8_t(std::clamp(fade, 0, 255));
        std::vector<Point> tri;
        for (int k = 0; k < 3; ++k) {
            double px = d.triangle[std::size_t(2 * k)], py = d.triangle[std::size_t(2 * k + 1)];
            // The corners are held relative to the broken rock's centre, so a piece swings around
            // that moving point and not around its own middle.
            double cs = std::cos(d.turn), sn = std::sin(d.turn);
            tri.push_back(Point{int(d.x + px * cs - py * sn), int(d.y + px * sn + py * cs)});
        }
        b.SelectPen(Pen{PenStyle::kSolid, 1, Rgb(g, g, g)});
        b.SelectBrush(Brush::Null());
        b.Polygon(tri);
    }
    for (const Torpedo& t : torpedoes_)
        if (t.fired)
            b.FillSolidRect(Rect{int(t.x) - 1, int(t.y) - 1, int(t.x) + 1, int(t.y) + 1}, Rgb(255, 255, 255));
    Colour ship = touching_ ? Rgb(255, 0, 0) : shieldsUp_ ? Rgb(0, 255, 0) : Rgb(255, 255, 0);
    std::vector<Point> hull;
    // The nose is 8 pixels out; the two rear corners sit 2.5 radians to either side at 5.6 pixels.
    for (double a : {0.0, 2.5, -2.5}) {
        double h = heading_ + a, reach = a == 0.0 ? kShipSize : kShipSize * 0.7;
        hull.push_back(Point{shipX_ + int(std::sin(h) * reach), shipY_ - int(std::cos(h) * reach)});
    }
    b.SelectPen(Pen{PenStyle::kSolid, 1, ship});
    b.SelectBrush(Brush::Solid(ship));
    b.Polygon(hull);
    DrawShadowText(b, Rect{4, 4, width_, 24}, StatusText(), Rgb(255, 255, 255), "Arial", 110, 0,
                   kDtSingleLine);
    DrawShadowText(b, Rect{4, 22, width_, 42},
                   "Ships: " + std::to_string(ships_) + "  Shields: " + std::to_string(shields_),
                   Rgb(255, 255, 255), "Arial", 110, 0, kDtSingleLine);
    // An old message is left in place and simply stops being drawn after three seconds.
    if (!message_.empty() && !clock::Elapsed(now, messageAt_, kMessageMs))
        DrawShadowText(b, Rect{0, height_ / 4, width_, height_ / 4 + 30}, message_, Rgb(255, 255, 255),
                       "Arial", -140, 0, kDtSingleLine);
    if (!playing_)
        DrawShadowText(b, Rect{0, height_ / 3, width_, height_}, kOverText, Rgb(255, 255, 255), "Arial", -140,
                       0, 0);
    back_.Draw(dc, &c, nullptr);
}

void CSpaceRocksDlg::StopTimer() {
    if (IsWindow()) KillTimer(1);
}

// Stopping the timer freezes the game as it stands; the window is kept for NewGame to show again.
void CSpaceRocksDlg::OnCancel() {
    StopTimer();
    ShowWindow(SW_HIDE);
}

std::intptr_t CSpaceRocksDlg::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    switch (message) {
        case WM_ERASEBKGND:
            // Reports the background as erased, which avoids a flash, since Paint covers it from
            // the back buffer.
            return 1;
        case WM_PAINT:
            Paint();
            return 0;
        case WM_TIMER:
            Tick();
            return 0;
        case WM_CLOSE:
            OnCancel();
            return 0;
        default:
            break;
    }
    return Dialog::WindowProc(message, wParam, lParam);
}
