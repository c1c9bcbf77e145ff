// The scene-script engine as a player of the proving yard meets it, on a real kep: the Script Hall
// works sums, floats, bits, strings, the stacks, a call, every branch keyword, conditions, codes
// and references, and says each result aloud; its lines are read back from the chat log.
#include <gtest/gtest.h>

#include <string>

#include "../server/relay/kep_fixture.h"
#include "proving_steps.h"
#include "scenario_clients.h"
#include "shared_scene_steps.h"
#include "test_support.h"

namespace {

using namespace scenario;

constexpr char kHallFirst[] = "The Script Hall works its sums.";
constexpr char kHallLast[] = "The purse holds";

TEST(ProvingScript, TheScriptHallSaysTheResultOfEveryKeyword) {
    ASSERT_TRUE(FindYardLink(kProvingGate).found && FindYardLink("The Script Hall").found);
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client c;
    const std::string script = PlayNowScript() + PickProvingWorldScript() + IncarnateInProvingScript("Tess") +
                               WalkInYard(kMenuSettleMs, kProvingGate, "The Script Hall") +
                               WaitInFile(ChatLogName(), kHallLast);
    Launch(c, kSerialA, script, kep.Port(), kTraceDispatch, kChatLogOn);
    ASSERT_TRUE(c.child.Valid());
    ASSERT_TRUE(WaitForFileText(c.programFolder / ChatLogName(), kHallLast)) << Seen(c, kep);
    EXPECT_EQ(Finish(c), 0);

    const std::string hall = ChatFrom(Read(c, ChatLogName()), kHallFirst);
    struct Said {
        const char* what;
        const char* line;
    };
    const Said said[] = {
        {"integer sums, a zero divisor leaves the value", "Sums give 1."},
        {"floating point, six decimals", "Floats give 1.000000."},
        {"XOR, OR, AND and NOT", "Bits give 2 and -1."},
        {"length, lower case, substrings and tokens", "Strings give 7 loud cdef c b [] y."},
        {"PUSH then POP, POP on an empty stack", "The stack gives kept."},
        {"CALL and RETURN pass their values", "The call gives 42 of 1."},
        {"indirect, bare and unclosed references", "References give kept and #gold and 100# and"},
        {"%-codes",
         "Codes give Tess / Dew Draught / Moss Toad / Ember Seed / Proved the script hall / %R6 / %Q."},
        {"SHUFFLE", "Shuffles give 3 cards, 0 empty."},
        {"the data tables", "The tree table gives 20 and 900."},
        {"world, map and scene values", "This is proving, map 0, scene 1."},
        {"a label of another scene, and back", "Scene 2 was reached from the Script Hall."},
        {"every branch and condition", "Branches failed []."},
    };
    for (const Said& s : said) EXPECT_TRUE(Holds(hall, s.line)) << s.what << ": " << s.line << Seen(c, kep);
}

}  // namespace
