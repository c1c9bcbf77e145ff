// The proving yard's map links as a player walks them, on a real kep: round the marsh to the path
// that leads to the annex (a link to a link of another map), off and back onto the annex's way
// back (a return), then to the annex again and into the Training Yard (a scene on the second map).
// Judged from the vessa's record of the links it used, the Training Yard's first line and the
// admission marks of the saved vessa.
#include <gtest/gtest.h>

#include <string>

#include "../server/relay/kep_fixture.h"
#include "editor/vessa_admission.h"
#include "fight_steps.h"
#include "proving_steps.h"
#include "scenario_clients.h"
#include "test_support.h"

namespace {

using namespace scenario;

constexpr char kVessa[] = "Wren";
constexpr char kTrainingFirst[] = "Straw targets and a rack of practice staves.";

TEST(ProvingMap, LinksLeadToTheAnnexBackAndIntoItsTrainingYard) {
    const ValeLink gate = FindYardLink(kProvingGate), path = FindYardLink("Path to the Annex");
    ASSERT_TRUE(gate.found && path.found);
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client c;
    const std::string ini = ProvingFile(kVessa, ".ini");
    // The annex's way back (link 0) and its Training Yard, where the generator puts them.
    const Point back{402, 322}, training{160, 360};
    const Point onPath{path.x, path.y};
    // The straight way from the gate crosses the marsh, which only a token lets a vessa tread.
    int at = kMenuSettleMs;
    std::string walk =
        WalkThrough(at, {gate.x, gate.y},
                    {{330, 280}, {420, 280}, {500, 240}, {565, 175}, {560, 140}, onPath}, kYardSpeed);
    std::string script = PlayNowScript() + PickProvingWorldScript() + IncarnateInProvingScript(kVessa) +
                         walk + WaitInFile(ini, "M0L2=1") + WaitInTrace("OnGoLink");
    // Off the way back (the arrival on it leads nowhere) and onto it again: the yard's path.
    at = kMenuSettleMs;
    script += WalkThrough(at, back, {{380, 345}, back}, kAnnexSpeed) + WaitInFile(ini, "M1L0=1");
    // Off the path and onto it again: the annex once more, and on to the Training Yard.
    at = kMenuSettleMs;
    script += WalkThrough(at, onPath, {{550, 110}, onPath}, kYardSpeed);
    at += kMenuSettleMs;
    script += WalkThrough(at, back, {{380, 345}, {300, 345}, {200, 350}, training}, kAnnexSpeed) +
              WaitInFile(ChatLogName(), kTrainingFirst);
    Launch(c, kSerialA, script, kep.Port(), kTraceDispatch | kTraceNavigation, kChatLogOn);
    ASSERT_TRUE(c.child.Valid());
    ASSERT_TRUE(WaitForFileText(c.programFolder / ChatLogName(), kTrainingFirst)) << Seen(c, kep);
    EXPECT_EQ(Finish(c), 0);

    const std::string used = Read(c, ini);
    EXPECT_TRUE(Holds(used, "M0L2=1")) << used;  // the path to the annex
    EXPECT_TRUE(Holds(used, "M1L0=1")) << used;  // the way back
    EXPECT_TRUE(Holds(used, "M1L1=1")) << used;  // the Training Yard
    // Walked past on the way, never stood on: the Event Hall and the Item Stalls.
    EXPECT_FALSE(Holds(used, "M0L6=1") || Holds(used, "M0L7=1")) << used;
    const std::optional<Hero> saved = SavedHero(c, kVessa, kProvingWorld);
    ASSERT_TRUE(saved.has_value());
    // Born in the yard's official release: admitted there, never marked as having met a changed
    // world.
    EXPECT_EQ(saved->flags & kMarkAdmittedOfficial, kMarkAdmittedOfficial);
    EXPECT_EQ(saved->flags & kMarkAcceptedChange, 0);
}

}  // namespace
