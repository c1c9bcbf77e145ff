// The network library's dialogs on real servers: a player who starts the game with no way to play
// given types a local master into the network options, finds the game server in the public
// browser and connects to it; on the next start the chooser is as it was left, and the player
// reaches the same server through TELNET and a new address book entry.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../server/relay/kep_fixture.h"
#include "library_dialog_steps.h"
#include "scenario_clients.h"
#include "test_support.h"

namespace {

using namespace scenario;
namespace fs = std::filesystem;

TEST(LibraryDialogs, AMasterTypedIntoTheOptionsListsTheServerAndAnAddressBookEntryReachesItToo) {
    kep_test::Master master = kep_test::StartMaster();
    ASSERT_GT(master.kep->Port(), 0) << master.kep->Output();
    kep_test::KepProcess game{
        {"/listen=0", "/master=127.0.0.1:" + std::to_string(master.port), "/name=Hall One"}};
    ASSERT_TRUE(game.WaitFor("Got UDP Response from Master Server")) << game.Output();
    const std::string masterAddress = "127.0.0.1:" + std::to_string(master.port);
    const std::string gameAddress = "127.0.0.1:" + std::to_string(game.Port());
    Client c;
    // Anything but a way to play: the chooser shows.
    c.switches = {"/nothing"};
    const std::string browse =
        UpToChooserScript() + SetMasterAndBrowseScript(masterAddress) + WaitForWindow("Public KEP Servers") +
        WaitForWindow("There is one server available.") +
        At(kMenuSettleMs, std::string("click ") + kBrowserFirstRow) +
        At(kMenuSettleMs + 500, "click \"CONNECT\"") + WaitInTrace(Screen(kWorldListScreen));
    Launch(c, kSerialA, browse, game.Port());
    ASSERT_TRUE(c.child.Valid());
    const bool listed = WaitForFileText(TraceFile(c), Screen(kWorldListScreen));
    EXPECT_EQ(Finish(c), 0);
    ASSERT_TRUE(listed) << TraceOf(c) << game.Output();
    // The master the player typed is the library's own setting now.
    EXPECT_TRUE(Holds(test_support::ReadWholeFile(c.configHome / "Quill Fen/QFNET.ini"),
                      "KepMaster_Server=" + masterAddress));

    fs::remove(TraceFile(c));
    fs::remove(CueFile(c));
    StartScripted(c,
                  UpToChooserScript() + TelnetByAddressBookScript("Hall One", gameAddress) +
                      WaitInTrace(Screen(kWorldListScreen)),
                  game.Port());
    ASSERT_TRUE(c.child.Valid());
    const bool reached = WaitForFileText(TraceFile(c), Screen(kWorldListScreen));
    EXPECT_EQ(Finish(c), 0);
    ASSERT_TRUE(reached) << TraceOf(c) << game.Output();
    const std::string book = AddressBookText(c);
    EXPECT_TRUE(Holds(book, "Hall One")) << book.size();
    EXPECT_TRUE(Holds(book, gameAddress));
}

constexpr char kAlias[] = "Wren Hollow";

// The bio the player types in the chooser is the library's own record, and what a game server
// reached through TELNET learns of the player from its ping.
TEST(LibraryDialogs, TheBioTypedInTheChooserIsWhatTheServerIsToldOfThePlayer) {
    kep_test::KepProcess game{{"/listen=0"}};
    ASSERT_GT(game.Port(), 0) << game.Output();
    const std::string gameAddress = "127.0.0.1:" + std::to_string(game.Port());
    Client c;
    c.switches = {"/nothing"};
    // The alias field has the focus when the dialog opens.
    const std::string bio =
        At(kPaintMs, "click \"Bio\"") + WaitForWindow("Biographical Data") +
        At(kMenuSettleMs, std::string("text \"") + kAlias + "\"") + At(kMenuSettleMs + 300, "key tab") +
        At(kMenuSettleMs + 500, "text \"Marta Quill\"") + At(kMenuSettleMs + 900, "click \"OK\"") +
        WaitForWindow(kChooserTitle) +
        At(kMenuSettleMs, std::string("click \"") + kMultiplayerChoice + "\"") + WaitForWindow(kChooserTitle);
    Launch(c, kSerialA,
           UpToChooserScript() + bio + TelnetByAddressBookScript("Hall One", gameAddress) +
               WaitInTrace(Screen(kWorldListScreen)),
           game.Port());
    ASSERT_TRUE(c.child.Valid());
    const bool reached = WaitForFileText(TraceFile(c), Screen(kWorldListScreen));
    EXPECT_EQ(Finish(c), 0);
    ASSERT_TRUE(reached) << TraceOf(c) << game.Output();
    const std::string library = test_support::ReadWholeFile(c.configHome / "Quill Fen/QFNET.ini");
    EXPECT_TRUE(Holds(library, std::string("Alias=") + kAlias)) << library;
    EXPECT_TRUE(Holds(library, "RealName=Marta Quill")) << library;
    EXPECT_TRUE(Holds(game.Output(), std::string("alias=") + kAlias + ",name=Marta Quill")) << game.Output();
}

}  // namespace
