// The arena and the rules every part of the client reads from the tables.
#include "world/game_tables.h"

#include <cstring>

#include "play/script/script_state.h"
#include "quest_fixture.h"
#include "session/server_rules.h"

namespace {

using GameTablesTest = QuestTest;

// Hero 0 is the one the map and equipment rules read. It lives in the arena shared by the tests,
// so tests that change it put it back.
Hero& LocalHero() {
    return HeroTable()[0];
}

TEST_F(GameTablesTest, ArenaStartsZeroed) {
    std::unique_ptr<GameArena> arena = AllocateGameArena();
    ASSERT_NE(arena, nullptr);
    const auto* bytes = reinterpret_cast<const unsigned char*>(arena.get());
    // Samples the arena instead of reading every byte. The step is just under 4096, so no full
    // block of that size is skipped.
    for (std::size_t i = 0; i < sizeof(GameArena); i += 4093) ASSERT_EQ(bytes[i], 0) << i;
}

TEST_F(GameTablesTest, NameAccessorsNeverGiveNull) {
    LoadQuest(
        "+ITEMS\n0, Zero, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, x\n3, Cup, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
        "x\n"
        "-ITEMS\n+MONSTERS\n1, Rat, rat, 0, 0, 0, 0, 0, 0, 0, 0, 1\n-MONSTERS\n");
    // Item 0 has a line with a name in the file, yet it gives an empty name, just like an id that
    // was not loaded.
    EXPECT_STREQ(GetItemName(0), "");
    EXPECT_STREQ(GetItemName(3), "Cup");
    EXPECT_STREQ(GetItemName(4), "");
    EXPECT_STREQ(GetItemName(-1), "");
    // Item ids end at 5119, so 5120 is the first one past the table; 768 plays the same part for
    // spells below.
    EXPECT_STREQ(GetItemName(5120), "");
    EXPECT_STREQ(GetMonsterName(1), "Rat");
    EXPECT_STREQ(GetMonsterName(4096), "");
    EXPECT_STREQ(GetSpellName(768), "");
    EXPECT_STREQ(GetTokenName(-3), "");
    // Hands and equipment slots answer a bad index with a default label instead of an empty
    // string.
    EXPECT_STREQ(GetHandName(-1), "Right-Hand");
    EXPECT_STREQ(GetEquipSlotName(-1), "Item");
}

// Equal elements give 400, also for 0 and 9. Defender 20 gives 400 as well although the attacker
// is 3, so equality is not the only way to that value.
TEST(ElementDamage, Table) {
    struct Case {
        int attacker, defender, percent;
    } cases[] = {{1, 1, 400}, {1, 5, 0},  {2, 1, 100}, {0, 3, 15},  {4, 4, 400}, {0, 0, 400},
                 {1, 3, 35},  {1, 4, 15}, {7, 1, 35},  {9, 9, 400}, {9, 2, 15},  {3, 20, 400}};
    for (const Case& c : cases) {
        EXPECT_EQ(GetElementDamagePercent(c.attacker, c.defender), c.percent)
            << c.attacker << " vs " << c.defender;
    }
}

TEST(GlobalPercent, OnlyFromOneToFiveHundred) {
    // Outside 1 to 500 the value comes back unchanged; inside, 50 percent of 70 is 35.
    EXPECT_EQ(ApplyGlobalPercent(0, 70), 70);
    EXPECT_EQ(ApplyGlobalPercent(501, 70), 70);
    EXPECT_EQ(ApplyGlobalPercent(50, 70), 35);
    // The product is 10,000,000,000, so it must be worked out in a wider type and then held at the
    // largest 32-bit value.
    EXPECT_EQ(ApplyGlobalPercent(500, 2000000000), INT32_MAX);
}

TEST_F(GameTablesTest, MapRulesAndCurrentMap) {
    struct Case {
        std::uint32_t flags;
        PkRules rules;
        std::uint32_t expected;
    } cases[] = {{2, {true, false, false}, 8},
                 {4, {true, false, false}, 4},
                 {8, {false, false, true}, 6},
                 {0x102, {false, true, false}, 0x108},
                 {0x10, {}, 0x10}};
    // The mask limits the comparison to the low 16 bits, so these cases say nothing about higher
    // ones.
    for (const Case& c : cases) EXPECT_EQ(ApplyMapRules(c.flags, 0, c.rules) & 0xFFFF, c.expected) << c.flags;
    // Flag 2 alone becomes 8 under this rule, as in the first case. With 4 added by the override
    // the two stay as they are: 2 | 4 is 6.
    EXPECT_EQ(ApplyMapRules(2, 4, {true, false, false}), 6u);  // the scene override counts as the map's

    LoadSection("MAPS", {"0, a.bmp, a, A, 1", "7, b.bmp, b, B, 0x20002"});
    LocalHero().map = 7;
    EXPECT_EQ(GetCurrentMapFlags(0xFFFFFFFF), 0x20002u);
    EXPECT_EQ(GetCurrentMapFlags(2), 2u);
    ServerPkRules() = {true, false, false};
    // The rules work on the map's flags before the mask is applied: the 2 turns into 8, and 0xFF
    // lets it through.
    EXPECT_EQ(GetCurrentMapFlags(0xFF), 8u);
    ServerPkRules() = {};
    // A hero on no map has no flags, whatever the mask asks for.
    LocalHero().map = -1;
    EXPECT_EQ(GetCurrentMapFlags(0xFFFFFFFF), 0u);
    LocalHero().map = 0;
}

TEST_F(GameTablesTest, EquippedClassFlags) {
    // The seventh field is what the checks turn on. With Boots (0.3) in the slot, 3 is found and 4
    // is not; with Wings (10) in the same slot, 4 is found.
    LoadSection("ITEMS", {"1, Boots, 20, 0, 0, 0, 0.3, 0, 0, 0, 0, 0, 0, 0, x",
                          "2, Charm, 23, 0, 0, 0, 0.11, 0, 0, 0, 0, 0, 0, 0, x",
                          "3, Wings, 20, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, x",
                          "4, Blade, 12, 0, 0, 0, 0.12, 0, 0, 0, 0, 0, 0, 0, x"});
    // Starts at a value the function would not give, to show that the output is written even when
    // nothing matches.
    int flags = -5;
    EXPECT_EQ(GetEquippedClassFlags(3, &flags), 0);
    EXPECT_EQ(flags, 0);
    // Asking for -1 succeeds with nothing worn, so later calls use it just to refresh the flags.
    EXPECT_EQ(GetEquippedClassFlags(-1, &flags), 1);
    LocalHero().equipped[10] = 1;  // boots slot
    LocalHero().equipped[13] = 2;  // amulet slot
    EXPECT_EQ(GetEquippedClassFlags(3, &flags), 1);
    EXPECT_EQ(GetEquippedClassFlags(4, &flags), 0);
    EXPECT_EQ(flags, 2);
    LocalHero().equipped[10] = 3;
    EXPECT_EQ(GetEquippedClassFlags(4, &flags), 1);
    EXPECT_EQ(GetEquippedClassFlags(9, &flags), 0);
    // The hand slots count the weapon in hand, not what lies in them.
    LocalHero().equipped[2] = 4;
    GetEquippedClassFlags(-1, &flags);
    EXPECT_EQ(flags, 2);
    LocalHero().handInUse = 4;
    GetEquippedClassFlags(-1, &flags);
    // The weapon now counts and adds 1 to the earlier 2.
    EXPECT_EQ(flags, 3);
    // Wipes the worn items and the hand from the shared hero, so later tests start with bare
    // slots.
    std::memset(&HeroTable()[0], 0, sizeof(Hero));
}

}  // namespace
