/*
 * Turns a player record into the texts, icon and overlay of one roster row. MakeRosterRow fills
 * the columns itself and leaves the two images to RowIcon and RowOverlay, where the first matching
 * test wins, so the order of the tests is the priority. Nothing is kept between calls.
 */
#include "hero/roster_row.h"

#include <cstdio>
#include <cstdlib>

#include "hero/hero.h"
#include "world/fixed_text.h"

namespace {

constexpr const char* kLanguageRatings[] = {"~", "G", "PG", "PG-13", "R", "X", "XX", "XXX"};
// Must equal the number of entries above, since the remainder by it is the index into them.
constexpr std::int64_t kLanguageRatingCount = 8;
constexpr std::uint32_t kHexSerialBit = 1u << 30;
constexpr std::int32_t kModderFlag = 1 << 1;
constexpr std::uint32_t kLowWord = 0xFFFF;
constexpr int kMinutesPerHour = 60;
constexpr int kRatingUnit = 1000;

constexpr int kIconAway = 7;
constexpr int kIconBetweenVessas = 6;
constexpr int kIconGhost = 3;
constexpr int kIconGhostBlessing = 4;
constexpr int kIconGhostCursing = 5;
constexpr int kIconPlayerKiller = 17;
constexpr int kIconPlayer = 16;

constexpr std::uint32_t kOverlayStep = 0x1000;
constexpr std::uint32_t kOverlayMuted = 0x2000;
constexpr std::uint32_t kOverlayWhisper = 0x1000;
constexpr std::uint32_t kOverlaySessionBase = 0x8000;
constexpr std::int64_t kOverlaySessionValues = 8;
constexpr std::uint32_t kOverlayLocal = 0x7000;

// Text beyond 63 characters is cut off, because snprintf keeps the last byte for the terminator.
std::string Format(const char* format, auto... values) {
    char text[64];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

int RowIcon(const Hero& hero, std::uint32_t localSerial) {
    if (hero.away >= 1) return kIconAway;
    if (hero.state == kHeroBetweenVessas) return kIconBetweenVessas;
    if (hero.state == kHeroGhost) {
        if (hero.blessSerial == localSerial) return kIconGhostBlessing;
        if (hero.curseSerial == localSerial) return kIconGhostCursing;
        return kIconGhost;
    }
    return hero.playerKiller ? kIconPlayerKiller : kIconPlayer;
}

std::uint32_t RowOverlay(const Hero& hero, const RosterRowContext& context) {
    if (hero.muted != 0) return kOverlayMuted;
    if (hero.serial == context.whisperSerial) return kOverlayWhisper;
    if (hero.buddyKind != 0) {
        // Kinds repeat every 8: 1 gives 0x8000, 8 gives 0xF000 and 9 gives 0x8000 again. A
        // negative remainder is moved up by 8, so -2 becomes 6 and the overlay 0xE000.
        std::int64_t step = (std::int64_t(hero.buddyKind) - 1) % kOverlaySessionValues;
        if (step < 0) step += kOverlaySessionValues;
        return kOverlaySessionBase + std::uint32_t(step) * kOverlayStep;
    }
    return hero.serial == context.localSerial ? kOverlayLocal : 0;
}

}  // namespace

RosterRow MakeRosterRow(const Hero& hero, const RosterRowContext& context) {
    RosterRow row;
    auto& c = row.columns;
    std::string_view name = FixedText(hero.name);
    c[0] = name.empty() ? context.lastIncarnationName : std::string(name);
    // 125 minutes read "2:05"; abs keeps a negative count from putting a second minus sign after
    // the colon.
    c[1] = Format("%d:%02d", hero.minutesPlayed / kMinutesPerHour,
                  std::abs(hero.minutesPlayed % kMinutesPerHour));
    c[2] = FixedText(hero.guildName);
    // 800000 reads "800", while a rating of 0 leaves the column empty.
    if (hero.rating != 0) c[3] = Format("%d", hero.rating / kRatingUnit);
    c[4] = FixedText(hero.skinName);
    c[5] = (hero.serial & kHexSerialBit) ? Format("VESSA %08X", hero.serial)
                                         : Format("VESSA %d", std::int32_t(hero.serial));
    c[6] = Format("%X", std::uint32_t(hero.lastIncarnationVersion));
    // The whole values are compared but only the low 16 bits are shown, so 0x12345678 reads "(mod
    // 5678)".
    if (hero.worldCrc != 0 && hero.worldCrc != context.currentWorldCrc)
        c[6] += Format(" (mod %X)", hero.worldCrc & kLowWord);
    c[7] = hero.cheaterMark ? "1" : "0";
    if (hero.flags & kModderFlag) c[7] += " (modder)";
    // Widened to 64 bits so that negating the lowest 32-bit value cannot overflow. -3 becomes 3,
    // "PG-13"; 10 wraps to 2, "PG".
    std::int64_t language = hero.languageRating;
    c[8] = kLanguageRatings[(language < 0 ? -language : language) % kLanguageRatingCount];
    row.icon = RowIcon(hero, context.localSerial);
    row.overlay = RowOverlay(hero, context);
    return row;
}
