// The vessa diary: pages from the BIO folder, shared notes of one serial, the first-view stamp,
// pruning to the newest pages, unsafe peer names, and the bio and rating helpers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "box_answers.h"
#include "community/bio_file.h"
#include "community/browser_services.h"
#include "community/community_resources.h"
#include "community/community_services.h"
#include "community/diary_pages.h"
#include "community/vessa_diary_dlg.h"
#include "community_fixture.h"
#include "core/main_frame.h"
#include "hero/hero_table.h"
#include "image/cdib.h"
#include "modal_script.h"
#include "platform/controls_list_view.h"
#include "platform/desktop.h"
#include "platform/files.h"
#include "platform/menu.h"
#include "platform/message_ids.h"
#include "platform/surface.h"
#include "qfnet_exports.h"
#include "resources/client_resources.h"
#include "session/known_players.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/options.h"

namespace community_test {
namespace {

// Drives the diary dialog against page and note files in the test's program folder. The fixture
// writes pages named by serial and name, opens the dialog through the main frame, and the tests
// send it the commands and notifications its controls would send. Results are read back from the
// controls, the files, the settings or the painted desktop. Notes lie in a file named by the
// serial alone, so several names can share them. Confirmation boxes are modal, so their answers
// are set up before the command that opens them. The pruning, rating and bio text functions are
// also called directly, without a dialog.
class DiaryTest : public CommunityTest {
protected:
    // The folder has to exist before a test writes its first page. A constructor runs ahead of
    // SetUp and of the test body, and each test gets a fixture of its own.
    DiaryTest() { platform::fs::CreateFolder(programDir / "bio"); }
    // Writes a page as the diary would find it: serial 0x00B0B0B0 and name Bran give
    // bio/00B0B0B0-Bran.ini. The extra lines land after hLev and so still belong to the [BIO]
    // section; each needs its own line end.
    void Page(std::uint32_t serial, const std::string& name, const std::string& extra = "") {
        char file[64];
        std::snprintf(file, sizeof file, "%08X-", serial);
        test_support::WriteWholeFile(programDir / "bio/" + (file + name + ".ini"),
                                     "[BIO]\nname=Real " + name + "\nhLev=3\n" + extra);
    }
    // Has to build the name by the same rule as Page, eight upper case hex digits, a dash and the
    // name, or the checks for existing files look in the wrong place.
    std::string PagePath(std::uint32_t serial, const std::string& name) {
        char file[64];
        std::snprintf(file, sizeof file, "%08X-", serial);
        return programDir / "bio/" + (file + name + ".ini");
    }
    // Returns a reference to the one dialog VessaDiaryDialog() hands out, so a second Show in a
    // test would not give an independent diary.
    CVessaDiaryDlg& Show(const char* name, std::uint32_t serial) {
        EXPECT_TRUE(MainFrame()->ShowVessaDiary(name, serial));
        return *VessaDiaryDialog();
    }
    // Dereferences the dialog, so it may be called only once Show has opened it.
    platform::ListView& List() { return *VessaDiaryDialog()->Item<platform::ListView>(kIdcDiaryList); }
};

TEST_F(DiaryTest, TwoNamesOfOneSerialShareTheirNotes) {
    // Bran, a level-3 Sapling of the Druids, incarnates and his client sends his bio.
    ClassRecord& druids = ClassTable()[4];
    // The table counts classes from 0 while bios count them from 1, so class 5 is row 4. Title 0
    // holds the class's name and title 3 the one for level 3; together they give "Sapling (Druid)"
    // below.
    CopyFixedText(druids.titles[0][0], "Druid");
    CopyFixedText(druids.titles[0][3], "Sapling");
    // Bran's page is not written by hand here: with Brannock and Cora added below, his makes the
    // three rows expected in the list.
    ReceiveIncarnatedBio(kBran, "Bran", 5, 3, "name=Real Bran,hLev=3");
    Page(kBran, "Brannock");
    Page(kCora, "Cora");
    // The length 11 is given so that the ten letters are stored with their closing zero; from the
    // literal alone the string would end before it.
    test_support::WriteWholeFile(programDir / "bio/" + "00B0B0B0.txt", std::string("likes owls\0", 11));
    CVessaDiaryDlg& diary = Show("Bran", kBran);
    ASSERT_EQ(List().GetItemCount(), 3);
    int images = 0;
    // Adding the images up keeps the check independent of the order in which the list sorts its
    // rows.
    for (int r = 0; r < 3; ++r) images += List().GetItemImage(r);
    EXPECT_EQ(images, 2);
    // The title writes the serial in decimal, 0x00B0B0B0 being 11579568, and counts the names of
    // this serial, not the rows: 2 of the 3.
    EXPECT_EQ(diary.GetWindowText(), "Vessa Diary - Vessa 11579568: Bran  (2 names in list)");
    EXPECT_EQ(diary.GetDlgItemText(kIdcDiaryNotes), "likes owls");
    EXPECT_NE(diary.StatsText().find("Level: 3, Sapling (Druid)"), std::string::npos) << diary.StatsText();
    EXPECT_NE(diary.StatsText().find("Name: Real Bran"), std::string::npos);
    {
        // The answer must be waiting before the command runs, since the box opens inside
        // OnMenuCommand. The inner block ends its life before the files are checked.
        BoxAnswers boxes({kIdcYes});
        diary.OnMenuCommand(kCmdDiaryDelete);
        ASSERT_EQ(boxes.seen.size(), 1u);
        EXPECT_EQ(boxes.seen[0].caption, "Are You Sure?");
    }
    EXPECT_FALSE(platform::fs::Exists(PagePath(kBran, "Bran")));
    EXPECT_TRUE(platform::fs::Exists(programDir / "bio/" + "00B0B0B0.txt"))
        << "the other name keeps the notes";
    EXPECT_EQ(List().GetItemCount(), 2);
}

// The guild script is told who asks: the Guild button on Bran's page names my serial and vessa,
// with the guild shown on the page.
TEST_F(DiaryTest, TheGuildButtonAsksForTheShownGuildAsMe) {
    // The guild number on the page, 12, must come back in the address, followed by the asker's own
    // serial and name rather than Bran's.
    Page(kBran, "Bran", "gID=12\n");
    CVessaDiaryDlg& diary = Show("Bran", kBran);
    // A WM_COMMAND carries the control in its low 16 bits and the notification in the high 16, so
    // the code is shifted into place as a real button would send it.
    diary.SendMessage(platform::WM_COMMAND,
                      std::uintptr_t(kIdcDiaryGuild) | (std::uintptr_t(platform::BN_CLICKED) << 16));
    const std::string& shown = BrowserLastAddress();
    EXPECT_NE(shown.find("/MVN/guild/12/00A1B2C3.Ysolde/"), std::string::npos) << shown;
}

// A right click on a row opens its menu: the diary's own entries act on that row.
TEST_F(DiaryTest, ARowsMenuDeletesTheClickedEntry) {
    Page(kBran, "Bran");
    Page(kCora, "Cora");
    Show("Bran", kBran);
    // The row is looked up by its text, as the test does not rely on the list's order; -1 stays if
    // Cora is not listed and stops the test.
    int row = -1;
    for (int r = 0; r < List().GetItemCount(); ++r)
        if (List().GetItemText(r, 0) == "Cora") row = r;
    ASSERT_GE(row, 0);
    platform::Rect rect;
    ASSERT_TRUE(List().GetItemRect(row, rect));
    // The middle of the row is clicked, which stays inside it whatever the row's height or width.
    const std::intptr_t at = platform::MakeLParam((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    bool tracked = false;
    test_support::ModalScript script;
    // This step runs while the menu is open and holds the message loop. The keys are posted, not
    // sent, so the menu reads them after the step returns: down to the first entry, then return to
    // choose it.
    script.Then([&](platform::Window& w) {
        tracked = platform::IsMenuTracking();
        w.PostMessage(platform::WM_KEYDOWN, platform::VK_DOWN);  // "Delete this entry"
        w.PostMessage(platform::WM_KEYDOWN, platform::VK_RETURN);
    });
    // Both halves of the click are needed, and the menu opens and closes within them: tracked is
    // already set when they return.
    List().SendMessage(platform::WM_RBUTTONDOWN, platform::MK_RBUTTON, at);
    List().SendMessage(platform::WM_RBUTTONUP, 0, at);
    EXPECT_TRUE(tracked);
    EXPECT_EQ(VessaDiaryDialog()->ShownSerial(), kCora) << "the clicked row is shown";
    {
        // The chosen entry is carried out only by Pump, so the answer can still be prepared here,
        // after the menu has closed. The shown serial has changed before that, which is why it is
        // checked first.
        BoxAnswers boxes({kIdcYes});
        Pump();
        ASSERT_EQ(boxes.seen.size(), 1u);
        EXPECT_EQ(boxes.seen[0].text, "You really want to delete Cora's page from your Vessa Diary?");
    }
    EXPECT_FALSE(platform::fs::Exists(PagePath(kCora, "Cora")));
    EXPECT_TRUE(platform::fs::Exists(PagePath(kBran, "Bran")));
}

// A player of this session shows its behaviour and what it is known to carry.
TEST_F(DiaryTest, APresentPlayersStatisticsShowKarmaAndEquipment) {
    AddPlayer(kBran, "Bran");
    CVessaDiaryDlg& diary = Show("Bran", kBran);
    const std::string stats = diary.StatsText();
    // The leading line end ties the first word to the start of a line, and the run of three lines
    // also fixes their order.
    EXPECT_NE(stats.find("\r\nAgressiveness: 1\r\nBravery: 1\r\nBirth Vessa ID: "), std::string::npos)
        << stats;
    EXPECT_NE(stats.find("\r\n--- EQUIP (if known) ---\r\n"), std::string::npos) << stats;
    EXPECT_EQ(stats.find("Gag:"), std::string::npos) << "only for those with sanction rights";
}

TEST_F(DiaryTest, AFirstViewStampsTheEncounterAndNotesAreSavedByTheirSerial) {
    Hero& cora = AddPlayer(kCora, "Cora");
    // Counter 0 is the text counted and counter 1 the bad part. 250 against 1000 is 25000 on the
    // scale of 100000 that GetLanguageRatio uses, which falls in PG-13.
    cora.languageCounters[0] = 1000;
    cora.languageCounters[1] = 250;
    CVessaDiaryDlg& diary = Show("Cora", kCora);
    // No page was written for Cora by the test, so the file found here was made by showing her,
    // and the stamp read next is in it.
    ASSERT_TRUE(platform::fs::Exists(PagePath(kCora, "Cora")));
    EXPECT_GT(ReadBioInt(PagePath(kCora, "Cora"), "lastEncountered"), 0);
    EXPECT_NE(diary.StatsText().find("Language: PG-13\r\n"), std::string::npos) << diary.StatsText();
    diary.SetDlgItemText(kIdcDiaryNotes, "trades fairly");
    // The change notification follows the text by hand, as typing in the field would cause it;
    // closing the dialog then writes the notes.
    diary.SendMessage(platform::WM_COMMAND,
                      std::uintptr_t(kIdcDiaryNotes) | (std::uintptr_t(platform::EN_CHANGE) << 16));
    diary.SendMessage(platform::WM_CLOSE, 0, 0);
    // The file is named by the serial without the name, and the 13 letters are saved with a
    // closing zero, 14 bytes in all.
    EXPECT_EQ(test_support::ReadWholeFile(programDir / "bio/" + "00C0C0C0.txt"),
              std::string("trades fairly\0", 14));
}

TEST_F(DiaryTest, ABioTheDiaryWaitsForShowsThePageAgain) {
    AddPlayer(kBran, "Bran");
    CVessaDiaryDlg& diary = Show("Bran", kBran);
    // The awaited serial is global and outlives a test, so it is cleared before the first bio
    // arrives; a leftover kBran would make the first check fail.
    DiaryWaitsForBio() = 0;  // what a roster test before this one left asked for
    AddNewBio(kBran, "name=Bran the Bold");
    EXPECT_EQ(diary.GetDlgItemText(kIdcDiaryName), "") << "nobody waits for it";
    // The wait has to be set before the bio comes. The same text is sent again, so the only
    // difference from the first try is that somebody waits for it.
    DiaryWaitsForBio() = kBran;
    AddNewBio(kBran, "name=Bran the Bold");
    // Cleared again so that later tests do not start with a diary that waits for Bran.
    DiaryWaitsForBio() = 0;
    EXPECT_EQ(diary.GetDlgItemText(kIdcDiaryName), "Bran the Bold");
}

TEST_F(DiaryTest, APeerNameThatLeavesTheFolderWritesNothing) {
    platform::fs::CreateFolderChain(programDir / "worlds/evergreen");
    // The two files carry the endings the diary gives to notes and to pages, so a path put
    // together from the bio folder and the name below would meet one or the other.
    test_support::WriteWholeFile(programDir / "worlds/evergreen/quest.txt", "+CREDITS\n-CREDITS\n");
    test_support::WriteWholeFile(programDir / "worlds/evergreen/quest.ini", "[x]\n");
    const char* evil = "..\\worlds\\evergreen\\quest";
    AddPlayer(0x00D0D0D0u, evil);
    CVessaDiaryDlg& diary = Show(evil, 0x00D0D0D0u);
    diary.SetDlgItemText(kIdcDiaryNotes, "x");
    diary.SendMessage(platform::WM_COMMAND,
                      std::uintptr_t(kIdcDiaryNotes) | (std::uintptr_t(platform::EN_CHANGE) << 16));
    // Saves without closing, so the dialog is still there for the deletion tried next.
    diary.SaveAsNeeded();
    EXPECT_EQ(test_support::ReadWholeFile(programDir / "worlds/evergreen/quest.txt"), "+CREDITS\n-CREDITS\n");
    EXPECT_TRUE(platform::fs::Exists(programDir / "worlds/evergreen/quest.ini"));
    {
        // An answer is ready in case the deletion asks. Whether it does is left open; only the
        // files that remain count.
        BoxAnswers boxes({kIdcYes});
        diary.DeleteDiaryEntry(true);
    }
    EXPECT_TRUE(platform::fs::Exists(programDir / "worlds/evergreen/quest.ini"));
    EXPECT_TRUE(platform::fs::Exists(programDir / "worlds/evergreen/quest.txt"));
}

TEST_F(DiaryTest, PruningKeepsBuddiesAndNotesAndDropsTheOldest) {
    // A hundred pages more than may stay, so exactly a hundred have to go.
    const int pages = kPruneKeep + 100;
    for (int i = 1; i <= pages; ++i) {
        // The date grows with the number, so V1 is the oldest page. The first 30 are marked as
        // buddies and the next 20 get notes below, which makes the 50 oldest pages the protected
        // ones.
        std::string extra = "lastEncountered=" + std::to_string(100000 + i) + "\n";
        if (i <= 30) extra += "buddyID=2\n";
        Page(0x01000000u + std::uint32_t(i), "V" + std::to_string(i), extra);
    }
    for (int i = 31; i <= 50; ++i) {
        char notes[32];
        std::snprintf(notes, sizeof notes, "%08X.txt", 0x01000000u + std::uint32_t(i));
        test_support::WriteWholeFile(programDir / "bio/" + notes, "n");
    }
    // With a kPruneKeep of 4000 this is the last and newest page, so the page on show is not among
    // those pruned.
    CVessaDiaryDlg& diary = Show("V4100", 0x01000000u + 4100);
    {
        // Two questions are answered with Yes and the closing report with OK, in this order.
        BoxAnswers boxes({kIdcYes, kIdcYes, platform::IDOK});
        diary.OnMenuCommand(kCmdDiaryPruneAll);
        ASSERT_EQ(boxes.seen.size(), 3u);
        EXPECT_EQ(boxes.seen[2].caption, "Vessa Diary Pruned");
    }
    // Protected pages count towards the limit instead of being added to it.
    EXPECT_EQ(List().GetItemCount(), kPruneKeep);
    // The 50 protected pages stay, so the hundred dropped are the oldest of the rest, V51 to V150.
    // V151 is the first to survive by its date alone.
    for (int i : {1, 30, 31, 50, 151, pages})
        EXPECT_TRUE(platform::fs::Exists(PagePath(0x01000000u + i, "V" + std::to_string(i)))) << i;
    for (int i : {51, 100, 150})
        EXPECT_FALSE(platform::fs::Exists(PagePath(0x01000000u + i, "V" + std::to_string(i)))) << i;
}

TEST_F(DiaryTest, TheKeepListHoldsTheNewestInAnyOrder) {
    auto list = std::make_unique<PruneKeepList>();
    std::vector<PruneEntry> pages;
    for (int i = 0; i < kPruneKeep + 50; ++i) {
        // Shuffles the dates: 7919 is prime, so with kPruneKeep at 4000 the remainders by 4050
        // take each value from 0 to 4049 once. The first are 0, 3869 and 3688.
        int date = (i * 7919) % (kPruneKeep + 50);
        pages.push_back(PruneEntry{date, std::uint32_t(date + 1), std::string(40, 'a')});
    }
    KeepNewestPages(pages, *list);
    EXPECT_EQ(list->count, kPruneKeep);
    // The newest come first. The dates run from 0 to kPruneKeep + 49, and dropping the 50 oldest
    // leaves 50 as the last one kept.
    EXPECT_EQ(list->entries[0].date, kPruneKeep + 49);
    EXPECT_EQ(list->entries[kPruneKeep - 1].date, 50);
    // The name of 40 letters is cut to what an entry holds.
    EXPECT_EQ(list->entries[0].name.size(), kPruneNameChars);
}

// Pages met on the same day keep the order they were listed in, also where the cut falls among them.
TEST(DiaryKeepList, PagesOfOneDateKeepTheirOrderAcrossTheCut) {
    // Dates 7 and 3 alternate while the serials climb. For a kPruneKeep of 4000 there are 2050
    // pages of each, so all those of date 7 are kept and only the first 1950 of date 3.
    auto list = std::make_unique<PruneKeepList>();
    std::vector<PruneEntry> pages;
    for (int i = 0; i < kPruneKeep + 100; ++i)
        pages.push_back(PruneEntry{i % 2 == 0 ? 7 : 3, std::uint32_t(i + 1), "V" + std::to_string(i)});
    KeepNewestPages(pages, *list);
    ASSERT_EQ(list->count, kPruneKeep);
    std::uint32_t last = 0;
    for (int i = 0; i < kPruneKeep; ++i) {
        const PruneEntry& e = list->entries[std::size_t(i)];
        // The serials climb within one date only. The second group starts again at serial 2, so
        // the comparison has to start over there.
        if (i == (kPruneKeep + 100) / 2) last = 0;  // the older date starts
        EXPECT_GT(e.serial, last) << i;
        EXPECT_EQ(e.date, i < (kPruneKeep + 100) / 2 ? 7 : 3) << i;
        last = e.serial;
    }
}

TEST(DiaryHelpers, BirthIdsAndLanguageTiers) {
    // Zero and negative ids have no birth vessa to name. A small id is written in decimal behind
    // the word, while 0x40000ABC appears as bare hex.
    EXPECT_EQ(FormatBirthVessaId(0), "unknown");
    EXPECT_EQ(FormatBirthVessaId(-5), "unknown");
    EXPECT_EQ(FormatBirthVessaId(1234), "Vessa 1234");
    EXPECT_EQ(FormatBirthVessaId(0x40000ABC), "40000ABC");
    struct Case {
        int chars, bad;
        const char* tier;
    };
    // 100 and 50 give no rating although half is bad, so a short sample is left unjudged. Zero
    // text with 20000 bad must still be rated without dividing by zero. The large pairs check that
    // the size of the counters does not upset the result.
    for (const Case& c : {Case{100, 50, "~"}, Case{1000, 0, "G"}, Case{1000, 100, "PG"},
                          Case{100000, 10, "G"}, Case{1000, 1000, "R"}, Case{1000, 4000, "XXX"},
                          Case{0, 20000, "XXX"}, Case{100000000, 2000000, "G"}, Case{20000, 500000, "XXX"}}) {
        Hero h{};
        h.languageCounters[0] = c.chars;
        h.languageCounters[1] = c.bad;
        std::int64_t ratio = 0;
        int tier = 0;
        EXPECT_STREQ(GetLanguageRating(h, ratio, tier), c.tier)
            << c.chars << " " << c.bad << " ratio " << ratio;
    }
    // Two million in a hundred million is 2000 per 100000. Multiplying first passes through
    // 200,000,000,000, which needs more than 32 bits.
    EXPECT_EQ(GetLanguageRatio(2000000, 100000000), 2000000 / 1000);
}

// The own page's public comment is kept 7-bit: a letter beyond is refused on closing, by name,
// and the page stays open with the text until it is typed without it.
TEST_F(DiaryTest, AnOwnCommentWithALetterBeyondAsciiIsRefusedAndKeptForTheEdit) {
    // The hero's name is a fixed field, so it is copied into a string to get the closing zero a
    // char pointer needs; the temporary lives until Show returns.
    CVessaDiaryDlg& diary = Show(std::string(FixedText(LocalHero()->name)).c_str(), LocalHero()->serial);
    const auto edit = [&](const char* text) {
        diary.SetDlgItemText(kIdcDiaryComment, text);
        diary.SendMessage(platform::WM_COMMAND,
                          std::uintptr_t(kIdcDiaryComment) | (std::uintptr_t(platform::EN_CHANGE) << 16));
    };
    // The single byte E9 lies above 7F, the end of ASCII. The space behind it also ends the hex
    // escape in the literal.
    edit("Caf\xE9 at the well");
    {
        BoxAnswers boxes({platform::IDOK});
        diary.SendMessage(platform::WM_CLOSE, 0, 0);
        ASSERT_EQ(boxes.seen.size(), 1u);
        EXPECT_EQ(boxes.seen[0].text,
                  "The public comment can't hold the letter '\xE9'.  Please type it without it.");
    }
    EXPECT_TRUE(diary.IsWindowVisible());
    EXPECT_EQ(diary.GetDlgItemText(kIdcDiaryComment), "Caf\xE9 at the well");
    // The comment is stored under the key guildURL. Reading back the default shows that the
    // refused text never reached the settings.
    EXPECT_EQ(ClientSettings().GetString("Bio", "guildURL", "none"), "none");
    edit("Cafe at the well");
    diary.SendMessage(platform::WM_CLOSE, 0, 0);
    EXPECT_FALSE(diary.IsWindowVisible());
    EXPECT_EQ(ClientSettings().GetString("Bio", "guildURL", "none"), "Cafe at the well");
}

TEST_F(DiaryTest, MyBioTextCarriesNoCommasInValues) {
    PlayerBio* bio = QFNGetPlayerBio();
    // The pointer gives access to the bio's fields; QFNSetPlayerBio is called after they are
    // filled in, before the text is built.
    ASSERT_NE(bio, nullptr);
    CopyFixedText(bio->fullName, "Ann, Queen");
    CopyFixedText(bio->location, "Fen");
    QFNSetPlayerBio();
    // Commas part the fields of the bio text, so one inside a value would start a new field. It
    // becomes an underscore, and the spaces at both ends are trimmed: "  a,b  " goes out as a_b.
    ClientSettings().WriteString("Bio", "guildURL", "  a,b  ");
    LocalHero()->level = 9;
    LocalHero()->classNumber = 4;
    std::string text = BuildMyBioString();
    // A search that may only match at position 0 tests how the text begins.
    EXPECT_EQ(text.rfind("name=Ann_ Queen,alias=", 0), 0u) << text;
    EXPECT_NE(text.find(",loc=Fen,"), std::string::npos);
    EXPECT_NE(text.find(",guild=a_b,"), std::string::npos);
    EXPECT_NE(text.find(",hLev=9,"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 5), ",cc=4");
}

// My own page reads as anyone's: the class beside the level title, no encounter, and the bio block.
TEST_F(DiaryTest, MyOwnPageShowsTheStatisticsEveryPageShows) {
    ClassRecord& druids = ClassTable()[4];
    // Only the class is set by this test; the level of 5 comes with the fixture's hero, so title 5
    // is the one that has to be filled.
    CopyFixedText(druids.titles[0][0], "Druid");
    CopyFixedText(druids.titles[0][5], "Oak");
    LocalHero()->classNumber = 5;
    PlayerBio* bio = QFNGetPlayerBio();
    ASSERT_NE(bio, nullptr);
    CopyFixedText(bio->fullName, "Ysolde of the Mire");
    QFNSetPlayerBio();
    const std::string stats = Show("Ysolde", kMe).StatsText();
    EXPECT_EQ(stats.rfind("Level: 5, Oak (Druid), Age: ", 0), 0u) << stats;
    EXPECT_NE(stats.find("\r\nLast Encountered: <unknown>\r\nRating: "), std::string::npos) << stats;
    EXPECT_NE(stats.find("\r\n--- BIO ---\r\nName: Ysolde of the Mire\r\n"), std::string::npos) << stats;
}

// A page whose skin will not load wears its class's default skin (from the page's own key and
// class), in the book's frames and control colours.
TEST_F(DiaryTest, APageWithoutItsSkinWearsItsClassSkinInTheBooksColours) {
    // The page's cc=5 leads to row 4 and its gn=1 to the second default skin, the only one named
    // here.
    CopyFixedText(ClassTable()[4].defaultSkins[1], "oakling");
    constexpr int kCell = 40;
    CDIB sheet;
    ASSERT_EQ(sheet.Create(kCell * 6, kCell, 40, nullptr), 1);
    // An unusual colour, so that finding it in the picture can only mean this sheet was drawn. The
    // corner pixel set next must differ from the rest, or the figure would be clear as well.
    sheet.GetSurface().Colours()[40] = platform::PaletteEntry{200, 30, 90};
    sheet.Row(0)[0] = 0;  // the sheet's clear colour
    platform::fs::CreateFolder(programDir / "skins");
    ASSERT_EQ(sheet.Save(programDir / "skins/oakling.bmp", kDibFormatBmp), 1);
    Page(kBran, "Bran", "skin=lostskin\ngn=1\ncc=5\n");
    CVessaDiaryDlg& diary = Show("Bran", kBran);
    // Painting is forced at once, first the dialog, then the two controls whose pixels are read;
    // only then is the desktop put together from the windows.
    diary.Invalidate();
    diary.UpdateWindow();
    for (int id : {kIdcDiaryHome, kIdcDiaryCommentLabel}) diary.GetDlgItem(id)->UpdateWindow();
    platform::ComposeDesktop();
    const platform::Surface& desktop = platform::DesktopSurface();
    // The mask drops the top byte of a pixel, which carries no colour. Positions are screen
    // positions, which is why the rectangles come from GetWindowRect.
    auto at = [&](int x, int y) { return desktop.Row32(y)[x] & 0xFFFFFF; };
    auto rect = [&](int id) { return diary.GetDlgItem(id)->GetWindowRect(); };
    const platform::Rect picture = rect(kIdcDiaryPicture);
    EXPECT_EQ(at((picture.left + picture.right) / 2, (picture.top + picture.bottom) / 2),
              platform::ToPixel32(200, 30, 90))
        << "the druids' skin";
    // One pixel left of the control, so this tests the frame around the picture and not the
    // picture.
    EXPECT_EQ(at(picture.left - 1, picture.top + 5), platform::ColourToPixel32(0x003333)) << "framed";
    const platform::Rect home = rect(kIdcDiaryHome);
    // Close to the right end, where no text covers the ground.
    EXPECT_EQ(at(home.right - 5, (home.top + home.bottom) / 2), platform::ColourToPixel32(0xF0FBFF))
        << "an edit's ground";
    const platform::Rect label = rect(kIdcDiaryCommentLabel);
    EXPECT_EQ(at(label.right - 3, (label.top + label.bottom) / 2), platform::ColourToPixel32(0xEAEAEA))
        << "a label's ground";
    const platform::Rect list = rect(kIdcDiaryList);
    // The frame has two colours. A rectangle's right edge is exclusive, so list.right is already
    // the first pixel outside, as list.left - 1 is on the other side.
    EXPECT_EQ(at(list.left - 1, list.top + 10), platform::ColourToPixel32(0x808080));
    EXPECT_EQ(at(list.right, list.top + 10), platform::ColourToPixel32(0x006699));
}

}  // namespace
}  // namespace community_test
