// Tactics as a player of the proving yard meets it, on a real kep: the yard ships no tactics assets
// but names a site for them, so the Book of Tactics offers the download; once fetched, the player
// hosts a battle, sets up its army in the Book, adds a bot and launches.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../server/relay/kep_fixture.h"
#include "evening_steps.h"
#include "game_site.h"
#include "golden_image.h"
#include "platform/png_file.h"
#include "proving_steps.h"
#include "scenario_clients.h"
#include "tactics_steps.h"
#include "test_support.h"

namespace {

using namespace scenario;
namespace fs = std::filesystem;

constexpr char kVessa[] = "Tamsin";
constexpr char kReceived[] = "All Tactics Resources Received.";

// The client's own worlds: evergreen as shipped and a copy of the yard whose settings name the
// site as the source of its tactics assets.
fs::path OwnProvingWithTacticsSource(const Client& c, const std::string& source) {
    const fs::path worlds = OwnWorldsWithEvergreen(c.programFolder.Path());
    const fs::path released = fs::path(test_support::GameDir()) / "worlds" / kProvingWorld;
    fs::copy(released, worlds / kProvingWorld, fs::copy_options::recursive);
    const fs::path config = worlds / kProvingWorld / "config.ini";
    std::string text = test_support::ReadWholeFile(config);
    const std::string general = "[General]";
    text.insert(text.find(general) + general.size(), "\r\ntacticsSourceUrl=" + source);
    test_support::WriteWholeFile(config, text);
    return worlds / kProvingWorld;
}

// The site holds evergreen's assets, as a world author would put them up.
void PutTacticsAssets(GameSite& site) {
    const fs::path assets = fs::path(test_support::GameDir()) / "worlds" / "evergreen" / "tactics";
    fs::copy(assets, site.Folder() / "tactics", fs::copy_options::recursive);
}

// The Book's controls on the headless desktop, where it opens over the bottom right corner.
constexpr const char* kOptionList = "365 551";
constexpr const char* kPageList = "485 551";
// Army editor cells of formation places 0..8 (the centre, right, left, below, above, ...).
constexpr const char* kArmyCells[] = {"394 441", "454 441", "334 441", "394 501", "394 381",
                                      "454 501", "334 381", "454 381", "334 501"};
// The pick menu: its title, then (past a separator) "SET TO EMPTY", then the world's piece types
// in order; the Mage is the fourth.
constexpr int kEmptyEntry = 2, kMageEntry = 6;
// The scene's heads-up buttons. The scene takes a press for what the pointer hovered when it last
// drew, so each is pointed at before it is pressed.
constexpr const char* kHudMain = "59 315";
constexpr const char* kRotateLeft = "410 310";
constexpr const char* kRotateRight = "462 310";

std::string Press(int at, const char* place) {
    return At(at, std::string("move ") + place) + At(at + 1500, std::string("click ") + place);
}

std::string PickPiece(int at, int cell, int entry) {
    std::string s = At(at, std::string("rclick ") + kArmyCells[cell]);
    for (int k = 1; k <= entry; ++k) s += At(at + 600 + 150 * k, "key down");
    return s + At(at + 900 + 150 * entry, "key enter");
}

// A drop-down list of the Book opened by a click and moved by keys.
std::string MoveInList(int at, const char* list, const char* key, int times = 1) {
    std::string s = At(at, std::string("click ") + list);
    for (int k = 0; k < times; ++k) s += At(at + 400 + 200 * k, std::string("key ") + key);
    return s + At(at + 500 + 200 * times, "key enter");
}

constexpr int kSceneScreen = 7;
constexpr char kBegun[] = "MVN Tactics Battle Begun by ME";
constexpr char kComplete[] = "Tactics Battle Complete!";
// The button bar's camp button shows Exit in a scene.
constexpr const char* kExitSceneButton = "510 540";
constexpr char kAbandon[] = "Abandon this MVN Tactics Battle?";

std::string MissingAssetsShot(const Client& c) {
    return c.programFolder / "missing_assets.png";
}
// The Book as it tells of the missing assets: its title, main button and the panel's words down to
// the site's address (whose port changes from run to run); text only, nothing there moves.
constexpr platform::Rect kMissingAssetsArea{291, 296, 789, 440};

// The yard is downloaded twice: once whole, then (the version unchanged) only what is missing.
// The player hosts in the camp scene (the Script Hall), makes its army a lone Mage in the Book's
// army editor, looks at the statistics, tries the pieces-per-turn choice, adds a bot, turns the
// board both ways and launches; it ends each of its turns until the bot has won, resets the battle
// and leaves the camp.
TEST(ProvingTactics, TheYardsAssetsAreDownloadedAndABattleIsSetUpInTheBookAndLaunched) {
    GameSite site;
    ASSERT_GT(site.Port(), 0);
    PutTacticsAssets(site);
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client c;
    const fs::path world = OwnProvingWithTacticsSource(c, site.Url("/tactics"));
    // The Book's set-up, each step given once the one before it has had its time.
    int at = kMenuSettleMs;
    std::string setUp = MoveInList(at, kPageList, "down");
    setUp += PickPiece(at += 2500, 0, kMageEntry);
    for (int cell = 1; cell < 9; ++cell) setUp += PickPiece(at += 2000, cell, kEmptyEntry);
    setUp += MoveInList(at += 2500, kPageList, "down");  // the statistics
    setUp += MoveInList(at += 2000, kPageList, "up", 2);
    setUp += MoveInList(at += 2000, kOptionList, "down");
    setUp += MoveInList(at += 2000, kOptionList, "up");
    setUp += ClickBook(at += 2000, kBookAddBot);
    setUp += Press(at += 1500, kHudMain);  // the Book hides from the rotation buttons
    setUp += Press(at += 2500, kRotateLeft);
    setUp += Press(at += 2500, kRotateRight);
    setUp += OpenBookOfTacticsScript(at += 2500);
    const std::string script =
        PlayNowScript() + PickProvingWorldScript() + IncarnateInProvingScript(kVessa) +
        WaitInTrace(Screen(kWorldMapScreen)) + OpenBookOfTacticsScript(kMenuSettleMs) +
        WaitForWindow("MVN Tactics - not available in 'proving'") +
        Shot(kMenuSettleMs, MissingAssetsShot(c)) +
        At(kMenuSettleMs + kPaintMs, "click \"Download Tactics\"") +
        WaitForWindow("Download Mvn Tactics Resources?") + At(kPaintMs, "click \"Yes\"") +
        WaitForWindow(kReceived) + At(kPaintMs, "click \"OK\"") + OpenBookOfTacticsScript(kMenuSettleMs) +
        WaitForWindow("MVN Tactics - for 'proving'") + At(kPaintMs, "click \"Download Tactics\"") +
        WaitForWindow("Download Mvn Tactics Resources?") + At(kPaintMs, "click \"Yes\"") +
        WaitForWindow("Re-Fetch ALL Tactics Assets for this world?") + At(kPaintMs, "click \"No\"") +
        WaitForWindow(kReceived) + At(kPaintMs, "click \"OK\"") + OpenBookOfTacticsScript(kMenuSettleMs) +
        WaitForWindow("MVN Tactics - for 'proving'") + ClickBook(kPaintMs, kBookHost) +
        WaitInFile(ChatLogName(), "The Script Hall works its sums.") + setUp +
        WaitForWindow("Launch Tactics Battle") + ClickBook(kMenuSettleMs, kBookLaunch) +
        WaitInFile(ChatLogName(), kBegun) + EndEachTurn(c) + WaitForCue(c, "over") +
        WaitForWindow("Reset Tactics Battle") + ClickBook(kMenuSettleMs, "\"Reset Tactics Battle\"") +
        WaitForWindow("Launch Tactics Battle") + Press(kMenuSettleMs, kHudMain) +
        At(3500, std::string("click ") + kExitSceneButton) + WaitForWindow(kAbandon) +
        At(kPaintMs, "click \"Yes\"");
    Launch(c, kSerialA, script, kep.Port(), kTraceDispatch, kChatLogOn);
    ASSERT_TRUE(c.child.Valid());
    const bool begun = WaitForFileText(c.programFolder / ChatLogName(), kBegun);
    // Each turn is cued as it is handed on, until the battle is over.
    TurnCues turns{c};
    const bool over = begun && Eventually(
                                   [&] {
                                       turns.Update();
                                       return Holds(Read(c, ChatLogName()), kComplete);
                                   },
                                   kRunLimitMs * 3);
    if (over) {
        turns.Rest();
        Cue(c, "over");
    }
    // The camp left, the map shows again.
    const bool left = over && Eventually([&] {
                          const std::vector<int> screens = ScreensIn(TraceOf(c));
                          return !screens.empty() && screens.back() == kWorldMapScreen;
                      });
    EXPECT_EQ(Finish(c), 0);
    const std::string chat = Read(c, ChatLogName());
    const std::string trace = TraceOf(c);
    ASSERT_TRUE(begun) << Seen(c, kep);
    ASSERT_TRUE(over) << Seen(c, kep);
    ASSERT_TRUE(left) << Seen(c, kep);

    // Before the download the Book said what was missing and where it would come from.
    platform::Surface shot;
    ASSERT_TRUE(platform::ReadPng(MissingAssetsShot(c), shot)) << Seen(c, kep);
    EXPECT_EQ(test_support::CompareAreaWithGolden("data/scenario/tactics_missing_assets.png", shot,
                                                  kMissingAssetsArea),
              0);

    // Both downloads finished; the second fetched nothing, every file being there.
    EXPECT_EQ(Count(chat, "Main Tactics file received, beginning resource download"), 2) << chat;
    EXPECT_EQ(Count(chat, kReceived), 2) << chat;
    EXPECT_FALSE(Holds(chat, "Download Failed")) << chat;
    EXPECT_TRUE(Holds(trace, "Skipping MVN Tactics Resource 1 of ")) << trace;
    for (const char* file : {"tactics_ini.txt", "maps/skirmish.bmp", "pieces/mage.bmp", "sounds/select.wav"})
        EXPECT_EQ(test_support::ReadWholeFile(world / "tactics" / file),
                  test_support::ReadWholeFile(site.Folder() / "tactics" / file))
            << file;
    const std::string settings = Read(c, "save/proving/mvnTacticsSettings.ini");
    EXPECT_TRUE(Holds(settings, "version=1.000000")) << settings;
    EXPECT_TRUE(Holds(settings, "lastDownloadAll=")) << settings;

    // The army editor's choices are the vessa's box: a Mage in the centre, the rest empty.
    const std::string box = Read(c, ProvingFile(kVessa, "_tactics.ini"));
    EXPECT_TRUE(Holds(box, "0=4")) << box;
    for (int cell = 1; cell < 9; ++cell) EXPECT_TRUE(Holds(box, std::to_string(cell) + "=0")) << box;

    // The ratings the statistics page showed are kept there too, the player's and the bot's.
    EXPECT_TRUE(Holds(box, "00000111-r=")) << box;
    EXPECT_TRUE(Holds(box, "FFFFFFF")) << box;

    // The battle began once, hosted in the camp scene, and the bot beat the lone Mage: the player
    // lost, to the bot, once.
    EXPECT_EQ(Count(chat, kBegun), 1) << chat;
    EXPECT_EQ(Count(chat, kComplete), 1) << chat;
    EXPECT_TRUE(Holds(chat, "Tamsin is out of pieces!!")) << chat;
    EXPECT_EQ(Count(chat, " is victorious!"), 1) << chat;
    EXPECT_FALSE(Holds(chat, "Tamsin is victorious!")) << chat;
    // The bot placed before the player: the player's own line counts it, the bot's the loss.
    EXPECT_TRUE(Holds(box, "00000111-w=1")) << box;
    EXPECT_TRUE(Holds(box, "-l=1")) << box;
    // The camp was the scene until the player, asked whether to delete the battle it hosts alone
    // once reset, left it for the map.
    std::vector<int> screens = ScreensIn(trace);
    screens.erase(std::unique(screens.begin(), screens.end()), screens.end());
    // Ending the program leaves the world as a quit does, by the network screen: not the player's.
    if (!screens.empty() && screens.back() == kNetworkChoiceScreen) screens.pop_back();
    ASSERT_GE(screens.size(), 2u) << trace;
    EXPECT_EQ(screens[screens.size() - 2], kSceneScreen) << trace;
    EXPECT_EQ(screens.back(), kWorldMapScreen) << trace;
}

}  // namespace
