// The main view's incarnation with the real steps, and its scene mode.
#include <gtest/gtest.h>

#include "core/frame_services.h"
#include "core/vessas_view.h"
#include "hero/hero_table.h"
#include "hero/vessa_choice.h"
#include "hero/vessa_state.h"
#include "play/play_rules.h"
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
    EXPECT_TRUE(view->EnterSceneMode(0, 1));
    EXPECT_EQ(ViewMode(), kModeScene);
    EXPECT_TRUE(view->HotKeys().IsWindowVisible());
    EXPECT_TRUE(view->HotKeyStripShown());

    view->LeaveScene(true);
    EXPECT_EQ(ViewMode(), kModeWorldMap);
    EXPECT_FALSE(view->HotKeys().IsWindowVisible());
    EXPECT_FALSE(view->HotKeyStripShown());
    SetIncarnated(false);
}

}  // namespace
