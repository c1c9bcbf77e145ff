// The main view's incarnation with the real steps, and its scene mode.
#include <gtest/gtest.h>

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
#include "play/combat/fight_server.h"
#include "play/play_rules.h"
#include "resources/client_resources.h"
#include "spine_fixture.h"
#include "world/options.h"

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
