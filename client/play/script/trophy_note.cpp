// The trophy progress note: "<trophy> - n/m" beside the trophy for ten seconds.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "frontend/shadow_text.h"
#include "platform/clock.h"
#include "platform/gdi.h"
#include "play/items/art_strips.h"
#include "play/play_rules.h"
#include "play/script/missions.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"

namespace {

// Below this age the offset still counts: in full up to kReturnStartMs, then shrinking to nothing
// over the remaining second.
constexpr std::uint32_t kOffsetHoldMs = 2000;
constexpr std::uint32_t kReturnStartMs = 1000;
constexpr std::uint32_t kSlideStartMs = 9000;
constexpr double kQuarterTurn = 1.57;
constexpr int kSlidePixelsPerSecond = 64;
constexpr int kTextDx = 40;
constexpr int kTextDy = 8;
constexpr int kTextSizeTenths = 90;
constexpr int kTextShadow = 1;

}  // namespace

TrophyNote& TheTrophyNote() {
    static TrophyNote note;
    return note;
}

// The first argument is not used. There is one shared note, so a new one replaces a note still
// showing.
void StartTrophyNote(int, int trophy, int needed) {
    TrophyNote& n = TheTrophyNote();
    const TrophyRecord* t = TrophyTable();
    const std::string name =
        t && trophy > 0 && trophy < kTrophyCount ? std::string(FixedText(t[trophy].name)) : "";
    char text[256];
    // The count is capped at needed: a count of 7 with 5 needed reads 5/5.
    std::snprintf(text, sizeof text, "%s - %d/%d", name.c_str(), std::min(CountTrophies(trophy), needed),
                  needed);
    n.text = text;
    n.trophy = trophy;
    n.start = platform::clock::TickCount();
    // A start of 0 means that no note is showing, so a tick of 0 is stored as 1.
    if (n.start == 0) n.start = 1;
    TrophyNoteOffset& from = PendingTrophyNoteOffset();
    n.offsetX = from.x;
    n.offsetY = from.y;
    n.hasOffset = from.set;
    // The pending offset serves one note; left set, it would make the next note fly from the same
    // spot.
    from = {};
}

TrophyNoteOffset& PendingTrophyNoteOffset() {
    static TrophyNoteOffset offset;
    return offset;
}

void SetTrophyNoteOffset(int x, int y) {
    PendingTrophyNoteOffset() = {x, y, true};
}

void ForgetTrophyNoteOffset() {
    PendingTrophyNoteOffset() = {};
}

// x and y come in as the note's home place and leave as its place at now; on false they are
// unchanged. Expiry is handled here too, so a note is cleared when its place is next asked for.
bool TrophyNotePlace(std::uint32_t now, int& x, int& y) {
    TrophyNote& n = TheTrophyNote();
    if (n.start == 0) return false;
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x100 is
    // 512 ms.
    const std::uint32_t t = now - n.start;
    if (t >= kTrophyNoteMs) {
        n = TrophyNote{};
        return false;
    }
    // The flight home lasts one second; past it the cosine would swing the note out again.
    if (n.hasOffset && t < kOffsetHoldMs) {
        // offsetX is a place in the same coordinates as x, not a shift. With offsetX 300 and home
        // 100 the note stays at 300 for one second, is at 241 after 1.5 s (cosine 0.707) and is
        // home at 2 s.
        const double away =
            t < kReturnStartMs ? 1.0 : std::max(0.0, std::cos(kQuarterTurn * (t - kReturnStartMs) / 1000.0));
        x += int((n.offsetX - x) * away);
        y += int((n.offsetY - y) * away);
    }
    // At 9.5 s the note has moved down 32 pixels.
    if (t > kSlideStartMs) y += int((t - kSlideStartMs) * kSlidePixelsPerSecond / 1000);
    return true;
}

void DrawTrophyNote(CDIB& image, int left, int top, int right, int bottom) {
    int x = left, y = top;
    if (!TrophyNotePlace(platform::clock::TickCount(), x, y)) return;
    const TrophyNote& n = TheTrophyNote();
    const TrophyRecord* table = TrophyTable();
    if (table && n.trophy > 0 && n.trophy < kTrophyCount && table[n.trophy].inUse)
        DrawArtStripFrame(image, table[n.trophy].artSlot, table[n.trophy].imageIndex, x, y);
    if (n.text.empty() || !image.Dc()) return;
    // Both edges move with the note, so the text area keeps the width right - left during the
    // flight.
    const platform::Rect text{x + kTextDx, y + kTextDy, right + (x - left) + kTextDx,
                              bottom + (y - top) + kTextDy};
    DrawShadowText(*image.Dc(), text, n.text, platform::Rgb(255, 255, 0), "Verdana", kTextSizeTenths,
                   kTextShadow, 0);
}
