// The main view's incarnation with the real steps, and its scene mode.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/button_bar.h"
#include "core/frame_services.h"
#include "core/game_messages.h"
#include "core/main_frame.h"
#include "core/vessas_view.h"
#include "frontend/pick_vessa_wnd.h"
#include "frontend/view_panels.h"
#include "hero/hero_table.h"
#include "hero/vessa_choice.h"
#include "hero/vessa_state.h"
#include "image/cdib.h"
#include "image/game_palette.h"
#include "modal_script.h"
#include "platform/desktop.h"
#include "platform/files.h"
#include "play/combat/fight_server.h"
#include "play/play_rules.h"
#include "qfnet_exports.h"
#include "resources/client_resources.h"
#include "session/packet_dispatcher.h"
#include "session/packet_scene.h"
#include "session/player_identity.h"
#include "sound/sound_tables.h"
#include "spine_fixture.h"
#include "test_support.h"
#include "world/options.h"
#include "world/quest_reader.h"

namespace {

class ViewIncarnation : public SpineTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(StartApp(app));
        view = MainView();
        ASSERT_NE(view, nullptr);
        ASSERT_NE(LocalHero(), nullptr);
        LoadTwoScenes();
        Prefs().worldLocation = 1;  // placed on the globe: incarnating asks nothing
    }
    TestApp app;
    CVessasView* view = nullptr;
};

TEST_F(ViewIncarnation, NewVessaLandsOnTheMapWithItsStartFlagTaken) {
    Hero& hero = *LocalHero();
    hero.state = kHeroPresent;
    hero.startFlag = 1;
    int before = hero.incarnations;
    SelectedSpellSlot() = 7;
    view->SetGameMode(kModeScene);

    view->Incarnate();

    EXPECT_EQ(hero.incarnations, before + 1);
    EXPECT_EQ(hero.startFlag, 0);
    EXPECT_FALSE(IsIncarnationInProgress());
    EXPECT_EQ(ViewMode(), kModeWorldMap);
    EXPECT_EQ(SelectedSpellSlot(), -1);
    EXPECT_TRUE(TheMapTickFlags().repaint);
    EXPECT_FALSE(TheMapTickFlags().arrivalCheck) << "a new vessa's link must not fire";
    EXPECT_FALSE(TheMapTickFlags().arrivalArmed);
    EXPECT_EQ(ClientSettings().GetInt("Preferences", "numIncarnations", 0), 1);

    // A stored vessa keeps the arrival checks its link armed.
    view->Incarnate();
    EXPECT_TRUE(TheMapTickFlags().arrivalCheck);
    EXPECT_EQ(ClientSettings().GetInt("Preferences", "numIncarnations", 0), 1) << "once per run";
}

TEST_F(ViewIncarnation, SceneModeShowsTheHotKeysByOptionAndLeavingReturnsToTheMap) {
    SetOption(0, 1);
    SetOption(32, 1);
    SetIncarnated(true);
    EXPECT_TRUE(view->EnterSceneMode(LocalHero()->serial, 1));
    EXPECT_EQ(ViewMode(), kModeScene);
    EXPECT_TRUE(view->HotKeys().IsWindowVisible());
    EXPECT_TRUE(view->HotKeyStripShown());

    view->LeaveScene(true);
    EXPECT_EQ(ViewMode(), kModeWorldMap);
    EXPECT_FALSE(view->HotKeys().IsWindowVisible());
    EXPECT_FALSE(view->HotKeyStripShown());
    SetIncarnated(false);
}

// The rating others see in the roster is the one the vessa's chat counters earn, from its incarnation on.
TEST_F(ViewIncarnation, IncarnationRatesTheVessasLanguage) {
    Hero& hero = *LocalHero();
    hero.state = kHeroPresent;
    hero.languageCounters[0] = 100000;  // characters chatted, as its file holds them
    hero.languageCounters[1] = 0;
    hero.languageRating = 0;
    view->Incarnate();
    EXPECT_EQ(hero.languageRating, 1) << "a clean tongue after much chat";
}

// After a theme change the vessa card shows the new theme's picture when its panel shows again.
TEST_F(ViewIncarnation, TheVessaCardTakesANewThemesPicture) {
    const auto writePicture = [](const std::string& path, int colourIndex) {
        CDIB picture;
        ASSERT_EQ(picture.Create(64, 64, colourIndex, GamePalettePointer()), 1);
        std::string jpeg;
        ASSERT_EQ(picture.WriteJpeg(jpeg), 1);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        test_support::WriteWholeFile(path, jpeg);
    };
    writePicture(programDir / "art/createVessa.jpg", 10);
    writePicture(programDir / "themes/Dusk/art/createVessa.jpg", 200);
    const auto cardPixel = [&] {
        view->SetPanelTab(1);
        view->SetPanelTab(2);
        Pump();
        platform::ComposeDesktop();
        const platform::Rect r = view->VessaPicker().Card().GetWindowRect();
        return platform::DesktopSurface().Row32(r.top + 4)[r.left + 4];
    };
    const std::uint32_t before = cardPixel();
    EXPECT_EQ(cardPixel(), before) << "the same theme, the same picture";
    Prefs().currentThemeName = "Dusk";  // what the Book of Options stores on OK
    MainFrame()->SendMessage(kMsgReloadArt);
    EXPECT_NE(cardPixel(), before);
    Prefs().currentThemeName.clear();
}

// What a scene's script offers (its shop and its mission) ends with the scene.
TEST_F(ViewIncarnation, LeavingASceneEndsItsShopAndMission) {
    SetIncarnated(true);
    ASSERT_TRUE(view->EnterSceneMode(LocalHero()->serial, 1));
    SetShopItems("0001");
    SetMissionButton("Find the lost ring");
    MainFrame()->SendMessage(kMsgShop);
    ASSERT_TRUE(view->ShopShown());
    MainFrame()->SendMessage(kMsgExitScene);
    EXPECT_EQ(ViewMode(), kModeWorldMap);
    EXPECT_FALSE(view->ShopShown());
    EXPECT_EQ(ThePanelState().shopCount, 0) << "nothing left to buy on the map";
    EXPECT_EQ(view->ButtonBar().MissionButtonText(), "");
    SetIncarnated(false);
}

// Leaving a scene closes its game with the closing sound only when the game's window was open; a
// game the scene only offered goes quietly.
TEST_F(ViewIncarnation, LeavingASceneSoundsOnlyForAnOpenGame) {
    platform::fs::CreateFolder(programDir / "sfx");
    platform::fs::Copy(test_support::GameDir() + "/sfx/CloseDialog.wav", programDir / "sfx/CloseDialog.wav",
                       false);
    const auto closed = [] { return NamedSound(RegisterSoundName("CloseDialog.wav"))->slot > 0; };
    SetIncarnated(true);
    ASSERT_TRUE(view->EnterSceneMode(LocalHero()->serial, 1));
    SetGameButton(1);
    MainFrame()->SendMessage(kMsgExitScene);
    ASSERT_EQ(ViewMode(), kModeWorldMap);
    EXPECT_FALSE(closed()) << "only offered";
    ASSERT_TRUE(view->EnterSceneMode(LocalHero()->serial, 1));
    SetGameButton(1);
    MainFrame()->SendMessage(kMsgMiniGame);
    MainFrame()->SendMessage(kMsgExitScene);
    EXPECT_TRUE(closed()) << "the open game closed";
    SetIncarnated(false);
}

// A vessa that leaves its body leaves no shop or game of the scene open.
TEST_F(ViewIncarnation, DisincarnatingClosesTheShopAndTheMiniGame) {
    SetIncarnated(true);
    ASSERT_TRUE(view->EnterSceneMode(LocalHero()->serial, 1));
    SetShopItems("0001");
    MainFrame()->SendMessage(kMsgShop);
    SetGameButton(1);
    MainFrame()->SendMessage(kMsgMiniGame);
    ASSERT_EQ(ThePanelState().openMiniGame, 1);
    test_support::ModalScript yes;
    yes.Then([](platform::Window& box) { box.PostMessage(platform::WM_COMMAND, std::uintptr_t(kIdcYes)); });
    MainFrame()->SendMessage(kMsgDisincarnate);
    EXPECT_FALSE(IsIncarnated());
    EXPECT_FALSE(view->ShopShown());
    EXPECT_EQ(ThePanelState().openMiniGame, 0);
}

// The exit button turns into Flee while the scene's fight is on, and back after it.
// A guest's item use counts only in the scene I host, from a player with an actor in it.
TEST_F(ViewIncarnation, AGuestsItemUseCountsInTheSceneIHost) {
    constexpr std::uint32_t kGuest = 0x00C0C0C0, kStranger = 0x00D0D0D0;
    constexpr std::uint32_t me = 0x00A1B2C3;
    SetPlayerSerial(me);
    LocalHero()->serial = me;  // the program's identity, as start-up reads it
    NetPlayer peers[64] = {};
    peers[0].inUse = 1;
    peers[0].tladdr = 3;
    peers[0].serial = -1;
    peers[1] = peers[0];
    peers[1].tladdr = 4;
    BindPeerTable(peers, 64);
    auto receive = [](std::uint32_t from, char type, const std::string& payload) {
        const int peer = from == kGuest ? 0 : 1;
        char head[16];
        std::snprintf(head, sizeof head, ":;o%c%08XB", type, unsigned(from));  // 'B': incarnated
        std::string line = head + payload;
        analyzePacket(line.data(), std::int32_t(line.size()), peer);
    };
    char host[9];
    std::snprintf(host, sizeof host, "%08X", unsigned(me));
    // Class 3, incarnated, version 2711, 5 minutes, no host, no party, name, skin, no world.
    for (std::uint32_t who : {kGuest, kStranger})
        receive(who, '3', "DB00000A97000000050000000000000000Brand,ranger,,00000000");
    // A world read and its story begun: peers' scene packets count from here.
    ASSERT_GT(LoadQuestFile(programDir.Path() + "/scenes.txt"), 0);
    view->SetGameMode(kModeStory);
    SetIncarnated(true);
    ASSERT_TRUE(view->EnterSceneMode(me, 1));
    receive(kGuest, 'J', std::string(host) + "000C001000100064006400000000000000001010101010000000000000");
    const int slot = FindSceneActor(kGuest);
    ASSERT_GE(FindHeroBySerNum(kGuest), 1) << "the guest is known";
    ASSERT_GE(slot, 0) << "the guest joined";
    ASSERT_GE(FindHeroBySerNum(kStranger), 1) << "a player who has not joined the scene";
    receive(kStranger, 'I', "000500000001");
    for (int i = 0; i < kSceneActors; ++i)
        EXPECT_NE(PacketScene()->actors[i].actionStatus, kActorTurnTaken) << "nothing used by the stranger";
    // Sub-code 1: a gift of gold, the most the amount dialog allows (above every item id).
    receive(kGuest, 'I', "271000000001");
    const Actor& guest = PacketScene()->actors[slot];
    EXPECT_EQ(guest.actionStatus, kActorTurnTaken);
    EXPECT_EQ(guest.action, -4) << "gold given";
    EXPECT_EQ(guest.actionDetail, 10000);
    view->LeaveScene(true);
    SetIncarnated(false);
    BindPeerTable(nullptr, 0);
    SetPlayerSerial(0);
}

TEST_F(ViewIncarnation, TheSceneShowsFleeWhileItsFightIsOn) {
    SetIncarnated(true);
    ASSERT_TRUE(view->EnterSceneMode(LocalHero()->serial, 1));
    CButtonBarWnd& bar = view->ButtonBar();
    EXPECT_EQ(bar.SlotAt(kBarFleeSlot).imageName, "buttonExit.bmp");
    SetFightEncounter(true);
    bar.Tick();
    EXPECT_EQ(bar.SlotAt(kBarFleeSlot).imageName, "buttonFlee.bmp");
    SetFightEncounter(false);
    bar.Tick();
    EXPECT_EQ(bar.SlotAt(kBarFleeSlot).imageName, "buttonExit.bmp");
    SetIncarnated(false);
}

}  // namespace
