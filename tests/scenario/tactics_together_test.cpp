// A tactics battle through a real kep: a player in the world opens the Book of Tactics, hosts a
// battle in a camp of its own, adds a bot and launches, and its chat log shows what the player
// reads at each step.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "../server/relay/kep_fixture.h"
#include "scenario_clients.h"
#include "test_support.h"

namespace {

using namespace scenario;

constexpr const char* kBegun = "MVN Tactics Battle Begun by ME";

std::string Read(const Client& c, const std::string& name) {
    return test_support::ReadWholeFile(c.programFolder / name);
}

bool WaitInLog(const Client& c, const std::string& text) {
    for (int round = 0; round < kRunLimitMs / kQuietMs; ++round) {
        if (Read(c, ChatLogName()).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(kQuietMs));
    }
    return false;
}

// Hosting asks that the player be online in the world: before, the Book's main button stays
// "Join Tactics Battle" and greyed, and nothing can be hosted.
TEST(TacticsTogether, AnIncarnatedPlayerHostsAddsABotAndLaunches) {
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client a;
    const std::string script = PlayNowScript() + PickWorldScript() + IncarnateScript("Alder") +
                               OpenBookOfTacticsScript(2000) + ClickBook(4500, kBookMainButton) +
                               WaitInFile(ChatLogName(), "Dew hangs on every leaf.") +
                               ClickBook(1500, kBookAddBot) + ClickBook(3000, kBookMainButton);
    Launch(a, kSerialA, script, kep.Port(), kTraceDispatch, kChatLogOn);
    ASSERT_TRUE(a.child.Valid());
    const bool begun = WaitInLog(a, kBegun);
    EXPECT_EQ(Finish(a), 0);
    const std::string chat = Read(a, ChatLogName());
    const std::string trace = TraceOf(a);
    ASSERT_TRUE(begun) << chat << "\n----\n" << kep.Output();
    // The camp was hosted with the map the Book chose, and its battle began.
    EXPECT_NE(trace.find("tactics map successfully loaded."), std::string::npos) << trace;
}

}  // namespace
