// The network library's dialogs on real servers: a player who starts the game with no way to play
// given types a local master into the network options, finds the game server in the public
// browser and connects to it; on the next start the chooser is as it was left, and the player
// reaches the same server through TELNET and a new address book entry. Around them: the bio, the
// options' defaults and proxy, a master with two servers, and the game site's settings file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../server/relay/kep_fixture.h"
#include "game_site.h"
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

// A master that two game servers report to lists both to the browser; the player connects to the
// one in the first row, and only that one takes the call.
TEST(LibraryDialogs, AMasterWithTwoGameServersListsBothAndTheFirstRowIsTheOneCalled) {
    kep_test::Master master = kep_test::StartMaster();
    ASSERT_GT(master.kep->Port(), 0) << master.kep->Output();
    const std::string masterArg = "/master=127.0.0.1:" + std::to_string(master.port);
    kep_test::KepProcess one{{"/listen=0", masterArg, "/name=Hall One"}};
    kep_test::KepProcess two{{"/listen=0", masterArg, "/name=Hall Two"}};
    ASSERT_TRUE(one.WaitFor("Got UDP Response from Master Server")) << one.Output();
    ASSERT_TRUE(two.WaitFor("Got UDP Response from Master Server")) << two.Output();
    Client c;
    c.switches = {"/nothing"};
    Launch(c, kSerialA,
           UpToChooserScript() + SetMasterAndBrowseScript("127.0.0.1:" + std::to_string(master.port)) +
               WaitForWindow("Public KEP Servers") + WaitForWindow("There are 2 servers available") +
               At(kMenuSettleMs, std::string("click ") + kBrowserFirstRow) +
               At(kMenuSettleMs + 500, "click \"CONNECT\"") + WaitInTrace(Screen(kWorldListScreen)),
           one.Port());
    ASSERT_TRUE(c.child.Valid());
    const bool listed = WaitForFileText(TraceFile(c), Screen(kWorldListScreen));
    EXPECT_EQ(Finish(c), 0);
    ASSERT_TRUE(listed) << TraceOf(c) << master.kep->Output();
    const int calls = Count(one.Output(), "Connect from client") + Count(two.Output(), "Connect from client");
    EXPECT_EQ(calls, 1) << one.Output() << "\n----\n" << two.Output();
}

// The network options' defaults and the proxy typed through them are the library's settings once
// both windows are left by OK.
TEST(LibraryDialogs, TheOptionsRestoreTheirDefaultsAndTheProxyTypedThroughThemIsKept) {
    Client c;
    c.switches = {"/nothing"};
    const std::string options =
        At(kPaintMs, "click \"Configure Network Options\"") + WaitForWindow("KEP Master Server") +
        At(kMenuSettleMs, "click \"Restore Default Settings\"") +
        At(kMenuSettleMs + 500, "click \"Proxy Settings\"") + WaitForWindow("Proxy Server IP Address:") +
        At(kMenuSettleMs, "click \"Use Proxy Server:\"") + At(kMenuSettleMs + 300, "key tab") +
        At(kMenuSettleMs + 500, "text \"127.0.0.1\"") + At(kMenuSettleMs + 800, "key tab") +
        At(kMenuSettleMs + 1000, "text \"3128\"") + At(kMenuSettleMs + 1400, "click \"OK\"") +
        At(kMenuSettleMs + 2400, "click \"OK\"") + WaitForWindow(kChooserTitle);
    Launch(c, kSerialA, UpToChooserScript() + options, 0);
    ASSERT_TRUE(c.child.Valid());
    const std::string settings = c.configHome / "Quill Fen/QFNET.ini";
    const bool kept = WaitForFileText(settings, "Dial Command=ATDT");
    EXPECT_EQ(Finish(c), 0);
    const std::string library = test_support::ReadWholeFile(settings);
    ASSERT_TRUE(kept) << library << TraceOf(c);
    for (const char* line :
         {"UseProxy=1", "ProxyIp=127.0.0.1", "ProxyPort=3128", "Com Port=2", "Baud Rate=19200",
          "Flow Control=0", "Answer Command=ATS0=1", "Telnet Port=8000", "IPX Port=4"})
        EXPECT_TRUE(Holds(library, line)) << line << "\n" << library;
}

// The game site's settings file names the master; the player typed none and reaches the site only
// through the proxy of its network options, which serves it (the site's own name resolves nowhere).
TEST(LibraryDialogs, TheGameSitesSettingsFetchedThroughTheProxyNameTheMasterThatListsTheServer) {
    kep_test::Master master = kep_test::StartMaster();
    ASSERT_GT(master.kep->Port(), 0) << master.kep->Output();
    const std::string masterAddress = "127.0.0.1:" + std::to_string(master.port);
    kep_test::KepProcess game{{"/listen=0", "/master=" + masterAddress, "/name=Hall One"}};
    ASSERT_TRUE(game.WaitFor("Got UDP Response from Master Server")) << game.Output();
    GameSite site;
    ASSERT_GT(site.Port(), 0);
    site.Put("kep/quilFen.ini", "[Mvn]\r\nmaster=" + masterAddress + "\r\n");
    Client c;
    c.switches = {"/nothing"};
    fs::create_directories(c.configHome / "Quill Fen");
    std::ofstream(c.configHome / "Quill Fen/QFNET.ini")
        << "[Network Settings]\nUDP Port=0\nUseProxy=1\nProxyIp=127.0.0.1\nProxyPort=" << site.Port() << "\n";
    const std::string browse =
        UpToChooserScript() + At(kMenuSettleMs, std::string("click \"") + kMultiplayerChoice + "\"") +
        At(kMenuSettleMs + 500, "click \"Play Game\"") + WaitForWindow("Public KEP Servers") +
        WaitForWindow("There is one server available.") +
        At(kMenuSettleMs, std::string("click ") + kBrowserFirstRow) +
        At(kMenuSettleMs + 500, "click \"CONNECT\"") + WaitInTrace(Screen(kWorldListScreen));
    Launch(c, kSerialA, browse, game.Port());
    ASSERT_TRUE(c.child.Valid());
    const bool listed = WaitForFileText(TraceFile(c), Screen(kWorldListScreen));
    EXPECT_EQ(Finish(c), 0);
    ASSERT_TRUE(listed) << TraceOf(c) << master.kep->Output();
    // The fetched file is kept, and the master it named is remembered for when the site fails.
    EXPECT_TRUE(Holds(Read(c, "temp/quilFen.ini"), "master=" + masterAddress));
    const std::string library = test_support::ReadWholeFile(c.configHome / "Quill Fen/QFNET.ini");
    EXPECT_TRUE(Holds(library, "LastMasterServer=" + masterAddress)) << library;
    EXPECT_FALSE(Holds(library, "KepMaster_Server=" + masterAddress)) << library;
}

}  // namespace
