// The frame's menus and commands in the running program: the templates of menus 128 and 151, the
// update rules through the menu bar's popup update, the toggles and their two questions, the guild
// refusals, the help pages and the world editor's start.
#include "core/frame_commands.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "chat/chat_pane.h"
#include "chat/slash_commands.h"
#include "community/browser_services.h"
#include "community/guild_script.h"
#include "core/app_state.h"
#include "core/frame_services.h"
#include "core/game_message_box.h"
#include "core/game_messages.h"
#include "core/help_file.h"
#include "core/main_frame.h"
#include "core/vessas_view.h"
#include "editor/create_world_dialog.h"
#include "editor/editor_prompt.h"
#include "editor/editor_services.h"
#include "editor/link_editor_dialog.h"
#include "editor/search_worlds_dialog.h"
#include "editor/world_editor_dialog.h"
#include "editor/world_editor_state.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "hero/vessa_state.h"
#include "modal_script.h"
#include "platform/controls_list_view.h"
#include "platform/desktop.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/menu.h"
#include "platform/message_loop.h"
#include "platform/null_backend.h"
#include "platform/path.h"
#include "platform/property_sheet.h"
#include "play/items/monster_book_wnd.h"
#include "play/map/map_records.h"
#include "play/map/map_walk.h"
#include "play/map/map_window.h"
#include "resources/client_resources.h"
#include "resources/menu_ids.h"
#include "session/send_packet.h"
#include "sound/sound_tables.h"
#include "spine_fixture.h"
#include "world/book_of_options_dialog.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/game_text.h"
#include "world/options.h"
#include "world/world_state.h"

namespace {

using test_support::ModalScript;

// The items of a popup in order: the id (0 a separator, -1 a submenu) and the text.
std::vector<std::pair<int, std::string>> Items(const platform::Menu& menu) {
    // Lists one level only: a submenu is a single row here, and its own items need another call on
    // GetSubMenu, as the Guild Wars popup gets below.
    std::vector<std::pair<int, std::string>> out;
    for (int i = 0; i < menu.GetMenuItemCount(); ++i)
        out.emplace_back(menu.GetMenuItemID(i), menu.ItemAt(i)->text);
    return out;
}

// Reads the templates straight from the resources without starting the program, so it checks only
// texts, ids and order. Whether an item is greyed or checked is the matter of the rule tests
// further down.
TEST(ClientMenus, MainMenuPopupsItemsAndSeparators) {
    platform::Menu menu;
    ASSERT_TRUE(menu.LoadMenu(kMainMenuId, &ClientResources()));
    std::vector<std::string> titles;
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) titles.push_back(menu.ItemAt(i)->text);
    // This order also fixes the positions used by GetSubMenu here and by Popup() in the fixture: 1
    // is Sound and 2 is Books. A popup inserted between them would shift them all.
    EXPECT_EQ(titles, (std::vector<std::string>{"&File", "&Sound", "&Books", "&Guilds", "&Web", "&Help"}));
    using V = std::vector<std::pair<int, std::string>>;
    EXPECT_EQ(Items(*menu.GetSubMenu(0)), (V{{32777, "&Leave this world"},
                                             {0, ""},
                                             {32804, "&Send skins when asked"},
                                             {32805, "&Ask for new skins"},
                                             {32806, "Avoid modified &Quest files"},
                                             {0, ""},
                                             {32839, "&Check on-line for new worlds"},
                                             {0, ""},
                                             {57665, "E&xit"}}));
    EXPECT_EQ(Items(*menu.GetSubMenu(1)), (V{{32800, "Disable &Sound Effects"},
                                             {32801, "Disable &Music"},
                                             {32812, "Disable &Environmental Sounds"},
                                             {0, ""},
                                             {32819, "Disable &All Sound"},
                                             {32836, "&Volume Controls"}}));
    // For Books, Web and Help only the ids are compared, in order and with 0 for a separator, so
    // their item texts can change without touching this test.
    std::vector<int> books;
    for (auto& [id, text] : Items(*menu.GetSubMenu(2))) books.push_back(id);
    EXPECT_EQ(books, (std::vector<int>{32808, 32809, 32827, 32847, 32841, 32818, 32830, 32823, 32825, 32826,
                                       32848, 0, 32828}));
    const platform::Menu& guilds = *menu.GetSubMenu(3);
    EXPECT_EQ(Items(guilds), (V{{32832, "Visit Guild &Hall"},
                                {32833, "&Create New Guild"},
                                {0, ""},
                                {32834, "Pick Guild &Uniform"},
                                {0, ""},
                                {-1, "Guild &Wars"}}));
    // Positions count separators too: in Guilds the separators stand at 2 and 4, which puts the
    // Guild Wars submenu at 5.
    EXPECT_EQ(Items(*guilds.GetSubMenu(5)), (V{{32843, "My Wars in This World"},
                                               {32846, "World's War Ladder"},
                                               {32844, "World's Open  Wars"},
                                               {0, ""},
                                               {32845, "Declare War"}}));
    std::vector<int> web, help;
    for (auto& [id, text] : Items(*menu.GetSubMenu(4))) web.push_back(id);
    for (auto& [id, text] : Items(*menu.GetSubMenu(5))) help.push_back(id);
    EXPECT_EQ(web, (std::vector<int>{32779, 32817, 32849, 32807, 32788, 0, 32803, 32810}));
    EXPECT_EQ(help, (std::vector<int>{32772, 32773, 0, 32774, 32838, 32824, 32835, 32840, 32831, 0, 57664}));

    platform::Menu quest;
    ASSERT_TRUE(quest.LoadMenu(kQuestEditorMenuId, &ClientResources()));
    // Asserted rather than expected, because the lines below reach into positions 0 to 3.
    ASSERT_EQ(quest.GetMenuItemCount(), 4);
    EXPECT_EQ(Items(*quest.GetSubMenu(0)),
              (V{{32784, "&Open..."}, {32785, "&Save"}, {32786, "Save &As..."}, {0, ""}, {32787, "E&xit"}}));
    // The count takes in separators, since Items() gives every row of the popup an entry.
    EXPECT_EQ(Items(*quest.GetSubMenu(1)).size(), 11u);
    EXPECT_EQ(Items(*quest.GetSubMenu(1)).front(), (std::pair<int, std::string>{32796, "Stor&y"}));
    // Position 2 is a plain command on the bar and not a popup, so its id is read from the bar
    // itself instead of through GetSubMenu.
    EXPECT_EQ(quest.GetMenuItemID(2), 32802) << "Search";
    EXPECT_EQ(Items(*quest.GetSubMenu(3)),
              (V{{32814, "&Villagers"}, {32815, "&Monsters"}, {32816, "&Reload Quest File"}}));
}

// The same text must turn up in two places: in the string resource that carries the command's id,
// and in the status text which the loaded menu attached to its item. The line break inside a text
// belongs to it and is compared as well; 32848 has a text without a second part.
TEST(ClientMenus, StatusTextsAreTheStringsOfTheIds) {
    struct Case {
        int id;
        const char* text;
    };
    const Case cases[] = {
        {32777, "Exit this world and return to the main menu\nLeave"},
        {32806,
         "If other players have modified their quest files, don't drop into their scenes.\nAvoid Modified "
         "Quest "
         "Files"},
        {32800, "Stop all the sounds and release the sound card\nDisable All Sound"},
        {32812, "Stop the background bird, water, and wind sounds\nDisable Environmental Sounds"},
        {32848, "Define your Mvn Tactics mini-game Army, and host a  battle"},
        {32849, "Visit the Quill Fen Online Forum\nForum"},
        {32773, "Search the help file for information on a particular topic\nSearch"},
        {32771, "World Editor\nWorld Object and Link Editor"},
        {32776, "Watch the packets which travel between players\nScope"},
        {32786, "Save this quest file with a new name\nSave As"},
        {57665, "Quit the application\nExit"},
    };
    platform::Menu menu, quest;
    ASSERT_TRUE(menu.LoadMenu(kMainMenuId, &ClientResources()));
    ASSERT_TRUE(quest.LoadMenu(kQuestEditorMenuId, &ClientResources()));
    for (const Case& c : cases) {
        // A missing string becomes an empty text, which fails the comparison and names the id
        // instead of stopping the whole test.
        EXPECT_EQ(platform::LoadStringResource(c.id, &ClientResources()).value_or(""), c.text) << c.id;
        // The main menu is searched first and the quest editor's menu only when it lacks the id.
        // An id found in neither has no item to compare, so for it only the string resource
        // counts.
        const platform::Menu::Item* item = menu.FindItem(c.id);
        if (!item) item = quest.FindItem(c.id);
        if (item) {
            EXPECT_EQ(item->statusText, c.text) << c.id;
        }
    }
    EXPECT_EQ(menu.FindItem(32839)->statusText, "") << "items without a status text";
}

// CommandUiFor works out grey and check from the id and the state passed to it, so the rules can
// be tried on made-up states without a frame or a running program.
TEST(MenuRules, GreyAndCheckByTheState) {
    MenuRuleState none;
    // The two flags are cleared because they show opposite senses of the check mark. 32800 reads
    // "Disable", so with sound effects off it is checked; 32804 reads "Send skins when asked", so
    // with sending off it is unchecked. 32801 keeps its default and stays unchecked.
    none.soundEffects = false;
    none.sendSkins = false;
    MenuRuleState in = none;
    in.incarnated = in.viewExists = true;
    struct Case {
        int id;
        // A reference, so the states must outlive the table; they are locals of the same test,
        // declared before it.
        const MenuRuleState& state;
        bool enabled, checked;
    };
    // This state and the next differ only in browserVisible, so a different result for the same id
    // comes from that flag alone. 32803 is greyed while the browser shows and enabled while it is
    // hidden, and 32810 does the reverse. 32829 is still enabled with the browser hidden.
    MenuRuleState browser = in;
    browser.browserExists = browser.browserVisible = browser.pageShownThisRun = true;
    MenuRuleState hiddenBrowser = browser;
    hiddenBrowser.browserVisible = false;
    const Case cases[] = {
        {32808, none, false, false},
        {32808, in, true, false},
        {32847, none, false, false},
        {32806, none, false, true},
        {32806, in, true, true},
        {32800, none, true, true},
        {32801, none, true, false},
        {32804, none, true, false},
        {32805, none, true, true},
        {32826, none, true, false},
        {32777, none, true, false},
        {32818, in, true, false},
        {32818, browser, false, false},
        {32803, browser, false, false},
        {32803, hiddenBrowser, true, false},
        {32810, browser, true, false},
        {32810, hiddenBrowser, false, false},
        {32829, none, false, false},
        {32829, hiddenBrowser, true, false},
        {32832, none, false, false},
        {32833, in, true, false},
        {32828, none, true, false},
        {32838, none, true, false},
    };
    // Enabled and checked are compared separately because they are independent: 32806 is greyed
    // outside a world yet keeps its check mark.
    for (const Case& c : cases) {
        const CommandUi ui = CommandUiFor(c.id, c.state);
        EXPECT_EQ(ui.enabled, c.enabled) << c.id;
        EXPECT_EQ(ui.checked, c.checked) << c.id;
    }
}

// Runs each test against a started program with a known local hero, so expectations can name the
// serial 00A1B2C3 and the name Ysolde. Commands go through the frame's message handling, as a menu
// choice does, and the packet lines they cause are collected in sent.
class FrameCommands : public SpineTest {
protected:
    void SetUp() override {
        // The frame and the local hero are used right after this, so the start has to succeed
        // before anything else is set up.
        ASSERT_TRUE(StartApp(app));
        frame = MainFrame();
        ASSERT_NE(frame, nullptr);
        Hero& me = *LocalHero();
        me.state = kHeroPresent;
        me.serial = 0x00A1B2C3;
        CopyFixedText(me.name, "Ysolde");
        // The tap captures this fixture, which is why TearDown has to clear it: a packet sent
        // later would otherwise write into a destroyed vector. Each line is copied into a string,
        // so it stays readable after the send.
        PacketSendTap() = [this](const SentPacketView& v) { sent.emplace_back(v.line); };
    }
    // These settings are reached through free functions and not through the fixture, so they are
    // put back here; a test that ends early on a failed assertion would otherwise leave them for
    // the next one.
    void TearDown() override {
        PacketSendTap() = nullptr;
        SetIncarnated(false);
        SetWorldEditorChooser(nullptr);
        SetWorldEditorOpen(false);
    }
    // Runs the command, answering its boxes in turn; returns the boxes' texts and captions.
    std::vector<std::string> Command(int id, std::vector<int> answers = {}) {
        // Each entry is the caption, a bar and the text, so a box without a caption gives "|"
        // followed by its text. One script step is queued per answer, in the order the boxes are
        // expected.
        std::vector<std::string> boxes;
        ModalScript script;
        for (int answer : answers)
            script.Then([&boxes, answer](platform::Window& d) {
                // Only the game's own message boxes are recorded; another kind of window still
                // gets its answer but leaves no entry in the result.
                if (auto* b = dynamic_cast<CGameMessageBoxDlg*>(&d))
                    boxes.push_back(b->Caption() + "|" + b->Text());
                // Posted and not sent, so the script step returns first and the box handles the
                // answer in its own message loop.
                d.PostMessage(platform::WM_COMMAND, std::uintptr_t(answer));
            });
        // Sending is synchronous: the call comes back only when the command's handler has
        // finished, with its boxes answered, so the list is complete when it is returned.
        frame->SendMessage(platform::WM_COMMAND, std::uintptr_t(id), 0);
        return boxes;
    }
    // The menu bar's popup as the platform updates it before showing it.
    platform::Menu& Popup(int position) {
        // This is the live popup on the frame's menu bar and not a copy. Its states are as fresh
        // as the last update, so tests call Popup() again after each command instead of keeping
        // the reference.
        platform::Menu& popup = *frame->MenuBar().GetMenu().GetSubMenu(position);
        frame->SendMessage(platform::WM_INITMENUPOPUP, reinterpret_cast<std::uintptr_t>(&popup), position);
        return popup;
    }
    TestApp app;
    // Borrowed from the running program; the fixture never deletes it.
    CMainFrame* frame = nullptr;
    // Packet lines in the order they were sent. The tests tell the packets apart by the character
    // at index 3, such as 's' for the skin setting.
    std::vector<std::string> sent;
};

constexpr int kViewMonsterBookId = 294;  // the view's monster book panel
constexpr int kYes = 1091;               // the game box's Yes and No buttons
constexpr int kNo = 1092;

// The diary and the Book of Colors sit in the same popup but follow different rules: the diary
// needs an incarnated hero, the other can be opened without one.
TEST_F(FrameCommands, BooksGreyUntilIncarnatedAndSoundChecksFollowTheFlags) {
    SetIncarnated(false);
    EXPECT_EQ(Popup(2).GetMenuState(kCmdQuestDiary, 0) & platform::MF_GRAYED, platform::MF_GRAYED);
    EXPECT_EQ(Popup(2).GetMenuState(kCmdBookOfColors, 0) & platform::MF_GRAYED, 0u);
    SetIncarnated(true);
    EXPECT_EQ(Popup(2).GetMenuState(kCmdQuestDiary, 0) & platform::MF_GRAYED, 0u);

    // The flag is set by hand so that the toggles start from a known value. The item reads
    // "Disable Music", so the mark is the reverse of the flag: enableMusic 1 shows no mark and 0
    // shows one.
    Prefs().enableMusic = 1;
    EXPECT_EQ(Popup(1).GetMenuState(kCmdMusic, 0) & platform::MF_CHECKED, 0u);
    Command(kCmdMusic);
    EXPECT_EQ(Prefs().enableMusic, 0);
    EXPECT_EQ(Popup(1).GetMenuState(kCmdMusic, 0) & platform::MF_CHECKED, platform::MF_CHECKED);
    Command(kCmdMusic);
    EXPECT_EQ(Prefs().enableMusic, 1);
}

// In a scene the hot-key window and strip follow their options as soon as they are toggled, and
// closing the book sounds.
TEST_F(FrameCommands, TheBookOfOptionsShowsTheHotKeysAtOnceInAScene) {
    LoadTwoScenes();
    CVessasView& view = *frame->View();
    // Both options are switched off before the scene is entered, so that what appears later can
    // only come from the double-clicks in the book.
    SetOption(0, 0);
    SetOption(32, 0);
    SetIncarnated(true);
    ASSERT_TRUE(view.EnterSceneMode(LocalHero()->serial, 1));
    // If either were already showing, the checks after the toggles would prove nothing, so the
    // test stops here in that case.
    ASSERT_FALSE(view.HotKeys().IsWindowVisible());
    ASSERT_FALSE(view.HotKeyStripShown());
    // The sound file has to be in the program's folder before the book closes, since the last
    // check looks for the sound's slot.
    platform::fs::CreateFolder(programDir / "sfx");
    platform::fs::Copy(test_support::GameDir() + "/sfx/CloseDialog.wav", programDir / "sfx/CloseDialog.wav",
                       false);
    // Filled in while the book is still open and checked after it has closed; this is what shows
    // that the change came at once and not on closing.
    bool popupShown = false, stripShown = false;
    ModalScript script;
    script.Then([&](platform::Window& book) {
        auto* list = dynamic_cast<platform::Dialog&>(book).Item<platform::ListView>(kOptionsListId);
        ASSERT_NE(list, nullptr);
        for (int row : {13, 14}) {  // options 0 and 32
            // The notification carries only the list's handle, its id and the code, and no row.
            // The row therefore has to be selected first, so that the selection tells which option
            // was double-clicked.
            list->SetItemState(row, platform::LVIS_SELECTED, platform::LVIS_SELECTED);
            platform::NotifyHeader h{list->Handle(), std::uintptr_t(kOptionsListId), platform::NM_DBLCLK};
            book.SendMessage(platform::WM_NOTIFY, kOptionsListId, reinterpret_cast<std::intptr_t>(&h));
        }
        popupShown = view.HotKeys().IsWindowVisible();
        stripShown = view.HotKeyStripShown();
        book.PostMessage(platform::WM_CLOSE);
    });
    Command(32828);
    EXPECT_TRUE(popupShown) << "option 0: the hot-key window";
    EXPECT_TRUE(stripShown) << "option 32: the hot-key strip";
    EXPECT_GT(NamedSound(RegisterSoundName("CloseDialog.wav"))->slot, 0) << "closing the book sounds";
    // Takes the view out of the scene this test entered before the fixture is torn down.
    view.LeaveScene(true);
}

// "Leave this world" asks nothing, says good-bye to the others and ends on the main menu, whose
// buttons lead back in, under a title that names no vessa any more.
TEST_F(FrameCommands, LeavingTheWorldEndsOnTheMainMenuUnderTheBareTitle) {
    SetIncarnated(true);
    MainView()->SetGameMode(kModeWorldMap);
    // The long title is written by hand, so the bare one found afterwards must have been set by
    // the command.
    frame->SetWindowText("Morvane - Greenhollow Vale - as Ysolde, VESSA 1 - 0:01:00");
    EXPECT_TRUE(Command(kCmdLeaveWorld).empty());
    EXPECT_EQ(ViewMode(), kModeMainMenu);
    EXPECT_EQ(frame->GetWindowText(), "Morvane");
    // Only the last packet is examined; others may go out before the good-bye.
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back()[3], '5') << "the good-bye";
}

TEST_F(FrameCommands, SendSkinsTellsTheOthersAtOnce) {
    Prefs().sendSkins = 1;
    // The command flips the preference, here from 1 to 0, and the change goes out to the others as
    // exactly one packet.
    Command(kCmdSendSkins);
    EXPECT_EQ(Prefs().sendSkins, 0);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][3], 's') << sent[0];
    // Neither preference is set beforehand, so reading 0 after a single toggle also relies on both
    // starting at 1.
    Command(kCmdAskSkins);
    Command(kCmdHowDoYou);
    EXPECT_EQ(Prefs().askForSkins, 0);
    EXPECT_EQ(Prefs().enableHowDoYou, 0);
}

TEST_F(FrameCommands, AvoidModifiedQuestFilesNeedsTwoYeses) {
    SetIncarnated(true);
    Prefs().avoidModifiedQuestFiles = 1;
    // Switching the option off is the guarded direction. A No at the first question ends the
    // command, so just one box is seen and the preference stays 1.
    std::vector<std::string> boxes = Command(kCmdAvoidModified, {kNo});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], std::string("|") + kAvoidModifiedQuestion1);
    EXPECT_EQ(Prefs().avoidModifiedQuestFiles, 1);
    // A Yes leads on to the second question, and a No there still leaves everything as it was.
    boxes = Command(kCmdAvoidModified, {kYes, kNo});
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1], std::string("|") + kAvoidModifiedQuestion2);
    EXPECT_EQ(Prefs().avoidModifiedQuestFiles, 1);
    EXPECT_EQ(LocalHero()->Word(kModderFlagsWord), 0) << "no mark after a No";

    // Two yeses switch the option off and also mark the hero with the bit of value 4. The test
    // masks that bit, as the word can hold others. It is the same value that makes the guild
    // command refuse in the next test.
    Command(kCmdAvoidModified, {kYes, kYes});
    EXPECT_EQ(Prefs().avoidModifiedQuestFiles, 0);
    EXPECT_EQ(LocalHero()->Word(kModderFlagsWord) & 4, 4);
    EXPECT_TRUE(Command(kCmdAvoidModified).empty()) << "turning it on asks nothing";
    EXPECT_EQ(Prefs().avoidModifiedQuestFiles, 1);
}

// The refusals are tried in the order the command checks them, clearing one obstacle at a time:
// time played, then level, then the modder mark. Both sides of each limit are covered: 5999
// minutes are refused and 6000 pass, level 59 is refused and 60 passes.
TEST_F(FrameCommands, CreateGuildRefusalsThenTheCreatePage) {
    Hero& me = *LocalHero();
    // The level is far above its limit here, so the refusal can only be about the time played.
    me.minutesPlayed = 5999;
    me.level = 90;
    EXPECT_EQ(Command(kCmdCreateGuild, {platform::IDOK}),
              std::vector<std::string>{std::string("Try Again Later|") + GameText(kGuildTooNewText)});
    me.minutesPlayed = 6000;
    me.level = 59;
    EXPECT_EQ(Command(kCmdCreateGuild, {platform::IDOK}),
              std::vector<std::string>{std::string("Try A Different Vessa|") + GameText(kGuildLowLevelText)});
    me.level = 60;
    // The value 4 is the mark left by switching off the avoidance of modified quest files.
    me.SetWord(kModderFlagsWord, 4);
    EXPECT_EQ(Command(kCmdCreateGuild, {platform::IDOK}),
              std::vector<std::string>{std::string("Error|") + GameText(kGuildModderText)});
    // A word of 1 is not zero but does not refuse, so the command looks at particular bits and not
    // at whether the word is empty.
    me.SetWord(kModderFlagsWord, 1);
    EXPECT_TRUE(Command(kCmdCreateGuild).empty());
    const std::string& address = BrowserLastAddress();
    EXPECT_NE(address.find("/cgi-bin/myCGI/qf-guilds.cgi/MVN/create/0/00A1B2C3.Ysolde/"), std::string::npos)
        << address;
    char extra[16];
    // A slash and eight upper-case hex digits make nine characters, which is why the last nine of
    // the address are compared. The check value is computed from the hero's serial, the same
    // number that stands in the address before the name.
    std::snprintf(extra, sizeof extra, "/%08X", unsigned(GuildCreateCheck(0x00A1B2C3u)));
    EXPECT_EQ(address.substr(address.size() - 9), extra);
}

// Every road to help ends on the game's own page in the in-game browser, at the topic asked for:
// the Help menu, About, a keyword, "/help", the main menu's line and F1.
TEST_F(FrameCommands, HelpOpensOurPagesInTheInGameBrowser) {
    const std::string game = test_support::GameDir();
    // The help file and its pages are copied into the program's folder, since the addresses
    // expected below all lie under that folder.
    ASSERT_TRUE(platform::fs::Copy(game + "/morvane.hlp", programDir / "morvane.hlp", false));
    platform::fs::CreateFolder(programDir / "help");
    for (const auto& entry : std::filesystem::directory_iterator(game + "/help"))
        platform::fs::Copy(entry.path().string(), programDir / ("help/" + entry.path().filename().string()),
                           false);
    CVessasView& view = *frame->View();
    // One way of asking for help: a label for failure messages, the action itself, and the page
    // expected, relative to the program's folder and with its anchor if there is one.
    struct Road {
        const char* how;
        std::function<void()> go;
        const char* page;
    };
    const Road roads[] = {
        {"Help Contents", [&] { Command(kCmdHelpContents); }, "help/contents.htm"},
        {"Search for Help On", [&] { Command(kCmdHelpSearch); }, "help/keywords.htm"},
        {"Quickstart Instructions", [&] { Command(kCmdQuickstart); }, "help/quickstart.htm"},
        {"About", [&] { Command(kCmdAppAbout); }, "help/about.htm"},
        {"a keyword with a page", [&] { frame->ShowHelpKeyword("Pets"); }, "help/pets.htm"},
        {"a keyword on the index", [&] { frame->ShowHelpKeyword("guild"); }, "help/keywords.htm#guild"},
        {"/help chat", [] { DoSlashCommand(std::string_view("/help chat")); }, "help/chat.htm"},
        {"the main menu's line",
         [&] {
             // The request is posted, so nothing happens until Pump() runs the queue.
             view.SetGameMode(kModeMainMenu);
             view.PostMessage(kMsgViewHelp);
             Pump();
         },
         "help/contents.htm"},
        {"F1",
         [&] {
             // The key needs a hero in the world, the map on show and the focus in the view, so
             // that it arrives where a player's key press would.
             SetIncarnated(true);
             view.SetGameMode(kModeWorldMap);
             view.SetFocus();
             platform::null_backend::InjectKey(platform::VK_F1, true);
             platform::null_backend::InjectKey(platform::VK_F1, false);
             // As the program's own loop: the frame sees the key first.
             platform::Message m;
             // Injecting only queues the key. WalkPreTranslate returning true means the message
             // has been used up, and it must not be dispatched a second time; the others take the
             // usual translate and dispatch.
             while (platform::PeekMessage(m))
                 if (!platform::WalkPreTranslate(m)) {
                     platform::TranslateMessage(m);
                     platform::DispatchMessage(m);
                 }
             SetIncarnated(false);
         },
         "help/contents.htm"},
    };
    const std::string own = "file://" + platform::path::Canonical(programDir.Path()) + "/";
    for (const Road& road : roads) {
        // Each road starts away from the web page, or the mode left by the road before it would
        // satisfy the check. This matters most for F1: it expects the same page as the main menu's
        // line just before it, so the address alone could not tell whether the key did anything.
        LeaveWebPage();
        road.go();
        EXPECT_EQ(ViewMode(), kModeWebPage) << road.how;
        EXPECT_EQ(BrowserLastAddress(), own + road.page) << road.how;
    }
}

// Leaving the world closes the world search with the other windows, and it can be opened again.
TEST_F(FrameCommands, LeavingTheWorldClosesTheWorldSearch) {
    Command(kCmdNewWorlds);
    // The search window is looked for only after the queue has been run.
    Pump();
    ASSERT_TRUE(TheSearchWorldsDlg().IsWindow());
    ASSERT_TRUE(TheSearchWorldsDlg().IsWindowVisible());
    EXPECT_NE(MainView()->BottomView()->Log().GetText().find("Searching for new worlds on line."),
              std::string::npos);
    Command(kCmdLeaveWorld);
    // Visibility is tested and not whether the window exists, so hiding it is enough to satisfy
    // this.
    EXPECT_FALSE(TheSearchWorldsDlg().IsWindowVisible());
    Command(kCmdNewWorlds);
    Pump();
    EXPECT_TRUE(TheSearchWorldsDlg().IsWindowVisible()) << "the search opens again";
    // The dialog is reached through a global accessor and not owned by the test, so it is closed
    // here and not left open.
    TheSearchWorldsDlg().Close();
}

// On the map the title names the vessa; leaving the world takes the vessa and the map out of it.
TEST_F(FrameCommands, LeavingTheWorldClearsTheTitle) {
    SetIncarnated(true);
    frame->View()->LeaveScene(true);
    // The vessa has to be in the title first, or the bare title after leaving would show nothing.
    EXPECT_NE(frame->GetWindowText().find(" - as Ysolde"), std::string::npos) << frame->GetWindowText();
    Command(kCmdLeaveWorld);
    EXPECT_EQ(frame->GetWindowText(), "Morvane");
}

TEST_F(FrameCommands, WorldEditorStartsOnlyWhenAWorldIsChosen) {
    // The chooser stands in for the dialog that asks which world to edit. Returning false means
    // cancelled, and then the command must not open the editor.
    SetWorldEditorChooser([](platform::Window*, WorldEditorChoice&) { return false; });
    Command(kCmdWorldEditor);
    EXPECT_FALSE(IsWorldEditorOpen()) << "the choice was cancelled";
    // Returning true accepts the choice, with the world's folder name filled in by the chooser.
    SetWorldEditorChooser([](platform::Window*, WorldEditorChoice& choice) {
        choice.worldName = "tiny";
        return true;
    });
    // The chosen world must exist on disk before the command runs; a quest file with nothing but a
    // credits section is enough to open it.
    ASSERT_TRUE(platform::fs::CreateFolderChain(programDir / "worlds/tiny"));
    test_support::WriteWholeFile(programDir / "worlds/tiny/quest.txt",
                                 "+CREDITS\nA small world.\n-CREDITS\n");
    Command(kCmdWorldEditor);
    ASSERT_TRUE(IsWorldEditorOpen());
    const Hero& me = *LocalHero();
    // The editor replaces the hero that SetUp prepared, so the name is no longer Ysolde.
    EXPECT_EQ(std::string(FixedText(me.name)), "TestCharacter");
    EXPECT_EQ(std::string(FixedText(me.skinName)), "adventurer");
    EXPECT_EQ(me.level, 100);
    EXPECT_EQ(me.Word(668), -100);
    EXPECT_EQ(me.hitPoints, 100);
    EXPECT_EQ(me.abilities[4], 100);
    // Map positions are counted in 1/256 of a map pixel, so 32768 is pixel 128, since 128 * 256 =
    // 32768.
    EXPECT_EQ(me.x, 32768);
    EXPECT_EQ(me.y, 32768);
    EXPECT_EQ(ViewMode(), kModeWorldMap);
    const std::string log = MainView()->BottomView()->Log().GetText();
    EXPECT_NE(log.find("You are now editing the world: tiny"), std::string::npos);
    EXPECT_NE(log.find("/give Tnn  - give yourself token #nn"), std::string::npos);
    EXPECT_NE(log.find("To move around the map while the LINK editor is open, click in the mini-map."),
              std::string::npos);
}

TEST_F(FrameCommands, WorldEditorMakesANewWorldFromTheTemplateAndOpensIt) {
    // The new world is built from an existing one, so the evergreen world has to lie in the
    // program's folder; files that are already there are kept.
    std::filesystem::create_directories(programDir / "worlds");
    std::filesystem::copy(
        test_support::GameDir() + "/worlds/evergreen", programDir / "worlds/evergreen",
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
    const std::string ppm = programDir / "map.ppm", jpeg = programDir / "brook.jpg";
    // A binary PPM of 256 by 192 pixels, three bytes each, all of the value 0x50: a plain dark
    // grey picture whose size can be recognised again in the finished world.
    test_support::WriteWholeFile(ppm, "P6\n256 192\n255\n" + std::string(256 * 192 * 3, '\x50'));
    // Needs the cjpeg program on the machine running the tests; without it the test stops here, as
    // the wizard would have no picture to take.
    ASSERT_EQ(std::system(("cjpeg -outfile '" + jpeg + "' '" + ppm + "'").c_str()), 0);
    // Answers the editor's file question with the picture just made. The path is captured by
    // value, so the hook holds its own copy.
    TheEditorPrompts().chooseFile = [jpeg](std::string_view, std::string_view, std::string_view) {
        return jpeg;
    };
    // Plays the author's part in the wizard: name, Next, browse for the map, Next, Finish. The
    // active page is fetched again after Next because the browse button is on the second page. The
    // browse command reaches the file hook set above.
    CreateWorldWizardScript() = [](platform::PropertySheet& sheet) {
        sheet.GetActivePage()->SetDlgItemText(kIdcNewWorldName, "Brook");
        sheet.PressButton(platform::ID_WIZNEXT);
        sheet.GetActivePage()->SendMessage(platform::WM_COMMAND, kIdcBrowseMap, 0);
        sheet.PressButton(platform::ID_WIZNEXT);
        sheet.PressButton(platform::ID_WIZFINISH);
    };
    ModalScript script;
    // No chooser is set in this test, so the real choice dialog opens and the script presses its
    // button for a new world, which leads into the wizard.
    script.Then([](platform::Window& choice) { choice.PostMessage(platform::WM_COMMAND, kIdcCreateWorld); });
    frame->SendMessage(platform::WM_COMMAND, std::uintptr_t(kCmdWorldEditor), 0);
    // Both hooks are global, so they are put back before the first assertion that could end the
    // test early.
    TheEditorPrompts() = EditorPrompts{};
    CreateWorldWizardScript() = nullptr;
    ASSERT_TRUE(IsWorldEditorOpen());
    EXPECT_EQ(CurrentWorldName(), "Brook");
    EXPECT_STREQ(SmallTables().maps[0].mapName, "Brook");
    // The width of the PPM written above, which shows that the chosen picture and not the
    // template's map is in use.
    EXPECT_EQ(TheWorldState().mapWidth, 256) << "the author's picture";
    ASSERT_NE(TheWorldEditor(), nullptr);
    EXPECT_TRUE(TheWorldEditor()->IsWindowVisible());
    EXPECT_EQ(TheWorldEditor()->GetWindowText(), "World Editor - Brook");

    // The test vessa is put into the world and walks map 0 over the picture.
    SetIncarnated(true);
    const Hero& me = *LocalHero();
    EXPECT_EQ(me.map, 0);
    EXPECT_EQ(me.x, 128 << 8);
    // The target is pixel 200, 150, inside the 256 by 192 picture; the shift by 8 turns pixels
    // into map units.
    WalkCharacterTo(0, 200 << 8, 150 << 8, WalkClickSpeed());
    // Stops on arrival. The limit of 600 steps of 50 ms, 30 seconds of simulated time, keeps a
    // walk that never arrives from hanging the test; the two checks after the loop then fail.
    for (int step = 0; step < 600 && (me.x != 200 << 8 || me.y != 150 << 8); ++step) {
        // The clock moves only when told to, so time is advanced before each tick to give the walk
        // some distance to cover.
        platform::null_backend::AdvanceTime(50);
        MapTick();
    }
    EXPECT_EQ(me.x, 200 << 8);
    EXPECT_EQ(me.y, 150 << 8);
    SetIncarnated(false);

    // The hub's Links opens the link editor on the new map.
    TheWorldEditor()->SendMessage(platform::WM_COMMAND, kIdcHubLinks, 0);
    Pump();
    ASSERT_NE(TheLinkEditor(), nullptr);
    EXPECT_TRUE(TheLinkEditor()->IsWindowVisible());
    EXPECT_EQ(ViewMode(), kModeLinkEditor);

    // On the map the pointer shows whether the place is walkable; a press where no link is adds one,
    // and its release asks for the new link's image (option 18 is on by default).
    const platform::Rect mapRect = MainView()->TopView()->MapWindow().GetWindowRect();
    const platform::Point at{(mapRect.left + mapRect.right) / 2 + 20,
                             (mapRect.top + mapRect.bottom) / 2 + 20};
    using platform::null_backend::MouseAction;
    platform::null_backend::InjectMouse(MouseAction::kMove, at);
    Pump();
    // Either of the two pointers is accepted, so the test does not depend on whether this
    // particular place is walkable.
    EXPECT_TRUE(platform::GetCursor() == App().cursors[0] || platform::GetCursor() == App().cursors[3]);
    auto linksInUse = [] {
        int n = 0;
        for (const MapLink& link : TheMapLinks()) n += link.inUse != 0;
        return n;
    };
    // The template can bring links of its own, so the test compares with the count before the
    // press and not with a fixed number.
    const int before = linksInUse();
    std::string asked;
    {
        ModalScript picker;
        picker.Then([&asked](platform::Window& d) {
            asked = d.GetWindowText();
            d.PostMessage(platform::WM_COMMAND, platform::IDOK);
        });
        // Both events are queued first and handled in Pump(). The release opens the modal picker
        // inside that call, so the script has to be in place before it.
        platform::null_backend::InjectMouse(MouseAction::kLeftDown, at);
        platform::null_backend::InjectMouse(MouseAction::kLeftUp, at);
        Pump();
    }
    EXPECT_EQ(asked, "Select New Image For Link");
    EXPECT_EQ(linksInUse(), before + 1);

    // The editor's windows open in their column (as "/tile" puts them): the hub at the top left
    // under the menu bar, the view beside the column and the scene preview at the bottom of the
    // hub's column, neither covering the menus or the map; the link editor by the chat pane.
    auto covers = [](const platform::Rect& a, const platform::Rect& b) {
        // Strict comparisons, so rectangles that merely touch do not count as covering: one ending
        // at 100 and one starting at 100 give 100 < 100, which is false.
        return std::max(a.left, b.left) < std::min(a.right, b.right) &&
               std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
    };
    platform::Rect map = MainView()->TopView()->GetWindowRect();
    map = {map.left + 1, map.top + 1, map.right - 1, map.bottom - 1};  // inside the pane's border
    // Checked before "/tile" is run, so this is about the places where the windows open by
    // themselves.
    const platform::Window* tools[] = {TheWorldEditor(), &TheLinkEditor()->ScenePreview()};
    for (const platform::Window* w : tools)
        EXPECT_FALSE(covers(w->GetWindowRect(), map)) << w->GetWindowText();
    DoSlashCommand(std::string_view("/tile"));
    const platform::Rect hub = TheWorldEditor()->GetWindowRect();
    const platform::Size screen = platform::GetDesktopSize();
    EXPECT_EQ(hub.left, 0);
    EXPECT_EQ(hub.top, frame->BelowMenuBar());
    EXPECT_GT(hub.top, 0) << "the menu bar stays free";
    EXPECT_EQ(MainView()->GetWindowRect().left, hub.right) << "the view beside the editor's column";
    // The space below the map is smaller than the link editor's fields on this screen: it keeps
    // them whole, on the screen and clear of the hub, rather than the pane's size.
    const platform::Rect pane = ChatPane()->GetWindowRect();
    const platform::Rect links = TheLinkEditor()->GetWindowRect();
    const platform::Size smallest = TheLinkEditor()->SmallestWindowSize();
    // A precondition of the checks below: the room beside the hub must really be narrower than the
    // link editor's smallest width, or the case described here would not arise.
    ASSERT_LT(pane.right - hub.right, smallest.cx);
    EXPECT_GE(links.Width(), smallest.cx);
    EXPECT_GE(links.Height(), smallest.cy);
    EXPECT_GE(links.left, 0);
    EXPECT_LE(links.right, screen.cx);
    EXPECT_EQ(links.bottom, screen.cy);
    // Together with the bottom edge at the screen's end, this puts the link editor wholly below
    // the hub.
    EXPECT_GE(links.top, hub.bottom);
    const platform::Rect preview = TheLinkEditor()->ScenePreview().GetWindowRect();
    EXPECT_EQ(preview.left, 0);
    EXPECT_EQ(preview.right, hub.right);
    EXPECT_EQ(preview.bottom, screen.cy);

    // Closing the link editor asks about the new link, then returns to the map with the vessa where
    // the camera was.
    std::string saveQuestion;
    {
        ModalScript answer;
        answer.Then([&saveQuestion](platform::Window& d) {
            if (auto* b = dynamic_cast<CGameMessageBoxDlg*>(&d)) saveQuestion = b->Text();
            d.PostMessage(platform::WM_COMMAND, std::uintptr_t(kNo));
        });
        // The close is what raises the question, so the script that answers No is set up first, in
        // a block of its own so that it is gone before the later commands.
        TheLinkEditor()->SendMessage(platform::WM_CLOSE, 0, 0);
        Pump();
    }
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the text begins with these words; what follows them is left open.
    EXPECT_EQ(saveQuestion.rfind("Save your link changes for map:", 0), 0u) << saveQuestion;
    EXPECT_EQ(ViewMode(), kModeWorldMap);
    // The camera's centre is kept in map pixels and the hero's position in 1/256 of a pixel, hence
    // the factor.
    EXPECT_EQ(me.x, TheWorldState().mapCenterX * 256);
    EXPECT_EQ(me.y, TheWorldState().mapCenterY * 256);

    // Editor mode: the monster book lists monsters the test vessa never met, until the hub closes.
    auto monstersListed = [] {
        DoSlashCommand(std::string_view("/pokedex"));
        auto* book = dynamic_cast<CMonsterBookWnd*>(MainView()->GetDlgItem(kViewMonsterBookId));
        return book ? book->List().GetItemCount() : -1;
    };
    EXPECT_GT(monstersListed(), 3);
    // Closing the hub ends editor mode as a whole: the editor no longer counts as open, the view
    // moves back to the left edge and the monster book goes back to what the vessa has met, which
    // is nothing.
    TheWorldEditor()->SendMessage(platform::WM_CLOSE, 0, 0);
    Pump();
    EXPECT_FALSE(IsWorldEditorOpen());
    EXPECT_EQ(MainView()->GetWindowRect().left, 0) << "the view takes the whole width again";
    EXPECT_EQ(monstersListed(), 0);
}

}  // namespace
