// The slash commands in the running program: the windows, panels, pages and editors each word
// opens for the player, and the chat pane's home links.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chat/chat_pane.h"
#include "chat/slash_commands.h"
#include "community/browser_services.h"
#include "core/button_bar.h"
#include "core/game_messages.h"
#include "core/main_frame.h"
#include "core/vessas_view.h"
#include "core/window_positions.h"
#include "editor/book_of_colors_dialog.h"
#include "frontend/view_panels.h"
#include "golden_image.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "hero/vessa_state.h"
#include "minigames/minigame_services.h"
#include "minigames/tactics/book_of_tactics_dlg.h"
#include "minigames/tactics/tactics_view.h"
#include "modal_script.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/message_ids.h"
#include "platform/message_loop.h"
#include "platform/null_backend.h"
#include "play/map/map_window.h"
#include "play/script/scene_stepper.h"
#include "play/script/scene_stepper_window.h"
#include "session/chat_rules.h"
#include "sound/volume_dialog.h"
#include "spine_fixture.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/options.h"
#include "world/quest_reader.h"
#include "world/world_config.h"
#include "world/world_state.h"

namespace {

// Types slash commands into a started client and checks which window, panel, game or page answers.
// Each test begins on the world map with a fresh panel state, sends words through Slash, then
// reads the windows or the global view state. Input that must travel the message queue is injected
// into the headless backend and delivered by a pump, with time moved on by hand. Panel state,
// class records, world name and hooks are global, so they are reset around the tests that change
// them.
class SlashRoutes : public SpineTest {
protected:
    void SetUp() override {
        platform::fs::CreateFolder(programDir / "art");
        // The palette has to be in the program folder before StartApp builds the program.
        platform::fs::Copy(test_support::GameDir() + "/art/vessas.pal", programDir / "art/vessas.pal", false);
        ASSERT_TRUE(StartApp(app));
        frame = MainFrame();
        view = MainView();
        ASSERT_NE(view, nullptr);
        ThePanelState() = ViewPanelState{};
        // The world map is the mode the web page tests expect to return to, so it is set here
        // rather than left to start-up.
        view->SetGameMode(kModeWorldMap);
    }
    void TearDown() override {
        ThePanelState() = ViewPanelState{};
        SetCurrentWorldName("");
    }
    // Passes a copy on, so a command that edits its line cannot touch the caller's text. The
    // result is the command's own return value, which the "/colors" test checks.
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
    // The fixture stores 0 for this option before each test, so it has to be switched on before
    // the window opens.
    SetOption(kOptionRememberWindows, 1);
    CVolumeDlg& volume = frame->VolumeDialog();
    ASSERT_TRUE(volume.IsWindow());
    platform::WindowPlacement left;
    ASSERT_TRUE(volume.GetWindowPlacement(left));
    // Only the corner moves; the size is kept. A window 300 wide and 200 high would be stored as
    // 210, 140, 510, 340.
    const int width = left.normalPosition.Width(), height = left.normalPosition.Height();
    left.normalPosition = {210, 140, 210 + width, 140 + height};
    left.showCmd = 1;
    // Written after the program has started but before the command, so the position has to be
    // taken up when the window opens.
    WriteSetting("WINDOW_POSITIONS", "Volume", FormatWindowPlacement(left));
    Slash("/volume");
    EXPECT_TRUE(volume.IsWindowVisible());
    platform::WindowPlacement now;
    ASSERT_TRUE(volume.GetWindowPlacement(now));
    EXPECT_EQ(now.normalPosition.left, 210);
    EXPECT_EQ(now.normalPosition.top, 140);
    SetOption(kOptionRememberWindows, 0);
}

// The class duel reports borrow the scene's first actor slots: they run while no scene shows (the
// map, the editors), though the view always holds its scene window.
TEST_F(SlashRoutes, ClassDuelReportsRunAwayFromScenes) {
    ClassRecord& knight = ClassTable()[0];
    // The class table outlives this test's changes, so the whole record is copied first and put
    // back at the end.
    const auto kept = std::make_unique<ClassRecord>(knight);
    CopyFixedText(knight.titles[0][0], "Knight");
    Slash("/battle2");
    // The report goes to the chat log of the bottom view; a run of dashes there shows that it ran
    // although no scene was entered.
    const std::string log = view->BottomView()->Log().GetText();
    EXPECT_NE(log.find("--------------"), std::string::npos) << log;
    knight = *kept;
}

TEST_F(SlashRoutes, WordsOpenTheirWindowsAndPanels) {
    // Checked as hidden first, so that the visible state afterwards is the command's doing.
    EXPECT_FALSE(frame->BattleLog().IsWindowVisible());
    Slash("/battleLog");
    EXPECT_TRUE(frame->BattleLog().IsWindowVisible());

    Slash("/pokedex");
    EXPECT_EQ(view->PanelTab(), 9) << "the monster book";

    Slash("/volume");
    EXPECT_TRUE(frame->VolumeDialog().IsWindowVisible());

    // "/villagers" and "/art" share one film strip window; the second word only switches its
    // folder.
    Slash("/villagers");
    ASSERT_TRUE(view->FilmStrip().IsWindow());
    EXPECT_TRUE(view->FilmStrip().IsWindowVisible());
    EXPECT_EQ(view->FilmStrip().Folder(), "monsters");
    Slash("/art");
    EXPECT_EQ(view->FilmStrip().Folder(), "art");

    Slash("/pi");
    EXPECT_EQ(ThePanelState().openMiniGame, 3);
    // "/pet" must leave openMiniGame at the 3 set by "/pi", while "/asteroid" replaces it with 6.
    Slash("/pet");
    EXPECT_EQ(ThePanelState().openMiniGame, 3) << "the pen keeps the offered game";
    Slash("/asteroid");
    EXPECT_EQ(ThePanelState().openMiniGame, 6);
}

// "/asteroid", the close box, "/asteroid": the game shows again; hidden, it neither ticks nor reads
// the keys the player types into the chat line.
TEST_F(SlashRoutes, AGameClosedWithItsCloseBoxOpensAgainAndStandsStillWhileHidden) {
    // Moves the virtual clock 200 ms and then delivers what has become due, so no real time is
    // waited for.
    auto tick = [this] {
        platform::null_backend::AdvanceTime(200);
        Pump();
    };
    // Ticks between key down and key up, so the key is held while the game has a chance to run.
    // Releasing it at once could hide a game that looks at the keys only on its timer.
    auto press = [&](std::uint32_t vk) {
        platform::null_backend::InjectKey(vk, true);
        tick();
        platform::null_backend::InjectKey(vk, false);
        tick();
    };
    for (const auto& [word, n] : {std::pair{"/asteroid", 6}, std::pair{"/pi", 3}}) {
        Slash(word);
        platform::Window* game = view->MiniGames().GameWindow(n);
        ASSERT_NE(game, nullptr) << word;
        EXPECT_TRUE(game->IsWindowVisible()) << word;
        // SendMessage returns after the close has been handled, so visibility can be read at once.
        // The same game pointer is used afterwards, which relies on closing to hide the window
        // rather than destroy it.
        game->SendMessage(platform::WM_CLOSE, 0, 0);
        EXPECT_FALSE(game->IsWindowVisible()) << word;
        Slash(word);
        EXPECT_TRUE(game->IsWindowVisible()) << word << " again";
    }

    // The loop ended with "/pi", so the rocks game is brought up again before it is closed.
    Slash("/asteroid");
    const CSpaceRocksDlg& rocks = *view->MiniGames().SpaceRocks();
    view->MiniGames().GameWindow(6)->SendMessage(platform::WM_CLOSE, 0, 0);
    // First half of a pair: the same key press must do nothing while the game is hidden and start
    // it once it is shown. The second half proves that the key does reach the game.
    press(platform::VK_SPACE);
    EXPECT_FALSE(rocks.Playing()) << "a space typed in chat starts no hidden game";
    Slash("/asteroid");
    press(platform::VK_SPACE);
    EXPECT_TRUE(rocks.Playing());
}

// "/tactics" shows the Book of Tactics beside the board, clear of the menu bar; it stays until hidden.
TEST_F(SlashRoutes, TheBookOfTacticsLeavesTheBoardFreeAndStaysWhenClosed) {
    Slash("/tactics");
    CBookOfTacticsDlg& book = view->BookOfTactics();
    ASSERT_TRUE(book.IsWindowVisible());
    const platform::Rect b = book.GetWindowRect(), board = view->TopView()->GetWindowRect();
    EXPECT_GE(b.top, board.top) << "the menu bar stays free";
    // The board's centre must stay uncovered: for a board from 0, 0 to 800, 600 that is the point
    // 400, 300.
    EXPECT_FALSE(b.Contains({(board.left + board.right) / 2, (board.top + board.bottom) / 2}));
    // HudButtonRect works from the board's size alone, so its corner is shifted by the board's
    // left and top before it is compared with the book's window rectangle.
    const platform::Rect hudMain = HudButtonRect(kHudMain, board.Width(), board.Height());
    EXPECT_FALSE(b.Contains({board.left + hudMain.left, board.top + hudMain.top}))
        << "the button that hides it";
    book.SendMessage(platform::WM_CLOSE, 0, 0);
    EXPECT_TRUE(book.IsWindowVisible()) << "closing does nothing: the board's main button hides it";
}

// A typed and a pasted "Zo\xC3\xAB caf\xC3\xA9" leave the chat line whole, as the game's bytes.
TEST_F(SlashRoutes, TypedAndPastedAccentsLeaveTheChatLineWhole) {
    std::vector<std::string> posted;
    // The tap holds a reference to the local vector, so it has to be cleared before the test
    // returns.
    ChatPostTap() = [&](int, std::string_view line) { posted.emplace_back(line); };
    // Unlike the fixture's Pump, this offers each message to WalkPreTranslate first and drops it
    // if it was taken there. Chat keys handled at that stage would otherwise be missed or handled
    // twice.
    auto pump = [] {
        platform::Message m;
        while (platform::PeekMessage(m)) {
            if (platform::WalkPreTranslate(m)) continue;
            platform::TranslateMessage(m);
            platform::DispatchMessage(m);
        }
    };
    auto key = [](std::uint32_t vk) {
        platform::null_backend::InjectKey(vk, true);
        platform::null_backend::InjectKey(vk, false);
    };
    platform::Window* input = view->BottomView()->ChatInput();
    ASSERT_TRUE(input->IsWindowVisible());
    const platform::Rect r = input->GetWindowRect();
    // A click in the middle of the chat line gives it the focus, which the injected text and keys
    // need to arrive there.
    const platform::Point middle{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    platform::null_backend::InjectMouse(platform::null_backend::MouseAction::kLeftDown, middle);
    platform::null_backend::InjectMouse(platform::null_backend::MouseAction::kLeftUp, middle);
    pump();
    const char* kDesktopText = "Zo\xC3\xAB caf\xC3\xA9";
    platform::null_backend::InjectText(kDesktopText);
    key(platform::VK_RETURN);
    pump();
    platform::null_backend::SetDesktopClipboard(kDesktopText);
    // Control stays down around the V so that the pair reads as a paste; it is released before
    // Return.
    platform::null_backend::InjectKey(platform::VK_CONTROL, true);
    key('V');
    platform::null_backend::InjectKey(platform::VK_CONTROL, false);
    key(platform::VK_RETURN);
    pump();
    ChatPostTap() = nullptr;
    // Each accent shrinks from two UTF-8 bytes to one: C3 AB gives EB and C3 A9 gives E9. Two
    // equal entries show that typing and pasting convert alike.
    EXPECT_EQ(posted, (std::vector<std::string>{"Zo\xEB caf\xE9", "Zo\xEB caf\xE9"}));
}

// The book's download button shows its label whole at the template's size.
TEST_F(SlashRoutes, TheBookOfTacticsDownloadButtonShowsItsWholeLabel) {
    Slash("/tactics");
    CBookOfTacticsDlg& book = view->BookOfTactics();
    ASSERT_TRUE(book.IsWindowVisible());
    platform::Window* download = book.GetDlgItem(kIdcTacticsDownload);
    ASSERT_NE(download, nullptr);
    ASSERT_EQ(download->GetWindowText(), "Download Tactics");
    // The button must be painted before its screen area is compared with the stored picture; 0
    // means no difference.
    Pump();
    EXPECT_EQ(test_support::CompareWithGolden("client/core/golden/tactics_download_button.png",
                                              download->GetWindowRect()),
              0);
}

// Monster Racer, offered on the button bar: each opening reads the world's racers again.
TEST_F(SlashRoutes, MonsterRacerReadsItsRacersEachTimeItOpens) {
    // The racers files below name monsters 3, 4 and 5, so these records are marked in use and
    // named first.
    for (int id : {3, 4, 5}) {
        MonsterTable()[id].inUse = 1;
        CopyFixedText(MonsterTable()[id].name, "Racer");
    }
    const std::string racers = programDir / "racers.txt";
    test_support::WriteWholeFile(racers, "3\n");
    // The place's script offers the game; the player presses the bar's Game button.
    const std::string quest = programDir.Path() + "/fair.txt";
    // GAME 2 in the scene is the same number as the GameWindow(2) used below.
    test_support::WriteWholeFile(quest, "+SCENES\r\nSCENE 1\r\nGAME 2\r\nEND\r\n-SCENES\r\n");
    BuildQuestLines(quest);
    SetIncarnated(true);
    ASSERT_TRUE(view->EnterSceneMode(LocalHero()->serial, 1));
    CButtonBarWnd& bar = view->ButtonBar();
    // The scene's script needs time to reach its GAME line. The loop allows up to 400 steps of 50
    // ms, 20 seconds of virtual time, and stops as soon as the button's picture appears.
    for (int i = 0; i < 400 && bar.SlotAt(kBarShopSlot).imageName != "buttonGame.bmp"; ++i) {
        platform::null_backend::AdvanceTime(50);
        Pump();
    }
    ASSERT_EQ(bar.SlotAt(kBarShopSlot).imageName, "buttonGame.bmp");
    bar.PressButton(kBarShopSlot);
    Pump();
    const CMonsterRacerDlg* racer = view->MiniGames().Racer();
    ASSERT_NE(racer, nullptr);
    EXPECT_EQ(racer->Pool().count, 1);
    view->MiniGames().GameWindow(2)->SendMessage(platform::WM_CLOSE, 0, 0);
    // The list is replaced while the game is closed. One line gave a count of 1; the two new lines
    // must give 2, with 5 at index 1, read through the same racer object.
    test_support::WriteWholeFile(racers, "4\n5\n");
    bar.PressButton(kBarShopSlot);
    Pump();
    EXPECT_TRUE(view->MiniGames().GameWindow(2)->IsWindowVisible());
    EXPECT_EQ(racer->Pool().count, 2);
    EXPECT_EQ(racer->Pool().ids[1], 5);
    // The scene is left and the incarnated flag cleared in the reverse order of entering, since
    // both are global state.
    view->LeaveScene(true);
    SetIncarnated(false);
}

// The scene stepper belongs to the main window: a click on the map leaves it shown and above it.
TEST_F(SlashRoutes, TheSceneStepperStaysAboveTheMapItsOwnerShows) {
    OpenSceneStepper();  // what "/stepper" opens
    CSceneStepperWnd& stepper = TheSceneStepperWindow();
    ASSERT_TRUE(stepper.IsWindow() && stepper.IsWindowVisible());
    EXPECT_EQ(stepper.GetOwner(), frame);
    const platform::Rect box = stepper.GetWindowRect();
    const platform::Rect map = view->TopView()->MapWindow().GetWindowRect();
    // A point of the map the stepper does not cover, and one it does.
    const platform::Point onMap{box.right < map.right - 4 ? map.right - 4 : map.left + 4, map.bottom - 4};
    const platform::Point onStepper{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    using platform::null_backend::MouseAction;
    // A full click on the map, as a player would make it: move, press, release.
    for (MouseAction a : {MouseAction::kMove, MouseAction::kLeftDown, MouseAction::kLeftUp})
        platform::null_backend::InjectMouse(a, onMap);
    Pump();
    EXPECT_TRUE(stepper.IsWindowVisible());
    platform::Window* top = platform::Window::WindowFromPoint(onStepper);
    ASSERT_NE(top, nullptr);
    // The point may hit a control inside the stepper rather than its frame, so a child window
    // counts as well.
    EXPECT_TRUE(top == &stepper || stepper.IsChild(top)) << "the stepper stays in front of its owner";
    CloseSceneStepper();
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
    // "/web" brings the browser back without loading a page, so the address is still that of
    // "/forums".
    Slash("/web");
    EXPECT_EQ(ViewMode(), kModeWebPage) << "the browser as it was";
    EXPECT_EQ(BrowserLastAddress(), "http://www.morvane.example/cgi-bin/ultimatebb.cgi");
}

TEST_F(SlashRoutes, QuestFileOpensInTheQuestEditorOnlyUnderTheWorld) {
    // The world name and the folder made below must agree, because "/q" looks for the file under
    // the current world.
    SetCurrentWorldName("tiny");
    platform::fs::CreateFolderChain(programDir / "worlds/tiny");
    test_support::WriteWholeFile(programDir / "worlds/tiny/trophies.txt", "+TROPHIES\r\n-TROPHIES\r\n");
    Slash("/q trophies.txt");
    CQuestEditorDlg& editor = view->QuestEditorFile();
    ASSERT_TRUE(editor.IsWindow());
    EXPECT_TRUE(editor.IsWindowVisible());
    EXPECT_EQ(editor.Text(), "+TROPHIES\r\n-TROPHIES\r\n");
    // The marker text and the hidden window make a refusal visible: a command that went through
    // would show the editor or replace "kept".
    editor.SetText("kept");
    editor.ShowWindow(platform::SW_HIDE);
    Slash("/q ../../x.txt");
    EXPECT_FALSE(editor.IsWindowVisible()) << "a name with separators is refused";
    EXPECT_EQ(editor.Text(), "kept");
}

TEST_F(SlashRoutes, ColorsShowsTheBookModally) {
    std::string shown;
    test_support::ModalScript script;
    // The dialog runs its own loop inside the command, so its answer is prepared beforehand. The
    // OK is posted rather than sent, which lets this callback return before the dialog closes.
    // Another kind of dialog would be closed too, but leave the title empty and fail the test.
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
    // The two links differ in scheme: the world's is a file address, the server's an http one.
    TheWorldConfig().worldHomeUrl = "file:///etc/passwd";
    pane->Invalidate();
    Pump();
    const int right = pane->GetClientRect().right;
    // Coordinates are relative to the pane: the left click hits the world's link, the one 40
    // pixels from the right edge the server's. MakeLParam packs x into the low word and y into the
    // high one, so 30, 15 becomes 983070.
    pane->SendMessage(platform::WM_LBUTTONDOWN, 0, platform::MakeLParam(30, 15));
    EXPECT_EQ(ViewMode(), kModeWorldMap) << "the world's link is no web page";
    pane->SendMessage(platform::WM_LBUTTONDOWN, 0, platform::MakeLParam(right - 40, 15));
    EXPECT_EQ(ViewMode(), kModeWebPage);
    EXPECT_EQ(BrowserLastAddress(), "http://server.example/");
    TheWorldConfig().worldHomeUrl.clear();
    SetChatRules("", true);
}

}  // namespace
