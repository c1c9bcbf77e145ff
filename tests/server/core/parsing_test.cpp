// Switches and keys: the command line and the key lookup behind it.
#include <gtest/gtest.h>

#include "kep_config.h"
#include "key_value.h"

namespace kep {
namespace {

// Checks how switches and comma-separated info fields are turned into values, from the single
// token up to the whole line. GetKeyValue compares a prefix without regard to letter case, skips
// one character as the separator and falls back to the given default when nothing follows. In
// "/listening=5" the key covers "/listen", the "i" is skipped and "ng=5" remains. ParseCommandLine
// and FindInfoValue show the same behaviour on full input.
TEST(GetKeyValue, MatchesByPrefixAndTakesTheValueOneCharacterOn) {
    struct Case {
        const char* token;
        const char* key;
        const char* expected;  // null: no match
    };
    const Case cases[] = {
        {"/listen=24001", "/listen", "24001"},
        {"/LISTEN:7", "/listen", "7"},  // any separator, any letter case
        {"/listen", "/listen", "0"},    // the default
        {"/listen=", "/listen", "0"},
        {"/listening=5", "/listen", "ng=5"},  // a longer word still matches
        {"/lis", "/listen", nullptr},
        {"d=0000ABCD", "d=", "0000ABCD"},  // a key ending in '=' takes what follows at once
        {"d=", "d=", "0"},
    };
    for (const auto& c : cases) {
        auto v = GetKeyValue(c.token, c.key, "0");
        if (!c.expected) {
            EXPECT_FALSE(v) << c.token;
        } else {
            ASSERT_TRUE(v) << c.token;
            EXPECT_EQ(*v, c.expected) << c.token;
        }
    }
}

TEST(ParseCommandLine, Switches) {
    // The master port comes from the built-in address, as /kepmaster has no value. A listen port
    // of 0 is a real choice and differs from -1, which means that the switch was absent.
    KepConfig c = ParseCommandLine("/kepmaster /listen=0 /fudge /web=8080", "m.example:23999");
    EXPECT_EQ(c.masterPort, 23999);
    EXPECT_EQ(c.listenPortSwitch, 0);
    EXPECT_TRUE(c.verbose);
    EXPECT_EQ(c.webPort, 8080);
    EXPECT_FALSE(c.publicFlag);

    KepConfig none = ParseCommandLine("", "m.example:23999");
    EXPECT_EQ(none.listenPortSwitch, -1);
    EXPECT_EQ(none.masterPort, -1);
    EXPECT_EQ(none.serverName, "KEP Server");
}

TEST(ParseCommandLine, MasterWithoutValueUsesTheBuiltInAddress) {
    for (const char* line : {"/master", "/master=", "/public"}) {
        KepConfig c = ParseCommandLine(line, "m.example:23999");
        EXPECT_TRUE(c.publicFlag) << line;
        EXPECT_EQ(c.masterAddress, "m.example:23999") << line;
    }
    EXPECT_EQ(ParseCommandLine("/master=10.0.0.1:5000").masterAddress, "10.0.0.1:5000");
}

TEST(ParseCommandLine, NameTakesTheRestOfTheLineAndLaterSwitchesStillCount) {
    // The name runs to the end of the line, yet /game inside it is still read as a switch, so the
    // text counts twice.
    KepConfig c = ParseCommandLine("/web /listen=24000 /name=My Fine Server /game=evergreen");
    EXPECT_EQ(c.serverName, "My Fine Server /game=evergreen");
    EXPECT_EQ(c.gameName, "evergreen");
    EXPECT_EQ(c.listenPortSwitch, 24000);
    EXPECT_EQ(ParseCommandLine("/name").serverName, "KEP Server");
}

TEST(FindInfoValue, ReadsPlayerInfoFields) {
    std::string info =
        "alias=Bob,name=,email=,loc=,sernum=VESSA 12,HHMM=9:05,d=0000ABCD,v=00000124,w=12345678";
    EXPECT_EQ(FindInfoValue(info, "alias"), "Bob");
    // The key's letter case differs from the field's and still matches.
    EXPECT_EQ(FindInfoValue(info, "serNum"), "VESSA 12");
    EXPECT_EQ(FindInfoValue(info, "HHMM"), "9:05");
    // A key that ends in "=" has its separator already, so no character is skipped.
    EXPECT_EQ(FindInfoValue(info, "w="), "12345678");
    EXPECT_FALSE(FindInfoValue(info, "missing"));
}

}  // namespace
}  // namespace kep
