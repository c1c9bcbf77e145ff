// The slash commands in the running program: the windows, panels, pages and editors each word
// opens for the player, and the chat pane's home links.
#include <gtest/gtest.h>

#include <string>

#include "chat/chat_pane.h"
#include "chat/slash_commands.h"
#include "community/browser_services.h"
#include "core/main_frame.h"
#include "core/vessas_view.h"
#include "core/window_positions.h"
#include "editor/book_of_colors_dialog.h"
#include "frontend/view_panels.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "modal_script.h"
#include "platform/files.h"
#include "session/chat_rules.h"
#include "sound/volume_dialog.h"
#include "spine_fixture.h"
#include "world/fixed_text.h"
#include "world/options.h"
#include "world/world_config.h"
#include "world/world_state.h"

namespace {

class SlashRoutes : public SpineTest {
protected:
    void SetUp() override {
        platform::fs::CreateFolder(programDir / "art");
        platform::fs::Copy(test_support::GameDir() + "/art/vessas.pal", programDir / "art/vessas.pal", false);
        ASSERT_TRUE(StartApp(app));
        frame = MainFrame();
        view = MainView();
        ASSERT_NE(view, nullptr);
        ThePanelState() = ViewPanelState{};
        view->SetGameMode(kModeWorldMap);
    }
    void TearDown() override {
        ThePanelState() = ViewPanelState{};
        SetCurrentWorldName("");
    }
    static int Slash(const std::string& typed) {
        std::string line = typed;
        return DoSlashCommand(line);
    }
    TestApp app;
    CMainFrame* frame = nullptr;
    CVessasView* view = nullptr;
};

// "/volume" opens the volume window where the last run left it (with option 16 on).
TEST_F(SlashRoutes, TheVolumeWindowComesBackWhereItWasLeft) {
    SetOption(kOptionRememberWindows, 1);
    CVolumeDlg& volume = frame->VolumeDialog();
    ASSERT_TRUE(volume.IsWindow());
    platform::WindowPlacement left;
    ASSERT_TRUE(volume.GetWindowPlacement(left));
    const int width = left.normalPosition.Width(), height = left.normalPosition.Height();
    left.normalPosition = {210, 140, 210 + width, 140 + height};
    left.showCmd = 1;
    WriteSetting("WINDOW_POSITIONS", "Volume", FormatWindowPlacement(left));
    Slash("/volume");
    EXPECT_TRUE(volume.IsWindowVisible());
    platform::WindowPlacement now;
    ASSERT_TRUE(volume.GetWindowPlacement(now));
    EXPECT_EQ(now.normalPosition.left, 210);
    EXPECT_EQ(now.normalPosition.top, 140);
    SetOption(kOptionRememberWindows, 0);
}

TEST_F(SlashRoutes, WordsOpenTheirWindowsAndPanels) {
    EXPECT_FALSE(frame->BattleLog().IsWindowVisible());
    Slash("/battleLog");
    EXPECT_TRUE(frame->BattleLog().IsWindowVisible());

    Slash("/pokedex");
    EXPECT_EQ(view->PanelTab(), 9) << "the monster book";

    Slash("/volume");
    EXPECT_TRUE(frame->VolumeDialog().IsWindowVisible());

    Slash("/villagers");
    ASSERT_TRUE(view->FilmStrip().IsWindow());
    EXPECT_TRUE(view->FilmStrip().IsWindowVisible());
    EXPECT_EQ(view->FilmStrip().Folder(), "monsters");
    Slash("/art");
    EXPECT_EQ(view->FilmStrip().Folder(), "art");

    Slash("/pi");
    EXPECT_EQ(ThePanelState().openMiniGame, 3);
    Slash("/pet");
    EXPECT_EQ(ThePanelState().openMiniGame, 3) << "the pen keeps the offered game";
    Slash("/asteroid");
    EXPECT_EQ(ThePanelState().openMiniGame, 6);
}

TEST_F(SlashRoutes, WebWordsShowPagesInTheGamesBrowser) {
    Slash("/www.morvane.example");
    EXPECT_EQ(ViewMode(), kModeWebPage);
    EXPECT_EQ(BrowserLastAddress(), "http://www.morvane.example");
    Slash("/http://morvane.example/x");
    EXPECT_EQ(BrowserLastAddress(), "http://morvane.example/x");
    Slash("/news");
    EXPECT_EQ(BrowserLastAddress(), "http://www.morvane.example/news.htm");
    Slash("/forums");
    EXPECT_EQ(BrowserLastAddress(), "http://www.morvane.example/cgi-bin/ultimatebb.cgi");
    ReturnFromWebPage();
    EXPECT_EQ(ViewMode(), kModeWorldMap);
    Slash("/web");
    EXPECT_EQ(ViewMode(), kModeWebPage) << "the browser as it was";
    EXPECT_EQ(BrowserLastAddress(), "http://www.morvane.example/cgi-bin/ultimatebb.cgi");
}

TEST_F(SlashRoutes, QuestFileOpensInTheQuestEditorOnlyUnderTheWorld) {
    SetCurrentWorldName("tiny");
    platform::fs::CreateFolderChain(programDir / "worlds/tiny");
    test_support::WriteWholeFile(programDir / "worlds/tiny/trophies.txt", "+TROPHIES\r\n-TROPHIES\r\n");
    Slash("/q trophies.txt");
    CQuestEditorDlg& editor = view->QuestEditorFile();
    ASSERT_TRUE(editor.IsWindow());
    EXPECT_TRUE(editor.IsWindowVisible());
    EXPECT_EQ(editor.Text(), "+TROPHIES\r\n-TROPHIES\r\n");
    editor.SetText("kept");
    editor.ShowWindow(platform::SW_HIDE);
    Slash("/q ../../x.txt");
    EXPECT_FALSE(editor.IsWindowVisible()) << "a name with separators is refused";
    EXPECT_EQ(editor.Text(), "kept");
}

TEST_F(SlashRoutes, ColorsShowsTheBookModally) {
    std::string shown;
    test_support::ModalScript script;
    script.Then([&shown](platform::Window& d) {
        if (dynamic_cast<CBookOfColorsDlg*>(&d)) shown = d.GetWindowText();
        d.PostMessage(platform::WM_COMMAND, platform::IDOK);
    });
    EXPECT_EQ(Slash("/colors"), 1);
    EXPECT_EQ(shown, "Book of Colors");
}

TEST_F(SlashRoutes, ChatPaneHomeLinksOpenOnlyWebPages) {
    CBottomView* pane = ChatPane();
    ASSERT_NE(pane, nullptr);
    SetChatRules("http://server.example/", true);
    TheWorldConfig().worldHomeUrl = "file:///etc/passwd";
    pane->Invalidate();
    Pump();
    const int right = pane->GetClientRect().right;
    pane->SendMessage(platform::WM_LBUTTONDOWN, 0, platform::MakeLParam(30, 15));
    EXPECT_EQ(ViewMode(), kModeWorldMap) << "the world's link is no web page";
    pane->SendMessage(platform::WM_LBUTTONDOWN, 0, platform::MakeLParam(right - 40, 15));
    EXPECT_EQ(ViewMode(), kModeWebPage);
    EXPECT_EQ(BrowserLastAddress(), "http://server.example/");
    TheWorldConfig().worldHomeUrl.clear();
    SetChatRules("", true);
}

}  // namespace
