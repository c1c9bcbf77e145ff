// Two real clients on one real kep, each started as a player starts it (its own program folder,
// its own settings, "/connect" on the command line) and driven by an input script: both press
// "Play now", number themselves and greet, and a line one of them types reaches the server's
// other slots (a raw lobby-line peer on a third slot watches what the server relays). Both make
// and incarnate a vessa and learn of each other; one leaves, by the menu or killed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../server/relay/kep_fixture.h"
#include "game_site.h"
#include "platform/process.h"
#include "proving_steps.h"
#include "relay_watch_steps.h"
#include "scenario_clients.h"
#include "server_admin_steps.h"
#include "test_support.h"

namespace {

using namespace scenario;

// What a player who may not choose traces when it learns the chooser's world.
constexpr const char* kLearnedWorld = "Saw new world name:  -> evergreen";

// Both clients press "Play now" on kep; the first chooses the world and types a line, the second
// comes in once the world is chosen and is greeted with it.
void PlayTogether(kep_test::KepProcess& kep, kep_test::TcpPeer& watcher) {
    Client a, b;
    Launch(a, kSerialA, PlayNowScript() + PickWorldScript("well met, wanderer"), kep.Port());
    Launch(b, kSerialB, PlayNowScript(WaitInFile(TraceFile(a), Screen(kStoryScreen))), kep.Port());
    ASSERT_TRUE(a.child.Valid());
    ASSERT_TRUE(b.child.Valid());

    std::string all;
    Relayed relayed;
    for (int round = 0; round < kRunLimitMs / kQuietMs && relayed.chat.empty(); ++round)
        relayed = Watch(watcher, all);
    // B's hello, and so its learning the world, come once A has chosen.
    WaitForTraces(a, Screen(kStoryScreen), b, kLearnedWorld);
    relayed = Watch(watcher, all);
    EXPECT_EQ(Finish(a), 0);
    EXPECT_EQ(Finish(b), 0);
    relayed = Watch(watcher, all);

    std::set<std::string> greeted;
    for (auto& [type, serials] : relayed.senders) greeted.insert(serials.begin(), serials.end());
    EXPECT_TRUE(greeted.count("00000111")) << all << kep.Output();
    EXPECT_TRUE(greeted.count("00000222")) << all;
    EXPECT_EQ(relayed.chat, std::vector<std::string>{"well met, wanderer"});
    EXPECT_EQ(relayed.senders['C'], std::set<std::string>{"00000111"});
    // The other learned the world from the chooser's name packet.
    const std::string traceB = TraceOf(b);
    EXPECT_NE(traceB.find(kLearnedWorld), std::string::npos) << traceB;
}

enum class Departure { kQuits, kKilled };

// Both make a vessa and incarnate it; each is told of the other. Then the second leaves: by
// quitting, or killed so that the first only notices its silence once two minutes have passed.
void IncarnateAndDepart(kep_test::KepProcess& kep, Departure how) {
    constexpr int kSilenceMs = 125000;
    const bool killed = how == Departure::kKilled;
    Client a, b;
    // A notices B's silence only after B is gone: the test cues A's clock jump once it killed B.
    Launch(a, kSerialA,
           PlayNowScript() + PickWorldScript() + IncarnateScript("Alder") +
               (killed ? WaitForCue(a, "killed") + At(0, "skip " + std::to_string(kSilenceMs)) : ""),
           kep.Port());
    // B leaves only once both have seen each other come in.
    Launch(b, kSerialB,
           PlayNowScript(WaitInFile(TraceFile(a), Screen(kStoryScreen))) + PickWorldScript() +
               IncarnateScript("Bryn") +
               (killed ? ""
                       : WaitInTrace(IncarnatedLine("Alder")) +
                             WaitInFile(TraceFile(a), IncarnatedLine("Bryn")) + ExitScript()),
           kep.Port());
    ASSERT_TRUE(a.child.Valid());
    ASSERT_TRUE(b.child.Valid());
    const bool met = WaitForTraces(a, IncarnatedLine("Bryn"), b, IncarnatedLine("Alder"));
    if (killed) {
        // Lines B sent before it died may still be on their way through kep; A's clock jumps only
        // once kep has read B to its end, or they would count as B heard from after the jump.
        const int disconnects = Count(kep.Output(), "Disconnect from client");
        b.child.Kill();
        EXPECT_TRUE(Eventually([&] { return Count(kep.Output(), "Disconnect from client") > disconnects; }))
            << kep.Output();
        Cue(a, "killed");
    }
    const std::string gone =
        killed ? "*Vessa Bryn has disappeared from this world.*" : "*Vessa Bryn has left this world.*";
    if (met) WaitForTraces(a, gone, a, gone);
    EXPECT_EQ(Finish(a), 0);
    const int bEnd = Finish(b);
    if (!killed) {
        EXPECT_EQ(bEnd, 0);
    }
    ASSERT_TRUE(met) << TraceOf(a) << "\n----\n" << TraceOf(b) << kep.Output();

    const std::string traceA = TraceOf(a);
    // Each keeps the other's name among its known players.
    const std::string known = test_support::ReadWholeFile(a.programFolder / "sernums/GROUP_22.ind");
    EXPECT_NE(known.find("lastIncarnationName=Bryn"), std::string::npos) << known;
    EXPECT_NE(test_support::ReadWholeFile(b.programFolder / "sernums/GROUP_11.ind")
                  .find("lastIncarnationName=Alder"),
              std::string::npos);
    if (killed) {
        EXPECT_NE(traceA.find("*Vessa Bryn has disappeared from this world.*"), std::string::npos) << traceA;
        EXPECT_EQ(traceA.find("*Vessa Bryn has left this world.*"), std::string::npos) << traceA;
    } else {
        EXPECT_NE(traceA.find("*Vessa Bryn has left this world.*"), std::string::npos) << traceA;
    }
}

// Where the world list's rows and its search line stand on the 800 x 600 desktop once slid in.
constexpr char kFirstWorldRow[] = "click 230 198";
constexpr char kCheckOnLineForWorlds[] = "click 600 525";
// The search window's first row, once it has centred itself.
constexpr char kFirstSearchRow[] = "click 100 163";
constexpr char kPickedProving[] = "You clicked on entry #0 (proving)";

TEST(TwoClients, TheSecondPlayersListIsTheWorldTheFirstChose) {
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client a, b;
    // A picks the list's second world; B's first and only row is that one.
    Launch(a, kSerialA, PlayNowScript() + PickProvingWorldScript(), kep.Port());
    Launch(b, kSerialB,
           PlayNowScript(WaitInFile(TraceFile(a), Screen(kStoryScreen))) +
               WaitInTrace(Screen(kWorldListScreen)) + At(kMenuSettleMs, kFirstWorldRow),
           kep.Port());
    ASSERT_TRUE(a.child.Valid());
    ASSERT_TRUE(b.child.Valid());
    const bool entered = WaitForTraces(a, Screen(kStoryScreen), b, Screen(kStoryScreen));
    EXPECT_EQ(Finish(a), 0);
    EXPECT_EQ(Finish(b), 0);
    const std::string traceB = TraceOf(b);
    EXPECT_TRUE(entered) << traceB << kep.Output();
    EXPECT_TRUE(Holds(traceB, kPickedProving)) << traceB;
    EXPECT_FALSE(Holds(traceB, "(evergreen)")) << traceB;
}

// B has only evergreen: the world A chose is named in the box, the list stays empty, and the
// search line below it fetches the world from the site, after which it is B's one row.
TEST(TwoClients, AWorldTheSecondPlayerLacksIsNamedInABoxAndFetchedByTheSearch) {
    GameSite site;
    ASSERT_GT(site.Port(), 0);
    site.Put("MvnWorlds.ini",
             "[directory]\r\nnum_worlds=1\r\n[World1]\r\nname=proving\r\nversion=1.0\r\nini_url=" +
                 site.Url("/proving.txt") + "\r\nzip_url=" + site.Url("/proving.zip") + "\r\n");
    site.Put("proving.txt", "[world]\r\nname=proving\r\nversion=1.0\r\nstatus=Fresh\r\n");
    // The world as the site offers it: its text files, maps, scenes and monsters. Its music, art and
    // sounds stay out, their folder names being the client's own links to the shared game folder.
    test_support::TempDir world;
    std::filesystem::copy(test_support::GameDir() + "/worlds/proving", world.Path(),
                          std::filesystem::copy_options::recursive);
    for (const char* linked : {"MIDI", "art", "sfx"}) std::filesystem::remove_all(world / linked);
    const std::string zip = "python3 " + test_support::SourceDir() + "/tests/client/editor/make_zip.py '" +
                            (site.Folder() / "proving.zip").string() + "' --folder '" + world.Path() +
                            "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(zip.c_str()), 0);
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client a, b;
    const std::filesystem::path worldsB = OwnWorldsWithEvergreen(b.programFolder.Path());
    Launch(a, kSerialA, PlayNowScript() + PickProvingWorldScript(), kep.Port());
    Launch(b, kSerialB,
           PlayNowScript(WaitInFile(TraceFile(a), Screen(kStoryScreen))) +
               WaitForWindow("Where did I put that universe?") + At(kPaintMs, "click \"OK\"") +
               At(kMenuSettleMs, kCheckOnLineForWorlds) + WaitForWindow("Search For New Worlds") +
               WaitForWindow("Got list of worlds, click on one for more info.") +
               At(kPaintMs, kFirstSearchRow) + WaitForWindow("Got a new world version info.") +
               At(kPaintMs, "click \"Download Selected World\"") +
               WaitInFile("worlds/proving/world.ini", "[") + At(kMenuSettleMs * 2, kFirstWorldRow),
           kep.Port(), kTraceDispatch, "[Preferences]\nworldListUrl=" + site.Url("/MvnWorlds.ini") + "\n");
    ASSERT_TRUE(a.child.Valid());
    ASSERT_TRUE(b.child.Valid());
    const bool entered = WaitForTraces(a, Screen(kStoryScreen), b, Screen(kStoryScreen));
    EXPECT_EQ(Finish(a), 0);
    EXPECT_EQ(Finish(b), 0);
    const std::string traceB = TraceOf(b);
    EXPECT_TRUE(entered) << traceB << kep.Output();
    EXPECT_TRUE(std::filesystem::exists(worldsB / "proving/quest.txt"));
    EXPECT_TRUE(Holds(traceB, kPickedProving)) << traceB;
    // The list was shown twice: empty under the box, then with the fetched world.
    const std::vector<int> screens = ScreensIn(traceB);
    EXPECT_EQ(std::count(screens.begin(), screens.end(), kWorldListScreen), 2) << traceB;
}

TEST(TwoClients, BothIncarnateAndTheOtherSeesTheSecondQuit) {
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    IncarnateAndDepart(kep, Departure::kQuits);
}

TEST(TwoClients, AKilledClientDisappearsAfterTwoMinutesOfSilence) {
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    IncarnateAndDepart(kep, Departure::kKilled);
}

TEST(TwoClients, OnAPasswordGatedKepBothAnswerAndNumberOnceMore) {
    constexpr char kPassword[] = "Hearthstone";
    kep_test::UdpPeer master{"127.0.0.1"};
    kep_test::KepProcess kep{{"/listen=0", "/master=127.0.0.1:" + std::to_string(master.Port())},
                             {{"preferences.ini", std::string("[options]\nrequirePassword=1\nmyPassword=") +
                                                      kPassword + "\n[General]\nMOTD=Hello\n"}}};
    ASSERT_GT(kep.Port(), 0);
    Client a, b;
    ASSERT_TRUE(PingAs(kep, kSerialA));
    // A picks the world only once B is numbered and past its hello; B learns it from the name
    // packet A sends when its story is over.
    Launch(a, kSerialA,
           PlayNowScript() + AnswerPasswordScript(kPassword) + WaitInFile(TraceFile(b), kWaitingForWorld) +
               PickWorldScript() + PassStoryScript(),
           kep.Port(), kTraceDispatch, kChatLogOn);
    ASSERT_TRUE(kep.WaitFor("Connect from client", kRunLimitMs)) << kep.Output();
    ASSERT_TRUE(PingAs(kep, kSerialB));
    Launch(b, kSerialB, PlayNowScript() + AnswerPasswordScript(kPassword), kep.Port(), kTraceDispatch,
           kChatLogOn);
    const bool both = WaitForTraces(a, Screen(kVessaPickScreen), b, kLearnedWorld);
    EXPECT_EQ(Finish(a), 0);
    EXPECT_EQ(Finish(b), 0);
    EXPECT_TRUE(both) << TraceOf(b) << "\n----\n" << TraceOf(a) << kep.Output();
    EXPECT_EQ(kep.Output().find("Incorrect password"), std::string::npos) << kep.Output();
}

TEST(TwoClients, BothJoinThroughKepAndAChatLineCrosses) {
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    auto watcher = kep_test::Join(kep, "127.0.0.9");
    ASSERT_NE(watcher, nullptr);
    PlayTogether(kep, *watcher);
}

}  // namespace
