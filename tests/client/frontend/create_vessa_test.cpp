/*
 * The vessa creation panel is run headless inside a host window, with skins written to a private
 * folder by the base fixture. Filling the skin list scans that folder, and picking a random skin
 * takes a name from the list, puts it on the local Hero, loads its image and refreshes the card.
 * The list must therefore be filled before a pick can do anything.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "frontend/create_vessa_wnd.h"
#include "frontend/hero_skin.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "platform/desktop.h"
#include "platform/event_loop.h"
#include "platform/null_backend.h"
#include "skin_fixture.h"

namespace {

class CreateVessaTest : public SkinFixture {
protected:
    void SetUp() override {
        // Messages left by an earlier test are drained before the window system starts, so they
        // cannot reach the new windows.
        platform::Message m;
        while (platform::EventLoop::Instance().Peek(m, true)) {
        }
        platform::null_backend::UseVirtualClock();
        platform::StartWindowSystem();
        SkinFixture::SetUp();
        ASSERT_TRUE(
            host_.CreateEx(0, "host", platform::WS_POPUP | platform::WS_VISIBLE, {0, 0, 400, 600}, nullptr));
        ASSERT_TRUE(
            panel_.CreateEx(0, "", platform::WS_CHILD | platform::WS_VISIBLE, {0, 0, 300, 560}, &host_, 298));
    }
    void TearDown() override {
        // The skin is released while the Hero still exists, and the panel goes before the host
        // that is its parent.
        if (LocalHero()) FreeHeroSkin(*LocalHero());
        panel_.DestroyWindow();
        host_.DestroyWindow();
        platform::ShutdownWindowSystem();
        SkinFixture::TearDown();
    }
    platform::Window host_;
    CWndCreateVessa panel_;
};

TEST_F(CreateVessaTest, ARandomListedSkinIsWornAndShownOnTheCard) {
    EXPECT_EQ(panel_.FillSkinList(), 0);
    panel_.PickRandomSkin();
    EXPECT_EQ(LocalHero()->skinFrames, 0u) << "no skins, nothing worn";

    WriteSkin("moss.maid", *MakeSheet(6, 60, true));
    WriteSkin("bark", *MakeSheet(7, 60, true));
    std::strcpy(LocalHero()->name, "Newling");
    EXPECT_EQ(panel_.FillSkinList(), 2);
    EXPECT_EQ(panel_.SkinList().GetText(0), "bark");
    EXPECT_EQ(panel_.SkinList().GetText(1), "moss.maid") << "cut at the last dot";
    EXPECT_FALSE(panel_.SkinList().IsWindowVisible());

    std::set<std::string> worn;
    // Were both skins equally likely, 40 picks would miss one of them about once in 2^39 runs.
    for (int i = 0; i < 40; ++i) {
        panel_.PickRandomSkin();
        worn.insert(LocalHero()->skinName);
        EXPECT_NE(HeroSkinImage(*LocalHero()), nullptr);
    }
    EXPECT_EQ(worn, (std::set<std::string>{"bark", "moss.maid"}));
    EXPECT_EQ(panel_.Card().Values().name, "Newling");
}

}  // namespace
