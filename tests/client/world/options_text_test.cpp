// Option ids and defaults, the Preferences round trip, and the game text lookups.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "test_support.h"
#include "world/game_text.h"
#include "world/options.h"

namespace {

TEST(Options, DefaultsIdsAndRoundTrip) {
    test_support::TempDir dir;
    test_support::ScopedEnv config("XDG_CONFIG_HOME", dir.Path());
    platform::Settings settings("Quill Fen", "vessas");
    // Option 9 is written as 1 but belongs to no row, so it must still read as 0 after the load.
    settings.WriteInt("Preferences", "option9", 1);
    settings.WriteInt("Preferences", "option13", 0);
    settings.WriteInt("Preferences", "option26", 5);  // other values are kept as they are
    LoadPreferences(settings);
    std::set<int> ids;
    // A repeated id would collapse in the set and leave fewer than 32 entries.
    for (int row = 0; row < kOptionRowCount; ++row) ids.insert(OptionDefs()[row].id);
    EXPECT_EQ(ids.size(), 32u);
    EXPECT_EQ(ids.count(9), 0u);
    EXPECT_EQ(GetOption(9), 0);
    EXPECT_EQ(GetOption(-1), 0);
    EXPECT_EQ(GetOption(33), 0);
    EXPECT_EQ(GetOption(13), 0);
    EXPECT_EQ(GetOption(26), 5);
    // Options 1 and 8 were not written, so these are their defaults, one on and one off.
    EXPECT_EQ(GetOption(1), 1);
    EXPECT_EQ(GetOption(8), 0);
    EXPECT_EQ(Prefs().whisperSerNum, -1);
    EXPECT_EQ(Prefs().enableMusic, 1);

    Prefs().currentThemeName = "Dusk";
    Prefs().lockParty = 1;
    Prefs().allCaps = 1;
    SavePreferences(settings);
    // Clears the values in memory, so the second load can get them only from the settings.
    Prefs() = Preferences{};
    LoadPreferences(settings);
    EXPECT_EQ(Prefs().lockParty, 1);
    EXPECT_EQ(settings.GetString("Preferences", "currentThemeName", ""), "Dusk");
    // This preference is kept under "Filters", not with the others under "Preferences".
    EXPECT_EQ(settings.GetInt("Filters", "allCaps", 0), 1);
    EXPECT_EQ(settings.GetInt("Preferences", "option13", -1), 0);
    EXPECT_EQ(GetOption(26), 5);
    // The preferences are global, so they are put back for the tests that follow.
    Prefs() = Preferences{};
}

TEST(GameTextTable, LookupsAndSeparateBuffers) {
    EXPECT_STREQ(GameText(-1), "It's wacky time!");
    // Texts run from 0 to 122. An index on either side gives the fallback line, while 32 is a
    // valid entry that is simply empty.
    EXPECT_STREQ(GameText(123), "It's wacky time!");
    EXPECT_STREQ(GameText(55), "petDead.wav");
    EXPECT_STREQ(GameText(32), "");
    EXPECT_STREQ(GameText(122), "placeholder for elvish");
    EXPECT_NE(std::string(GameText(40)).find("\r\n"), std::string::npos);
    const char* caption = GameTextCaption(41);
    // Called just to fill the other buffer; if the two functions shared one, the caption would now
    // hold text 40.
    GameText(40);
    EXPECT_STREQ(caption, "Party is Locked");
}

}  // namespace
