/*
 * Runs a betting race of four monsters in one dialog, going from betting to running to over and
 * back. StartRace draws the racers, a click places the bet, and a timer tick during a race merely
 * asks for a redraw. The race itself advances inside Paint, which hands RunTheRace the time since
 * start_; once all four racers have crossed, EndRace settles the bet. The numbers 0 to 3 tie it
 * together: bet_, first_ and second_ are indexes into racers_, and the same number fixes a racer's
 * quarter of the window.
 */
#include "minigames/monster_racer_dlg.h"

#include <cstdio>
#include <cstdlib>

#include "core/main_frame.h"
#include "frontend/shadow_text.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "image/game_palette.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/game_random.h"
#include "platform/message_ids.h"
#include "platform/window_dc.h"
#include "play/combat/gift_codes.h"
#include "play/items/possessions.h"
#include "session/session_services.h"
#include "sound/music.h"
#include "sound/sound_tables.h"
#include "world/art_path.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/world_config.h"
#include "world/world_state.h"

namespace {
using namespace platform;

constexpr std::array<int, kRacerPoolSize> kBuiltInPool = {
    1,  3,  4,  5,   6,   7,   8,   9,   10,  52,  53,  56,  57,  59,  60,  61, 64,
    65, 67, 68, 100, 101, 106, 108, 116, 117, 120, 124, 127, 153, 155, 156, 160};
constexpr std::size_t kLongestRacerLine = 99;
constexpr int kBaseSpeed = 32;
constexpr int kSpeedSpread = 32;
constexpr int kPoseChancePercent = 20;
constexpr int kPoseFrameBase = 16;
constexpr int kTrackLines = 12;
constexpr int kSoundThud = 64;
constexpr int kSoundWin = 39;
constexpr Colour kChatColour = Rgb(255, 255, 0);
constexpr Colour kTrack = Rgb(0, 128, 0);
constexpr Colour kRed = Rgb(255, 0, 0);
constexpr Colour kWhite = Rgb(255, 255, 255);
constexpr const char* kTextFace = "Tempus Sans ITC";

const DialogTemplate kTemplate{0, "Monster Racer", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 280, 170, {}};

// Yields an empty name for a null table or an id outside the table, so the label code can print
// the result without a check.
const char* MonsterName(int id) {
    const MonsterRecord* table = MonsterTable();
    return table && id > 0 && id < kMonsterCount ? table[id].name : "";
}

}  // namespace

// Starts from the built-in ids and overwrites them from the front, one id per line of the file.
// With three usable lines, ids[0] to ids[2] come from the file and count is 3, so the built-in ids
// behind them are not drawn. An unreadable file leaves the built-in pool whole, hence count is at
// least 1 on return, which the modulo in StartRace relies on.
RacerPool LoadRacerPool(std::string_view path) {
    RacerPool pool;
    pool.ids = kBuiltInPool;
    pool.count = kRacerPoolSize;
    std::optional<std::string> text = fs::ReadAll(path);
    if (!text) return pool;
    const MonsterRecord* table = MonsterTable();
    int read = 0;
    std::size_t at = 0;
    while (at < text->size() && read < kRacerPoolSize) {
        std::size_t end = text->find('\n', at);
        // Only the first 99 characters of a line are looked at, while the next step still jumps
        // past its newline, so the tail of a long line is not read as another id.
        std::string line = text->substr(
            at, std::min(end == std::string::npos ? text->size() - at : end - at, kLongestRacerLine));
        at = end == std::string::npos ? text->size() : end + 1;
        // strtol stops at the first non-digit, so a carriage return or a remark after the number
        // does no harm. A line without a number gives 0 and is skipped below.
        long id = std::strtol(line.c_str(), nullptr, 10);
        // An id no monster uses would race as nobody.
        if (id < 1 || id > kRacerIdLimit || (table && !table[id].inUse)) continue;
        pool.ids[std::size_t(read++)] = int(id);
    }
    // Without one usable id the built-in pool stays: a pool of none has no racer to draw.
    if (read > 0) pool.count = read;
    return pool;
}

const DialogTemplate& MonsterRacerDialogTemplate() {
    return kTemplate;
}

CMonsterRacerDlg::CMonsterRacerDlg() : Dialog(kTemplate) {}

bool CMonsterRacerDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    state_ = kRaceBetting;
    return false;
}

// Sets up a fresh race whatever state the last one was in. It serves both to open the window and,
// from OnClick, to go again after a result; in the second case the window is visible and the pool
// already loaded is kept.
void CMonsterRacerDlg::StartRace() {
    // Opening (the window new or hidden by its close box) reads the world's racers afresh.
    const bool opening = !IsWindow() || !IsWindowVisible();
    // Whether this is an opening is worked out before this line, because creating the window
    // changes what IsWindow answers.
    if (!IsWindow() && !CreateModeless(MainFrame())) return;
    if (opening) {
        std::string path;
        WorldFilePath(path, CurrentWorldName(), kRacersFileName);
        pool_ = LoadRacerPool(path);
        ShowWindow(SW_SHOW);
    }
    for (Racer& r : racers_) {
        // Each racer is drawn on its own, so the same monster can run in more than one lane.
        r.monster = pool_.ids[std::size_t(GameRand().Next() % pool_.count)];
        // Gives 32 to 63 pixels a second. The speed stays fixed for the whole race, so the outcome
        // is settled here, before the bet.
        r.speed = kBaseSpeed + GameRand().Next() % kSpeedSpread;
        r.distance = 0;
        r.pose = 1;
        r.finished = false;
        const MonsterRecord* table = MonsterTable();
        std::string image = table ? std::string(FixedText(table[r.monster].skin)) : std::string();
        std::string path;
        WorldFilePath(path, CurrentWorldName(), "monsters\\" + image + ".bmp");
        // The old picture goes first, so a monster without a skin name is left with no picture and
        // DrawRacer skips it, instead of showing the previous racer.
        r.picture.Free();
        if (!image.empty()) r.picture.Load(path, GamePalettePointer());
    }
    first_ = second_ = -1;
    state_ = kRaceBetting;
    PlayMidi("java.mid", true);
    Invalidate();
}

void CMonsterRacerDlg::RedrawIfRacing() {
    if (state_ == kRaceRunning && IsWindow()) Invalidate(false);
}

// A click means something different in each state: it restarts after a result, bets while betting,
// and is ignored while the race runs, so a bet cannot be changed or paid twice.
void CMonsterRacerDlg::OnClick(Point p) {
    if (state_ == kRaceOver) {
        StartRace();
        return;
    }
    if (state_ != kRaceBetting) return;
    const Hero* vessa = LocalHero();
    if (!vessa || vessa->gold < kRaceStake) {
        PlaySoundId(kSoundThud, 1, 0);
        PrintChat("You lack sufficient funds to bet on the race.", kChatColour);
        return;
    }
    // The stake is taken at once, as code "G100" with -1. EndRace uses the same form with 1 for
    // the payout, so a win of 500 is a net gain of 400.
    ApplyGiftCode("G" + std::to_string(kRaceStake), -1);
    Rect c = GetClientRect();
    // Right half adds 1 and lower half adds 2, matching how Paint places racer i by its two low
    // bits. A click at the lower left gives 0 + 2, racer 2.
    bet_ = (p.x >= c.Width() / 2 ? 1 : 0) + (p.y >= c.Height() / 2 ? 2 : 0);
    state_ = kRaceRunning;
    start_ = clock::TickCount();
    PlayMidi("funk1.mid", true);
    Invalidate(false);
}

// Positions are computed afresh from the elapsed time, not added up per step, so the redraw rate
// does not alter the speeds. A racer at 40 pixels a second is at 100 after 2500 ms. Racers that
// cross in the same step are placed in index order.
void CMonsterRacerDlg::RunTheRace(int width, std::uint32_t elapsed) {
    bool running = false;
    for (int i = 0; i < kRacers; ++i) {
        Racer& r = racers_[std::size_t(i)];
        // The 64-bit product keeps a long elapsed time from overflowing before the division.
        r.distance = int(std::int64_t(r.speed) * elapsed / 1000);
        if (r.distance < width) {
            running = true;
        } else if (!r.finished) {
            // The flag makes a racer claim a place only once, since its distance stays past the
            // width in later steps.
            r.finished = true;
            if (first_ < 0)
                first_ = i;
            else if (second_ < 0)
                second_ = i;
        }
        // One step in five rolls for a pose, and one roll in four keeps the old one, so the legs
        // do not flicker at every redraw.
        if (GameRand().Next() % 100 < kPoseChancePercent) {
            switch ((GameRand().Next() / 100) % 4) {
                case 0:
                    r.pose = 1;
                    break;
                case 1:
                    r.pose = 2;
                    break;
                case 2:
                    r.pose = 4;
                    break;
                default:
                    break;
            }
        }
    }
    // The race lasts until the slowest racer is across, so first_ and second_ are both set when
    // EndRace compares them with the bet.
    if (!running) EndRace();
}

void CMonsterRacerDlg::EndRace() {
    state_ = kRaceOver;
    const std::string& gold = TheWorldConfig().goldName;
    payout_ = 0;
    result_ = "Your beast lost!  You win NOTHING!";
    const char* music = "svinsky.mid";
    if (bet_ == first_) {
        payout_ = kRaceWinPays;
        result_ = "Your beast won! You win " + std::to_string(kRaceWinPays) + " " + gold;
        music = "kingly.mid";
    } else if (bet_ == second_) {
        payout_ = kRaceStake;
        result_ = "Your beast came in second, you get your money back";
        music = "musicbox.mid";
    }
    PlayMidi(music, false);
    if (payout_ > 0) {
        ApplyGiftCode("G" + std::to_string(payout_), 1);
        PlaySoundId(kSoundWin, 1, 0);
    }
}

// The picture is a strip of square frames as wide as the picture is high. Pose 18 means cell 2,
// which in a strip 40 high spans x 80 to 120. A pose outside the strip falls back to cell 1. The
// frame is centred on centreX and stands with its lower edge on feetY.
void CMonsterRacerDlg::DrawRacer(CDIB& target, const Racer& r, int centreX, int feetY, int pose) {
    if (!r.picture.IsLoaded()) return;
    int side = r.picture.GetHeight();
    if (side <= 0) return;
    int frames = r.picture.GetWidth() / side;
    int cell = pose - kPoseFrameBase;
    if (cell < 0 || cell >= frames) cell = 1;
    Rect src{cell * side, 0, (cell + 1) * side, side};
    target.DrawSprite(r.picture, centreX - side / 2, feetY - side, &src, r.picture.Pixel(0, 0), 0, 0);
}

// Draws the whole scene into back_ and copies it to the window in one go. It also drives the race,
// so a running race moves on only when the window is painted.
void CMonsterRacerDlg::Paint() {
    PaintDc dc(*this);
    Rect c = GetClientRect();
    int w = c.Width(), h = c.Height();
    if (w <= 0 || h <= 0) return;
    // The buffer is kept between paints and made anew only when the client size changes.
    if (!back_.IsLoaded() || back_.GetWidth() != w || back_.GetHeight() != h)
        back_.Create(w, h, 0, GamePalettePointer());
    if (!back_.IsLoaded()) return;
    DeviceContext& b = *back_.Dc();
    const std::string& gold = TheWorldConfig().goldName;
    if (state_ == kRaceBetting) {
        b.FillSolidRect(c, Rgb(0, 0, 0));
        for (int i = 0; i < kRacers; ++i) {
            bool right = i & 1, lower = i & 2;
            int cx = (right ? w : w / 2) - w / 4;
            int feet = (lower ? h : h / 2 + 20) - 32;
            DrawRacer(back_, racers_[std::size_t(i)], cx, feet, kPoseFrameBase + 1);
            char label[160];
            std::snprintf(label, sizeof label, "%s - %d", MonsterName(racers_[std::size_t(i)].monster), i);
            DrawShadowText(b, Rect{cx - w / 4, feet, cx + w / 4, feet + 20}, label, kWhite, kTextFace, -100,
                           1, kDtSingleLine);
        }
        DrawShadowText(b, Rect{0, 12, w, 40},
                       "Pick your champion, " + std::to_string(kRaceStake) + " " + gold + " to play!", kRed,
                       kTextFace, -140, 1, kDtSingleLine);
    } else if (state_ == kRaceRunning) {
        // Unsigned subtraction keeps the elapsed time right when the tick counter wraps round.
        std::uint32_t t = clock::TickCount() - start_;
        b.FillSolidRect(c, kTrack);
        b.SelectPen(Pen{PenStyle::kSolid, 1, kWhite});
        for (int k = 0; k < kTrackLines; ++k) {
            // The lines slide left by one spacing a second and then start over. With a width of
            // 280 the spacing is 28, and at 500 ms each line is shifted by 14. Twelve lines for
            // ten spacings keep the right edge covered.
            int x = k * w / 10 - int(t % 1000) * (w / 10) / 1000;
            b.MoveTo(Point{x, h - h / 10});
            // The far end is pulled a tenth of the way towards the middle for depth: x 0 in a
            // width of 280 ends at 14.
            b.LineTo(Point{w / 2 + (x - w / 2) * 9 / 10, h - h / 10 - h / 2});
        }
        // This may end the race and set kRaceOver. The test for that state below is therefore a
        // separate if, so the result is drawn over the track in this same paint; no further redraw
        // comes from the timer once the race is over.
        RunTheRace(w, t);
        for (int i = 0; i < kRacers; ++i) {
            const Racer& r = racers_[std::size_t(i)];
            DrawRacer(back_, r, r.distance, (3 * h + i * h) / 7, r.pose + kPoseFrameBase);
        }
    }
    if (state_ == kRaceOver) {
        b.FillSolidRect(c, kTrack);
        b.SelectPen(Pen{PenStyle::kNull, 1, 0});
        b.SelectBrush(Brush::Solid(Rgb(0, 96, 0)));
        b.Ellipse(Rect{4, h / 2 + 4, w - 4, h - 4});
        if (second_ >= 0)
            DrawRacer(back_, racers_[std::size_t(second_)], w / 3, 2 * h / 3, kPoseFrameBase + 3);
        if (first_ >= 0)
            DrawRacer(back_, racers_[std::size_t(first_)], 2 * w / 3, 2 * h / 3 + h / 4, kPoseFrameBase + 2);
        DrawShadowText(b, Rect{0, h / 8, w, h / 8 + 30}, result_, kRed, kTextFace, -140, 1, kDtSingleLine);
    }
    back_.Draw(dc, &c, nullptr);
}

// The window is hidden, not destroyed. StartRace then finds it invisible, treats the next start as
// an opening and reads the pool again.
void CMonsterRacerDlg::OnCancel() {
    PlayMidi("cadence.mid", false);
    ShowWindow(SW_HIDE);
}

std::intptr_t CMonsterRacerDlg::WindowProc(std::uint32_t message, std::uintptr_t wParam,
                                           std::intptr_t lParam) {
    switch (message) {
        case WM_ERASEBKGND:
            // Claims the background as erased, since Paint covers the whole client area; erasing
            // first would flicker.
            return 1;
        case WM_PAINT:
            Paint();
            return 0;
        case WM_TIMER:
            RedrawIfRacing();
            return 0;
        case WM_LBUTTONUP:
            // The casts to short keep the sign of coordinates that lie left of or above the client
            // area.
            OnClick(Point{short(LowWord(std::uintptr_t(lParam))), short(HighWord(std::uintptr_t(lParam)))});
            return 0;
        case WM_CLOSE:
            OnCancel();
            return 0;
        default:
            break;
    }
    return Dialog::WindowProc(message, wParam, lParam);
}
