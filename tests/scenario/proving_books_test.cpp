// The books a player of the proving yard opens from the Books menu and the chat line. Alone: the
// Book of Options lets cheat codes through once its first row is ticked off (kept in the profile,
// with the chat's bubbles switched off by "/bubbles" beside it), a cheat then gives a quest token,
// the Quest Diary pages from its summary to the chapter that lists it and back, and the Vessa
// Diary's row menu finds nothing to prune. On a real kep:
// a Dew Draught bound to F5 in a Pet Pen fight is drunk by that key, the Hot Keys window the
// Book of Options switched on shows the binding, and the Book of Demons lists the toad fought.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "../server/relay/kep_fixture.h"
#include "evening_steps.h"
#include "fight_steps.h"
#include "golden_shot.h"
#include "library_dialog_steps.h"
#include "play/map/token_bits.h"
#include "proving_steps.h"
#include "scenario_clients.h"
#include "shared_scene_steps.h"
#include "test_support.h"

namespace {

using namespace scenario;
namespace fs = std::filesystem;

// The client's own copy of the proving yard (evergreen linked as shipped): what the world writes
// into its folder (the quest diary's pages) is the client's alone.
void OwnProvingWorld(const fs::path& programFolder) {
    const fs::path worlds = OwnWorldsWithEvergreen(programFolder);
    fs::copy(fs::path(test_support::GameDir()) / "worlds" / kProvingWorld, worlds / kProvingWorld,
             fs::copy_options::recursive);
}

std::string Profile(const Client& c) {
    return c.configHome / "Quill Fen/vessas.ini";
}

std::string Click(int at, const std::string& place) {
    return At(at, "click " + place);
}
// Two clicks on one place, close enough to be one double-click.
std::string DoubleClick(int at, const std::string& place) {
    return Click(at, place) + Click(at + 150, place);
}

// The Books menu and its entries, one a row; the Book of Options below a separator.
constexpr const char* kBooksMenu = "133 10";
constexpr const char* kQuestDiaryItem = "170 31";
constexpr const char* kVessaDiaryItem = "170 48";
constexpr const char* kBookOfDemonsItem = "170 116";
constexpr const char* kBookOfOptionsItem = "170 226";
inline std::string OpenBook(int at, const char* item) {
    return Click(at, kBooksMenu) + Click(at + 1000, item);
}

// The Book of Options on the headless desktop: its rows, its scroll arrow, its close box.
constexpr const char* kNoCheatsRow = "300 170";
constexpr const char* kOptionsScrollDown = "584 377";
constexpr const char* kOptionsClose = "594 121";
constexpr const char* kHotKeyPopupRow = "300 375";  // the last shown once scrolled by one
// The Hot Keys window opens over the File menu; its close box.
constexpr const char* kHotKeysClose = "109 12";
constexpr platform::Rect kOptionRowsArea{200, 162, 576, 384};

// The Vessa Diary: its list's first row and its close box.
constexpr const char* kDiaryFirstRow = "60 57";
constexpr const char* kDiaryClose = "692 12";

// The game's browser: the summary's link to the chapter and the Back button.
constexpr const char* kChapterLink = "91 170";
constexpr const char* kBrowserBack = "29 33";
constexpr platform::Rect kPageArea{0, 50, 792, 550};
constexpr int kWebPageScreen = 11;

constexpr int kBellToken = 40;
// A new Warden's purse and its one Dew Draught.
constexpr int kStartingGold = 500;
constexpr int kDewDraught = 1;

TEST(ProvingBooks, OptionsLetACheatGiveATokenAndTheQuestDiaryPagesToItsChapter) {
    Client c;
    c.switches = {"/nothing"};
    OwnProvingWorld(c.programFolder.Path());
    const std::string profile = Profile(c);
    const std::string script =
        UpToChooserScript() + At(kMenuSettleMs, "click \"Play Game\"") + PickProvingWorldScript() +
        IncarnateInProvingScript("Rook") + WaitInTrace(Screen(kWorldMapScreen)) +
        // Refused while the book's first row is on.
        Typed(kMenuSettleMs * 2, "/give T40") + WaitForWindow("Cheat Codes Not Enabled") +
        At(kPaintMs, "click \"OK\"") +
        // Escape leaves the book open; its close box keeps what was changed.
        OpenBook(kMenuSettleMs, kBookOfOptionsItem) + WaitForWindow("Book of Options") +
        DoubleClick(kMenuSettleMs, kNoCheatsRow) + At(kMenuSettleMs + 800, "key escape") +
        At(kMenuSettleMs + 1500, "wait window \"Book of Options\"") + Click(kPaintMs, kOptionsClose) +
        Typed(kMenuSettleMs, "/bubbles") +
        // The first cheat asks whether the vessa may be marked for it.
        Typed(kMenuSettleMs + 3500, "/give T40") + At(kPaintMs, "click \"Yes\"") +
        // Marked now, further cheats ask nothing: gold given, the Dew Draught taken.
        Typed(kMenuSettleMs, "/give G100") + Typed(kMenuSettleMs + 1000, "/take I1") +
        OpenBook(kMenuSettleMs + 2000, kQuestDiaryItem) + WaitInTrace(Screen(kWebPageScreen)) +
        Shot(kMenuSettleMs, "summary.png") + Click(kMenuSettleMs + 500, kChapterLink) +
        Shot(kMenuSettleMs * 3, "chapter.png") + Click(kMenuSettleMs * 3 + 500, kBrowserBack) +
        Shot(kMenuSettleMs * 5, "back.png") + At(kMenuSettleMs * 5 + 500, "click \"Back To Game\"") +
        WaitInTrace(Screen(kWorldMapScreen)) + OpenBook(kMenuSettleMs, kBookOfOptionsItem) +
        WaitForWindow("Book of Options") + Shot(kMenuSettleMs, "options.png") +
        At(kMenuSettleMs + 500, "key enter") +
        // The Vessa Diary's row menu: a diary of one page has nothing to prune.
        OpenBook(kMenuSettleMs + 1500, kVessaDiaryItem) + WaitForWindow("Vessa Diary - Vessa 273: Rook") +
        At(kMenuSettleMs, std::string("rclick ") + kDiaryFirstRow) + PickMenuEntry(kMenuSettleMs + 1000, 2) +
        WaitForWindow("Diary Not Gargantuan!") + At(kPaintMs, "click \"OK\"") +
        Click(kMenuSettleMs, kDiaryClose) + Typed(kMenuSettleMs + 1500, "/pwd") +
        Typed(kMenuSettleMs + 2500, "/dice 2d6") + Typed(kMenuSettleMs + 3500, "/seance") +
        ExitScript(kMenuSettleMs + 4500);
    Launch(c, kSerialA, script, 0, kTraceDispatch, kChatLogOn);
    ASSERT_TRUE(c.child.Valid());
    const bool shown = Eventually([&] { return fs::exists(c.programFolder / "options.png"); });
    const bool left = shown && WaitForLeaving(c);
    EXPECT_EQ(Finish(c), 0);
    const std::string seen = TraceOf(c) + "\n--- chat\n" + Read(c, ChatLogName());
    ASSERT_TRUE(shown) << seen;
    EXPECT_TRUE(left) << seen;

    // Both switched off and kept, the others as they were.
    const std::string settings = test_support::ReadWholeFile(profile);
    EXPECT_TRUE(Holds(settings, "option13=0")) << settings;
    EXPECT_TRUE(Holds(settings, "option5=0")) << settings;
    EXPECT_TRUE(Holds(settings, "option1=1")) << settings;
    // The book opened again shows both rows off.
    EXPECT_EQ(
        ShotAgainstGolden(c.programFolder / "options.png", "options_cheats_bubbles_off.png", kOptionRowsArea),
        0);

    // The cheats went through: the token is the vessa's, the gold too, the draught is gone.
    const std::optional<Hero> saved = SavedHero(c, "Rook", kProvingWorld);
    ASSERT_TRUE(saved) << seen;
    EXPECT_TRUE(TestBit(saved->questTokens, kBellToken, kHeroTokenBits)) << seen;
    EXPECT_EQ(saved->gold, kStartingGold + 100) << seen;
    EXPECT_EQ(saved->itemCounts[kDewDraught], 0) << seen;

    // The diary's pages in the world's own folder (its "html", the HTML folder the world ships): the
    // summary links the chapter, the chapter lists the tokens held, not the ones the vessa lacks.
    const std::string html = c.programFolder / "worlds/proving/HTML/";
    const std::string summary = test_support::ReadWholeFile(html + "summary.htm");
    EXPECT_TRUE(Holds(summary, "<B>The Proving Record</B>")) << summary;
    EXPECT_TRUE(Holds(summary, "<a href='chapter1.htm'>The Yard</a>")) << summary;
    const std::string chapter = test_support::ReadWholeFile(html + "chapter1.htm");
    EXPECT_TRUE(Holds(chapter, "Entered the Proving Yard <FONT SIZE=1 FACE=arial COLOR=c0c0c0>[1]</FONT>"))
        << chapter;
    EXPECT_TRUE(Holds(chapter, "Heard the bell <FONT SIZE=1 FACE=arial COLOR=c0c0c0>[40]</FONT>")) << chapter;
    EXPECT_FALSE(Holds(chapter, "Rang the bell")) << chapter;
    EXPECT_TRUE(Holds(chapter, "On to the annex.")) << chapter;
    // Paged through as the player reads them: the chapter from the summary's link, and back.
    EXPECT_EQ(ShotAgainstGolden(c.programFolder / "summary.png", "quest_diary_summary.png", kPageArea), 0);
    EXPECT_EQ(ShotAgainstGolden(c.programFolder / "chapter.png", "quest_diary_chapter.png", kPageArea), 0);
    EXPECT_EQ(ShotAgainstGolden(c.programFolder / "back.png", "quest_diary_summary.png", kPageArea), 0);

    // "/pwd" tells the program's folder, "/dice" rolls aloud, "/seance" is kept on leaving.
    const std::string chat = Read(c, ChatLogName());
    EXPECT_TRUE(Holds(chat, fs::canonical(c.programFolder.Path()).string())) << chat;
    EXPECT_TRUE(Holds(chat, "*** Rook rolls 2 6-sided dice for: [")) << chat;
    EXPECT_TRUE(Holds(test_support::ReadWholeFile(profile), "seanceInProgress=1")) << settings;
}

constexpr const char* kItemsButton = "765 540";
constexpr const char* kDewDraughtRow = "570 326";
// The Book of Demons' first row.
constexpr const char* kFirstMonsterRow = "560 294";
// The book's page of a monster, less its idling portrait: the name and figures, the counts.
constexpr platform::Rect kMonsterHeadArea{517, 20, 772, 100};
constexpr platform::Rect kMonsterAbilitiesArea{517, 100, 640, 210};
constexpr platform::Rect kMonsterCountsArea{517, 235, 772, 275};
// The items window with its chosen row.
constexpr platform::Rect kItemsPanelArea{517, 20, 772, 360};
constexpr int kNewWardenHitPoints = 30;
constexpr int kF5 = 4;
constexpr int kHotKeyItem = 3;
constexpr char kBattleOver[] = "The battle is over";

TEST(ProvingBooks, ADraughtBoundToF5IsDrunkByItAndTheBookOfDemonsListsTheToad) {
    ASSERT_TRUE(FindYardLink(kPen).found);
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client c;
    const std::string profile = Profile(c);
    // The popup of hot keys switched on before the walk: its row is the fourteenth, one below the
    // book's first page.
    const std::string script =
        PlayNowScript() + PickProvingWorldScript() + IncarnateInProvingScript("Hale") +
        WaitInTrace(Screen(kWorldMapScreen)) + OpenBook(kMenuSettleMs * 2, kBookOfOptionsItem) +
        WaitForWindow("Book of Options") + Click(kMenuSettleMs, kOptionsScrollDown) +
        DoubleClick(kMenuSettleMs + 1000, kHotKeyPopupRow) + At(kMenuSettleMs + 2000, "key enter") +
        WalkInYard(kMenuSettleMs + 3000, kProvingGate, kPen) + WaitInFile(ChatLogName(), kPenFirst) +
        At(0, "seed 7") + WaitInFile(BattleLogName(), "Hale loses ") +
        // Bound with the draught chosen in the items window; the Hot Keys window shows the key.
        At(kPaintMs, "rclick 470 300") + Click(1500, kItemsButton) + Click(2000, kDewDraughtRow) +
        At(2500, "keydown control") + At(2700, "key f5") + At(2900, "keyup control") +
        WaitForRow("F5 Dew Draught") +
        // Away to the equipment, F5 brings the draught back for the next click on the vessa.
        Click(kPaintMs, kEquipButton) + At(kPaintMs + 700, "key f5") + Shot(kPaintMs + 1200, "f5.png") +
        ClickOwnSide(kPaintMs + 1500, 8000) + SweepGround(9000, 45000) +
        WaitInFile(BattleLogName(), kBattleOver) + WaitInFile(ChatLogName(), kPenAfter) +
        OpenBook(kMenuSettleMs, kBookOfDemonsItem) + WaitForRow("Moss Toad") +
        Click(kPaintMs, kFirstMonsterRow) + Shot(kMenuSettleMs, "toad.png") +
        Click(kMenuSettleMs + 500, kHotKeysClose) + ExitScript(kMenuSettleMs + 1000);
    Launch(c, kSerialA, script, kep.Port(), kTraceDispatch, std::string(kChatLogOn) + kBattleLogOn);
    ASSERT_TRUE(c.child.Valid());
    const bool done = Eventually([&] { return fs::exists(c.programFolder / "toad.png"); });
    const bool left = done && WaitForLeaving(c);
    EXPECT_EQ(Finish(c), 0);
    const std::string seen = Seen(c, kep) + "\n--- battle\n" + Read(c, BattleLogName());
    ASSERT_TRUE(done) << seen;
    EXPECT_TRUE(left) << seen;

    const std::optional<Hero> saved = SavedHero(c, "Hale", kProvingWorld);
    ASSERT_TRUE(saved) << seen;
    EXPECT_EQ(saved->hotKeys[kF5].kind, kHotKeyItem);
    EXPECT_EQ(saved->hotKeys[kF5].value, kDewDraught);
    EXPECT_TRUE(Holds(test_support::ReadWholeFile(profile), "option0=1"));
    // F5 brought the items window back with the draught chosen, and the next click drank it: it is
    // gone, and the vessa kept more than the blows the log tells of left it.
    EXPECT_EQ(ShotAgainstGolden(c.programFolder / "f5.png", "hot_key_f5_draught.png", kItemsPanelArea), 0);
    EXPECT_EQ(saved->itemCounts[kDewDraught], 0) << seen;
    EXPECT_GT(saved->hitPoints, HitPointsAfter(Read(c, BattleLogName()), "Hale", kNewWardenHitPoints))
        << seen;
    // The toad fought is in the book: its figures, one kill, the yard where it was seen.
    const std::string toad = c.programFolder / "toad.png";
    EXPECT_EQ(ShotAgainstGolden(toad, "monster_book_toad_head.png", kMonsterHeadArea), 0);
    EXPECT_EQ(ShotAgainstGolden(toad, "monster_book_toad_abilities.png", kMonsterAbilitiesArea), 0);
    EXPECT_EQ(ShotAgainstGolden(toad, "monster_book_toad_counts.png", kMonsterCountsArea), 0);
}

}  // namespace
