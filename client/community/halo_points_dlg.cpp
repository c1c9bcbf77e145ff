/*
 * Shows the halo points of one hero slot and sells points to the local hero for unspent power
 * points. SetHaloTarget chooses the slot and calls Refresh, which derives the halo count and
 * progress from the hero and writes them into the dialog's controls. OnPaint reads those texts
 * back and draws them over its own background, so a change to a hero shows only after another
 * Refresh. DialogSlot holds the current window from OnInitDialog until its destruction, and the
 * free functions reach the window through it.
 */
#include "community/halo_points_dlg.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "community/book_window.h"
#include "community/community_resources.h"
#include "community/control_area.h"
#include "core/game_message_box.h"
#include "core/window_positions.h"
#include "frontend/shadow_text.h"
#include "frontend/view_icons.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "platform/controls_bars.h"
#include "platform/gdi.h"
#include "platform/window_dc.h"
#include "play/items/skill_training.h"
#include "sound/sound_tables.h"
#include "world/book_of_options.h"
#include "world/game_tables.h"
#include "world/game_text.h"

namespace {

constexpr int kHaloIcon = 13;
constexpr int kAreaInset = 2;
constexpr int kIconRows = 9;
constexpr int kIconColumnsSpan = 17;
constexpr int kAreaMarginX = 30;
constexpr int kAreaMarginY = 20;
constexpr int kIconLeft = 5;
constexpr int kIconBottom = 10;
constexpr int kAmountChars = 99;
// This bound is itself refused, so 999,999 is the most one purchase can ask for.
constexpr std::int64_t kMostHaloPointsBought = 1000000;
constexpr int kMsgTooExpensive = 69;
constexpr int kMsgInsufficientPp = 27;
constexpr int kOkBox = 0;
constexpr std::int32_t kModderFlag = 1 << 1;
constexpr char kPlacementKey[] = "HaloPoints";
constexpr platform::Colour kTextColour = platform::Rgb(255, 204, 0);
constexpr platform::Colour kBorderDark = 0x003333;
constexpr platform::Colour kBorderLight = 0x006699;

// Returns a reference to the pointer, so the dialog can both register and clear itself through
// this one function.
CHaloPointsDlg*& DialogSlot() {
    static CHaloPointsDlg* dialog = nullptr;
    return dialog;
}

// Gives null for a missing table or a slot out of range, so callers need just one test before
// using the hero.
Hero* SlotHero(int slot) {
    Hero* heroes = HeroTable();
    return (heroes == nullptr || slot < 0 || slot >= kHeroSlots) ? nullptr : &heroes[slot];
}

// The four strips are one pixel thick and lie inside the rectangle. The bottom and right ones are
// drawn last, so the top right and bottom left corners take the second colour.
void Border(platform::DeviceContext& dc, const platform::Rect& r, platform::Colour topLeft,
            platform::Colour bottomRight) {
    dc.FillSolidRect({r.left, r.top, r.right, r.top + 1}, topLeft);
    dc.FillSolidRect({r.left, r.top, r.left + 1, r.bottom}, topLeft);
    dc.FillSolidRect({r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    dc.FillSolidRect({r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

}  // namespace

void AddHaloPoints(Hero& hero, std::int64_t delta) {
    // Added in 64 bits so that a large delta can't overflow before the clamp. 999,500 plus 1,000
    // stops at 999,999, and a loss greater than the balance stops at 0.
    std::int64_t points = std::int64_t(hero.haloPoints) + delta;
    if (points < 0) points = 0;
    if (points > kHaloPointsMax) points = kHaloPointsMax;
    hero.haloPoints = std::int32_t(points);
}

CHaloPointsDlg* HaloPointsDialog() {
    return DialogSlot();
}

CHaloPointsDlg::CHaloPointsDlg() : platform::Dialog(kHaloPointsDialogId, nullptr, &CommunityResources()) {}

CHaloPointsDlg::~CHaloPointsDlg() {
    // Cleared only if the slot still points here, so that destroying an older window can't
    // unregister a newer one.
    if (DialogSlot() == this) DialogSlot() = nullptr;
}

bool CHaloPointsDlg::OnInitDialog() {
    DialogSlot() = this;
    for (int id : {platform::IDOK, platform::IDCANCEL})
        if (platform::Window* w = GetDlgItem(id)) w->ShowWindow(platform::SW_HIDE);
    RestoreWindowPosition(*this, kPlacementKey, 0);
    return true;
}

// Paint, close and the purchase click end here with 0. Destruction clears the slot and still goes
// on to the base class, as does every other message.
std::intptr_t CHaloPointsDlg::WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    switch (message) {
        case platform::WM_PAINT:
            OnPaint();
            return 0;
        case platform::WM_CLOSE:
            CloseBookWindow(*this, kPlacementKey);
            return 0;
        case platform::WM_DESTROY:
            if (DialogSlot() == this) DialogSlot() = nullptr;
            break;
        case platform::WM_COMMAND:
            // The low word carries the control and the high word its notification, so other
            // notifications from the same button don't start a purchase.
            if (int(platform::LowWord(wParam)) == kIdcHaloPurchase &&
                platform::HighWord(wParam) == platform::BN_CLICKED) {
                OnPurchase();
                return 0;
            }
            break;
        default:
            break;
    }
    return platform::Dialog::WindowProc(message, wParam, lParam);
}

// Any slot can be displayed, but the purchase button is enabled only for the local hero, and only
// with no cheater mark and the modder flag clear. An empty or invalid slot disables it and shows
// zero halos.
void CHaloPointsDlg::SetHaloTarget(int slot) {
    slot_ = slot;
    const Hero* hero = SlotHero(slot);
    bool canBuy = slot == kLocalHeroSlot && hero != nullptr && hero->cheaterMark == 0 &&
                  (hero->flags & kModderFlag) == 0;
    if (platform::Window* button = GetDlgItem(kIdcHaloPurchase)) button->EnableWindow(canBuy);
    Refresh();
}

void CHaloPointsDlg::Refresh() {
    const Hero* hero = SlotHero(slot_);
    std::int32_t points = hero ? hero->haloPoints : 0;
    // With 2,345 points this gives 2 halos and a progress of 345, leaving 655 to go. An exact
    // multiple gives progress 0 and asks for the full 1,000.
    halos_ = points / kHaloPointsPerHalo;
    progress_ = points % kHaloPointsPerHalo;
    char text[128];
    std::snprintf(text, sizeof text, halos_ == 1 ? "You have %d Halo" : "You have %d Halos", halos_);
    SetDlgItemText(kIdcHaloCount, text);
    std::snprintf(text, sizeof text,
                  "Progress towards next Halo (%d Halo Points needed):", kHaloPointsPerHalo - progress_);
    SetDlgItemText(kIdcHaloProgressText, text);
    if (auto* bar = Item<platform::ProgressBar>(kIdcHaloProgress)) {
        bar->SetRange(0, kHaloPointsPerHalo);
        bar->SetPos(progress_);
    }
    // Comes after the texts and numbers are set, since OnPaint uses both. No erase is asked for
    // because OnPaint covers the client area itself.
    Invalidate(false);
}

void CHaloPointsDlg::OnPurchase() {
    Hero* hero = SlotHero(slot_);
    if (hero == nullptr || slot_ != kLocalHeroSlot) return;
    std::string typed = GetDlgItemText(kIdcHaloAmount).substr(0, kAmountChars);
    // Text that doesn't start with a number reads as 0, so an empty box falls out at the range
    // check. That check also keeps the product below and the cast to int within range.
    std::int64_t n = std::atoll(typed.c_str());
    if (n < 1 || n >= kMostHaloPointsBought) return;
    std::int64_t cost = n * kPpPerHaloPoint;
    // A cost equal to the balance is accepted: 5 points cost 5,000, which a hero with exactly
    // 5,000 unspent can pay. A refusal shows the message and changes nothing.
    if (cost > hero->unspentPP) {
        char text[256];
        std::snprintf(text, sizeof text, GameText(kMsgTooExpensive), int(n), static_cast<long long>(cost),
                      hero->unspentPP);
        GameMessageBox(this, text, GameText(kMsgInsufficientPp), kOkBox);
        return;
    }
    AddUnspentPoints(*hero, -cost);
    AddHaloPoints(*hero, n);
    // Last, so that the count, progress bar and texts are worked out from the new total.
    Refresh();
}

platform::Rect CHaloPointsDlg::ControlRect(int id) const {
    return ControlArea(*this, id);
}

// Paints from back to front: background, black area, its border, icons, then texts. Filling the
// area later would wipe out the icons.
void CHaloPointsDlg::OnPaint() {
    platform::PaintDc dc(*this);
    PaintBookBackground(dc, GetClientRect());
    const platform::Rect area = ControlArea(*this, kIdcHaloArea, kAreaInset);
    dc.FillSolidRect(area, platform::Rgb(0, 0, 0));
    Border(dc, area, kBorderDark, kBorderLight);
    const int w = area.Width() - kAreaMarginX;
    const int h = area.Height() - kAreaMarginY;
    // The points cap allows up to 999 halos, so the number of icons has its own limit.
    const int icons = std::min(halos_, kHaloIconsDrawn);
    for (int i = 0; i < icons; ++i) {
        // Rows fill from the left and stack upwards from the bottom. Eighteen columns have 17
        // gaps, so the last column lands exactly w to the right of the first. With w at 340, icon
        // 1 is 20 pixels along and icon 17 is 340; icon 18 starts the next row. Multiplying before
        // dividing keeps rounding errors from adding up across the row.
        int x = area.left + (i % kHaloIconsPerRow) * w / kIconColumnsSpan + kIconLeft;
        int y = area.bottom - (i / kHaloIconsPerRow) * h / kIconRows - kIconBottom;
        DrawStatusIcon(dc, x, y, kHaloIcon);
    }
    DrawShadowText(dc, ControlRect(kIdcHaloCount), GetDlgItemText(kIdcHaloCount), kTextColour,
                   "Tempus Sans ITC", -120, 1, platform::kDtNoPrefix);
    DrawShadowText(dc, ControlRect(kIdcHaloProgressText), GetDlgItemText(kIdcHaloProgressText), kTextColour,
                   "verdana", -70, 1, platform::kDtNoPrefix);
    DrawShadowText(dc, ControlRect(kIdcHaloPrice), GetDlgItemText(kIdcHaloPrice), kTextColour, "verdana", 75,
                   1, platform::kDtNoPrefix);
    platform::Rect edit = ControlRect(kIdcHaloAmount);
    // Drawn one pixel outside the edit control, leaving the control's own rectangle untouched.
    Border(dc, {edit.left - 1, edit.top - 1, edit.right + 1, edit.bottom + 1}, kBorderDark, kBorderLight);
}

// Does nothing when no window exists, as it doesn't create one. Setting the target each time
// returns the view to the local hero and brings the numbers up to date.
void ShowHaloPoints() {
    CHaloPointsDlg* dialog = HaloPointsDialog();
    if (dialog == nullptr) return;
    PlaySoundByName("OpenDialog.wav");
    dialog->ShowWindow(platform::SW_SHOW);
    dialog->SetHaloTarget(kLocalHeroSlot);
}

void CloseHaloPointsDlg() {
    // Only hides the window; it stays registered, so ShowHaloPoints can bring it back.
    if (CHaloPointsDlg* dialog = HaloPointsDialog()) dialog->ShowWindow(platform::SW_HIDE);
}
