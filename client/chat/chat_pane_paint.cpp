// The chat pane's status strip: the experience bar with its glow, the session name and the two
// home page buttons; and the chat font preferences.
#include <algorithm>

#include "chat/chat_colours.h"
#include "chat/chat_pane.h"
#include "chat/chat_state.h"
#include "core/frame_services.h"
#include "hero/hero_table.h"
#include "platform/clock.h"
#include "platform/device_context.h"
#include "platform/gdi.h"
#include "play/play_rules.h"
#include "session/chat_rules.h"
#include "session/peer_session.h"
#include "world/world_config.h"

namespace {
constexpr std::uint32_t kGlowMs = 15000;
// Added to kGlowBase, an intensity of 127 down to 0 takes the glow's green from 255 to 128, the
// green of kBarFill, so it fades into the bar.
constexpr int kGlowRange = 127;
constexpr int kGlowBase = 128;
constexpr int kLabelStepTenths = 5;
constexpr int kSmallestLabelTenths = 50;
constexpr int kLabelMargin = 2;  // a pixel clear of the frame at each side
constexpr int kClassLevelRows = 101;
constexpr int kLevelTenths = 10;
constexpr std::uint32_t kBarEmpty = 0x404040;
constexpr std::uint32_t kBarFill = 0x008000;
constexpr std::uint32_t kStatusRowColour = 0xC0C0C0;
constexpr std::uint32_t kInputRuleColour = 0x808080;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kWhite = 0xFFFFFF;

void Hatch(platform::DeviceContext& dc, const platform::Rect& r) {
    if (r.IsEmpty()) return;
    dc.FillRect(r, platform::Brush::Hatched(platform::HatchStyle::kVertical, kBlack));
}

void Frame3d(platform::DeviceContext& dc, const platform::Rect& r) {
    platform::Pen old = dc.SelectPen(platform::Pen{platform::PenStyle::kSolid, 1, kWhite});
    dc.MoveTo({r.left, r.bottom - 1});
    dc.LineTo({r.left, r.top});
    dc.LineTo({r.right - 1, r.top});
    dc.SelectPen(platform::Pen{platform::PenStyle::kSolid, 1, kBlack});
    dc.LineTo({r.right - 1, r.bottom - 1});
    dc.LineTo({r.left, r.bottom - 1});
    dc.SelectPen(old);
}
}  // namespace

// Turns the figures into pixels and moves the shared glow state on. shown is the earned figure the
// bar last settled on; while startTick is not 0, the gain since then glows. With width 200, span
// 1000, shown 250 and earned 300, fill is 60 and gain 10; the intensity starts at 127 and is 63
// after 7,500 ms.
XpBarFigures StepXpBar(int width, int experience, int earned, int span, std::uint32_t now) {
    XpBarFlash& f = TheChatState().xpBar;
    XpBarFigures out;
    if (experience != f.lastXp) {
        f.lastXp = experience;
        // New experience during a glow settles the old gain at once, so that the code below can
        // start a fresh glow for the new gain alone.
        if (f.startTick != 0) {
            f.startTick = 0;
            f.shown = f.target;
        }
    }
    out.fill = span > 0 ? int(std::int64_t(width) * earned / span) : 0;
    if (f.shown != earned && f.startTick == 0) {
        // Only a rise glows; a lower figure is taken over at once.
        if (f.shown <= earned) {
            f.startTick = now == 0 ? 1 : now;
            f.target = earned;
        } else {
            f.shown = earned;
        }
    }
    if (f.startTick != 0) {
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x100 is
        // 512 ms.
        std::uint32_t elapsed = now - f.startTick;
        if (elapsed > kGlowMs) {
            f.startTick = 0;
            f.shown = earned;
        } else {
            // No span, no glow: a class without levels must not divide by zero.
            out.gain = span > 0 ? int(std::int64_t(width) * (earned - f.shown) / span) : 0;
            out.intensity = int((kGlowMs - elapsed) * kGlowRange / kGlowMs);
        }
    }
    return out;
}

// Not a plain query: through StepXpBar a call can start or end a glow. Offline or without a local
// hero the glow state is left untouched.
XpBarFigures CBottomView::CurrentXpBarFigures(int width) {
    XpBarFigures fig;
    const Hero* me = LocalHero();
    if (IsPlayingOnline() && me) {
        int cls = me->classNumber - 1, level = me->level;
        int need = XPToNextLevel(cls, level, me->experience);
        // The level figures are asked for in tenths: level 5 reads 50 and 60. From level 101 on,
        // next equals base, so the span is 0 and the bar stays empty.
        int base = XPForLevelTenths(cls, level * kLevelTenths);
        int next = level < kClassLevelRows ? XPForLevelTenths(cls, (level + 1) * kLevelTenths) : base;
        int span = next - base;
        fig = StepXpBar(width, me->experience, span - need, span, platform::clock::TickCount());
    }
    // fill is limited first because it bounds gain. DrawXpBar needs 0 <= gain <= fill <= width, or
    // its three parts would overlap. gain arrives negative when earned drops below shown during a
    // glow.
    fig.fill = std::clamp(fig.fill, 0, width);
    fig.gain = std::clamp(fig.gain, 0, fig.fill);
    return fig;
}

// The strip's look as values that TickXpBar can compare with those OnPaint stored. Whatever else
// the strip comes to draw must be added here, or a change in it causes no repaint.
CBottomView::XpBarLook CBottomView::CurrentXpBarLook() {
    XpBarLook look;
    look.laidOut = laidOut_;
    look.rect = xpBarRect_;
    if (!laidOut_) return look;
    const XpBarFigures fig = CurrentXpBarFigures(xpBarRect_.Width());
    look.fill = fig.fill;
    look.gain = fig.gain;
    look.intensity = fig.intensity;
    look.channel = SessionChannelName();
    look.serverHome = IsWebLink(ServerHomeUrl());
    look.worldHome = IsWebLink(TheWorldConfig().worldHomeUrl);
    return look;
}

// Asks for a repaint only when the look has changed or the last paint missed part of the strip.
// The intensity belongs to the look, so a fading glow keeps the repaints coming until it ends.
void CBottomView::TickXpBar() {
    if (!IsWindow()) return;
    XpBarLook look = CurrentXpBarLook();
    if (xpBarShown_ && look == shownXpBar_) return;
    InvalidateXpBar();
}

// The three parts meet exactly: in a bar 200 wide with fill 60 and gain 10, the settled part is 0
// to 50, the glow 50 to 60 and the empty part 60 to 200.
void CBottomView::DrawXpBar(platform::DeviceContext& dc, const platform::Rect& bar) {
    int width = bar.Width();
    const XpBarFigures fig = CurrentXpBarFigures(width);
    platform::Rect empty{bar.left + fig.fill, bar.top, bar.right, bar.bottom};
    platform::Rect filled{bar.left, bar.top, bar.left + fig.fill - fig.gain, bar.bottom};
    platform::Rect glow{bar.left + fig.fill - fig.gain, bar.top, bar.left + fig.fill, bar.bottom};
    dc.FillSolidRect(empty, kBarEmpty);
    Hatch(dc, empty);
    dc.FillSolidRect(filled, kBarFill);
    Hatch(dc, filled);
    dc.FillSolidRect(glow, platform::Rgb(0, std::uint8_t(kGlowBase + fig.intensity), 0));
    Hatch(dc, glow);
    platform::Pen old = dc.SelectPen(platform::Pen{platform::PenStyle::kSolid, 1, kBlack});
    dc.MoveTo({bar.left, bar.bottom - 1});
    dc.LineTo({bar.right, bar.bottom - 1});
    dc.SelectPen(old);
}

// Expects the link font, text colour and transparent mode that OnPaint has set, and records the
// button's rectangle in the member for its side.
void CBottomView::DrawHomeButton(platform::DeviceContext& dc, const platform::Rect& row, bool right,
                                 std::string_view text) {
    platform::Rect r = right ? platform::Rect{row.right - kHomeButtonWidth, row.top, row.right, row.bottom}
                             : platform::Rect{row.left, row.top, row.left + kHomeButtonWidth, row.bottom};
    r = {r.left + kHomeButtonInset, r.top + kHomeButtonInset, r.right - kHomeButtonInset,
         r.bottom - kHomeButtonInset};
    platform::Rect t = r;
    // The face drawn in place of the one the button was sized for is wider: a label that does not
    // fit is drawn smaller until it does, rather than cut at both ends.
    const platform::Font linkFont = dc.CurrentFont();
    // tenths is the size to try next; each test measures with the font selected so far, the first
    // time the link font itself. At 5 points the loop gives up and the label is drawn even if it
    // is still too wide.
    for (int tenths = kLinkFontTenths - kLabelStepTenths;
         tenths >= kSmallestLabelTenths && dc.GetTextExtent(text).cx > r.Width() - kLabelMargin;
         tenths -= kLabelStepTenths)
        dc.SelectFont(platform::CreatePointFont(ScaleFont(tenths), kLinkFontFace));
    dc.DrawText(text, t, platform::kDtCenter | platform::kDtVCenter | platform::kDtSingleLine);
    // Without this the second button would start from the first one's reduced font.
    dc.SelectFont(linkFont);
    DrawFrameRect(dc, r, 1, kBlack);
    platform::Rect moved{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
    Frame3d(dc, moved);
    (right ? serverHomeRect_ : worldHomeRect_) = r;
}

void CBottomView::OnPaint() {
    platform::PaintStruct ps = BeginPaint();
    // What the strip shows now, so that the tick knows when it has changed; a paint of only part
    // of it leaves the rest as it was.
    shownXpBar_ = CurrentXpBarLook();
    const platform::Rect& p = ps.paint;
    // After a partial paint this is false, and the next TickXpBar invalidates the strip even if
    // its look is unchanged.
    xpBarShown_ = p.left <= xpBarRect_.left && p.top <= xpBarRect_.top && p.right >= xpBarRect_.right &&
                  p.bottom >= xpBarRect_.bottom;
    platform::DeviceContext dc(*ps.target.surface, ps.target.origin, ps.target.clip);
    if (laidOut_) {
        platform::Rect bar{xpBarRect_.left, xpBarRect_.top, xpBarRect_.right, xpBarRect_.top + kXpBarHeight};
        DrawXpBar(dc, bar);
        platform::Rect row{xpBarRect_.left, xpBarRect_.top + kXpBarHeight, xpBarRect_.right,
                           xpBarRect_.bottom};
        dc.FillSolidRect(row, kStatusRowColour);
        platform::Font oldFont = dc.SelectFont(linkFont_);
        platform::BkMode oldMode = dc.SetBkMode(platform::BkMode::kTransparent);
        dc.SetTextColour(kBlack);
        const bool serverHome = IsWebLink(ServerHomeUrl());
        const bool worldHome = IsWebLink(TheWorldConfig().worldHomeUrl);
        // The name stays centred on the row but clear of the home buttons; a long one is cut short.
        const int inset = serverHome || worldHome ? kHomeButtonWidth : 0;
        // Both sides give way even for a single button, which keeps the name centred: a row of 300
        // with buttons of 80 leaves 80 to 220.
        platform::Rect name{row.left + inset, row.top, row.right - inset, row.bottom};
        dc.DrawText(SessionChannelName(), name,
                    platform::kDtCenter | platform::kDtVCenter | platform::kDtSingleLine |
                        platform::kDtNoPrefix | platform::kDtEndEllipsis);
        // Emptied first, so that a button no longer drawn leaves no rectangle from an earlier
        // paint.
        serverHomeRect_ = worldHomeRect_ = {};
        if (serverHome) DrawHomeButton(dc, row, true, "server home");
        if (worldHome) DrawHomeButton(dc, row, false, "world home");
        Frame3d(dc, row);
        dc.SetBkMode(oldMode);
        dc.SelectFont(oldFont);
    }
    platform::Pen old = dc.SelectPen(platform::Pen{platform::PenStyle::kSolid, 1, kInputRuleColour});
    dc.MoveTo({inputRect_.left, inputRect_.top - 1});
    dc.LineTo({inputRect_.right, inputRect_.top - 1});
    dc.SelectPen(old);
    EndPaint(ps);
}

// ---- chat font preferences ----

void ResetChatFont() {
    CBottomView* pane = ChatPane();
    if (!pane) return;
    CChatTextWnd& log = pane->Log();
    if (log.IsWindow()) log.SetBackgroundColor(0);
    log.effects = 0;
    log.textSize = kDefaultChatTextSize;
    log.faceName = kDefaultChatFontName;
}

void SetChatFontName(std::string_view face) {
    if (CBottomView* pane = ChatPane())
        pane->Log().faceName = std::string(face.substr(0, kChatFontNameChars));
}

void ApplyChatBackgroundColor() {
    if (CChatTextWnd* log = ChatLog()) log->SetBackgroundColor(ChatColour(kChatBackgroundSlot));
}

namespace {
// Rounds halves away from zero for a positive c, so a value and its negative mirror each other: 7
// * 1 / 2 gives 4, -7 * 1 / 2 gives -4.
int MulDiv(int a, int b, int c) {
    if (c == 0) return 0;
    std::int64_t p = std::int64_t(a) * b;
    std::int64_t q = (p >= 0 ? p + c / 2 : p - c / 2) / c;
    return int(q);
}
constexpr int kTenthPointsPerInch = 720;
}  // namespace

// Direction 0 copies the log's font into the record, any other value copies the record into the
// log; without a pane neither changes.
void ExchangeChatFont(int direction, ChatFontRecord& record) {
    CBottomView* pane = ChatPane();
    if (!pane) return;
    CChatTextWnd& log = pane->Log();
    if (direction == 0) {
        record.startFromRecord = true;
        record.faceName = log.faceName.substr(0, kChatFormatFaceChars);
        // A negative height is the Windows form for character height. At 96 pixels per inch, size
        // 90 becomes -12 and returns as 90, but 85 becomes -11 and returns as 83, because heights
        // are whole pixels.
        record.height = -MulDiv(log.textSize, platform::kLogicalPixelsPerInch, kTenthPointsPerInch);
        record.weight =
            (log.effects & kChatEffectBold) ? platform::kFontWeightBold : platform::kFontWeightNormal;
        record.italic = (log.effects & kChatEffectItalic) != 0;
        return;
    }
    if (!record.faceName.empty()) log.faceName = record.faceName.substr(0, kChatFontNameChars);
    log.textSize = -MulDiv(record.height, kTenthPointsPerInch, platform::kLogicalPixelsPerInch);
    // effects is rebuilt from these two alone: any other bit is cleared, and a weight other than
    // exactly bold loads as not bold.
    log.effects = (record.weight == platform::kFontWeightBold ? kChatEffectBold : 0) |
                  (record.italic ? kChatEffectItalic : 0);
}
