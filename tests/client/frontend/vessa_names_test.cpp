/*
 * Pins what happens to a typed vessa name. ValidateVessaName judges it and TrimName cleans it,
 * both by rewriting the caller's string in place and returning an int, while FirstEightBitLetter
 * and EightBitLetterLine name a letter that seven bits can't hold. The reserved names also depend
 * on the local hero's serial and a setting, so that test binds an arena and points the settings at
 * a temporary folder first.
 */
#include "frontend/vessa_names.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "hero/hero_table.h"
#include "test_support.h"
#include "world/game_tables.h"
#include "world/options.h"

namespace {

// The cases sit on the edges of the rules: two letters with six '!' pass and with seven do not,
// and Tobrina passes because a reserved name must match as a whole, in whatever case.
TEST(VessaNamesTest, EachRuleRefusesWithItsReason) {
    struct Case {
        const char* name;
        const char* reason;  // null: accepted
    } cases[] = {
        {"", "Too Short!"},
        {"A", "Too Short!"},
        {"Al  Bo", "Too Many Spaces"},
        {"A1", "Too Few Letters!"},
        {"Ab!!!!!!!", "Too Much Punctuation!"},
        {"Ab!!!!!!", nullptr},
        {"Tobrin", "Reserved Name"},
        {"tOBRIN", "Reserved Name"},
        {"uncle brev", "Reserved Name"},
        {"Tobrina", nullptr},
        {"Mossy Fen", nullptr},
    };
    for (const Case& c : cases) {
        // The string is input and output: a refusal replaces it with the reason, so each case
        // needs its own copy.
        std::string text = c.name;
        const int result = ValidateVessaName(text);
        EXPECT_EQ(result, c.reason ? 1 : 0) << c.name;
        EXPECT_EQ(text, c.reason ? c.reason : c.name) << c.name;
    }
}

TEST(VessaNamesTest, TheGameMasterMayUseTheReservedNames) {
    test_support::TempDir configDir;
    test_support::ScopedEnv config("XDG_CONFIG_HOME", configDir.Path());
    auto arena = AllocateGameArena();
    BindGameArena(arena.get());
    LocalHero()->serial = 0x77;
    std::string text = "Tobrin";
    EXPECT_EQ(ValidateVessaName(text), 1) << "no game master by default";
    // The setting is read as hexadecimal: 00000077 matches the serial 0x77 given above.
    ASSERT_TRUE(ClientSettings().WriteString("Preferences", "gameMasterSerial", "00000077"));
    // The refusal above overwrote the text, so the name is put back.
    text = "Tobrin";
    EXPECT_EQ(ValidateVessaName(text), 0) << "the serial of the setting";
    ClientSettings().WriteString("Preferences", "gameMasterSerial", "");
    BindGameArena(nullptr);
}

TEST(VessaNamesTest, TrimNameDropsBlanksAndReplacesFileCharacters) {
    struct Case {
        const char* in;
        const char* out;
        int count;
    } cases[] = {
        {"  Bob  ", "Bob", 4},
        {"Sir:Bob", "Sir_Bob", 1},
        {"a\"#&*,/:<=>?[\\]|b", "a_______________b", 15},
        {"Mo ss", "Mo ss", 0},
        {"\xc1"
         "b",
         "Ab", 0},  // masked to 7 bits
        {"   ", "", 3},
    };
    // The count adds dropped outer blanks and replaced characters. Inner blanks stay, and masking
    // 0xC1 to 'A' is not counted.
    for (const Case& c : cases) {
        std::string text = c.in;
        EXPECT_EQ(TrimName(text), c.count) << c.in;
        EXPECT_EQ(text, c.out) << c.in;
    }
    char buffer[] = " x=y ";
    // Two blanks dropped and one '=' replaced make 3.
    EXPECT_EQ(TrimName(buffer), 3);
    EXPECT_STREQ(buffer, "x_y");
}

// What the places a name is typed refuse: the first letter the trim would change, and its line.
TEST(VessaNamesTest, TheFirstLetterBeyondSevenBitsIsNamed) {
    const std::pair<const char*, const char*> cases[] = {
        {"  Zoe  ", ""}, {"Sir:Moss", ""}, {"Zo\xEB", "\xEB"}, {"a/b\xE6\xC6", "\xE6"}, {"\xC6rin", "\xC6"},
    };
    for (auto [in, first] : cases) EXPECT_EQ(FirstEightBitLetter(in), first) << in;
    EXPECT_EQ(EightBitLetterLine("A name", "\xEB"),
              "A name can't hold the letter '\xEB'.  Please type it without it.");
}

}  // namespace
