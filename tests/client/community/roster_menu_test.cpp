// The roster list's sorting, its player menu for the cases that change it, the PK challenge with
// its weariness and distance rules, and the menu commands a player uses most.
#include "community/roster_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "chat/chat_colours.h"
#include "chat/chat_pane.h"
#include "community/pk_fight.h"
#include "community/roster.h"
#include "community_fixture.h"
#include "core/vessas_view.h"
#include "hero/hero_table.h"
#include "modal_script.h"
#include "platform/clock.h"
#include "platform/controls_common.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/null_backend.h"
#include "play/map/map_state.h"
#include "play/map/map_window.h"
#include "session/known_players.h"
#include "session/peer_packet.h"
#include "session/peer_session.h"
#include "session/server_rules.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/options.h"

namespace community_test {
namespace {

// Exercises the roster, the player menu and PK fights against shared global state that SetUp puts
// back before each test. Opening a menu records its player in ThePlayerMenu, and the menu commands
// and the /r reply take their target from there. An attack goes through the level, distance and
// weariness rules before it sends a 'k' packet and enters challenger mode, and a refusal shows as
// a chat line or as silence. Menus and dialogs that run their own message loop are steered by a
// ModalScript prepared beforehand.
constexpr std::uint32_t kDangerous = 4;

class RosterTest : public CommunityTest {
protected:
    // The menu, weariness and fight states are globals and would carry over from one test to the
    // next. Map 0 starts without flags, so a test that needs fighting sets kDangerous itself.
    void SetUp() override {
        ThePlayerMenu() = PlayerMenuState{};
        ThePKWeariness() = PKWeariness{};
        ThePKFightState() = PKFightState{};
        ThePeerSession().phase = kPhaseOnline;
        SmallTables().maps[0].flags = 0;
    }
    CRosterList& List() { return MainView()->RosterList(); }
    // Reads the serials from top to bottom, so a sort can be compared as one vector.
    std::vector<std::uint32_t> Order() {
        std::vector<std::uint32_t> out;
        for (int i = 0; i < List().GetItemCount(); ++i) out.push_back(std::uint32_t(List().GetItemData(i)));
        return out;
    }
    // Hands the notification straight to the handler as if the list had sent it; code and column
    // are the fields filled in.
    void ClickColumn(int column) {
        platform::NmListView nm;
        nm.hdr.code = platform::LVN_COLUMNCLICK;
        nm.iSubItem = column;
        OnRosterListNotify(*MainView(), nm);
    }
    // The menu's items as "text" with "(grey)" and "(check)" marks; popups as "> text".
    std::vector<std::string> MenuOf(std::uint32_t serial, const char* name, platform::Menu menu = {}) {
        // Items are appended to what the menu already holds, so a menu passed in keeps its own
        // entries at the top.
        BuildPlayerMenuItems(serial, name, menu);
        std::vector<std::string> out;
        for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
            const platform::Menu::Item* item = menu.ItemAt(i);
            if (item->flags & platform::MF_SEPARATOR) {
                out.push_back("-");
                continue;
            }
            std::string text = (item->submenu ? "> " : "") + item->text;
            if (item->flags & platform::MF_GRAYED) text += " (grey)";
            if (item->flags & platform::MF_CHECKED) text += " (check)";
            out.push_back(text);
        }
        return out;
    }
    // Puts both heroes on the same spot, at distance 0. Positions are in 256ths of a map unit, so
    // a test moves the rival by whole units with n * 256.
    Hero& Rival() {
        Hero& r = AddPlayer(kBran, "Bran");
        LocalHero()->x = r.x = 100 * 256;
        LocalHero()->y = r.y = 100 * 256;
        return r;
    }
};

TEST_F(RosterTest, ColumnClicksSortUpDownUpWithMissingPlayersLast) {
    // These two serials lie on either side of the sign bit: a signed comparison would put
    // 0x80000000 before 5.
    AddPlayer(0x7FFFFFFF, "Top");
    AddPlayer(0x80000000, "Over");
    AddPlayer(5, "Five");
    UpdateRoster(kRosterRebuild, 0);
    RefreshRosterRow(0x1234);  // a row whose player is not in the table
    ASSERT_EQ(List().GetItemCount(), 5);
    // The serial without a player, 0x1234, stays at the bottom in both directions, although by
    // number it would come second.
    const std::vector<std::uint32_t> up{5, kMe, 0x7FFFFFFF, 0x80000000, 0x1234};
    const std::vector<std::uint32_t> down{0x80000000, 0x7FFFFFFF, kMe, 5, 0x1234};
    ClickColumn(5);
    EXPECT_EQ(Order(), up);
    ClickColumn(5);
    EXPECT_EQ(Order(), down);
    ClickColumn(5);
    EXPECT_EQ(Order(), up);
    // A different column starts upwards again. The four known names fill rows 0 to 3, and the row
    // without a player stays below them.
    ClickColumn(0);
    EXPECT_EQ(List().GetItemText(0, 0), "Five") << "names compare without case";
    EXPECT_EQ(List().GetItemText(3, 0), "Ysolde");
}

TEST_F(RosterTest, TheMenuFitsThePlayer) {
    EXPECT_EQ(MenuOf(kMe, ""), (std::vector<std::string>{
                                   "PK ATTACK Ysolde (grey)", "MUTE Ysolde (grey)", "CENSOR Ysolde's skin",
                                   "-", "Whisper to Ysolde (grey)", "-", "Update my own Vessa Diary page."}));

    Hero& bran = Rival();
    bran.playerKiller = 1;
    CopyFixedText(bran.skinName, "nobodyhasthis");
    bran.guildNumber = 12;
    CopyFixedText(bran.guildName, "Blues");
    // The flag on the map has to be set before the menu is built, because the grey state is worked
    // out at that moment.
    SmallTables().maps[0].flags = kDangerous;
    EXPECT_EQ(MenuOf(kBran, ""),
              (std::vector<std::string>{"PK ATTACK Bran", "MUTE Bran", "CENSOR Bran's skin", "-",
                                        "Whisper to Bran", "Start IM with Bran", "-", "> Make Bran a Buddy",
                                        "View Vessa Diary Page for Bran", "Read About Guild Blues",
                                        "Petition to Join Guild Blues", "Fetch a copy of Bran's skin"}));
    bran.sceneHostSerial = kBran;
    EXPECT_EQ(MenuOf(kBran, "")[0], "PK ATTACK Bran (grey)") << "nobody fights out of a scene";

    platform::Menu diary;
    // Stands for the diary's own menu. The serial is not in the hero table, so the name comes from
    // the argument, and the entries that need a present player are left out.
    diary.AppendMenu(platform::MF_STRING, 1244, "Delete this entry");
    diary.AppendMenu(platform::MF_STRING, 1249, "Prune ALL but newest entries...");
    EXPECT_EQ(MenuOf(0x00FEFEFE, "Wanderer", std::move(diary)),
              (std::vector<std::string>{"Delete this entry", "Prune ALL but newest entries...",
                                        "> Make Wanderer a Buddy"}));
}

TEST_F(RosterTest, ACheatEndsPkAttacksAndShowsInTheRosterAndToOthers) {
    Hero& bran = Rival();
    bran.playerKiller = 1;
    SmallTables().maps[0].flags = kDangerous;
    UpdateRoster(kRosterRebuild, 0);
    // Makes sure that the attack was offered before, so the grey entry further down can be put
    // down to the cheat.
    ASSERT_EQ(MenuOf(kBran, "")[0], "PK ATTACK Bran");
    sent.clear();
    TypeCheat();
    EXPECT_EQ(MenuOf(kBran, "")[0], "PK ATTACK Bran (grey)");
    // The roster's order is not fixed here, so my own row is looked up by serial.
    int row = 0;
    while (row < List().GetItemCount() && List().GetItemData(row) != kMe) ++row;
    ASSERT_LT(row, List().GetItemCount());
    EXPECT_EQ(List().GetItemText(row, 7), "1") << "#Cheats";
    std::vector<std::string> states = SentOf('s');
    ASSERT_FALSE(states.empty());
    // Two hex digits are one byte, so offset 74 after the header is byte 37 of the state. The last
    // packet is checked, as it holds the newest state.
    EXPECT_EQ(states.back().substr(kPacketHeaderLength + 74, 2), "01") << "the mark travels in my state";
}

TEST_F(RosterTest, WearinessBetweenAttacks) {
    PKWeariness& w = ThePKWeariness();
    std::uint32_t now = platform::clock::TickCount();
    // After 46 seconds the hero is still weary but may attack; 0 means go ahead and 1 means
    // refused. The accepted attack starts the wait anew, so the second check at the same clock
    // time is refused.
    w.lastAttack = now - 46000;
    EXPECT_EQ(CheckPKWeariness(), 0);
    EXPECT_NE(ChatLog().find("While still weary from your last attack, you attack anyway."),
              std::string::npos);
    EXPECT_EQ(CheckPKWeariness(), 1);
    EXPECT_NE(ChatLog().find("You are too weary from your last attack."), std::string::npos);
    platform::null_backend::AdvanceTime(91000);
    EXPECT_EQ(CheckPKWeariness(), 0);
    EXPECT_NE(ChatLog().find("You attack the enemy with glee!"), std::string::npos);
    // A rested attack shortens the period to four fifths, but not below its starting value.
    EXPECT_EQ(w.period, kPkWearinessStartMs) << "four fifths would fall below the floor";
}

TEST_F(RosterTest, PkLinesShowInTheirChatColours) {
    Hero& bran = Rival();
    SmallTables().maps[0].flags = kDangerous;
    // Moves the clock well past the cleared last attack, so that the first attack within reach is
    // made with glee.
    platform::null_backend::AdvanceTime(100000);
    bran.x += 25 * 256;
    // An attack from too far away does not start the weariness, or the next one could not be made
    // with glee.
    OnPKAttack(kBran);  // too far
    bran.x -= 25 * 256;
    OnPKAttack(kBran);  // with glee
    OnPKAttack(kBran);  // too weary
    OnPKChallenged(kBran, 0, 0, 0, "");
    const std::uint32_t news = ChatColour(kSystemChatColourSlot);
    struct Case {
        const char* line;
        std::uint32_t colour;
    } cases[] = {{"Your victim is too far away!", news},
                 {"You attack the enemy with glee!", news},
                 {"You are too weary from your last attack.", news},
                 {"Bran has challenged you to a PK Fight!", ChatColour(kLifeAndDeathSlot)}};
    for (const Case& c : cases) {
        // Checked on its own because the comparison below would also pass if both the line and its
        // slot were black.
        EXPECT_NE(ChatColourOf(c.line), 0u) << c.line << " is black on the black log";
        EXPECT_EQ(ChatColourOf(c.line), c.colour) << c.line;
    }
}

TEST_F(RosterTest, AnAttackNeedsTheVictimCloseAndStill) {
    Hero& bran = Rival();
    SmallTables().maps[0].flags = kDangerous;
    platform::null_backend::AdvanceTime(100000);
    // 25 units is just out of reach; taking one away below leaves 24, which is allowed. The two
    // attacks together pin the limit.
    bran.x += 25 * 256;
    std::int32_t before = HeroAggressiveness(*LocalHero());
    OnPKAttack(kBran);
    EXPECT_NE(ChatLog().find("Your victim is too far away!"), std::string::npos);
    EXPECT_TRUE(SentOf('k').empty());
    // Even an attack that fails for distance raises aggressiveness by one, while the fight mode
    // stays 0 and nothing is sent.
    EXPECT_EQ(HeroAggressiveness(*LocalHero()), before + 1);
    EXPECT_EQ(ThePKFightState().mode, 0);

    bran.x -= 1 * 256;
    OnPKAttack(kBran);
    ASSERT_EQ(SentOf('k').size(), 1u);
    // The attack in reach has several effects at once: the packet, the role and victim in the
    // fight state, the map's target and the hero's time of last challenge.
    EXPECT_EQ(ThePKFightState().mode, kPkModeChallenger);
    EXPECT_EQ(ThePKFightState().victimSerial, kBran);
    EXPECT_EQ(TheMapView().attackTarget, kBran) << "the map joins the victim's scene";
    EXPECT_NE(HeroLastPkChallenge(*LocalHero()), 0);
}

TEST_F(RosterTest, AGreatLevelAdvantageOnlyRaisesAggressiveness) {
    Hero& bran = Rival();
    SmallTables().maps[0].flags = kDangerous;
    LocalHero()->level = 200;
    OnPKAttack(kBran);
    // The rise is the gap in levels, 200 - 5 = 195. The attack ends there without a packet, and
    // the log has no line about the victim, so the refusal is silent.
    EXPECT_EQ(HeroAggressiveness(*LocalHero()), 195);
    EXPECT_TRUE(SentOf('k').empty());
    EXPECT_EQ(ChatLog().find("victim"), std::string::npos);
    (void)bran;
}

TEST_F(RosterTest, AChallengeReceivedIsAnnounced) {
    Hero& bran = Rival();
    bran.level = 9;
    OnPKChallenged(kBran, 0, 0, 0, "");
    EXPECT_NE(ChatLog().find("Bran has challenged you to a PK Fight!"), std::string::npos);
    EXPECT_EQ(ThePKFightState().mode, kPkModeChallenged);
    EXPECT_EQ(ThePKFightState().challengerSerial, kBran);
    // Being challenged adds my level less the challenger's: 5 - 9 = -4. A stronger challenger thus
    // lowers my aggressiveness.
    EXPECT_EQ(HeroAggressiveness(*LocalHero()), -4);
}

TEST_F(RosterTest, MuteWhisperAndDiaryCommands) {
    AddPlayer(kBran, "Bran");
    UpdateRoster(kRosterRebuild, 0);
    // Setting the serial by hand replaces opening the menu, since the commands below read their
    // target from it.
    ThePlayerMenu().serial = kBran;
    MainView()->SendMessage(platform::WM_COMMAND, kCmdMutePlayer);
    EXPECT_EQ(FindHeroBySerNum(kBran) >= 0 && HeroTable()[FindHeroBySerNum(kBran)].muted, 1);
    // Muting is kept in two places: on the hero in the table and in the stored information for the
    // serial.
    EXPECT_EQ(ReadSerNumInfo(kBran, "muted"), "1");
    MainView()->SendMessage(platform::WM_COMMAND, kCmdWhisperTo);
    EXPECT_EQ(Prefs().whisperSerNum, std::int32_t(kBran));
    MainView()->SendMessage(platform::WM_COMMAND, kCmdWhisperTo);
    EXPECT_EQ(Prefs().whisperSerNum, 0) << "the same target again clears it";
    // The default of -1 tells a stored 0 from a missing entry, so this proves that clearing the
    // target was saved as well.
    EXPECT_EQ(ClientSettings().GetInt("COMM", "whisperSerNum", -1), 0);
    // The icon commands are numbered in a row, and the distance from the first one is the buddyID
    // that is stored.
    MainView()->SendMessage(platform::WM_COMMAND, kCmdFirstBuddyIcon + 3);
    EXPECT_EQ(ReadSerNumInfo(kBran, "buddyID"), "3");
    // The page is not shown at once: the command asks the player for a bio with a 'b' packet and
    // remembers whose answer it waits for.
    MainView()->SendMessage(platform::WM_COMMAND, kCmdViewDiaryPage);
    EXPECT_EQ(SentOf('b').size(), 1u);
    EXPECT_EQ(DiaryWaitsForBio(), kBran);
}

TEST_F(RosterTest, ARightClickOnAHoveredPlayerOfTheWorldMapOpensTheirMenu) {
    AddPlayer(kBran, "Bran");
    MainView()->SetGameMode(kModeWorldMap);
    CMapWnd& map = MainView()->TopView()->MapWindow();
    std::vector<std::string> shown;
    test_support::ModalScript script;
    // The menu holds up SendMessage until it ends, so this step has to be queued before the click
    // and must close the menu itself.
    script.Then([&](platform::Window&) {
        if (platform::IsMenuTracking()) shown.push_back(ThePlayerMenu().name);
        platform::EndMenu();
    });
    // Bran stands where the click lands (a map unit is four pixels of the pane).
    Hero& bran = HeroTable()[FindHeroBySerNum(kBran)];
    bran.map = HeroTable()[0].map;
    // The click at pixel 40 is 40 / 4 = 10 units from the edge of the view, and the shift by 8
    // turns units into stored positions.
    bran.x = (TheMapView().left + 10) << 8;
    bran.y = (TheMapView().top + 10) << 8;
    map.SendMessage(platform::WM_RBUTTONDOWN, platform::MK_RBUTTON, platform::MakeLParam(40, 40));
    EXPECT_EQ(shown, std::vector<std::string>{"Bran"});
    EXPECT_EQ(ThePlayerMenu().serial, kBran);

    ThePlayerMenu() = PlayerMenuState{};
    // Bran still stands where the click lands. Between the two clicks only the menu state and this
    // slot are changed.
    TheMapView().hoveredSlot = -1;
    map.SendMessage(platform::WM_RBUTTONDOWN, platform::MK_RBUTTON, platform::MakeLParam(40, 40));
    EXPECT_EQ(ThePlayerMenu().serial, 0u) << "no player under the mouse, no menu";
}

// An administrator's menu of another player offers the Sysop Commands; what is ticked there goes to
// that player as a sanction. Without rights the entry is not offered.
TEST_F(RosterTest, AnAdministratorSanctionsAPlayerFromTheirMenu) {
    AddPlayer(kBran, "Bran");
    // Builds the menu anew at each call, so it sees the rights as they are at that moment.
    const auto offered = [&] {
        const std::vector<std::string> items = MenuOf(kBran, "");
        return std::find(items.begin(), items.end(), "Sysop Commands for Bran...") != items.end();
    };
    EXPECT_FALSE(offered());
    struct RightsBack {
        // Runs on every way out of the test, also when an ASSERT returns early, so the rights do
        // not reach later tests.
        ~RightsBack() { MyRights() = 0; }
    } rightsBack;
    MyRights() = kSanctionBoot;
    const std::vector<std::string> mine = MenuOf(kMe, "");
    EXPECT_EQ(std::count(mine.begin(), mine.end(), "Sysop Commands for Ysolde..."), 0) << "not for oneself";
    ASSERT_TRUE(offered());
    // The keys step over separators.
    int downs = 0;
    // Counts the entries up to and including the wanted one. The first press of Down selects the
    // first entry, so the count equals the number of presses.
    for (const std::string& item : MenuOf(kBran, "")) {
        if (item == "-") continue;
        ++downs;
        if (item == "Sysop Commands for Bran...") break;
    }
    bool opened = false;
    test_support::ModalScript script;
    script.Then([&](platform::Window& w) {
        // The keys are posted so that the menu's own loop picks them up after this step has
        // returned.
        for (int i = 0; i < downs; ++i) w.PostMessage(platform::WM_KEYDOWN, platform::VK_DOWN);
        w.PostMessage(platform::WM_KEYDOWN, platform::VK_RETURN);
    });
    script.WhenActive("Sysop Commands", [&](platform::Window& w) {
        auto* dialog = dynamic_cast<platform::Dialog*>(&w);
        opened = dialog && w.GetWindowText() == "Sysop Commands";
        // With the wrong window nothing is pressed, and the check of opened after the menu reports
        // it.
        if (!opened) return;
        dialog->CheckDlgButton(1267, 1);                  // "Boot From Server"
        // Posted, so the dialog handles the button after this callback is done with it.
        dialog->PostMessage(platform::WM_COMMAND, 1260);  // "Do It!"
    });
    // The menu the roster's right click and the map's open.
    BuildPlayerMenu(kBran, "", nullptr);
    Pump();
    EXPECT_TRUE(opened);
    const std::vector<std::string> sanctions = SentOf('y');
    ASSERT_EQ(sanctions.size(), 1u);
    // The packet holds the target's serial and the sanction as two adjoining fields of eight hex
    // digits.
    EXPECT_NE(sanctions[0].find("00B0B0B000000002"), std::string::npos) << sanctions[0];  // Bran, a boot
}

TEST_F(RosterTest, SlashRRepliesToThePlayerWhoseMenuOpenedLast) {
    CBottomView* chat = MainView()->BottomView();
    // Goes through the input line and its submit call, so the slash command is parsed as typed
    // text.
    auto type = [&](const char* line) {
        chat->Input().SetWindowText(line);
        chat->SubmitChatInput();
    };
    type("/r anyone?");
    EXPECT_TRUE(SentOf('w').empty()) << "no menu opened yet: consumed silently";

    // A right click on Bran where he stands on the world map opens his menu.
    AddPlayer(kBran, "Bran");
    MainView()->SetGameMode(kModeWorldMap);
    Hero& bran = HeroTable()[FindHeroBySerNum(kBran)];
    bran.map = HeroTable()[0].map;
    bran.x = (TheMapView().left + 10) << 8;
    bran.y = (TheMapView().top + 10) << 8;
    test_support::ModalScript script;
    // Closes the menu without choosing anything. Its player stays recorded in ThePlayerMenu, which
    // is what /r relies on afterwards.
    script.Then([](platform::Window&) { platform::EndMenu(); });
    MainView()->TopView()->MapWindow().SendMessage(platform::WM_RBUTTONDOWN, platform::MK_RBUTTON,
                                                   platform::MakeLParam(40, 40));
    ASSERT_EQ(ThePlayerMenu().serial, kBran) << "the right click opened Bran's menu";
    type("/r see you at the well");
    const std::vector<std::string> whispers = SentOf('w');
    // One whisper in all also proves that the first /r, typed before there was a target, was not
    // sent late.
    ASSERT_EQ(whispers.size(), 1u);
    EXPECT_NE(whispers[0].find("see you at the well"), std::string::npos) << whispers[0];
    EXPECT_NE(ChatLog().find("You whisper to Bran"), std::string::npos) << ChatLog();
}

}  // namespace
}  // namespace community_test
