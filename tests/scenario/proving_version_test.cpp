// The proving yard's release record ("world.ver") as a player meets it: a copy of the world whose
// files were changed after the release is a modified world, and a vessa made there carries the mark
// of a changed world from its birth. (A vessa made in the released world itself enters unmarked and
// unasked: the map scenario judges its marks, and every proving scenario incarnates one.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../server/relay/kep_fixture.h"
#include "editor/vessa_admission.h"
#include "fight_steps.h"
#include "proving_steps.h"
#include "scenario_clients.h"
#include "test_support.h"

namespace {

using namespace scenario;
namespace fs = std::filesystem;

constexpr char kVessa[] = "Moss";

TEST(ProvingVersion, AVessaMadeInACopyChangedSinceItsReleaseIsMarkedFromBirth) {
    const fs::path released = fs::path(test_support::GameDir()) / "worlds" / kProvingWorld;
    ASSERT_TRUE(fs::exists(released / "world.ver"));
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client c;
    // The client's own worlds: evergreen as shipped, and a copy of the yard whose slot machine's
    // settings gained a line after the release.
    const fs::path worlds = OwnWorldsWithEvergreen(c.programFolder.Path());
    fs::copy(released, worlds / kProvingWorld, fs::copy_options::recursive);
    std::ofstream(worlds / kProvingWorld / "slots.ini", std::ios::app) << "\r\n";

    const std::string script = PlayNowScript() + PickProvingWorldScript() + IncarnateInProvingScript(kVessa) +
                               WaitInTrace(Screen(kWorldMapScreen));
    Launch(c, kSerialA, script, kep.Port());
    ASSERT_TRUE(c.child.Valid());
    const bool entered = Eventually([&] { return Holds(TraceOf(c), Screen(kWorldMapScreen)); });
    EXPECT_EQ(Finish(c), 0);
    ASSERT_TRUE(entered) << Seen(c, kep);
    const std::optional<Hero> saved = SavedHero(c, kVessa, kProvingWorld);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->flags & (kMarkAdmittedOfficial | kMarkAcceptedChange), kMarkAcceptedChange);
}

}  // namespace
