/*
 * Runs a row of picture buttons and the HP, MP and gold lines beside them. SetButtonSet fills the
 * slots from one of three tables, giving each button a target window and a message that
 * PressButton later sends; the situational setters then change single slots. ButtonBarTick, which
 * must be called regularly, advances the blinking, springs momentary buttons back and invalidates
 * what changed. OnPaint composes background, buttons and status in a back buffer and copies that
 * to the window. Figures shared with other code live in TheButtonBarValues, apart from the window,
 * so they outlast it.
 */
#include "core/button_bar.h"

#include <algorithm>
#include <cstdio>

#include "core/button_bar_numbers.h"
#include "core/button_tips.h"
#include "core/debug_log.h"
#include "core/frame_services.h"
#include "core/game_messages.h"
#include "core/main_frame.h"
#include "core/vessas_view.h"
#include "frontend/shadow_text.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "image/game_palette.h"
#include "platform/clock.h"
#include "platform/device_context.h"
#include "platform/files.h"
#include "platform/gdi.h"
#include "platform/input.h"
#include "platform/window_dc.h"
#include "play/combat/progression.h"
#include "play/play_rules.h"
#include "play/scene/scene_window.h"
#include "sound/sound_tables.h"
#include "world/art_path.h"
#include "world/options.h"
#include "world/world_config.h"

namespace {

constexpr const char* kBarArtName = "buttonBar.bmp";
constexpr const char* kStatusFace = "Tempus Sans ITC";
constexpr int kStatusPointSize = 120;
constexpr platform::Colour kStatusTextColour = 0x00FFFF;
constexpr platform::Colour kHitBarColour = 0x2100A5;
constexpr platform::Colour kMagicBarColour = 0xFF8080;
constexpr platform::Colour kMissingGrey = 0xC0C0C0;
constexpr platform::Colour kGaugeGrey = 0x808080;
constexpr platform::Colour kGaugeWhite = 0xFFFFFF;
constexpr platform::Colour kGaugeBlack = 0x000000;
constexpr int kStatusInset = 2;
constexpr int kStatusRows = 3;
constexpr int kGaugeBarLeft = 27;
constexpr int kGaugeBarRightGap = 148;
constexpr int kGaugeTextRightGap = 146;
constexpr int kGaugeInsideX = 2;
constexpr int kGaugeInsideY = 3;
constexpr int kGaugeStrip = 4;
constexpr int kShadowOffset = 1;
constexpr int kOptionOutline = 15;
constexpr int kScreenVessaPick = 5;
constexpr int kBlinkBit = 8;
// Columns of a button's picture strip, each kBarSlotSide wide. DrawSlot uses column 1 at rest, 2
// on the blink, 3 to 5 under the pointer and 5 when pressed; column 0 is not drawn.
constexpr int kFramePressed = 5;
constexpr int kFrameBlink = 2;
constexpr int kFrameUp = 1;
constexpr unsigned kLineFlags = platform::kDtLeft | platform::kDtSingleLine | platform::kDtNoPrefix;

CButtonBarWnd*& BarSlot() {
    static CButtonBarWnd* bar = nullptr;
    return bar;
}

struct SetEntry {
    const char* image;  // null: a hidden slot with no target; "" in set 2's slot 6: left as it is
    int state;
    bool staysPressed;
    std::uint32_t message;
};

constexpr SetEntry kEmpty{nullptr, kBarStateHidden, false, 0};

constexpr SetEntry kVessaPickSet[kBarSlots] = {
    {"buttonIncarnate.bmp", kBarStateUp, true, kMsgChoose1},
    {"buttonHaunt.bmp", kBarStateUp, true, kMsgChoose5},
    {"buttonNew.bmp", kBarStateUp, true, kMsgChoose4},
    {"buttonRestore.bmp", kBarStatePressed, true, kMsgChoose3},
    {"buttonMap.bmp", kBarStateUp, true, kMsgChoose2},
    kEmpty,
    kEmpty,
    kEmpty,
    kEmpty,
    kEmpty,
};

constexpr SetEntry kAliveSet[kBarSlots] = {
    {"buttonItems.bmp", kBarStateUp, true, kMsgTabItems},
    {"buttonSpells.bmp", kBarStateUp, true, kMsgTabMagic},
    {"buttonEquip.bmp", kBarStateUp, true, kMsgTabEquipment},
    {"buttonStats.bmp", kBarStateUp, true, kMsgTabStatus},
    {"buttonMap.bmp", kBarStatePressed, true, kMsgTabRoster},
    {"buttonCamp.bmp", kBarStateUp, false, kMsgCamp},  // set 2: exit
    {"", kBarStateHidden, false, 0},                   // set 1: empty; set 2: unchanged
    {"buttonWell.bmp", kBarStateUp, false, kMsgDisincarnate},
    kEmpty,
    kEmpty,
};

constexpr SetEntry kGhostSet[kBarSlots] = {
    {"buttonCurse.bmp", kBarStateUp, true, kMsgCurse},
    {"buttonBless.bmp", kBarStateUp, true, kMsgBless},
    kEmpty,
    {"buttonStats.bmp", kBarStateUp, true, kMsgTabStatus},
    {"buttonMap.bmp", kBarStatePressed, true, kMsgTabRoster},
    kEmpty,
    kEmpty,
    {"buttonWell.bmp", kBarStateUp, false, kMsgDisincarnate},
    kEmpty,
    kEmpty,
};

// True for every other 256 ms stretch of the tick count: 300 >> 8 is 1, so on; 600 >> 8 is 2, so
// off.
bool Blink(std::uint32_t now) {
    return ((now >> kBlinkBit) & 1) != 0;
}

// A cycle of 1,024 ms in four equal steps: frames 3, 3, 4, 5. At tick 1,900 the shift gives 7, and
// 7 & 3 is 3, hence frame 5.
int HoverFrame(std::uint32_t now) {
    switch ((now >> kBlinkBit) & 3) {
        case 2:
            return 4;
        case 3:
            return 5;
        default:
            return 3;
    }
}

// Strokes an octagon inside the square, clockwise from the top left. Eight corners give seven
// strokes, each in the grey of the same index, so a corner added to one array needs a grey added
// to the other.
void DrawOutline(platform::DeviceContext& dc, const platform::Rect& square) {
    static constexpr platform::Point kCorners[] = {{8, 1},   {39, 1}, {47, 8}, {47, 39},
                                                   {39, 47}, {8, 47}, {1, 39}, {1, 8}};
    static constexpr platform::Colour kGreys[] = {0x202020, 0x404040, 0x808080, 0xC0C0C0,
                                                  0x808080, 0x404040, 0x202020};
    for (std::size_t i = 0; i + 1 < std::size(kCorners); ++i) {
        dc.SelectPen(platform::Pen{platform::PenStyle::kSolid, 1, kGreys[i]});
        dc.MoveTo({square.left + kCorners[i].x, square.top + kCorners[i].y});
        dc.LineTo({square.left + kCorners[i + 1].x, square.top + kCorners[i + 1].y});
    }
}

platform::Window* FrameTarget() {
    return MainFrame();
}

}  // namespace

ButtonBarValues& TheButtonBarValues() {
    static ButtonBarValues values;
    return values;
}

int& ButtonBarTabValue() {
    return TheButtonBarValues().currentTab;
}

CButtonBarWnd* TheButtonBar() {
    return BarSlot();
}

CButtonBarWnd::CButtonBarWnd() {
    BarSlot() = this;
}

// Clears the pointer only if it still points here: when a new bar was constructed before the old
// one is destroyed, the new one stays registered.
CButtonBarWnd::~CButtonBarWnd() {
    if (BarSlot() == this) BarSlot() = nullptr;
}

const platform::MessageMap& CButtonBarWnd::GetMessageMap() const {
    using namespace platform;
    using B = CButtonBarWnd;
    static const MessageMap map{&Window::GetMessageMap(),
                                {
                                    OnMessage(WM_CREATE, &B::OnCreate),
                                    OnMessage(WM_SIZE, &B::OnSize),
                                    OnMessage(WM_PAINT, &B::OnPaint),
                                    OnMessage(WM_MOUSEMOVE, &B::OnMouseMove),
                                    OnMessage(WM_CAPTURECHANGED, &B::OnCaptureChanged),
                                    OnMessage(WM_LBUTTONDOWN, &B::OnLButtonDown),
                                    OnMessage(WM_LBUTTONUP, &B::OnLButtonUp),
                                }};
    return map;
}

int CButtonBarWnd::OnCreate(platform::CreateStruct*) {
    Default();
    LoadBarArt();
    return 0;
}

void CButtonBarWnd::LoadBarArt() {
    if (barArt_.IsLoaded()) return;
    barArt_.Load(ArtPath(kBarArtName), &GamePalette());
}

// Slots are counted from the right edge: slot 0 is the rightmost and each further one lies
// kBarSlotPitch to its left, so the buttons follow that edge when the bar is resized.
platform::Rect CButtonBarWnd::SlotRect(int slot) const {
    const int right = GetClientRect().right - (kBarSlotRightMargin + kBarSlotPitch * slot);
    return {right - kBarSlotSide, kBarSlotTop, right, kBarSlotTop + kBarSlotSide};
}

int CButtonBarWnd::SlotAtPoint(platform::Point p) const {
    for (int i = 0; i < kBarSlots; ++i)
        if (SlotRect(i).Contains(p)) return i;
    return -1;
}

// The shop slot is shared by the shop, mission, hunt and game buttons, so the message is what
// tells which one is in it.
bool CButtonBarWnd::IsHuntButtonShown() const {
    const Slot& s = slots_[kBarShopSlot];
    return s.inUse && s.state > kBarStateHidden && s.message == kMsgHunt;
}

// A missing local hero counts as a ghost too, so callers need no null test of their own.
bool CButtonBarWnd::LocalIsGhost() const {
    const Hero* me = LocalHero();
    return !me || me->state != kHeroPresent;
}

// Replaces everything in the slot. An empty name hides it whatever state was passed and returns 1;
// a bad slot returns 0; otherwise the result is that of the image load. A failed load keeps the
// name and state, and DrawSlot tries again at each paint.
int CButtonBarWnd::SetButton(int slot, std::string_view imageName, int state, bool staysPressed,
                             platform::Window* target, std::uint32_t message) {
    if (slot < 0 || slot >= kBarSlots) return 0;
    Slot& s = slots_[std::size_t(slot)];
    s.image.Free();
    s.inUse = true;
    s.state = state;
    s.staysPressed = staysPressed;
    s.target = target;
    s.message = message;
    s.imageName = std::string(imageName.substr(0, kBarImageNameMax - 1));
    int result = 1;
    if (s.imageName.empty())
        s.state = kBarStateHidden;
    else
        result = s.image.Load(ArtPath(s.imageName), &GamePalette());
    RepaintSlot(slot);
    return result;
}

// Values other than the three sets are ignored. A ghost gets kGhostSet for map and scene alike.
// The choice between living and ghost is made once, at the call, so a change of the hero's state
// needs another call.
void CButtonBarWnd::SetButtonSet(int set) {
    if (set != kBarSetVessaPick && set != kBarSetMap && set != kBarSetScene) return;
    const SetEntry* entries = set == kBarSetVessaPick ? kVessaPickSet
                              : LocalIsGhost()        ? kGhostSet
                                                      : kAliveSet;
    const bool alive = entries == kAliveSet;
    for (int i = 0; i < kBarSlots; ++i) {
        SetEntry e = entries[i];
        if (alive && i == kBarShopSlot) {
            if (set == kBarSetScene) continue;  // the situational button stays
            e = kEmpty;
        }
        if (alive && i == kBarFleeSlot && set == kBarSetScene)
            e = {"buttonExit.bmp", kBarStateUp, false, kMsgExitScene};
        if (!e.image)
            SetButton(i, "", kBarStateHidden, false, nullptr, 0);
        else
            SetButton(i, e.image, e.state, e.staysPressed, FrameTarget(), e.message);
    }
    set_ = set;
}

// Slots below kBarTabs behave as radio buttons: pressing one raises the others that are down.
// Appearance and currentTab are settled before the message goes out, because SendMessage runs the
// handler at once and the handler may replace the slots. Returns the handler's answer, or 0 for a
// bad slot, a slot without a message or a target window that is gone.
std::intptr_t CButtonBarWnd::PressButton(int slot) {
    if (slot < 0 || slot >= kBarSlots) return 0;
    Slot& s = slots_[std::size_t(slot)];
    // A hidden square stays hidden: pressing must not make it appear.
    if (s.state != kBarStateHidden) s.state = kBarStatePressed;
    s.pressTick = platform::clock::TickCount();
    RepaintSlot(slot);
    if (slot < kBarTabs) {
        TheButtonBarValues().currentTab = slot;
        for (int i = 0; i < kBarTabs; ++i) {
            if (i == slot || slots_[std::size_t(i)].state != kBarStatePressed) continue;
            slots_[std::size_t(i)].state = kBarStateUp;
            RepaintSlot(i);
        }
    }
    if (s.target && s.target->IsWindow() && s.message) return s.target->SendMessage(s.message, 0, 0);
    return 0;
}

// The four situational setters write the same slot, so the last call wins: turning one off also
// removes a button put there by another. A ghost gets none of them, whatever show says.
void CButtonBarWnd::SituationalSlot(int slot, bool show, const char* image, std::uint32_t message) {
    if (show && !LocalIsGhost())
        SetButton(slot, image, kBarStateUp, false, FrameTarget(), message);
    else
        SetButton(slot, "", kBarStateHidden, false, nullptr, 0);
}

void CButtonBarWnd::SetBarShopButton(bool on) {
    TheButtonBarValues().shopFlag = on;
    SituationalSlot(kBarShopSlot, on && (set_ == kBarSetScene || set_ == kBarSetVessaPick), "buttonShop.bmp",
                    kMsgShop);
}

void CButtonBarWnd::SetBarMissionButton(bool on, std::string_view text) {
    TheButtonBarValues().missionText = std::string(text.substr(0, kBarMissionTextMax));
    SituationalSlot(kBarShopSlot, on && (set_ == kBarSetScene || set_ == kBarSetVessaPick),
                    "buttonMission.bmp", kMsgMissions);
}

// Hunting needs the map set, unlike the other three buttons, which need the scene or vessa-pick
// set; a call under a different set empties the slot.
void CButtonBarWnd::SetBarHuntButton(bool on) {
    SituationalSlot(kBarShopSlot, on && set_ == kBarSetMap, "buttonHunt.bmp", kMsgHunt);
}

void CButtonBarWnd::SetBarGameButton(bool on, int game) {
    TheButtonBarValues().miniGame = game;
    SituationalSlot(kBarShopSlot, on && (set_ == kBarSetScene || set_ == kBarSetVessaPick), "buttonGame.bmp",
                    kMsgMiniGame);
}

void CButtonBarWnd::SetFleeButton(bool fleeing) {
    if (!IsWindow() || set_ != kBarSetScene) return;
    if (fleeing)
        SetButton(kBarFleeSlot, "buttonFlee.bmp", kBarStateUp, false, FrameTarget(), kMsgFlee);
    else if (LocalIsGhost())
        SetButton(kBarFleeSlot, "", kBarStateHidden, false, nullptr, 0);  // a ghost's set has no exit
    else
        SetButton(kBarFleeSlot, "buttonExit.bmp", kBarStateUp, false, FrameTarget(), kMsgExitScene);
}

// Each slot keeps its imageName, so the next paint loads the pictures again. The back buffer is
// kept, but with background_ gone PrepareBuffers rebuilds both.
void CButtonBarWnd::ReleaseButtonBarArt() {
    barArt_.Free();
    background_.Free();
    for (Slot& s : slots_) s.image.Free();
    Invalidate(false);
}

void CButtonBarWnd::ReleaseButton(int slot) {
    if (slot < 0 || slot >= kBarSlots || slots_[std::size_t(slot)].state != kBarStatePressed) return;
    slots_[std::size_t(slot)].state = kBarStateUp;
    RepaintSlot(slot);
}

void CButtonBarWnd::RepaintSlot(int slot) {
    if (!IsWindow()) return;
    platform::Rect r = SlotRect(slot);
    InvalidateRect(&r, false);
}

// blinkPhase_ changes only here, and the resting buttons all read that one phase, so they blink
// together and are repainted only when it flips.
void CButtonBarWnd::ButtonBarTick() {
    const std::uint32_t now = platform::clock::TickCount();
    if (Blink(now) != blinkPhase_) {
        blinkPhase_ = Blink(now);
        for (int i = 0; i < kBarSlots; ++i)
            if (slots_[std::size_t(i)].state == kBarStateUp) RepaintSlot(i);
    }
    // A momentary button springs back without waiting for a mouse move to repaint it.
    for (int i = 0; i < kBarSlots; ++i) {
        // The unsigned difference stays right when the 32-bit tick count wraps: pressed at
        // 4,294,967,196 and seen at 100, it gives 200 ms.
        Slot& s = slots_[std::size_t(i)];
        if (s.state == kBarStatePressed && !s.staysPressed &&
            std::uint32_t(now - s.pressTick) > kBarSpringBackMs) {
            s.state = kBarStateUp;
            RepaintSlot(i);
        }
    }
    // The scene's exit button becomes Flee while its fight is on.
    const bool fighting = IsEncounterOn();
    // Compares the fight with what the slot shows, so the button is rebuilt, and its picture
    // loaded, only when the two disagree and not on each tick.
    if (set_ == kBarSetScene && fighting != (slots_[kBarFleeSlot].message == kMsgFlee))
        SetFleeButton(fighting);
    ButtonBarValues& v = TheButtonBarValues();
    const Hero* me = LocalHero();
    const SceneFightState& fight = TheSceneFightState();
    if (me) {
        v.attackReadiness = ReadinessPercent(now, fight.lastAttackTick, me->abilities[0]);
        v.magicReadiness = ReadinessPercent(now, fight.lastSpellTick, me->abilities[1]);
    }
    if (me && me->state != kHeroFree && ViewMode() != kScreenVessaPick) {
        const std::array<int, 4> values{me->hitPoints, me->magicPoints, me->gold, me->unspentPP};
        const std::array<int, 2> readiness{v.attackReadiness, v.magicReadiness};
        // Text is costly to draw, so the tick repaints the status line only when one of these six
        // numbers differs from the last one seen.
        if (values != statusCache_ || readiness != readinessCache_) {
            statusCache_ = values;
            readinessCache_ = readiness;
            if (IsWindow()) InvalidateRect(&statusRect_, false);
        }
    }
    // Moves the running counts to the last-second fields and starts again from now, so a late tick
    // gives one longer period, not several.
    if (std::uint32_t(now - v.activityTick) > kBarActivityMs) {
        v.activityTick = now;
        v.mapActivityLastSecond = v.mapActivity;
        v.sceneActivityLastSecond = v.sceneActivity;
        v.mapActivity = v.sceneActivity = 0;
    }
}

void CButtonBarWnd::OnSize(std::uintptr_t, std::intptr_t size) {
    const int w = platform::LowSigned(size), h = platform::HighSigned(size);
    if (w <= 0 || h <= 0) return;
    const int edge = std::clamp(SlotRect(kBarStatusEdgeSlot).left, kBarStatusMinWidth, kBarStatusMaxWidth);
    statusRect_ = {0, kBarStatusTop, edge, h};
    PrepareBuffers();
}

// Returns early if both buffers fit the client area. Without bar art only the back buffer is made;
// background_ then stays unloaded, so each later call rebuilds until the art loads.
void CButtonBarWnd::PrepareBuffers() {
    const platform::Rect c = GetClientRect();
    if (c.Width() <= 0 || c.Height() <= 0) return;
    if (background_.IsLoaded() && background_.GetWidth() == c.Width() &&
        background_.GetHeight() == c.Height() && backBuffer_.IsLoaded())
        return;
    background_.Free();
    backBuffer_.Free();
    backBuffer_.Create(c.Width(), c.Height(), 0, &GamePalette());
    if (!barArt_.IsLoaded()) return;
    if (background_.Create(c.Width(), c.Height(), 0, &GamePalette()) && background_.Dc()) {
        platform::Rect dest{0, 0, c.Width(), c.Height()};
        barArt_.Draw(*background_.Dc(), &dest, nullptr);
    }
}

void CButtonBarWnd::DrawSlot(int slot, std::uint32_t now) {
    Slot& s = slots_[std::size_t(slot)];
    platform::DeviceContext* dc = backBuffer_.Dc();
    if (!dc) return;
    const platform::Rect square = SlotRect(slot);
    if (!s.image.IsLoaded() && !s.imageName.empty()) s.image.Load(ArtPath(s.imageName), &GamePalette());
    if (!s.image.IsLoaded()) {
        PrintToLog("Unable to load button bar image:");
        PrintToLog(ArtPath(s.imageName));
        PrintToLog("Current Directory:");
        PrintToLog(platform::fs::CurrentFolder());
        dc->FillSolidRect(square, kMissingGrey);
        return;
    }
    int frame = kFrameUp;
    if (s.state == kBarStatePressed) {
        frame = kFramePressed;
        // The same spring-back as in ButtonBarTick, for a paint that arrives before the tick; the
        // test below then picks a resting column.
        if (!s.staysPressed && std::uint32_t(now - s.pressTick) > kBarSpringBackMs) s.state = kBarStateUp;
    }
    // The pointer wins over the pressed state: a held tab under it runs through the hover frames.
    if (slot == hovered_)
        frame = HoverFrame(now);
    else if (s.state == kBarStateUp)
        frame = blinkPhase_ ? kFrameBlink : kFrameUp;
    if (GetOption(kOptionOutline)) DrawOutline(*dc, square);
    const platform::Rect source{frame * kBarSlotSide, 0, (frame + 1) * kBarSlotSide, kBarSlotSide};
    backBuffer_.CopyFrom(s.image, square.left, square.top, &source, s.image.Pixel(0, 0));
}

// Draws the label, the bar and its numbers in one row; the coloured fill shows value over maximum
// and the white strip along its foot shows percent. With rect running from 0 to 400, the inside
// runs from 29 to 250, 221 wide: 30 of 120 fills 221 * 30 / 120 = 55 pixels, and 50 percent
// whitens 110. A maximum below 1 cannot be divided by, so then only the label and the empty black
// box are drawn.
void DrawGauge(platform::DeviceContext& dc, const platform::Rect& rect, std::string_view label, int value,
               int maximum, platform::Colour barColour, int pointSize, platform::Colour textColour,
               int percent) {
    DrawShadowText(dc, rect, label, textColour, kStatusFace, pointSize, kShadowOffset, kLineFlags);
    const platform::Rect bar{rect.left + kGaugeBarLeft, rect.top, rect.right - kGaugeBarRightGap,
                             rect.bottom};
    const platform::Rect inside{bar.left + kGaugeInsideX, bar.top + kGaugeInsideY, bar.right - kGaugeInsideX,
                                bar.bottom - kGaugeInsideY};
    if (inside.Width() > 0 && inside.Height() > 0) dc.FillSolidRect(inside, kGaugeBlack);
    if (maximum < 1 || inside.Width() <= 0 || inside.Height() <= 0) return;
    // A value over the maximum is shown as the maximum, 130 of 120 as 120/120; a negative one
    // keeps its sign in the text but fills nothing. The 64-bit product keeps large values from
    // overflowing.
    const int shown = std::min(value, maximum);
    const int filled = int(std::int64_t(inside.Width()) * std::max(shown, 0) / maximum);
    dc.FillSolidRect({inside.left, inside.top, inside.left + filled, inside.bottom}, barColour);
    const platform::Rect strip{inside.left, inside.bottom - kGaugeStrip, inside.right, inside.bottom};
    dc.FillSolidRect(strip, kGaugeGrey);
    const int ready = inside.Width() * std::clamp(percent, 0, 100) / 100;
    dc.FillSolidRect({strip.left, strip.top, strip.left + ready, strip.bottom}, kGaugeWhite);
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", shown, maximum);
    DrawShadowText(dc, {rect.right - kGaugeTextRightGap, rect.top, rect.right, rect.bottom}, text, textColour,
                   kStatusFace, pointSize, kShadowOffset, kLineFlags);
}

namespace {

// Selects the status font just to measure and puts the old one back, so the caller's context keeps
// its font. The shadow's extra pixel is counted, since the shadow must fit as well.
int StatusTextWidth(platform::DeviceContext& dc, std::string_view text) {
    platform::Font old = dc.SelectFont(platform::CreatePointFont(ScaleFont(kStatusPointSize), kStatusFace));
    const int width = dc.GetTextExtent(text).cx + kShadowOffset;
    dc.SelectFont(old);
    return width;
}

}  // namespace

// A hidden slot can be hovered too, as SlotAtPoint looks only at position, so its state is checked
// here; null means there are no words to show.
const char* CButtonBarWnd::HoveredTip() const {
    if (hovered_ < 0) return nullptr;
    const Slot& s = slots_[std::size_t(hovered_)];
    return s.inUse && s.state > kBarStateHidden ? ButtonTip(s.message) : nullptr;
}

// Hero and tip are independent: without a hero, or with one in kHeroFree, only the tip is drawn.
// The area is split into three equal rows, and the division's remainder stays unused at the
// bottom: a height of 65 gives rows of 21 and 2 spare pixels.
void CButtonBarWnd::DrawStatus() {
    const Hero* me = LocalHero();
    if (me && me->state == kHeroFree) me = nullptr;
    const char* tip = HoveredTip();
    platform::DeviceContext* dc = backBuffer_.Dc();
    if ((!me && !tip) || !dc) return;
    const platform::Rect area{statusRect_.left + kStatusInset, statusRect_.top + kStatusInset,
                              statusRect_.right - kStatusInset, statusRect_.bottom - kStatusInset};
    const int row = area.Height() / kStatusRows;
    if (row <= 0) return;
    const ButtonBarValues& v = TheButtonBarValues();
    platform::Rect r{area.left, area.top + 2 * row, area.right, area.top + 3 * row};
    // The hovered button's words take the place of the gold line while the pointer is on it; words
    // wider than the status line are wrapped over the MP row too, so that none runs under a button.
    const bool tipWraps = tip && StatusTextWidth(*dc, tip) > r.Width();
    if (tipWraps)
        DrawShadowText(*dc, {r.left, r.top - row, r.right, r.bottom}, tip, kStatusTextColour, kStatusFace,
                       kStatusPointSize, kShadowOffset, platform::kDtLeft | platform::kDtNoPrefix);
    else if (tip)
        DrawShadowText(*dc, r, tip, kStatusTextColour, kStatusFace, kStatusPointSize, kShadowOffset,
                       kLineFlags);
    if (!me) return;
    r = {area.left, area.top, area.right, area.top + row};
    DrawGauge(*dc, r, "HP:", me->hitPoints, me->maxHitPoints, kHitBarColour, kStatusPointSize,
              kStatusTextColour, v.attackReadiness);
    // The wrapped words already fill this row and the one below, so a gauge here would cover them.
    if (tipWraps) return;
    r.top += row;
    r.bottom += row;
    DrawGauge(*dc, r, "MP:", me->magicPoints, me->maxMagicPoints, kMagicBarColour, kStatusPointSize,
              kStatusTextColour, v.magicReadiness);
    if (tip) return;
    r.top += row;
    r.bottom += row;
    const WorldConfig& config = TheWorldConfig();
    char gold[kShortNumberBytes], points[kShortNumberBytes], next[kShortNumberBytes];
    FormatShortNumber(gold, me->gold);
    FormatShortNumber(points, me->unspentPP);
    FormatShortNumber(next, XPToNextLevel(me->classNumber - 1, me->level, me->experience));
    char line[160];
    std::snprintf(line, sizeof line, "%s:%s  PP:%s%s  TNL:%s%s", config.goldName.c_str(), gold, points,
                  me->unspentPP >= config.maxUnspentPP ? " (full)" : "", next, "");
    DrawShadowText(*dc, r, line, kStatusTextColour, kStatusFace, kStatusPointSize, kShadowOffset, kLineFlags);
}

// A null rectangle means the whole bar. The background goes first because it wipes the previous
// picture from the back buffer; buttons and status are then drawn over it.
void CButtonBarWnd::Render(const platform::Rect* shown) {
    LoadBarArt();
    PrepareBuffers();
    platform::DeviceContext* dc = backBuffer_.Dc();
    if (!dc) return;
    const platform::Rect c = GetClientRect();
    if (background_.IsLoaded())
        backBuffer_.CopyFrom(background_, 0, 0, nullptr, -1);
    else
        dc->FillSolidRect(c, platform::PaletteIndex(0));
    const std::uint32_t now = platform::clock::TickCount();
    for (int i = 0; i < kBarSlots; ++i)
        if (slots_[std::size_t(i)].inUse && slots_[std::size_t(i)].state > kBarStateHidden) DrawSlot(i, now);
    // The status line's words cost most of a paint, and the buttons blink four times a second: it
    // draws only inside its own rectangle, so a paint that does not show it can leave it out. Every
    // paint starts again from the background, so the next one that shows it draws it afresh.
    const bool statusShown = !shown || (shown->left < statusRect_.right && statusRect_.left < shown->right &&
                                        shown->top < statusRect_.bottom && statusRect_.top < shown->bottom);
    if (statusShown) DrawStatus();
}

// The whole buffer is copied, but painting is clipped to the invalid area, so a status line that
// Render left out stays as it was on the screen.
void CButtonBarWnd::OnPaint() {
    platform::PaintDc dc(*this);
    Render(&dc.Info().paint);
    if (backBuffer_.IsLoaded()) backBuffer_.Draw(dc, nullptr, nullptr);
}

// Capture starts on entering a button and ends on leaving the buttons, so a pointer that goes
// straight off the window is still reported and the hover cleared; from one button to the next it
// is kept.
void CButtonBarWnd::OnMouseMove(std::uint32_t, platform::Point p) {
    platform::SetCursor(platform::LoadStandardCursor(platform::StandardCursor::kArrow));
    const int slot = SlotAtPoint(p);
    if (slot == hovered_) return;
    const int old = hovered_;
    // Set before ReleaseCapture, whose WM_CAPTURECHANGED then finds hovered_ at -1 and returns at
    // once.
    hovered_ = slot;
    InvalidateRect(&statusRect_, false);
    if (old >= 0) RepaintSlot(old);
    if (slot >= 0) {
        if (old < 0) SetCapture();
        RepaintSlot(slot);
    } else {
        ReleaseCapture();
    }
}

void CButtonBarWnd::OnCaptureChanged(std::uintptr_t, std::intptr_t) {
    // Another window took the pointer (a panel a button opened, the pointer off the desktop): no
    // button is under it any more, and the status line shows the counters again.
    if (hovered_ < 0) return;
    const int old = hovered_;
    hovered_ = -1;
    InvalidateRect(&statusRect_, false);
    RepaintSlot(old);
}

void CButtonBarWnd::OnLButtonDown(std::uint32_t, platform::Point) {
    SetFocus();
    Default();
}

// A button acts when the mouse is released over it; where it was pressed down is not remembered.
void CButtonBarWnd::OnLButtonUp(std::uint32_t, platform::Point p) {
    const int slot = SlotAtPoint(p);
    if (slot >= 0) {
        const Slot& s = slots_[std::size_t(slot)];
        // A hidden square is only bar: pressing it would make it appear.
        if (!s.inUse || s.state == kBarStateHidden) return;
        PlaySoundByName("ButtonClick.wav");
        PressButton(slot);
        return;
    }
    // Posted, not sent, so this handler ends before the frame acts on the click.
    if (statusRect_.Contains(p))
        if (CMainFrame* frame = MainFrame()) frame->PostMessage(kMsgGiveGold);
}
