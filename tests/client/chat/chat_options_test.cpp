// The chat options popup with its commands, and the questions before a vessa's first cheat.
#include "chat/chat_options.h"

#include <string>
#include <vector>

#include "chat/chat_state.h"
#include "chat_fixture.h"
#include "core/game_message_box.h"
#include "hero/hero_table.h"
#include "modal_script.h"
#include "platform/null_backend.h"
#include "play/play_rules.h"
#include "resources/client_resources.h"
#include "session/chat_rules.h"
#include "session/session_start.h"
#include "world/options.h"

namespace chat_test {
namespace {

// The tests build the options popup, run its commands by id and read the outcome back from the
// preferences, the chat state and the log. A menu is fixed once it is built, so each check of a
// changed item or check mark builds a new one. The cheat tests answer the modal boxes that
// ConfirmCheat opens and compare their captions and its result. Preferences, options, session link
// and cheater mark are shared state, so the steps inside a test build on one another.
std::vector<int> Ids(const platform::Menu& menu) {
    std::vector<int> ids;
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) ids.push_back(menu.GetMenuItemID(i));
    return ids;
}

TEST_F(ChatTest, ThePopupListsTheOptionsInOrderWithoutEavesdroppingWhereTheServerForbidsIt) {
    platform::Menu menu = BuildChatOptionsMenu();
    // A separator reads as id 0 and a submenu as -1. The two -1 entries sit at positions 1 and 6,
    // which are the positions given to GetSubMenu below.
    EXPECT_EQ(Ids(menu),
              (std::vector<int>{1182, -1, 0, 1185, 1204, 1207, -1, 0, 1205, 1181, 1184, 0, 1241, 1183}));
    EXPECT_EQ(Ids(*menu.GetSubMenu(1)), (std::vector<int>{1208, 1209, 1210, 1211, 1212}));
    EXPECT_EQ(Ids(*menu.GetSubMenu(6)), (std::vector<int>{1274, 1276, 1277, 1278, 1279, 1280, 1281}));
    EXPECT_EQ(menu.GetSubMenu(6)->GetMenuString(1278, platform::MF_BYCOMMAND),
              "Mute anyone rated R or above");
    EXPECT_NE(menu.GetMenuState(1181, platform::MF_BYCOMMAND) & platform::MF_CHECKED, 0u)
        << "eavesdropping is on";

    SetChatRules("", false);
    menu = BuildChatOptionsMenu();
    EXPECT_EQ(menu.FindItem(1181), nullptr) << "NoEavesdrop takes the item away";
    // Losing the menu item does not disable the command: it still turns the preference from on to
    // 0, and the log then tells the player that the server forbids eavesdropping.
    RunChatOptionCommand(1181);
    EXPECT_EQ(Prefs().eavesdropEnabled, 0) << "the command still toggles";
    EXPECT_NE(LogText().find("Eavesdropping is disabled on this server."), std::string::npos);
}

TEST_F(ChatTest, CommandsToggleTheirFlagsAndTheLanguageLimitTakesTheChosenRating) {
    RunChatOptionCommand(1185);
    EXPECT_EQ(Prefs().bleeper, 1);
    RunChatOptionCommand(1204);
    RunChatOptionCommand(1205);
    RunChatOptionCommand(1207);
    // Each flag is 0 or 1, so a sum of 3 needs all three commands to have switched their own flag
    // on.
    EXPECT_EQ(Prefs().dunceMute + Prefs().heartEavesdrop + Prefs().shoutMute, 3);
    RunChatOptionCommand(1212);
    EXPECT_EQ(TheChatState().drunk, 1);
    for (int id = 1213; id <= 1218; ++id) RunChatOptionCommand(id);  // no filter behind these ids
    RunChatOptionCommand(1278);
    // In both cases tried here the level is the id less 1274: 1278 stores 4, and 1274 stores 0,
    // which lifts the limit.
    EXPECT_EQ(Prefs().languageMuteLevel, 4);
    platform::Menu menu = BuildChatOptionsMenu();
    const platform::Menu& ratings = *menu.GetSubMenu(6);
    // The ratings act as a radio group, so the loop also checks that no rating other than the
    // chosen one carries a mark.
    for (int id : Ids(ratings))
        EXPECT_EQ((ratings.GetMenuState(id, platform::MF_BYCOMMAND) & platform::MF_CHECKED) != 0, id == 1278)
            << id;
    RunChatOptionCommand(1274);
    EXPECT_EQ(Prefs().languageMuteLevel, 0);
    RunChatOptionCommand(1182);
    EXPECT_NE(LogText().find("Gossip"), std::string::npos) << "runs /g with its messages";
}

TEST_F(ChatTest, AllCapsSurvivesARestartAndTheRewritesDoNot) {
    RunChatOptionCommand(1208);
    RunChatOptionCommand(1212);
    SavePreferences(ClientSettings());
    EXPECT_EQ(ClientSettings().GetInt("Filters", "allCaps", 0), 1);
    // A new run's frame: its construction switches the rewrite filters off.
    frame.reset();
    // The old frame is destroyed before this line. Assigning without the reset would construct the
    // new frame while the old one still lived.
    frame = std::make_unique<CMainFrame>();
    EXPECT_EQ(TheChatState().drunk, 0);
    EXPECT_EQ(BuildChatOptionsMenu().GetSubMenu(1)->GetMenuState(1212, platform::MF_BYCOMMAND) &
                  platform::MF_CHECKED,
              0u);
}

TEST_F(ChatTest, TheMissionsPanelsLogOffersNoPopup) {
    pane->Log().SetLogToFile(0);
    pane->Log().SendMessage(platform::WM_RBUTTONUP, 0, platform::MakeLParam(5, 5));
    EXPECT_FALSE(platform::IsMenuTracking());
}

class CheatTest : public ChatTest {
protected:
    CheatTest() { SetCheaterMark(0); }
    // Runs ConfirmCheat, answering each box with the button; the captions seen.
    std::vector<std::string> Ask(int button, int& result) {
        std::vector<std::string> captions;
        test_support::ModalScript script;
        // The answer has to be scripted before ConfirmCheat is called, because that call does not
        // return until its box is closed. The button is posted, not sent, so the box handles it in
        // its own message loop after this step has ended.
        script.Then([&](platform::Window& d) {
            if (auto* box = dynamic_cast<CGameMessageBoxDlg*>(&d)) captions.push_back(box->Caption());
            d.PostMessage(platform::WM_COMMAND, std::uintptr_t(button));
        });
        result = ConfirmCheat();
        return captions;
    }
};

TEST_F(CheatTest, AFirstCheatMustBeSoloAllowedOutsidePKAndAgreedTo) {
    int result = -1;
    // Option 13 is still on at this point, yet the box is the one about network play, so the solo
    // check comes before the option check.
    TheSessionLink().networkOpen = true;
    TheSessionLink().networkType = 1;
    EXPECT_EQ(Ask(platform::IDOK, result), std::vector<std::string>{"First Time Cheater"});
    EXPECT_EQ(result, 0);
    TheSessionLink().networkType = 0;
    EXPECT_EQ(Ask(platform::IDOK, result), std::vector<std::string>{"Cheat Codes Not Enabled"})
        << "option 13 is on";
    EXPECT_EQ(result, 0);
    StoreOption(13, 0);
    EXPECT_EQ(Ask(kIdcNo, result), std::vector<std::string>{"Sully Your Vessa?"});
    EXPECT_EQ(result, 0);
    EXPECT_EQ(IsMarkedCheater(), 0);
    EXPECT_EQ(Ask(kIdcYes, result), std::vector<std::string>{"Sully Your Vessa?"});
    EXPECT_EQ(result, 1);
    // The test sets the mark itself, so the steps below do not depend on what agreeing to the box
    // did.
    SetCheaterMark(1);
    // This is the network state that refused the unmarked vessa at the start. With the mark set no
    // box appears and the result is 1.
    TheSessionLink().networkType = 1;
    EXPECT_TRUE(Ask(platform::IDOK, result).empty()) << "a marked vessa is not asked again";
    EXPECT_EQ(result, 1);
    EXPECT_EQ(IsMarkedCheater(), 1);
    TheSessionLink() = SessionLink{};
    // 7 is neither 0 nor 1, so a yes or no written through the pointer would show.
    int flag = 7;
    EXPECT_EQ(AllowMonsterDisplay(&flag), 1);
    EXPECT_EQ(flag, 7);
}

}  // namespace
}  // namespace chat_test
