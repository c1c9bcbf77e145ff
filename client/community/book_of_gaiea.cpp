/*
 * Draws the globe picture with a dot for each placed hero and turns mouse input into panning,
 * zooming and placing. Places are kept in globe units, 32768 by 16384, and GlobeView converts them
 * to picture and screen pixels from the current centre and zoom. Clicks, marks and the tick only
 * change state and invalidate; OnPaint then redraws the whole view through a back buffer. The free
 * functions reach the window through one dialog slot, filled in OnInitDialog, and do nothing while
 * it is empty. Mark state lives outside the dialog and is advanced by BookOfGaieaTick, which has
 * to be called regularly.
 */
#include "community/book_of_gaiea.h"

#include <algorithm>
#include <string>

#include "community/book_window.h"
#include "community/community_resources.h"
#include "community/community_services.h"
#include "community/popup_ticks.h"
#include "core/frame_services.h"
#include "core/window_positions.h"
#include "frontend/shadow_text.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "image/game_palette.h"
#include "platform/clock.h"
#include "platform/window_dc.h"
#include "session/send_packet.h"
#include "session/session_services.h"
#include "sound/sound_tables.h"
#include "world/art_path.h"
#include "world/fixed_text.h"
#include "world/options.h"

namespace {
constexpr char kPlacementKey[] = "WhereWorld";
// Globe width times 100, and below it globe height times 100, so that zoom works as a percentage:
// at 100 one picture pixel covers one screen pixel.
constexpr std::int64_t kScreenScaleX = 3276800;
constexpr std::int64_t kScreenScaleY = 1638400;
constexpr int kZoomInPercent = 125;
constexpr int kZoomOutPercent = 75;
constexpr int kTickerHeight = 20;
constexpr int kDotHalf = 2;
constexpr int kMarkReach = 200;
constexpr int kNameWiden = 100;
constexpr int kNameHeighten = 20;
constexpr int kNameSize = 90;
constexpr int kTickerFontSize = 100;
constexpr int kTickerStepMs = 25;
constexpr int kTickerMsPerChar = 200;
constexpr platform::Colour kNoPicture = 0x804040;
constexpr platform::Colour kMarkColour = 0x0000FF;
constexpr platform::Colour kOwnDot = 0x00FFFF;
constexpr platform::Colour kNamedDot = 0x3399FF;
constexpr platform::Colour kOtherDot = 0xFFFFFF;
constexpr platform::Colour kTickerBack = 0x5C5C5C;
constexpr char kTickerText[] =
    "Use left and right mouse buttons to pan and zoom on map.... Click on name in MAP list to locate "
    "individual.... Use SHIFT-click to place yourself on map...";

// A time of 0 means no mark is running. lastSerial outlives the mark, so the marked player's dot
// keeps its name after the lines are gone. placedOnce lets the first placement through whatever
// the tick count is.
struct MarkState {
    std::uint32_t serial = 0;
    std::uint32_t lastSerial = 0;
    std::uint32_t time = 0;
    bool sound = false;
    std::uint32_t lastPlaced = 0;
    bool placedOnce = false;
};
MarkState& Marks() {
    static MarkState m;
    return m;
}

CBookOfGaieaDlg*& DialogSlot() {
    static CBookOfGaieaDlg* dialog = nullptr;
    return dialog;
}

// The local hero's place comes from the saved preferences, everyone else's from their hero record.
// In both, 0 stands for no place chosen.
std::uint32_t PlaceOf(int slot, const Hero& h) {
    return slot == kLocalHeroSlot ? std::uint32_t(Prefs().worldLocation) : h.gaieaPosition;
}
}  // namespace

GlobePoint GlobeView::GlobeToImage(std::int64_t gx, std::int64_t gy) const {
    return {imageW * gx / kGlobeWidth, imageH * gy / kGlobeHeight};
}

// The centre lands in the middle of the buffer. With a picture 1024 wide at zoom 100, a point 320
// globe units right of the centre is drawn 320 * 1024 * 100 / 3276800 = 10 pixels right of the
// middle.
GlobePoint GlobeView::GlobeToScreen(std::int64_t gx, std::int64_t gy) const {
    return {(gx - cx) * imageW * zoom / kScreenScaleX + bufferW / 2,
            (gy - cy) * imageH * zoom / kScreenScaleY + bufferH / 2};
}

GlobePoint GlobeView::ScreenToGlobe(std::int64_t sx, std::int64_t sy) const {
    std::int64_t dx = imageW * zoom, dy = imageH * zoom;
    // Without a picture the sizes are 0; answering with the centre avoids a division by zero.
    if (dx == 0 || dy == 0) return {cx, cy};
    return {(sx - bufferW / 2) * kScreenScaleX / dx + cx, (sy - bufferH / 2) * kScreenScaleY / dy + cy};
}

// The low 16 bits hold x and the high 16 bits y. Both are unsigned, so only the upper bounds need
// holding: x to 32767, y to 16384 inclusive.
GlobePoint UnpackGaieaPosition(std::uint32_t position) {
    return {std::min<std::int64_t>(position & 0xFFFF, kGlobeWidth - 1),
            std::min<std::int64_t>(position >> 16, kGlobeHeight)};
}

// Clamps before packing, so neither half can spill into the other: x 100 and y 2 give 0x00020064.
std::uint32_t PackGaieaPosition(std::int64_t x, std::int64_t y) {
    return std::uint32_t(std::clamp<std::int64_t>(x, 0, kGlobeWidth - 1)) |
           (std::uint32_t(std::clamp<std::int64_t>(y, 0, kGlobeHeight)) << 16);
}

// Integer steps of a quarter, capped at the maximum: 100, 125, 156, 195 and so on up to 800. Even
// from the minimum of 25 the step reaches 31, so rounding cannot hold the zoom in place.
int ZoomIn(int zoom) {
    return std::min(zoom * kZoomInPercent / 100, kGaieaZoomMax);
}

// Going out from 100 gives 75, 56, 42, 31 and then 25, where the minimum replaces the computed 23.
int ZoomOut(int zoom) {
    return std::max(zoom * kZoomOutPercent / 100, kGaieaZoomMin);
}

CBookOfGaieaDlg* BookOfGaieaDialog() {
    return DialogSlot();
}

CBookOfGaieaDlg::CBookOfGaieaDlg() : platform::Dialog(kBookOfGaieaDialogId, nullptr, &CommunityResources()) {}

CBookOfGaieaDlg::~CBookOfGaieaDlg() {
    // Clears the slot only if it still points here, so that another dialog registered since then
    // stays reachable.
    if (DialogSlot() == this) DialogSlot() = nullptr;
}

bool CBookOfGaieaDlg::OnInitDialog() {
    DialogSlot() = this;
    earthLoaded_ = earth_.Load(ArtPath("earth.jpg"), GamePalettePointer()) != 0;
    RestoreWindowPosition(*this, kPlacementKey, 1);
    ResetGlobeView();
    return true;
}

// Built afresh on each call, so conversions follow the present client size. Without a loaded
// picture its width and height are 0, which ScreenToGlobe allows for.
GlobeView CBookOfGaieaDlg::View() const {
    platform::Rect c = GetClientRect();
    GlobeView v;
    v.imageW = earthLoaded_ ? earth_.GetWidth() : 0;
    v.imageH = earthLoaded_ ? earth_.GetHeight() : 0;
    v.bufferW = c.Width();
    v.bufferH = c.Height();
    v.zoom = zoom_;
    v.cx = cx_;
    v.cy = cy_;
    return v;
}

void CBookOfGaieaDlg::ResetGlobeView() {
    zoom_ = kGaieaZoomStart;
    cx_ = kGlobeWidth / 2;
    cy_ = kGlobeHeight / 2;
    ticker_ = true;
    // The ticker's two minutes start again with every reset, and so each time the book is shown.
    tickerStart_ = platform::clock::TickCount();
    Invalidate(false);
}

// Moves the globe point under the given pixel to the middle of the window, held to the globe's
// edges. Callers change the zoom only afterwards, because the pixel has to be converted with the
// zoom the user clicked on.
void CBookOfGaieaDlg::CenterGlobeOn(int sx, int sy) {
    if (!earthLoaded_) return;
    GlobePoint g = View().ScreenToGlobe(sx, sy);
    cx_ = g.x < 1 ? 0 : std::min<std::int64_t>(g.x, kGlobeWidth - 1);
    cy_ = g.y < 1 ? 0 : std::min<std::int64_t>(g.y, kGlobeHeight);
}

void CBookOfGaieaDlg::OnLeftClick(int sx, int sy, bool shift) {
    CenterGlobeOn(sx, sy);
    if (shift) {
        MarkState& m = Marks();
        std::uint32_t now = platform::clock::TickCount();
        // Placements that follow within about five seconds are dropped, though the click still
        // pans the view.
        if (!m.placedOnce || platform::clock::Elapsed(now, m.lastPlaced, kGaieaPlaceEveryMs + 1)) {
            m.placedOnce = true;
            m.lastPlaced = now;
            // The place is the new centre, which CenterGlobeOn has already clamped. It is stored
            // before the packet goes out, as the send call itself is given no position.
            Prefs().worldLocation = std::int32_t(PackGaieaPosition(cx_, cy_));
            SavePreferences();
            SendPacket('U');
        }
    } else {
        zoom_ = ZoomIn(zoom_);
    }
    Invalidate(false);
}

void CBookOfGaieaDlg::OnRightClick(int sx, int sy) {
    CenterGlobeOn(sx, sy);
    zoom_ = ZoomOut(zoom_);
    Invalidate(false);
}

void CBookOfGaieaDlg::OnMouseMove(int sx, int sy) {
    Hero* heroes = HeroTable();
    if (heroes == nullptr) return;
    GlobePoint at = View().ScreenToGlobe(sx, sy);
    int best = -1;
    // The limit is a squared distance in globe units, a reach of about 3162 units. It does not
    // depend on the zoom, so on the screen the reach grows as the view zooms in. On a tie the
    // lower slot wins.
    std::int64_t bestDistance = kGaieaHoverLimit;
    for (int i = 0; i < kHeroSlots; ++i) {
        const Hero& h = heroes[i];
        if (h.state != kHeroPresent) continue;
        GlobePoint p = UnpackGaieaPosition(PlaceOf(i, h));
        std::int64_t d = (p.x - at.x) * (p.x - at.x) + (p.y - at.y) * (p.y - at.y);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    // Repaints only when another hero, or none, becomes the nearest, not on every mouse move.
    if (best != hovered_) {
        hovered_ = best;
        Invalidate(false);
    }
}

void CBookOfGaieaDlg::Mark(std::uint32_t serial, std::uint32_t position) {
    MarkState& m = Marks();
    m.lastSerial = serial;
    m.serial = serial;
    m.time = platform::clock::TickCount();
    // A tick count of 0 would read as no mark running, so it is moved to 1.
    if (m.time == 0) m.time = 1;
    m.sound = true;
    if (position != 0) {
        GlobePoint g = UnpackGaieaPosition(position);
        GlobeView v = View();
        GlobePoint s = v.GlobeToScreen(g.x, g.y);
        // The view jumps to the marked place only when that lies outside the window; a visible
        // place leaves the user's view alone.
        if (s.x < 0 || s.y < 0 || s.x >= v.bufferW || s.y >= v.bufferH) {
            cx_ = g.x;
            cy_ = g.y;
        }
    }
    Invalidate(false);
}

void CBookOfGaieaDlg::Tick() {
    MarkState& m = Marks();
    if (IsWindowVisible() && !IsIconic()) {
        if (m.sound) PlaySoundByName("service.wav");
        std::uint32_t now = platform::clock::TickCount();
        if (m.time != 0) {
            // Repaints on each tick while the mark runs, since OnPaint works out the lines from
            // the time passed.
            if (!platform::clock::Elapsed(now, m.time, kGaieaMarkMs))
                Invalidate(false);
            else
                m.time = 0;
        }
        if (ticker_) {
            platform::Rect c = GetClientRect();
            platform::Rect strip{c.left, c.bottom - kTickerHeight, c.right, c.bottom};
            // The strip is invalidated before the time check, so the last paint after ticker_
            // turns false covers the old text with the map.
            InvalidateRect(&strip, false);
            if (platform::clock::Elapsed(now, tickerStart_, kGaieaTickerMs)) ticker_ = false;
        }
    }
    // Cleared even while the window is hidden or minimized, so a mark made then does not sound
    // when the book is opened later.
    m.sound = false;
}

std::intptr_t CBookOfGaieaDlg::WindowProc(std::uint32_t message, std::uintptr_t wParam,
                                          std::intptr_t lParam) {
    // Sign-extends both halves, so that coordinates left of or above the client area stay
    // negative.
    const int x = std::int16_t(lParam & 0xFFFF), y = std::int16_t((lParam >> 16) & 0xFFFF);
    switch (message) {
        case platform::WM_PAINT:
            OnPaint();
            return 0;
        case platform::WM_ERASEBKGND:
            // Claims the erase as done: OnPaint covers the whole client area, and erasing first
            // would flicker.
            return 1;
        case platform::WM_LBUTTONDOWN:
            OnLeftClick(x, y, (wParam & platform::MK_SHIFT) != 0);
            return 0;
        case platform::WM_RBUTTONDOWN:
            OnRightClick(x, y);
            return 0;
        case platform::WM_MOUSEMOVE:
            OnMouseMove(x, y);
            return 0;
        case platform::WM_SIZE:
            // A resize centres the globe again but keeps the zoom.
            cx_ = kGlobeWidth / 2;
            cy_ = kGlobeHeight / 2;
            Invalidate(false);
            break;
        case platform::WM_CLOSE:
            // Closing hides the window and leaves the slot filled, so ShowBookOfGaiea can bring
            // the same dialog back.
            CloseBookWindow(*this, kPlacementKey);
            return 0;
        case platform::WM_DESTROY:
            if (DialogSlot() == this) DialogSlot() = nullptr;
            break;
        default:
            break;
    }
    return platform::Dialog::WindowProc(message, wParam, lParam);
}

void CBookOfGaieaDlg::DrawGaieaTicker(platform::DeviceContext& dc, const platform::Rect& r,
                                      std::string_view text) {
    dc.FillSolidRect(r, kTickerBack);
    // The text moves one pixel every 25 ms and gets 200 ms, or 8 pixels, per character: 100
    // characters travel 800 pixels left from the right edge in 20 seconds, then start again. An
    // empty text returns early, as the remainder by 0 below is undefined.
    const std::uint32_t span = std::uint32_t(text.size()) * kTickerMsPerChar;
    if (span == 0) return;
    int x = r.right - int((platform::clock::TickCount() % span) / kTickerStepMs);
    platform::Font old = dc.SelectFont(platform::CreatePointFont(ScaleFont(kTickerFontSize), "Arial"));
    dc.SetBkMode(platform::BkMode::kTransparent);
    dc.SetTextColour(platform::Rgb(0, 0, 0));
    dc.TextOut(x + 1, r.top + 1, text);
    dc.SetTextColour(kNamedDot);
    dc.TextOut(x, r.top, text);
    dc.SelectFont(old);
}

void CBookOfGaieaDlg::OnPaint() {
    platform::PaintDc window(*this);
    platform::Rect c = GetClientRect();
    CDIB back;
    // Without a picture, a client area or a back buffer, one plain colour is painted instead.
    if (!earthLoaded_ || c.Width() < 1 || c.Height() < 1 ||
        back.Create(c.Width(), c.Height(), 0, GamePalettePointer()) == 0 || back.Dc() == nullptr) {
        window.FillSolidRect(c, kNoPicture);
        return;
    }
    platform::DeviceContext& dc = *back.Dc();
    GlobeView v = View();
    // The window's corners go through globe units to picture pixels, giving the part of the
    // picture that is stretched over the whole client area.
    GlobePoint tl = v.ScreenToGlobe(0, 0), br = v.ScreenToGlobe(c.Width(), c.Height());
    GlobePoint a = v.GlobeToImage(tl.x, tl.y), b = v.GlobeToImage(br.x, br.y);
    platform::Rect from{int(a.x), int(a.y), int(b.x), int(b.y)};
    platform::Rect to{0, 0, c.Width(), c.Height()};
    earth_.Draw(dc, &to, &from);
    const MarkState& m = Marks();
    const std::uint32_t now = platform::clock::TickCount();
    Hero* heroes = HeroTable();
    for (int i = 0; heroes && i < kHeroSlots; ++i) {
        const Hero& h = heroes[i];
        std::uint32_t place = PlaceOf(i, h);
        if (h.state == kHeroFree || place == 0) continue;
        GlobePoint g = UnpackGaieaPosition(place);
        GlobePoint p = v.GlobeToScreen(g.x, g.y);
        const int px = int(p.x), py = int(p.y);
        if (m.time != 0 && h.serial == m.serial) {
            // The four lines close in from 200 pixels to the dot within a second; after 250 ms
            // they stand 150 pixels away.
            int r = kMarkReach - int(std::int64_t(now - m.time) * kMarkReach / kGaieaMarkMs);
            platform::Pen old = dc.SelectPen(platform::Pen{platform::PenStyle::kSolid, 1, kMarkColour});
            for (int lx : {px + r, px - r}) {
                dc.MoveTo({lx, 0});
                dc.LineTo({lx, c.Height()});
            }
            for (int ly : {py - r, py + r}) {
                dc.MoveTo({0, ly});
                dc.LineTo({c.Width(), ly});
            }
            dc.SelectPen(old);
        }
        bool named = i == hovered_ || h.serial == m.lastSerial;
        platform::Colour colour = i == kLocalHeroSlot ? kOwnDot : named ? kNamedDot : kOtherDot;
        // A black square of 5 by 5 pixels, then the coloured one a pixel up and left, which leaves
        // a dark edge at the right and bottom.
        platform::Rect dot{px - kDotHalf, py - kDotHalf, px + kDotHalf + 1, py + kDotHalf + 1};
        dc.FillSolidRect(dot, platform::Rgb(0, 0, 0));
        dc.FillSolidRect({dot.left - 1, dot.top - 1, dot.right - 1, dot.bottom - 1}, colour);
        if (i == kLocalHeroSlot || named)
            DrawShadowText(dc,
                           {dot.left - kNameWiden, dot.top - kNameHeighten, dot.right + kNameWiden,
                            dot.bottom + kNameHeighten},
                           FixedText(h.name), kNamedDot, "Arial", -kNameSize, 1, platform::kDtNoPrefix);
    }
    // Drawn last so that it lies over the dots; only then is the finished buffer copied to the
    // window.
    if (ticker_) DrawGaieaTicker(dc, {0, c.Height() - kTickerHeight, c.Width(), c.Height()}, kTickerText);
    back.Draw(window, nullptr, nullptr);
}

// Uses just the serial and the position. While no dialog is registered the mark is dropped, not
// kept for later.
void MarkOnGaiea(int, std::uint32_t serial, std::string_view, std::uint32_t position) {
    if (CBookOfGaieaDlg* d = BookOfGaieaDialog()) d->Mark(serial, position);
}

void HighlightOnGaiea(int operation, std::uint32_t serial, std::string_view name, std::uint32_t position) {
    MarkOnGaiea(operation, serial, name, position);
}

void RedrawGaieaWindow() {
    if (CBookOfGaieaDlg* d = BookOfGaieaDialog()) d->Invalidate(false);
}

void BookOfGaieaTick() {
    if (CBookOfGaieaDlg* d = BookOfGaieaDialog()) d->Tick();
}

bool HasGlobePosition() {
    return Prefs().worldLocation != 0;
}

void ShowBookOfGaiea() {
    CBookOfGaieaDlg* d = BookOfGaieaDialog();
    if (d == nullptr) return;
    PlaySoundByName("OpenDialog.wav");
    d->ShowWindow(platform::SW_SHOW);
    // Comes after the early return for an empty slot; each showing starts from the middle of the
    // globe at zoom 100.
    d->ResetGlobeView();
}
