/*
 * Checks how MakeRosterRow turns a hero and a small context into nine text columns, an icon number
 * and an overlay value. The context carries the local serial, the serial whispered to, the current
 * world's CRC and a remembered name. Each test builds a bare hero, changes a few fields and
 * compares the finished row.
 */
#include "hero/roster_row.h"

#include <gtest/gtest.h>

#include "hero/hero.h"
#include "world/fixed_text.h"

namespace {

constexpr std::uint32_t kLocal = 1000;

// Everything but state and serial is zero, so a test sets just the fields it is about.
Hero Player(std::uint32_t serial) {
    Hero hero{};
    hero.state = kHeroPresent;
    hero.serial = serial;
    return hero;
}

TEST(RosterRowTest, Columns) {
    Hero hero = Player(1234);
    CopyFixedText(hero.name, "Mira");
    CopyFixedText(hero.guildName, "Owls");
    CopyFixedText(hero.skinName, "hero2");
    hero.minutesPlayed = 125;
    hero.rating = 812345;
    hero.lastIncarnationVersion = 2711;
    hero.worldCrc = 0x1234ABCD;
    hero.cheaterMark = 3;
    hero.flags = 2;
    hero.languageRating = -11;
    // Here 125 minutes become "2:05" and rating 812345 becomes "812". The hero's world CRC differs
    // from 0x55, so its low 16 bits appear as "mod ABCD".
    RosterRow row = MakeRosterRow(hero, {kLocal, 0, 0x55, ""});
    EXPECT_EQ(row.columns,
              (std::array<std::string, kRosterColumns>{"Mira", "2:05", "Owls", "812", "hero2", "VESSA 1234",
                                                       "A97 (mod ABCD)", "1 (modder)", "PG-13"}));
}

TEST(RosterRowTest, ColumnEdgeCases) {
    // The value is 2^30 + 1, which is 40000001 in hexadecimal.
    Hero hero = Player(1073741825);  // bit 30 set: shown in hexadecimal
    hero.lastIncarnationVersion = 2711;
    RosterRow row = MakeRosterRow(hero, {kLocal, 0, 0x55, "Remembered"});
    // The hero has no name of its own, so the remembered one from the context fills the column.
    EXPECT_EQ(row.columns[0], "Remembered");
    EXPECT_EQ(row.columns[3], "") << "no rating";
    EXPECT_EQ(row.columns[5], "VESSA 40000001");
    EXPECT_EQ(row.columns[6], "A97") << "World CRC 0 has no mod suffix";
    EXPECT_EQ(row.columns[7], "0");
    EXPECT_EQ(row.columns[8], "~");
    hero.worldCrc = 0x55;  // the current world's
    EXPECT_EQ(MakeRosterRow(hero, {kLocal, 0, 0x55, ""}).columns[6], "A97");
}

TEST(RosterRowTest, IconsAndOverlays) {
    struct Case {
        const char* what;
        void (*setUp)(Hero&);
        int icon;
        std::uint32_t overlay;
    };
    // Where several fields apply, the cases fix which wins: away beats ghost, and a muted hero
    // with serial 77 shows 0x2000, not the whisper overlay 0x1000.
    const Case cases[] = {
        {"plain", [](Hero&) {}, 16, 0},
        {"player killer", [](Hero& h) { h.playerKiller = 1; }, 17, 0},
        {"away wins", [](Hero& h) { h.away = 1, h.state = kHeroGhost; }, 7, 0},
        {"between vessas", [](Hero& h) { h.state = kHeroBetweenVessas; }, 6, 0},
        {"ghost", [](Hero& h) { h.state = kHeroGhost; }, 3, 0},
        {"ghost blessing me", [](Hero& h) { h.state = kHeroGhost, h.blessSerial = kLocal; }, 4, 0},
        {"ghost cursing me", [](Hero& h) { h.state = kHeroGhost, h.curseSerial = kLocal; }, 5, 0},
        {"muted", [](Hero& h) { h.muted = 1, h.serial = 77; }, 16, 0x2000},
        {"whispered to", [](Hero& h) { h.serial = 77; }, 16, 0x1000},
        {"session value 1", [](Hero& h) { h.buddyKind = 1; }, 16, 0x8000},
        {"session value 9", [](Hero& h) { h.buddyKind = 9; }, 16, 0x8000},
        {"session value 8", [](Hero& h) { h.buddyKind = 8; }, 16, 0xF000},
        {"session value -2", [](Hero& h) { h.buddyKind = -2; }, 16, 0xD000},
        {"local player", [](Hero& h) { h.serial = kLocal; }, 16, 0x7000},
    };
    for (const Case& c : cases) {
        // Serial 500 is neither the local 1000 nor the whispered 77, so those overlays appear only
        // where a case changes the serial.
        Hero hero = Player(500);
        c.setUp(hero);
        RosterRow row = MakeRosterRow(hero, {kLocal, 77, 0, ""});
        EXPECT_EQ(row.icon, c.icon) << c.what;
        EXPECT_EQ(row.overlay, c.overlay) << c.what;
    }
}

}  // namespace
