// The network library's packet watcher, the Commun-o-Scope, as a player opens it from the chat line
// on a real kep: it lists its own start, and with "Log Outgoing" on, the chat line the player then
// sends, shown unscrambled (this game's "Decrypt" is on from the start) after the lobby line's head.
#include <gtest/gtest.h>

#include <string>

#include "../server/relay/kep_fixture.h"
#include "scenario_clients.h"
#include "test_support.h"

namespace {

using namespace scenario;

// A place on the world list's backdrop: a click there gives the main window (and its chat line)
// the focus back from the scope without choosing anything.
constexpr char kWorldListBackdrop[] = "770 200";

TEST(LibraryScope, TheScopeListsTheLineThePlayerSendsUnscrambled) {
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client c;
    // The watcher opens only once the hidden commands are unlocked.
    const std::string script = PlayNowScript() + WaitInTrace(Screen(kWorldListScreen)) +
                               Say(kMenuSettleMs, "/scope") + Say(kMenuSettleMs + 800, "/ouvrir") +
                               Say(kMenuSettleMs + 1600, "/scope") +
                               WaitForWindow("Uncle Brev's Commun-o-Scope") + WaitForRow("Scope loaded.") +
                               At(kPaintMs, "click \"Log Outgoing\"") +
                               At(kPaintMs + 300, std::string("click ") + kWorldListBackdrop) +
                               Say(kPaintMs + 800, "hello through the scope") +
                               WaitForRow("Write(net:4, err:67, len:67) = :;oC00000111") +
                               WaitForRow("hello through the scope") + Say(kPaintMs, "the scope showed it");
    Launch(c, kSerialA, script, kep.Port(), kTraceDispatch, kChatLogOn);
    ASSERT_TRUE(c.child.Valid());
    const bool shown = WaitForFileText(c.programFolder / ChatLogName(), "the scope showed it");
    EXPECT_EQ(Finish(c), 0);
    ASSERT_TRUE(shown) << Read(c, ChatLogName()) << TraceOf(c);
}

}  // namespace
