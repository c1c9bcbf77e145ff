// The public server browser as two players work it with a local master and two game servers:
// one sorts by name, calls the first row and plays there, which the other's list shows under
// "Playing"; the other meets the list with no master named, a server program that is not there,
// the list sorted both ways, the player info a right click asks the server for, the server rated
// from that menu and the rating taken back, and CONNECT calling the server the list shows first.
// A master that has banned a player refuses it the list, and its address book then calls no server;
// a master whose name resolves nowhere is said to be not found.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../server/relay/kep_fixture.h"
#include "golden_shot.h"
#include "library_dialog_steps.h"
#include "scenario_clients.h"
#include "test_support.h"

namespace {

using namespace scenario;

// The list's "Name" heading, and its second row.
constexpr char kNameHeading[] = "105 174";
constexpr char kBrowserSecondRow[] = "105 210";
constexpr char kRankings[] = "[Kep Server Rankings]";

// The server's id as its ping reply gives it ("//ID:XXXXXXXX").
std::string ServerIdOf(const kep_test::KepProcess& kep) {
    const std::string out = kep.Output();
    const std::size_t at = out.find("//ID:");
    return at == std::string::npos ? std::string() : out.substr(at + 5, 8);
}

// The right click's menu, opened where the row was clicked once its server answered: the pointer
// on "Rate This Server" opens the ratings, and a click takes one (`row` of them, from the top).
constexpr char kRateThisServer[] = "175 265";
constexpr int kRatingX = 390, kFirstRatingY = 265, kRatingPitch = 17;
// The menu with its ratings open, and the rows under it.
constexpr platform::Rect kPlayerMenuArea{100, 205, 450, 330};

std::string RateByMenu(int row, int at, const std::string& shot = {}) {
    return At(at, std::string("move ") + kRateThisServer) +
           (shot.empty() ? "" : At(at + 600, "screenshot " + shot)) +
           At(at + 800,
              "click " + std::to_string(kRatingX) + " " + std::to_string(kFirstRatingY + kRatingPitch * row));
}

// The public servers asked for before any master is named: the list says where to name one.
std::string NoMasterYet() {
    return At(kMenuSettleMs, std::string("click \"") + kMultiplayerChoice + "\"") +
           At(kMenuSettleMs + 500, "click \"Play Game\"") + WaitForWindow("Public KEP Servers") +
           WaitForWindow("No master server is configured, so there is no list of public servers to show.") +
           At(kPaintMs, "click \"Cancel\"");
}

// "Make New Server" with no server program where the dialog looks: the launch fails and says so,
// and the player backs out to the list.
std::string MakeServerThatIsNotThere() {
    return At(kMenuSettleMs, "click \"Make New Server\"") +
           WaitForWindow("Make New Server - On your OWN PC!") +
           At(kPaintMs, "click \"Launch That Server!\"") + WaitForWindow("Server Launch Failure") +
           WaitForWindow("For some reason, we were unable to start up your KEP server.") +
           At(kPaintMs, "click \"OK\"") + At(kMenuSettleMs, "click \"Cancel\"") +
           WaitForWindow("Public KEP Servers");
}

TEST(LibraryBrowser, TheListSortsByNameThePlayerMenuRatesTheServerAndTheFirstSortedRowIsCalled) {
    kep_test::Master master = kep_test::StartMaster();
    ASSERT_GT(master.kep->Port(), 0) << master.kep->Output();
    const std::string masterAddress = "127.0.0.1:" + std::to_string(master.port);
    const std::string masterArg = "/master=" + masterAddress;
    // Hall One tells what it was asked ("/fudge"): the test waits on its answer to the player query.
    kep_test::KepProcess one{{"/listen=0", masterArg, "/fudge", "/name=Hall One"}};
    kep_test::KepProcess two{{"/listen=0", masterArg, "/name=Hall Two"}};
    ASSERT_TRUE(one.WaitFor("Got UDP Response from Master Server")) << one.Output();
    ASSERT_TRUE(two.WaitFor("Got UDP Response from Master Server")) << two.Output();

    // Bryn finds Hall One first in the list sorted by name (one click) and plays evergreen there.
    Client bryn;
    bryn.switches = {"/nothing"};
    Launch(bryn, kSerialB,
           UpToChooserScript() + SetMasterAndBrowseScript(masterAddress) +
               WaitForWindow("Public KEP Servers") + WaitForWindow("There are 2 servers available") +
               At(kMenuSettleMs, std::string("click ") + kNameHeading) +
               At(kMenuSettleMs + 500, std::string("click ") + kBrowserFirstRow) +
               At(kMenuSettleMs + 1000, "click \"CONNECT\"") + PickWorldScript() +
               WaitInTrace(Screen(kStoryScreen)),
           0);
    ASSERT_TRUE(bryn.child.Valid());
    ASSERT_TRUE(WaitForFileText(TraceFile(bryn), Screen(kStoryScreen))) << TraceOf(bryn) << one.Output();

    Client c;
    c.switches = {"/nothing"};
    const std::string menuShot = c.configHome / "player_menu.png";
    // Two clicks on "Name": the second turns the order round, Hall Two on top. Hall One's row is
    // then the second; its right click asks Hall One who plays there.
    const std::string script =
        UpToChooserScript() + NoMasterYet() + SetMasterAndBrowseScript(masterAddress) +
        WaitForWindow("Public KEP Servers") + WaitForWindow("There are 2 servers available") +
        // What Bryn plays on Hall One, under "Playing".
        WaitForRow("evergreen") + WaitForWindow("(Right-click for player info, if available.)") +
        MakeServerThatIsNotThere() + At(kMenuSettleMs, std::string("click ") + kNameHeading) +
        At(kMenuSettleMs + 500, std::string("click ") + kNameHeading) +
        At(kMenuSettleMs + 1000, std::string("click ") + kBrowserSecondRow) +
        At(kMenuSettleMs + 1500, std::string("rclick ") + kBrowserSecondRow) + WaitForCue(c, "answered") +
        RateByMenu(1, kMenuSettleMs, menuShot) + WaitForCue(c, "rated") +
        At(kMenuSettleMs, std::string("rclick ") + kBrowserSecondRow) + RateByMenu(0, kMenuSettleMs * 2) +
        WaitForCue(c, "unrated") + At(kMenuSettleMs, std::string("click ") + kBrowserFirstRow) +
        At(kMenuSettleMs + 500, "click \"CONNECT\"") + PickWorldScript();
    Launch(c, kSerialA, script, 0);
    ASSERT_TRUE(c.child.Valid());
    const std::string settings = c.configHome / "Quill Fen/QFNET.ini";
    const std::string id = ServerIdOf(one);
    ASSERT_EQ(id.size(), 8u) << one.Output();

    // Hall One answers with the one serial playing there; the menu opens on that answer.
    const bool answered = one.WaitFor("we said: Q222,");
    if (answered) Cue(c, "answered");
    const bool rated = answered && WaitForFileText(settings, id + "=1");
    const std::string ratedText = test_support::ReadWholeFile(settings);
    if (rated) Cue(c, "rated");
    // "No Opinion" takes the rating back out of the file.
    const bool unrated =
        rated && Eventually([&] { return !Holds(test_support::ReadWholeFile(settings), id + "="); });
    if (unrated) Cue(c, "unrated");
    const bool called = unrated && WaitForFileText(TraceFile(c), Screen(kWorldListScreen));
    // The world picked on a server reached through the browser is what that server tells anyone who
    // pings it, as another player's browser shows it under "Playing".
    kep_test::UdpPeer pinger("127.0.0.1");
    std::string pinged;
    const bool told =
        called && Eventually([&] {
            pinger.SendTo(two.Port(), "P" + kep_test::PlayerInfo("00000333") + std::string(1, '\0'));
            pinged = pinger.Receive(kPaintMs);
            return Holds(pinged, "#name=Hall Two [world=evergreen]");
        });
    EXPECT_EQ(Finish(c), 0);
    EXPECT_EQ(Finish(bryn), 0);
    ASSERT_TRUE(answered) << TraceOf(c) << one.Output();
    // The server's name, Bryn's entry (serial and a name not known here, side by side) and the
    // ratings with none taken yet.
    EXPECT_EQ(ShotAgainstGolden(menuShot, "browser_player_menu.png", kPlayerMenuArea), 0);
    ASSERT_TRUE(rated) << ratedText << TraceOf(c);
    EXPECT_TRUE(Holds(ratedText, kRankings)) << ratedText;
    // What the player launched with is kept for the next time, though the launch failed.
    for (const char* line : {"KepPath=c:\\kep\\kep", "ServerName=Your Name Here", "ServerPort=8888"})
        EXPECT_TRUE(Holds(ratedText, line)) << line << "\n" << ratedText;
    ASSERT_TRUE(unrated) << test_support::ReadWholeFile(settings);
    ASSERT_TRUE(called) << TraceOf(c);
    EXPECT_TRUE(told) << pinged << two.Output();
    // The row on top after the second click was Hall Two: it alone took the player's call.
    EXPECT_EQ(Count(two.Output(), "Connect from client"), 1) << two.Output();
    EXPECT_EQ(Count(one.Output(), "Connect from client"), 1) << one.Output();
    // Hall One was asked once: the second menu used the answer the first had.
    EXPECT_EQ(Count(one.Output(), "Got user-query"), 1) << one.Output();
}

// Two servers on one master, one named in its settings (as its window's name field keeps it) and
// one by "/name": the browser lists each by its name, and the one the player loves shows its heart
// beside the other's plain mark.
constexpr platform::Rect kNamesArea{12, 183, 190, 220};

TEST(LibraryBrowser, TwoNamedServersAreToldApartInTheListByNameAndRating) {
    kep_test::Master master = kep_test::StartMaster();
    ASSERT_GT(master.kep->Port(), 0) << master.kep->Output();
    const std::string masterAddress = "127.0.0.1:" + std::to_string(master.port);
    const std::string masterArg = "/master=" + masterAddress;
    // Reed Hall tells what it was asked ("/fudge"): the menu opens on its answer.
    kep_test::KepProcess reed{{"/listen=0", masterArg, "/fudge"},
                              {{"config/Quill Fen/Kep.ini", "[Settings]\nServer Name=Reed Hall\n"}}};
    kep_test::KepProcess lantern{{"/listen=0", masterArg, "/name=Lantern Keep"}};
    ASSERT_TRUE(reed.WaitFor("Got UDP Response from Master Server")) << reed.Output();
    ASSERT_TRUE(lantern.WaitFor("Got UDP Response from Master Server")) << lantern.Output();

    Client c;
    c.switches = {"/nothing"};
    const std::string listShot = c.configHome / "named_servers.png";
    // Sorted by name, Reed Hall is the second row.
    const std::string script =
        UpToChooserScript() + SetMasterAndBrowseScript(masterAddress) + WaitForWindow("Public KEP Servers") +
        WaitForWindow("There are 2 servers available") + WaitForRow("Reed Hall") +
        WaitForRow("Lantern Keep") + At(kMenuSettleMs, std::string("click ") + kNameHeading) +
        At(kMenuSettleMs + 500, std::string("click ") + kBrowserSecondRow) +
        At(kMenuSettleMs + 1000, std::string("rclick ") + kBrowserSecondRow) + WaitForCue(c, "answered") +
        RateByMenu(1, kMenuSettleMs) + WaitForCue(c, "rated") +
        At(kMenuSettleMs, std::string("click ") + kNameHeading) +
        At(kMenuSettleMs + 500, std::string("click ") + kNameHeading) +
        At(kMenuSettleMs + 1500, "screenshot " + listShot) + WaitForCue(c, "done");
    Launch(c, kSerialA, script, 0);
    ASSERT_TRUE(c.child.Valid());
    const bool answered = reed.WaitFor("Got user-query");
    if (answered) Cue(c, "answered");
    const std::string id = ServerIdOf(reed);
    const bool rated =
        answered && id.size() == 8 && WaitForFileText(c.configHome / "Quill Fen/QFNET.ini", id + "=1");
    if (rated) Cue(c, "rated");
    const bool shot = rated && Eventually([&] { return std::filesystem::exists(listShot); });
    Cue(c, "done");
    EXPECT_EQ(Finish(c), 0);
    ASSERT_TRUE(answered) << TraceOf(c) << reed.Output();
    ASSERT_TRUE(rated) << TraceOf(c);
    ASSERT_TRUE(shot) << TraceOf(c);
    EXPECT_NE(ServerIdOf(lantern), id) << "each server has an id of its own";
    // The rows: the loved Reed Hall's heart and name above Lantern Keep's plain mark and name.
    EXPECT_EQ(ShotAgainstGolden(listShot, "browser_named_servers.png", kNamesArea), 0);
}

// The master keeps the player's serial banned: its list request is refused and the browser lists
// nothing. The refusal is kept, so calling the server by its address from the address book is
// refused too, and the server never hears from the player.
TEST(LibraryBrowser, AMasterThatBannedThePlayerRefusesItTheListAndTheAddressBookCallsNoServer) {
    kep_test::Master master =
        kep_test::StartMaster({}, {{"banData.ini", "[00000111]\r\nbanCount=1\r\nbanReason=rude words\r\n"}});
    ASSERT_GT(master.kep->Port(), 0) << master.kep->Output();
    const std::string masterAddress = "127.0.0.1:" + std::to_string(master.port);
    kep_test::KepProcess game{{"/listen=0", "/master=" + masterAddress, "/name=Hall One"}};
    ASSERT_TRUE(game.WaitFor("Got UDP Response from Master Server")) << game.Output();
    Client c;
    c.switches = {"/nothing"};
    const std::string settings = c.configHome / "Quill Fen/QFNET.ini";
    const std::string refusedShot = c.configHome / "refused.png";
    constexpr char kRefusal[] = "The master server does not allow this player to connect.";
    const std::string script =
        UpToChooserScript() + SetMasterAndBrowseScript(masterAddress) + WaitForWindow("Public KEP Servers") +
        WaitForCue(c, "refused") + WaitForWindow("There are no servers available.") +
        At(kPaintMs, "click \"Cancel\"") + WaitForWindow(kChooserTitle) +
        TelnetAddressBookEntryScript("Hall One", "127.0.0.1:" + std::to_string(game.Port())) +
        At(kMenuSettleMs, "click \"Connect\"") + WaitForWindow(kRefusal) +
        At(kPaintMs, "screenshot " + refusedShot) + At(kPaintMs + 500, "click \"OK\"") +
        WaitForWindow("Address Book") + At(kMenuSettleMs, "click \"Cancel\"") + WaitForWindow(kChooserTitle);
    Launch(c, kSerialA, script, game.Port());
    ASSERT_TRUE(c.child.Valid());
    // The refusal is kept in the library's settings, for the next start too.
    const bool kept = WaitForFileText(settings, "Stream=1");
    if (kept) Cue(c, "refused");
    const bool refused = kept && Eventually([&] { return std::filesystem::exists(refusedShot); });
    EXPECT_EQ(Finish(c), 0);
    ASSERT_TRUE(kept) << test_support::ReadWholeFile(settings) << TraceOf(c) << master.kep->Output();
    ASSERT_TRUE(refused) << test_support::ReadWholeFile(settings) << TraceOf(c) << master.kep->Output();
    EXPECT_TRUE(Holds(master.kep->Output(), "banned serNum")) << master.kep->Output();
    EXPECT_EQ(Count(game.Output(), "Connect from client"), 0) << game.Output();
    // The entry was kept though the call was refused.
    EXPECT_TRUE(Holds(AddressBookText(c), "Hall One"));
}

// A master named by a host that resolves nowhere: no server is asked, and the list says where to
// put that right.
TEST(LibraryBrowser, AMasterWhoseNameResolvesNowhereIsSaidNotToBeFound) {
    Client c;
    c.switches = {"/nothing"};
    const std::string shot = c.configHome / "not_found.png";
    Launch(c, kSerialA,
           UpToChooserScript() + SetMasterAndBrowseScript("nowhere.invalid:8920") +
               WaitForWindow("Public KEP Servers") +
               WaitForWindow("The master server could not be found, so no server was asked.") +
               At(kPaintMs, "screenshot " + shot) + At(kPaintMs + 500, "click \"Cancel\"") +
               WaitForWindow(kChooserTitle),
           0);
    ASSERT_TRUE(c.child.Valid());
    const bool told = Eventually([&] { return std::filesystem::exists(shot); });
    EXPECT_EQ(Finish(c), 0);
    ASSERT_TRUE(told) << TraceOf(c);
    EXPECT_TRUE(Holds(test_support::ReadWholeFile(c.configHome / "Quill Fen/QFNET.ini"),
                      "KepMaster_Server=nowhere.invalid:8920"));
}

}  // namespace
