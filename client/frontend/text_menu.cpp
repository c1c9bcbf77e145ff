/*
 * Keeps one array of animated text items that all CTextMenuWnd objects share, while each object
 * has its own client size, keyboard choice and record of the last revision drawn. AddItem starts
 * an item, DrawAll advances it to the given time and paints it, and painting stores the rectangle
 * that the hover and click tests use later. Changes made outside a draw raise a revision counter,
 * which NeedsRedraw compares along with the animation and hover states. Positions and sizes are in
 * thousandths of the client area, so items follow a resize.
 */
#include "frontend/text_menu.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "core/main_frame.h"
#include "platform/clock.h"
#include "platform/device_context.h"
#include "platform/game_random.h"
#include "platform/input.h"
#include "platform/window.h"
#include "sound/sound_services.h"

namespace {

constexpr int kPerMille = 1000;
constexpr int kFontBasePercent = 80;
constexpr int kHoverGrowPercent = 120;
constexpr int kShadowDivisor = 16;
constexpr int kMaxShadowOffset = 2;
constexpr int kWobbleY = 5;
constexpr int kWobbleX = 10;
constexpr int kRiseDivisor = -50;
constexpr int kMenuFontTenths = 100;
constexpr int kEndSoundFirst = 5;  // the fixed sounds 5 to 11, "chirp1.wav" to "chirp7.wav"
constexpr int kEndSoundCount = 7;

std::array<TextMenuItem, kTextMenuItemCount>& Items() {
    static std::array<TextMenuItem, kTextMenuItemCount> items;
    return items;
}

// Counts every change made to the items from outside a draw.
std::uint32_t& Revision() {
    static std::uint32_t revision = 0;
    return revision;
}

void NoteChange() {
    // The counter is only tested for being different, so its size and a wrap past the top have no
    // meaning.
    ++Revision();
}

bool ValidSlot(int slot) {
    return slot >= 0 && slot < kTextMenuItemCount;
}

// Frees the slot's text and font; the state is the caller's.
void FreeTextMenuItem(TextMenuItem& item) {
    item.text.clear();
    item.text.shrink_to_fit();
    item.cachedFont = platform::Font{};
    // -1 stands for no cached font and makes the next DrawItem create one.
    item.cachedFontSize = -1;
}

}  // namespace

int InterpolateTextMenuValue(const TextMenuItem& item, int from, int to, std::uint32_t t) {
    // Unsigned subtraction gives the right elapsed time even when the tick count wraps between
    // start and t. Read as signed, a t before the start is negative and yields from.
    std::uint32_t elapsed = t - item.startTime;
    if (std::int32_t(elapsed) <= 0) return from;
    // A zero duration also returns here, so the division below never sees zero.
    if (elapsed >= item.duration) return to;
    // From 100 to 300 over 1000 ms, 250 ms in: 100 + 200 * 250 / 1000 = 150. The product is taken
    // in 64 bits because a distance times milliseconds can overflow an int.
    return from + int(std::int64_t(to - from) * std::int64_t(elapsed) / std::int64_t(item.duration));
}

int AdvanceTextMenuItem(int slot, std::uint32_t t) {
    if (!ValidSlot(slot)) return kTextFree;
    TextMenuItem& item = Items()[std::size_t(slot)];
    item.x = InterpolateTextMenuValue(item, item.startX, item.endX, t);
    item.y = InterpolateTextMenuValue(item, item.startY, item.endY, t);
    item.size = InterpolateTextMenuValue(item, item.startSize, item.endSize, t);
    // The test is strictly greater: at exactly the full duration the item already stands at its
    // end values but is still animating, and the next later call finishes it.
    if (std::int32_t(t - item.startTime) > std::int32_t(item.duration)) {
        item.state = (item.flags & kTextGoneAtEnd) ? kTextGone : kTextFinished;
        if (item.flags & kTextEndSound) {
            // DrawAll also advances finished items, so the flag is cleared to keep the sound from
            // playing at every draw.
            item.flags &= ~std::uint32_t(kTextEndSound);
            int n = kEndSoundFirst + platform::GameRand().Next() % kEndSoundCount;
            PlaySoundId(n, kSoundOnce, 0);
        }
    }
    return item.state;
}

const TextMenuItem& TextMenuItemAt(int slot) {
    static const TextMenuItem empty;
    return ValidSlot(slot) ? Items()[std::size_t(slot)] : empty;
}

int CountAnimatingTextMenuItems() {
    return int(std::count_if(Items().begin(), Items().end(),
                             [](const TextMenuItem& i) { return i.state == kTextAnimating; }));
}

std::string DetachTextMenuItemText(int slot) {
    if (!ValidSlot(slot)) return {};
    NoteChange();
    // The slot keeps its state and place; with its text empty, DrawItem skips it until a new text
    // is set.
    return std::exchange(Items()[std::size_t(slot)].text, std::string());
}

void SetTextMenuItemText(int slot, std::string text) {
    if (!ValidSlot(slot)) return;
    Items()[std::size_t(slot)].text = std::move(text);
    NoteChange();
}

platform::Colour GetTextMenuItemColor(int slot) {
    return ValidSlot(slot) ? Items()[std::size_t(slot)].currentColour : 0;
}

void SetTextMenuItemColor(int slot, platform::Colour colour) {
    if (!ValidSlot(slot)) return;
    // Only the colour used for drawing changes; colour and firstColour keep what AddItem stored.
    Items()[std::size_t(slot)].currentColour = colour;
    NoteChange();
}

int GetTextMenuItemState(int slot) {
    return ValidSlot(slot) ? Items()[std::size_t(slot)].state : kTextFree;
}

platform::Point TextMenuCursor() {
    platform::Point p = platform::GetCursorPos();
    // Without a frame window the point stays in desktop coordinates.
    if (CMainFrame* frame = MainFrame(); frame && frame->IsWindow()) p = frame->ScreenToClient(p);
    return p;
}

CTextMenuWnd::~CTextMenuWnd() {
    NoteChange();
    // The array is shared, so this also clears items that were added through another instance.
    for (auto& item : Items()) {
        FreeTextMenuItem(item);
        item = TextMenuItem{};
    }
}

int CTextMenuWnd::AddItem(int group, std::uint32_t flags, std::uint32_t duration, const std::string& text,
                          const std::string& face, platform::Colour colour, int startSize, int startX,
                          int startY, int endSize, int endX, int endY, platform::WindowHandle target,
                          std::uint32_t message, std::intptr_t value) {
    NoteChange();
    for (int slot = 0; slot < kTextMenuItemCount; ++slot) {
        TextMenuItem& item = Items()[std::size_t(slot)];
        // Gone slots are reused like free ones, so a slot number kept by a caller may later name a
        // different item.
        if (item.state != kTextFree && item.state != kTextGone) continue;
        FreeTextMenuItem(item);
        // The reset also drops the old item's hit rectangle and draw record, which the new item
        // must not inherit.
        item = TextMenuItem{};
        item.state = kTextAnimating;
        item.group = group;
        item.flags = flags;
        item.startTime = platform::clock::TickCount();
        item.duration = duration;
        item.text = text;
        item.face = face.substr(0, kTextFaceChars - 1);
        item.target = target;
        item.message = message;
        item.value = value;
        item.startSize = item.size = startSize;
        item.startX = item.x = startX;
        item.startY = item.y = startY;
        item.colour = item.firstColour = item.currentColour = colour;
        item.endSize = endSize;
        item.endX = endX;
        item.endY = endY;
        return slot;
    }
    return -1;
}

void CTextMenuWnd::SetClientSize(int width, int height) {
    // Only a real change counts, so calling this before every draw doesn't force endless redraws.
    if (width != width_ || height != height_) NoteChange();
    width_ = width;
    height_ = height;
}

void CTextMenuWnd::RemoveGroup(int group) {
    NoteChange();
    for (auto& item : Items())
        if (item.group == group && item.state != kTextFree) {
            FreeTextMenuItem(item);
            // The slot is marked gone, which hides the item and lets AddItem take the slot again.
            item.state = kTextGone;
        }
}

int CTextMenuWnd::DrawAll(platform::DeviceContext& dc, int left, int top, int right, int bottom, int group,
                          std::uint32_t now) {
    const platform::Rect client{left, top, right, bottom};
    platform::Font old = dc.SelectFont(platform::CreatePointFont(kMenuFontTenths, "Arial"));
    for (int slot = 0; slot < kTextMenuItemCount; ++slot) {
        TextMenuItem& item = Items()[std::size_t(slot)];
        if (item.group != group) continue;
        // Cleared before the state test so that an item no longer painted is recorded as absent;
        // DrawItem sets it again when it paints.
        item.shown = false;
        if (item.state != kTextAnimating && item.state != kTextFinished) continue;
        AdvanceTextMenuItem(slot, now);
        // An item that became gone in the step above is painted this one last time, at its end
        // position. Its shown mark then disagrees with its state, so NeedsRedraw asks for the draw
        // that removes it.
        DrawItem(dc, client, slot, now);
    }
    dc.SelectFont(old);
    // The revision covers all groups, not just this one. Draw every visible group in the same
    // pass, since after this line NeedsRedraw no longer sees an earlier text or colour change
    // through the counter.
    drawnRevision_ = Revision();
    return 0;
}

bool CTextMenuWnd::NeedsRedraw(std::initializer_list<int> groups) const {
    // drawnRevision_ starts at the highest value and the counter at 0, so a new window asks for
    // its first draw.
    if (drawnRevision_ != Revision()) return true;
    for (int slot = 0; slot < kTextMenuItemCount; ++slot) {
        const TextMenuItem& item = Items()[std::size_t(slot)];
        if (std::find(groups.begin(), groups.end(), item.group) == groups.end()) continue;
        const bool showing = item.state == kTextAnimating || item.state == kTextFinished;
        if (item.state == kTextAnimating || item.shown != (showing && !item.text.empty())) return true;
        if (!item.shown) continue;
        // The second half of the test below asks for one more draw after the hover ends, to bring
        // back the normal size and colour.
        const bool hovered = IsHovered(slot);
        // A hovered item wobbles for as long as the mouse stays.
        if (hovered || hovered != item.drawnHovered) return true;
    }
    return false;
}

void CTextMenuWnd::DrawItem(platform::DeviceContext& dc, const platform::Rect&, int slot, std::uint32_t t) {
    if (!ValidSlot(slot)) return;
    TextMenuItem& item = Items()[std::size_t(slot)];
    if (item.text.empty()) return;
    // The base is 80% of the width or the full height, whichever is smaller. At 800 by 600 it is
    // min(640, 600) = 600; an item of size 200 then gets 600 * 200 / 1000 = 120 tenths of a point,
    // and 144 while hovered.
    const int base = std::min(width_ * kFontBasePercent / 100, height_);
    int points = int(std::int64_t(base) * item.size / kPerMille);
    const bool hovered = IsHovered(slot);
    if (hovered) points = points * kHoverGrowPercent / 100;
    // The font is rebuilt only when the computed size changes, as it does while an item grows,
    // when the hover starts or ends, or after a resize.
    if (item.cachedFontSize != points) {
        item.cachedFont = platform::Font{};
        item.cachedFontSize = -1;
    }
    if (item.cachedFontSize < 0) {
        item.cachedFont = platform::CreatePointFont(points, item.face);
        item.cachedFontSize = points;
    }
    platform::BkMode oldMode = dc.SetBkMode(platform::BkMode::kTransparent);
    platform::Font old = dc.SelectFont(item.cachedFont);
    const int x = int(std::int64_t(item.x) * width_ / kPerMille);
    const int y = int(std::int64_t(item.y) * height_ / kPerMille);
    // Measured with the item's own font selected, so the alignment and the hit rectangle match the
    // size being drawn, hover growth included.
    const platform::Size extent = dc.GetTextExtent(item.text);
    // The anchor stays at x while the text shifts left: 120 pixels wide gives -60 centred and -120
    // right-aligned. Centring wins when both flags are set.
    int dx = (item.flags & kTextCentre) ? -extent.cx / 2 : (item.flags & kTextRightAlign) ? -extent.cx : 0;
    int dy = (item.flags & kTextVCentre) ? -extent.cy / 2 : (item.flags & kTextBottom) ? -extent.cy : 0;
    platform::Colour colour = item.currentColour;
    if (hovered) {
        // Milliseconds become seconds, so the vertical swing of up to 5 pixels repeats about every
        // 6.3 seconds and the sideways swing of up to 10 about every 12.6.
        const double s = t * 0.001;
        dy += int(kWobbleY * std::sin(s));
        dx += int(kWobbleX * std::cos(s / 2));
        colour = kTextHoverColour;
        // The divisor is negative, so this lifts the text: 144 / -50 gives -2, two pixels up.
        dy += points / kRiseDivisor;
    }
    const platform::Colour oldColour = dc.TextColour();
    if (item.flags & kTextShadow) {
        // The shadow grows with the text height up to 2 pixels: a height of 24 gives 1 and 48
        // gives 3, cut to 2. Below 16 the offset is 0 and the text covers its shadow.
        const int o = std::min(extent.cy / kShadowDivisor, kMaxShadowOffset);
        dc.SetTextColour(platform::Rgb(0, 0, 0));
        dc.TextOut(x + dx + o, y + dy + o, item.text);
    }
    dc.SetTextColour(colour);
    dc.TextOut(x + dx, y + dy, item.text);
    dc.SetTextColour(oldColour);
    dc.SelectFont(old);
    dc.SetBkMode(oldMode);
    // The rectangle follows the text as painted, wobble included. IsHovered and HitTest read it
    // until the next draw, so they answer for what is on screen.
    item.hit = platform::Rect{x + dx, y + dy, x + dx + extent.cx, y + dy + extent.cy};
    item.shown = true;
    item.drawnHovered = hovered;
}

namespace {

bool IsChoosable(const TextMenuItem& item) {
    return item.state != kTextFree && item.state != kTextGone && (item.flags & kTextClickable) &&
           item.message != 0;
}

}  // namespace

bool CTextMenuWnd::IsHovered(int slot) const {
    const TextMenuItem& item = Items()[std::size_t(slot)];
    // An item without a message never reacts to the mouse, even if it is flagged clickable.
    if (item.message == 0) return false;
    // The mouse needs only a message and a hit; the keyboard's choice must also be clickable and
    // still in use, so a choice left on a removed item doesn't light up.
    return item.hit.Contains(TextMenuCursor()) || (slot == keyChoice_ && IsChoosable(item));
}

void CTextMenuWnd::MoveKeyChoice(int step, std::initializer_list<int> groups) {
    std::vector<int> order;
    for (int slot = 0; slot < kTextMenuItemCount; ++slot) {
        const TextMenuItem& item = Items()[std::size_t(slot)];
        if (IsChoosable(item) && std::find(groups.begin(), groups.end(), item.group) != groups.end())
            order.push_back(slot);
    }
    if (order.empty()) {
        keyChoice_ = -1;
        return;
    }
    // As the rows stand when they come to rest, whatever slots a page's rows took.
    std::stable_sort(order.begin(), order.end(), [](int a, int b) {
        const TextMenuItem &x = Items()[std::size_t(a)], &y = Items()[std::size_t(b)];
        return x.endY != y.endY ? x.endY < y.endY : x.endX < y.endX;
    });
    const auto at = std::find(order.begin(), order.end(), keyChoice_);
    const int n = int(order.size());
    // With no current choice among these rows, a positive step starts at the first and any other
    // at the last. Otherwise the step wraps round: from row 0 of 4, step -1 gives (-1 % 4 + 4) % 4
    // = 3. The added n is needed because % keeps the negative sign.
    const int next =
        at == order.end() ? (step > 0 ? 0 : n - 1) : ((int(at - order.begin()) + step) % n + n) % n;
    keyChoice_ = order[std::size_t(next)];
}

bool CTextMenuWnd::HasKeyChoice() const {
    return ValidSlot(keyChoice_) && IsChoosable(Items()[std::size_t(keyChoice_)]);
}

int CTextMenuWnd::PressKeyChoice() {
    // Tested again here because the item may have been removed since it was chosen.
    if (!ValidSlot(keyChoice_) || !IsChoosable(Items()[std::size_t(keyChoice_)])) return 0;
    const TextMenuItem& item = Items()[std::size_t(keyChoice_)];
    // The receiver gets the slot number as the first parameter and the item's value as the second,
    // exactly as from a click in HitTest.
    platform::Window::PostMessageTo(item.target, item.message, std::uintptr_t(keyChoice_), item.value);
    return 1;
}

int CTextMenuWnd::HitTest(int x, int y) {
    for (int slot = 0; slot < kTextMenuItemCount; ++slot) {
        const TextMenuItem& item = Items()[std::size_t(slot)];
        if (item.state <= kTextFree || item.state == kTextGone || !(item.flags & kTextClickable)) continue;
        // The search runs in slot order and stops at the first hit, so where items overlap the
        // lowest slot gets the click.
        if (!item.hit.Contains(platform::Point{x, y})) continue;
        platform::Window::PostMessageTo(item.target, item.message, std::uintptr_t(slot), item.value);
        return 1;
    }
    return 0;
}
