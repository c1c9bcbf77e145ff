// The quest editor: bookmark searches, section jumps, the save question, files that cannot be read
// or written; and the hub's Edit command and file list.
#include "editor/quest_editor_dialog.h"

#include "editor/world_editor_dialog.h"
#include "headless_editor_fixture.h"
#include "golden_image.h"
#include "platform/controls_lists.h"
#include "platform/controls_rich_edit.h"
#include "platform/desktop.h"
#include "platform/device_context.h"
#include "platform/null_backend.h"

namespace {

// The word dragon appears three times, once with a capital, and +items stands in the comment
// before the real +ITEMS. The search tests rest on both.
constexpr char kQuest[] =
    "// a dragon lives here, see +items below\r\n+CREDITS\r\nDragon hunters\r\n-CREDITS\r\n+ITEMS\r\n1, Sword, "
    "dragon\r\n-ITEMS\r\n";

// Opens a quest file in a modeless editor. Handlers are called directly, and their effect is read
// from the caret, the text, the recorded boxes and the disk.
class QuestEditorTest : public HeadlessEditorTest {
protected:
    void SetUp() override {
        HeadlessEditorTest::SetUp();
        Write(WorldPath("quest.txt"), kQuest);
        ASSERT_TRUE(editor.CreateModeless(nullptr));
        // OpenFile returns the number of characters read; the 1 taken off is the literal's closing
        // zero.
        ASSERT_EQ(editor.OpenFile(WorldPath("quest.txt")), int(sizeof kQuest - 1));
    }
    void TearDown() override {
        // Closing the editor just hides it, so a window may still exist here. The check also
        // covers a SetUp that failed to create one.
        if (editor.IsWindow()) editor.DestroyWindow();
        HeadlessEditorTest::TearDown();
    }
    // Inserts at the top and leaves the old text behind it, then sets the modified flag, which
    // makes closing or opening ask about saving.
    void Type(const std::string& text) {
        auto* edit = editor.Item<platform::RichEdit>(kIdcQuestText);
        edit->SetSel(0, 0);
        edit->ReplaceSel(text);
        edit->SetModify(true);
    }
    CQuestEditorDlg editor;
};

TEST_F(QuestEditorTest, BookmarksFindTheNextMatchAndAnotherStartsAtTheTop) {
    const std::string text = editor.Text();
    CSearchDlg& marks = editor.Bookmarks();
    // Bookmarks count from 1 in OnFind but from 0 in the control numbers, so this edit belongs to
    // OnFind(1). The capitals show that case is ignored.
    marks.SetDlgItemText(kIdcBookmarkEdit + 0, "DRAGON");
    marks.SetDlgItemText(kIdcBookmarkEdit + 1, "sword");
    marks.OnFind(1);
    EXPECT_EQ(editor.Caret(), int(text.find("dragon")));
    // The same bookmark goes on from the current match instead of finding it again.
    marks.OnFind(1);
    EXPECT_EQ(editor.Caret(), int(text.find("Dragon")));
    marks.OnFind(1);
    const int third = int(text.rfind("dragon"));
    EXPECT_EQ(editor.Caret(), third);
    marks.OnFind(1);
    EXPECT_EQ(editor.Caret(), third) << "past the last match nothing moves";
    marks.OnFind(2);
    EXPECT_EQ(editor.Caret(), int(text.find("Sword")));
    marks.OnFind(1);
    EXPECT_EQ(editor.Caret(), int(text.find("dragon"))) << "another bookmark starts at the top";
    EXPECT_EQ(editor.FindText("unicorn", 1), -1);
}

// The jump is a plain search from the top that ignores case, so the +items in the first line wins
// over the section itself.
TEST_F(QuestEditorTest, GoToItemsFindsTheFirstPlusItemsEvenInAComment) {
    editor.GotoSection(3);
    EXPECT_EQ(editor.Caret(), int(editor.Text().find("+items")));
    editor.GotoSection(0);
    EXPECT_EQ(editor.Caret(), int(editor.Text().find("+CREDITS")));
}

TEST_F(QuestEditorTest, OpenStartsInTheFolderOfTheFileBeingEdited) {
    Write(WorldPath("other.txt"), "+STORY\r\n");
    std::string startedIn;
    // Stands in for the file window: it notes the folder it was given and returns a file at once.
    TheEditorPrompts().chooseFile = [&](std::string_view, std::string_view folder, std::string_view) {
        startedIn = folder;
        return WorldPath("other.txt");
    };
    // The empty name is what makes OpenFile ask for a file.
    EXPECT_GT(editor.OpenFile(""), 0);
    EXPECT_EQ(startedIn, WorldPath()) << "the world's folder, not the program's";
    EXPECT_EQ(editor.GetWindowText(), "Quest Editor - other.txt");
}

TEST_F(QuestEditorTest, NoOnClosingHidesButKeepsTheTextModified) {
    editor.ShowWindow(platform::SW_SHOW);
    Type("new line\r\n");
    answers = {kAnswerCancel};
    editor.OnClose();
    EXPECT_TRUE(editor.IsWindowVisible()) << "Cancel keeps the editor open";
    answers = {kAnswerNo};
    editor.OnClose();
    EXPECT_FALSE(editor.IsWindowVisible());
    // No hides the window but does not throw the text away, so it still counts as unsaved, while
    // the file on disk is untouched.
    EXPECT_TRUE(editor.Modified());
    EXPECT_EQ(boxes.back(), "Save Changes?|The Quest file has changed.  Do you want to save the changes?");
    EXPECT_EQ(Read(WorldPath("quest.txt")), kQuest);

    // The question comes again on the next open; Yes saves first.
    Write(WorldPath("other.txt"), "+STORY\r\n");
    answers = {kAnswerYes};
    EXPECT_GT(editor.OpenFile(WorldPath("other.txt")), 0);
    // The old file must be written before the new text replaces it in the editor. The typed line
    // stands in front because Type inserts at the top.
    EXPECT_EQ(Read(WorldPath("quest.txt")), std::string("new line\r\n") + kQuest);
    EXPECT_EQ(editor.GetWindowText(), "Quest Editor - other.txt");
    EXPECT_FALSE(editor.Modified());
}

TEST_F(QuestEditorTest, AnUnreadableFileKeepsThePreviousNameAndAFailedSaveIsReported) {
    const std::string before = editor.Path();
    // A return of 0 means nothing was loaded. Path and text must stay a pair, or a later save
    // would put this text into the wrong file.
    EXPECT_EQ(editor.OpenFile(WorldPath("missing.txt")), 0);
    EXPECT_EQ(editor.Path(), before);
    EXPECT_EQ(editor.Text(), kQuest);

    // A folder takes the file's name, so it cannot be opened for writing. The box names the file,
    // and the text stays modified.
    std::filesystem::create_directories(WorldPath("blocked.txt/x"));
    Type("x");
    EXPECT_EQ(editor.SaveFile(WorldPath("blocked.txt"), false), 0);
    EXPECT_NE(boxes.back().find("blocked.txt"), std::string::npos);
    EXPECT_TRUE(editor.Modified());
}

TEST_F(QuestEditorTest, TheTextIsCourierNewWithThirtyTwoEvenTabStops) {
    auto* edit = editor.Item<platform::RichEdit>(kIdcQuestText);
    EXPECT_EQ(edit->GetFont().faceName, "Courier New");
    platform::MemoryDeviceContext dc;
    dc.SelectFont(edit->GetFont());
    // The tab distance follows the font: with an average width of 8 it would be 64 * 8 - 30 = 482,
    // putting the stops at 482, 964 and so on.
    const int step = 64 * dc.GetTextMetrics().averageCharWidth - 30;
    ASSERT_GT(step, 0);
    const platform::ParaFormat stops = edit->GetParaFormat();
    ASSERT_EQ(stops.tabCount, 32);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(stops.tabs[std::size_t(i)], step * (i + 1)) << i;
    EXPECT_EQ(edit->GetLimitText(), 3000000);
}

TEST_F(QuestEditorTest, LooksAsDrawn) {
    editor.MoveWindow({0, 0, 500, 300});
    editor.ShowWindow(platform::SW_SHOW);
    // Lets pending painting finish before the screen is compared.
    Pump();
    EXPECT_EQ(test_support::CompareWithGolden("data/editor/quest_editor.png", editor.GetWindowRect()), 0);
    editor.ShowSearchDlg(1);
    editor.Bookmarks().MoveWindow({0, 0, 280, 140});
    Pump();
    EXPECT_EQ(test_support::CompareWithGolden("data/editor/search_window.png", editor.Bookmarks().GetWindowRect()),
              0);
}

// The numbers after /props are the same file numbers that SelectFile takes. Case is ignored. Other
// names go to the quest editor, trophies.txt too, and an empty name means quest.txt.
TEST(HubEditCommand, ChoosesThePropertyEditorOnlyForItsThreeFiles) {
    const std::pair<const char*, const char*> cases[] = {
        {"monsters.txt", "/props 0"},        {"ITEMS.TXT", "/props 1"},  {"Spells.txt", "/props 2"},
        {"trophies.txt", "/q trophies.txt"}, {"quest.txt", "/q quest.txt"}, {"", "/q quest.txt"},
    };
    for (const auto& [file, command] : cases) EXPECT_EQ(HubEditCommand(file), command) << file;
}

// Inherits the quest.txt that SetUp writes, which the hub's list has to find.
class WorldEditorHubTest : public QuestEditorTest {};

TEST_F(WorldEditorHubTest, FileListSelectsTheQuestFileAndMapsListTheWorld) {
    Write(WorldPath("monsters.txt"), "");
    // More text files in the folder, so the list has to pick quest.txt out from among several.
    Write(WorldPath("a.txt"), "");
    // Puts one map in the table, in use and with a name, before the list is filled from it.
    SmallTables().maps[0].inUse = 1;
    std::snprintf(SmallTables().maps[0].mapName, sizeof SmallTables().maps[0].mapName, "Vale");
    CWorldEditorDlg hub;
    ASSERT_TRUE(hub.CreateModeless(nullptr));
    hub.FillFileList();
    hub.FillMapList();
    auto* files = hub.Item<platform::ComboBox>(kIdcHubFile);
    ASSERT_GE(files->GetCurSel(), 0);
    EXPECT_EQ(files->GetLBText(files->GetCurSel()), "quest.txt");
    EXPECT_EQ(hub.Item<platform::ComboBox>(kIdcHubMap)->GetLBText(0), "Vale");
    hub.SetDlgItemText(kIdcHubWorld, kWorld);
    hub.ShowWindow(platform::SW_SHOW);
    Pump();
    EXPECT_EQ(test_support::CompareWithGolden("data/editor/world_editor.png", hub.GetWindowRect()), 0);
    // Destroyed here, while the fixture and its platform are still up.
    hub.DestroyWindow();
}

}  // namespace
