// Missions as a player of the proving yard meets them, on a real kep: the Event Hall offers the
// Bellkeeper's mission by the Mission button; accepting it gives what it promises and enters the
// hall's script at its mission label, and abandoning it takes that back.
#include <gtest/gtest.h>

#include <string>

#include "../server/relay/kep_fixture.h"
#include "proving_steps.h"
#include "scenario_clients.h"
#include "shared_scene_steps.h"
#include "test_support.h"

namespace {

using namespace scenario;

constexpr char kHall[] = "The Event Hall";
constexpr char kHallFirst[] = "The hall waits for its bell.";
// A mission's event is dropped while the hall's script runs: it is idle once both bells have rung.
constexpr char kHallIdle[] = "The second bell answers.";
constexpr const char* kMissionButton = "458 540";
constexpr char kAccepted[] = "The Bellkeeper's mission was accepted.";
constexpr char kAbandoned[] = "The Bellkeeper's mission was abandoned.";

TEST(ProvingMissions, TheBellkeepersMissionIsAcceptedAndAbandoned) {
    ASSERT_TRUE(FindYardLink(kHall).found);
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client c;
    const std::string script =
        PlayNowScript() + PickProvingWorldScript() + IncarnateInProvingScript("Eno") +
        WalkInYard(kMenuSettleMs, kProvingGate, kHall) + WaitInFile(ChatLogName(), kHallIdle) +
        At(kMenuSettleMs, std::string("click ") + kMissionButton) +
        // The hall's one mission is chosen already.
        WaitForWindow("Available Missions") + At(kPaintMs, "click \"Accept Mission\"") +
        WaitInFile(ChatLogName(), kAccepted) + At(kPaintMs, "click \"Abandon Mission\"") +
        WaitForWindow("Abandon Mission?") + At(kPaintMs, "click \"Yes\"") +
        WaitInFile(ChatLogName(), kAbandoned);
    Launch(c, kSerialA, script, kep.Port(), kTraceDispatch, kChatLogOn);
    ASSERT_TRUE(c.child.Valid());
    ASSERT_TRUE(WaitForFileText(c.programFolder / ChatLogName(), kAbandoned)) << Seen(c, kep);
    EXPECT_EQ(Finish(c), 0);
    const std::string hall = ChatFrom(Read(c, ChatLogName()), kHallFirst);
    // The mission's message, what it gives on accepting, then the hall's own line; the same on
    // abandoning, in that order.
    const char* lines[] = {"* Mission: The Bellkeeper nods. *",
                           "You receive: 'Dew Draught' for accepting mission.",
                           kAccepted,
                           "* Mission: The Bellkeeper shrugs. *",
                           "You lose: 'Dew Draught' for abandoning mission.",
                           kAbandoned};
    std::size_t at = 0;
    for (const char* line : lines) {
        const std::size_t found = hall.find(line, at);
        EXPECT_NE(found, std::string::npos) << line << Seen(c, kep);
        if (found != std::string::npos) at = found;
    }
}

}  // namespace
