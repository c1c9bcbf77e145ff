/*
 * Runs a slot machine in a modeless dialog. ResetMachine opens the window, reads the pay table and
 * fills the reel strips, so it has to come before the first play. Play takes the stake and gives
 * each reel a random start and step size; StepReels moves the reels until they have slowed to rest
 * and hands over to EndSpin, which pays from the settings the strips were built with. The flag
 * spinning_ ties these together: Play sets it, and settling the spin or resetting the machine
 * clears it, so one stake is settled at most once.
 */
#include "minigames/slots_dlg.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/main_frame.h"
#include "image/back_buffer.h"
#include "image/game_palette.h"
#include "minigames/game_purse.h"
#include "minigames/game_window_messages.h"
#include "platform/clock.h"
#include "platform/controls_buttons.h"
#include "platform/game_random.h"
#include "platform/message_ids.h"
#include "platform/profile.h"
#include "platform/window_dc.h"
#include "play/items/possessions.h"
#include "session/session_services.h"
#include "sound/sound_tables.h"
#include "world/art_path.h"
#include "world/world_config.h"
#include "world/world_state.h"

namespace {
using namespace platform;

// A spin starts with a step of 10 to 19 pixels, so a reel slows through 8 to 17 cell changes
// before it rests.
constexpr int kMinSpin = 10;
constexpr int kSpinSpread = 10;
constexpr int kStillSpin = 2;  // a reel at or below this count has stopped
// Shared by the three reels through lastClick_, so that fast reels don't restart the bell at every
// cell.
constexpr std::uint32_t kBellGapMs = 500;
constexpr int kReelInset = 8;
constexpr int kReelGap = 52;
constexpr int kReelCells = 3;
// One more than the visible rows: a reel part way through a cell shows pieces of four.
constexpr int kCellsDrawn = 4;
// A world may ask for any percent; more copies than this only overwrite the same full strip.
constexpr int kMostCopies = 10000;
constexpr int kSoundBell = 63;
constexpr int kSoundWin = 39;
constexpr Colour kChatColour = Rgb(255, 255, 0);

// The percents add up to 100, the strip length, so the built-in table fills a strip exactly and
// leaves no empty cells.
constexpr std::array<SlotSymbolSetting, kSlotSymbols> kDefaults{{{2, 50000, 1000000},
                                                                 {5, 5000, 100000},
                                                                 {10, 50, 3000},
                                                                 {10, 50, 3000},
                                                                 {10, 50, 3000},
                                                                 {10, 50, 3000},
                                                                 {10, 50, 3000},
                                                                 {43, 5, 100}}};

// The caption is a placeholder that ResetMachine replaces with the real price and the world's
// money name.
const DialogItemTemplate kItems[] = {
    {ControlKind::kButton, kIdcSlotsPlay, "Play (10 GP)", 118, 92, 52, 14,
     WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
};
const DialogTemplate kTemplate{0, "Slots", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 176, 111, kItems};

int Rand() {
    return GameRand().Next();
}

std::string WorldOrProgramFile(std::string_view name) {
    std::string path;
    WorldFilePath(path, CurrentWorldName(), name);
    return path;
}

}  // namespace

const std::array<SlotSymbolSetting, kSlotSymbols>& DefaultSlotSettings() {
    return kDefaults;
}

int SlotPayout(const std::array<SlotSymbolSetting, kSlotSymbols>& settings, int a, int b, int c) {
    if (a < 0 || a >= kSlotSymbols) return 0;
    // Both other reels are compared with the first alone: 7, 7, 3 pays the pair of symbol 7, while
    // 3, 7, 7 counts one and pays nothing. An empty cell (-1) on the first reel is turned away
    // above; on the others it just fails to match.
    int same = 1 + (b == a) + (c == a);
    return same == 3   ? settings[std::size_t(a)].triplePays
           : same == 2 ? settings[std::size_t(a)].pairPays
                       : 0;
}

const DialogTemplate& SlotsDialogTemplate() {
    return kTemplate;
}

CSlotsDlg::CSlotsDlg() : Dialog(kTemplate) {}

bool CSlotsDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    Layout();
    ResetMachine();
    return false;
}

// Also called from OnInitDialog. A spin under way is dropped without a payout, because both
// spinning_ and the reels' counts are cleared here.
void CSlotsDlg::ResetMachine() {
    // A game closed with its close box is only hidden: opening it again shows it again.
    if (!IsWindow() && !CreateModeless(MainFrame())) return;
    ShowWindow(SW_SHOW);
    spinning_ = false;
    lastClick_ = 0;
    if (Window* play = GetDlgItem(kIdcSlotsPlay)) {
        // The price in the money of the world played.
        play->SetWindowText("Play (" + std::to_string(kSlotPlayCost) + " " + TheWorldConfig().goldName + ")");
        play->EnableWindow(true);
    }
    LoadPictures();
    for (Reel& r : reels_) {
        // Any pixel of the travel will do, so a resting reel can show cells cut at top and bottom
        // until it is first played.
        r.position = Rand() % kSlotReelTravel;
        r.spin = 0;
    }
    BuildStrips();
    Invalidate();
}

void CSlotsDlg::LoadSettings() {
    // Starting from the defaults makes them the fallback for each key the file leaves out, and
    // drops values from an earlier load.
    settings_ = kDefaults;
    std::string path = WorldOrProgramFile(kSlotsFileName);
    for (int s = 0; s < kSlotSymbols; ++s) {
        std::string section = std::to_string(s);
        SlotSymbolSetting& set = settings_[std::size_t(s)];
        set.percent = profile::GetInt(section, "percent", set.percent, path);
        set.pairPays = profile::GetInt(section, "double", set.pairPays, path);
        set.triplePays = profile::GetInt(section, "triple", set.triplePays, path);
    }
}

void CSlotsDlg::BuildStrips() {
    // The settings must be fresh before the strips are filled, since percent decides how many
    // copies of a symbol go in.
    LoadSettings();
    // -1 marks a free cell for the search below and stays in the cells that no symbol takes when
    // the percents add up to less than 100.
    for (Strip& strip : strips_) strip.fill(-1);
    for (Strip& strip : strips_) {
        int empty = kSlotStripLength;
        for (int s = 0; s < kSlotSymbols; ++s) {
            // A negative percent counts as none.
            int copies = std::clamp(settings_[std::size_t(s)].percent, 0, kMostCopies);
            for (int c = 0; c < copies; ++c) {
                int at;
                if (empty > 0) {
                    // Draws again until it hits a free cell; this can end because empty is above
                    // zero and counts exactly the cells still at -1.
                    do at = (Rand() >> 4) % kSlotStripLength;
                    while (strip[std::size_t(at)] != -1);
                    --empty;
                } else {
                    // With the strip full, further copies replace random cells, so later symbols
                    // push out earlier ones when the percents exceed 100.
                    at = Rand() % kSlotStripLength;
                }
                strip[std::size_t(at)] = s;
            }
        }
    }
}

void CSlotsDlg::LoadPictures() {
    symbols_.Load(WorldOrProgramFile("art\\slots.bmp"), GamePalettePointer());
    cover_.Load(WorldOrProgramFile("art\\slotCover.bmp"), GamePalettePointer());
}

void CSlotsDlg::Play() {
    // The stake comes first: if it can't be taken, the reels and the button stay as they were.
    if (!TakeStake(kSlotPlayCost, "You lack sufficient funds to play the slot machine.")) return;
    for (Reel& r : reels_) {
        r.position = Rand() % kSlotReelTravel;
        r.spin = kMinSpin + Rand() % kSpinSpread;
    }
    // The button stays disabled until EndSpin, which keeps a click from taking a second stake
    // during a spin.
    if (Window* play = GetDlgItem(kIdcSlotsPlay)) play->EnableWindow(false);
    spinning_ = true;
}

int CSlotsDlg::PayLineSymbol(int reel) const {
    int stop = reels_[std::size_t(reel)].position / kSlotCell;
    // The remainder joins the strip's end to its start: position 4,799 gives stop 99, whose next
    // cell is 0. The result can be -1.
    return strips_[std::size_t(reel)][std::size_t((stop + 1) % kSlotStripLength)];
}

// Moves each turning reel by its spin count in pixels and lowers the count by one whenever a new
// cell reaches the top. The last change happens on a step of 3 pixels, so a reel rests at most 2
// pixels past a cell edge and the pay line reads clearly.
void CSlotsDlg::StepReels() {
    for (Reel& r : reels_) {
        // A resting reel is neither moved nor redrawn.
        if (r.spin <= kStillSpin) continue;
        r.position = (r.position + r.spin) % kSlotReelTravel;
        int stop = r.position / kSlotCell;
        if (stop != r.lastStop) {
            r.lastStop = stop;
            --r.spin;
            std::uint32_t now = clock::TickCount();
            if (clock::Elapsed(now, lastClick_, kBellGapMs)) {
                PlaySoundId(kSoundBell, 1, 0);
                lastClick_ = now;
            }
        }
        if (IsWindow()) InvalidateRect(&r.rect, false);
    }
    // Without the spinning_ test, each later call would find the reels still at rest and pay
    // again.
    if (spinning_ &&
        std::none_of(reels_.begin(), reels_.end(), [](const Reel& r) { return r.spin > kStillSpin; }))
        EndSpin();
}

void CSlotsDlg::EndSpin() {
    spinning_ = false;
    lastPayout_ = SlotPayout(settings_, PayLineSymbol(0), PayLineSymbol(1), PayLineSymbol(2));
    // A world's file may set a prize of zero or less; that counts as no win.
    if (lastPayout_ >= 1) {
        PayWinnings(lastPayout_);
        PlaySoundId(kSoundWin, 1, 0);
        PrintChat("You won " + std::to_string(lastPayout_) + " " + TheWorldConfig().goldName +
                      " at the slot machine!",
                  kChatColour);
    }
    if (Window* play = GetDlgItem(kIdcSlotsPlay)) play->EnableWindow(true);
}

void CSlotsDlg::Layout() {
    Rect c = GetClientRect();
    for (int i = 0; i < kSlotReels; ++i) {
        // The reels start 8, 60 and 112 pixels from the left edge, each 48 wide and 144 high.
        int left = c.left + kReelInset + i * kReelGap;
        reels_[std::size_t(i)].rect =
            Rect{left, c.top + kReelInset, left + kSlotCell, c.top + kReelInset + kReelCells * kSlotCell};
    }
}

void CSlotsDlg::Paint() {
    PaintDc dc(*this);
    Rect c = GetClientRect();
    DeviceContext* drawn = FitBackBuffer(back_, c);
    if (!drawn) return;
    DeviceContext& bdc = *drawn;
    bdc.FillSolidRect(c, Rgb(0, 0, 0));
    for (int i = 0; i < kSlotReels; ++i) {
        const Reel& r = reels_[std::size_t(i)];
        bdc.FillSolidRect(r.rect, Rgb(255, 255, 255));
        if (!symbols_.IsLoaded()) continue;
        // The top and bottom cells reach past the reel, so drawing is clipped to it and the clip
        // is lifted again before the next reel.
        bdc.SelectClipRect(r.rect);
        int stop = r.position / kSlotCell;
        // Position 100 gives stop 2 and offset -4: the cells start at -4, 44, 92 and 140, and the
        // fourth fills the last 4 pixels of the 144.
        int offset = -(r.position % kSlotCell);
        for (int k = 0; k < kCellsDrawn; ++k) {
            int symbol = strips_[std::size_t(i)][std::size_t((stop + k) % kSlotStripLength)];
            if (symbol < 0) continue;
            Rect dest{r.rect.left, r.rect.top + offset + k * kSlotCell, r.rect.right,
                      r.rect.top + offset + (k + 1) * kSlotCell};
            // The symbols lie one below another in the picture, so the symbol number picks the
            // row.
            Rect src{0, symbol * kSlotCell, kSlotCell, (symbol + 1) * kSlotCell};
            symbols_.Draw(bdc, &dest, &src);
        }
        bdc.ResetClip();
    }
    // The cover goes on after the reels so that it lies over them. The height test keeps the row
    // of the sampled pixel from being -1.
    if (cover_.IsLoaded() && cover_.GetHeight() > 0)
        back_.CopyFrom(cover_, 1, 0, nullptr, cover_.Pixel(0, cover_.GetHeight() - 1));
    back_.Draw(dc, &c, nullptr);
}

// Hides the window instead of destroying it, so strips and settings live on until the next
// ResetMachine.
void CSlotsDlg::OnCancel() {
    ShowWindow(SW_HIDE);
}

std::intptr_t CSlotsDlg::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    // The shared handler gets the message first, with Paint and StepReels as its callbacks; what
    // it answers doesn't reach the switch.
    if (auto answer = AnswerGameWindow(*this, message, &CSlotsDlg::Paint, &CSlotsDlg::StepReels))
        return *answer;
    switch (message) {
        case WM_SIZE:
            Layout();
            break;
        case WM_CLOSE:
            OnCancel();
            return 0;
        case WM_COMMAND:
            if (LowWord(wParam) == kIdcSlotsPlay && HighWord(wParam) == BN_CLICKED) {
                Play();
                return 0;
            }
            break;
        default:
            break;
    }
    return Dialog::WindowProc(message, wParam, lParam);
}
