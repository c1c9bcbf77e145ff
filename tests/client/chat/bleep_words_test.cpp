// The bleeper: built-in fragments, the player's own words, and the switches that turn it off.
#include "chat/bleep_words.h"

#include <string>

#include "chat_fixture.h"
#include "session/server_rules.h"
#include "world/options.h"

namespace chat_test {
namespace {

// Each test starts with bleeping on and an empty list of own words, so what it finds there it has
// added itself.
class BleepTest : public ChatTest {
protected:
    BleepTest() {
        Prefs().bleeper = 1;
        EditBleeperWords(-1, "all");
    }
    // Reads the list in its stored form, a comma after each word.
    std::string Stored() { return ClientSettings().GetString(kBleeperSection, kBleeperKey, "?"); }
};

TEST_F(BleepTest, FragmentsAndOwnWordsAreBleepedWhileBleepingIsOn) {
    EditBleeperWords(1, "darn");
    struct Case {
        const char* in;
        const char* out;
        int replaced;
    } cases[] = {
        {"what the FuCk is that", "what the bleep is that", 1},
        {"DARNED", "bleepED", 1},
        {"you cock", "youbleep", 1},  // the leading blank goes with the fragment
        {"cockpit", "cockpit", 0},    // no blank before it
        {"peacock", "peacock", 0},
        {"shit shit", "bleep bleep", 2},
        {"masturbate", "bleepe", 1},
        {"clean words", "clean words", 0},
    };
    for (const Case& c : cases) {
        std::string out;
        // The output stops short of the limit by the margin; adding it here leaves 1000
        // characters, far more than any case needs.
        EXPECT_EQ(BleepText(out, c.in, kBleepLimitMargin + 1000), c.replaced) << c.in;
        EXPECT_EQ(out, c.out) << c.in;
    }
    Prefs().bleeper = 0;
    // One built-in fragment and one own word, since the switch has to stop both.
    EXPECT_EQ(BleepText("oh shit, DARN", 1000), "oh shit, DARN") << "off: the text passes unchanged";
    TheServerRules().noBleep = 1;
    EXPECT_EQ(BleepText("oh shit", 1000), "oh bleep") << "the server's NoBleep bleeps anyway";
    TheServerRules().noBleep = 0;
    EXPECT_EQ(FindBleepWord("xxshitxx"), 4) << "names are checked whatever the settings";
    // "darn" is still on the own list at this point, so the 0 shows that the list isn't asked.
    EXPECT_EQ(FindBleepWord("darn"), 0) << "only the built-in fragments for names";
    EXPECT_EQ(BleepText(std::string(500, 'a'), 300).size(), 200u)
        << "the output stops 100 short of its limit";
}

// The steps build on each other: each expectation is the whole stored list after the edits so far.
TEST_F(BleepTest, TheOwnListAddsOnceRemovesAndKeepsAHundredShortWords) {
    EXPECT_EQ(Stored(), "");
    EditBleeperWords(1, "a,b");
    EXPECT_EQ(Stored(), "a,") << "only the word before a comma";
    EditBleeperWords(1, "A");
    EXPECT_EQ(Stored(), "a,") << "present already, ignoring case";
    EditBleeperWords(1, std::string(32, 'w'));
    EXPECT_EQ(Stored(), "a,") << "32 characters are too long";
    EditBleeperWords(1, std::string(31, 'w'));
    EXPECT_EQ(Stored(), "a," + std::string(31, 'w') + ",");
    EditBleeperWords(-1, "a");
    EXPECT_EQ(Stored(), std::string(31, 'w') + ",");
    EditBleeperWords(-1, "ALL");
    EXPECT_EQ(Stored(), "");

    std::string hundred;
    for (int i = 0; i < kBleeperWordSlots; ++i) hundred += "w" + std::to_string(i) + ",";
    ClientSettings().WriteString(kBleeperSection, kBleeperKey, hundred + "extra,");
    // An edit of 0 neither adds nor removes a word, yet it reads the list and writes it back,
    // which is what cuts off "extra".
    EditBleeperWords(0, "");
    EXPECT_EQ(Stored(), hundred) << "words after the 100th are dropped";
    // The list holds w0 to w99, so this word is new and is refused for want of a slot, not as a
    // duplicate.
    EditBleeperWords(1, "w101");
    EXPECT_EQ(Stored(), hundred) << "a 101st word finds no slot";
    EXPECT_EQ(BleeperWords()[99], "w99");
}

}  // namespace
}  // namespace chat_test
