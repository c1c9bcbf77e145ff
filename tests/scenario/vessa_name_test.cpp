// A new vessa's name typed with a letter beyond plain ASCII: OK refuses it with a line naming the
// letter, and the name typed again without it is the one saved, as typed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../server/relay/kep_fixture.h"
#include "scenario_clients.h"
#include "test_support.h"

namespace {

using namespace scenario;

// The refusal's box, by its caption (its line, naming the letter, is drawn inside it).
constexpr char kRefusal[] = "Not Allowed";
constexpr char kNameDialog[] = "Select a name for your new vessa";

TEST(VessaNames, ANameWithALetterBeyondAsciiIsRefusedWithItsLineAndTheRetypedNameSavedAsTyped) {
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    // The edit holds "Zo" and the refused letter: it goes, a plain "e" takes its place.
    const std::string script =
        PlayNowScript() + PickWorldScript() + PassStoryScript() + WaitInTrace(Screen(kVessaPickScreen)) +
        At(kMenuSettleMs, "click 660 540") +  // "New Vessa"
        WaitForWindow(kNameDialog) + At(kPaintMs, "click 290 155") +
        At(kPaintMs + 200, "text \"Zo\xC3\xAB\"") + At(kPaintMs + 500, "click \"OK\"") +
        WaitForWindow(kRefusal) + At(kPaintMs, "click \"OK\"") + WaitForWindow(kNameDialog) +
        At(kPaintMs, "click 290 155") + At(kPaintMs + 100, "key end") + At(kPaintMs + 200, "key backspace") +
        At(kPaintMs + 300, "text \"e\"") + At(kPaintMs + 600, "click \"OK\"") +
        WaitForWindow("Review Your PK Choice") + At(kPaintMs, "click \"Yes\"") +
        WaitForWindow("Ability Points") + At(kPaintMs, "click \"OK\"") +
        WaitForWindow("Ability Points Not Used") + At(kPaintMs, "click \"Yes\"") +
        WaitForWindow("Pick New Skin") + At(kPaintMs, "click \"Use This Skin\"") +
        WaitInFile(SavedHeroFile("Zoe"), "Zoe");
    Client c;
    Launch(c, kSerialA, script, kep.Port());
    ASSERT_TRUE(c.child.Valid());
    const bool saved = WaitForFileText(c.programFolder / SavedHeroFile("Zoe"), "Zoe");
    EXPECT_EQ(Finish(c), 0);
    EXPECT_TRUE(saved) << TraceOf(c);
    const std::filesystem::path heroes = c.programFolder / "save/evergreen/savedHeroes";
    for (const auto& entry : std::filesystem::directory_iterator(heroes))
        EXPECT_EQ(entry.path().stem(), "Zoe") << "only the name as typed is saved";
}

}  // namespace
