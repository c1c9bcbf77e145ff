// The view's side panels, offers, web page and keys as the player meets them.
#include "frontend/view_panels.h"

#include <gtest/gtest.h>

#include "community/browser_services.h"
#include "core/vessas_view.h"
#include "golden_image.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "hero/vessa_state.h"
#include "platform/device_context.h"
#include "platform/files.h"
#include "platform/message_ids.h"
#include "platform/null_backend.h"
#include "play/items/trophy_bag.h"
#include "play/items/trophy_bag_window.h"
#include "play/script/script_variables.h"
#include "spine_fixture.h"
#include "world/world_state.h"

namespace {

// The fixture starts the whole program in a scratch folder, and each test drives the main view by
// direct calls, messages or injected input, then reads the result back from window visibility,
// ThePanelState(), the hero table or the world state. These are program-wide, so what a test
// changes must be put back, or the next one starts from it.
class ViewPanels : public SpineTest {
protected:
    void SetUp() override {
        // The palette has to be in the program folder before StartApp runs, because the started
        // program looks for its art there.
        platform::fs::CreateFolder(programDir / "art");
        platform::fs::Copy(test_support::GameDir() + "/art/vessas.pal", programDir / "art/vessas.pal", false);
        ASSERT_TRUE(StartApp(app));
        view = MainView();
        ASSERT_NE(view, nullptr);
        // Reset after StartApp, so that neither an earlier test's values nor anything start-up
        // wrote is left in the panel state.
        ThePanelState() = ViewPanelState{};
    }
    void TearDown() override {
        SetIncarnated(false);
        ThePanelState() = ViewPanelState{};
    }
    // False for a missing window as well as a hidden one, so only a true result proves that the id
    // exists.
    bool Visible(int id) {
        platform::Window* w = view->GetDlgItem(id);
        return w && w->IsWindowVisible();
    }
    // The key stays down until Ctrl(false). The Pump lets the program take in the injected key
    // before a test calls OnHotKey directly.
    void Ctrl(bool down) {
        platform::null_backend::InjectKey(platform::VK_CONTROL, down);
        Pump();
    }
    TestApp app;
    CVessasView* view = nullptr;
};

TEST_F(ViewPanels, TabsShowTheirPanelAndTheSameTabRepaintsNothing) {
    view->SetGameMode(kModeWorldMap);
    struct Case {
        int tab, shownId;
        bool miniMap;
    };
    // A shownId of 0 marks a tab that opens none of the five windows. Tabs 12 and 0 then differ
    // only in the mini map.
    for (const Case& c : {Case{1, kRosterListId, true}, Case{5, kEquipWindowId, false},
                          Case{8, kItemsWindowId, false}, Case{6, kMagicWindowId, false},
                          Case{9, kMonsterBookWindowId, false}, Case{12, 0, true}, Case{0, 0, false}}) {
        EXPECT_EQ(view->SetPanelTab(c.tab), c.tab);
        if (c.shownId) {
            EXPECT_TRUE(Visible(c.shownId)) << c.tab;
        }
        EXPECT_EQ(view->MiniMapShown(), c.miniMap) << c.tab;
        // The cases run on one view, so this also proves that a tab closes the window of the tab
        // before it: going from 1 to 5 must hide the roster.
        for (int other :
             {kRosterListId, kEquipWindowId, kItemsWindowId, kMagicWindowId, kMonsterBookWindowId})
            if (other != c.shownId) {
                EXPECT_FALSE(Visible(other)) << c.tab << " " << other;
            }
    }
    view->SetPanelTab(5);
    // Painting empties the update region first. Without that, the check after the second
    // SetPanelTab(5) could not tell its repaint from the first one's.
    Pump();
    platform::Rect dirty;
    ASSERT_FALSE(view->GetUpdateRect(dirty));
    EXPECT_EQ(view->SetPanelTab(5), 5);
    EXPECT_FALSE(view->GetUpdateRect(dirty)) << "the same tab repaints nothing";
}

TEST_F(ViewPanels, ShopStringsOfFourHexDigitsFromTheLast) {
    // Seven characters make one whole group, 0010, which is 16; ABC is too short to be a group.
    SetShopItems("0010ABC");
    ASSERT_EQ(ThePanelState().shopCount, 1) << "the last 3 characters are ignored";
    EXPECT_EQ(ThePanelState().shopItems[0], 0x10);
    EXPECT_TRUE(view->ButtonBar().IsShopButtonShown());
    // The groups are 0001, 0002, 0000, 1400, zzzz and 13FF. 1400 is 5120, just past the highest id
    // accepted, and 13FF is 5119, the highest. Three survive, stored from the back: 5119, 2, 1.
    SetShopItems("0001000200001400zzzz13FF");
    ASSERT_EQ(ThePanelState().shopCount, 3) << "0, 5,120 and non-digits are skipped";
    EXPECT_EQ(ThePanelState().shopItems[0], 5119) << "read from the last group";
    EXPECT_EQ(ThePanelState().shopItems[1], 2);
    EXPECT_EQ(ThePanelState().shopItems[2], 1);
    // Opened here so that the empty offer below has something to close.
    view->ShowShop(true);
    EXPECT_EQ(ThePanelState().shopOpen, 1);
    SetShopItems("");
    EXPECT_FALSE(view->ButtonBar().IsShopButtonShown());
    EXPECT_EQ(ThePanelState().shopOpen, 0) << "withdrawing the offer closes the shop";
}

TEST_F(ViewPanels, WebPageKeepsTheModeToReturnToAndRefusesOtherSchemes) {
    view->SetGameMode(kModeWorldMap);
    view->OnShowWebPage(0, "https://a.example/page");
    EXPECT_EQ(ViewMode(), kModeWebPage);
    EXPECT_EQ(BrowserLastAddress(), "https://a.example/page");
    // The scheme is matched without regard to case, and the address is kept as written. Had this
    // second page stored the current mode as the one to return to, ReturnFromWebPage would lead
    // back to the web page.
    view->OnShowWebPage(0, "HTTP://b.example/");
    EXPECT_EQ(BrowserLastAddress(), "HTTP://b.example/");
    EXPECT_EQ(ThePanelState().rememberedMode, kModeWorldMap) << "already on the web page";
    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "ftp://x.example/"}) {
        view->OnShowWebPage(-1, refused);
        EXPECT_EQ(BrowserLastAddress(), "HTTP://b.example/") << refused;
    }
    view->OnShowWebPage(2, nullptr);
    EXPECT_EQ(BrowserLastAddress(), BrowserHomePage()) << "blank page first, then the home page";
    EXPECT_EQ(ThePanelState().webPageUsed, 1);
    ReturnFromWebPage();
    EXPECT_EQ(ViewMode(), kModeWorldMap);
}

TEST_F(ViewPanels, CtrlFKeysBindFromTheOpenPanel) {
    view->SetGameMode(kModeWorldMap);
    SetIncarnated(true);
    Hero& local = *LocalHero();
    local.hotKeys[2] = {0, 0};
    // The leftover 77 makes sure that the values expected in this slot below are written by the
    // key press.
    local.hotKeys[4] = {0, 77};
    Ctrl(true);
    // The key counts as handled even when there is nothing to bind.
    EXPECT_TRUE(view->OnHotKey((platform::VK_F1 + 2), 0));
    EXPECT_EQ(local.hotKeys[2].kind, 0) << "Ctrl+F3 binds nothing";
    // Tab 8 is the items window, so the slot gets the kind for items, 3.
    view->SetPanelTab(8);
    EXPECT_TRUE(view->OnHotKey((platform::VK_F1 + 4), 0));
    EXPECT_EQ(local.hotKeys[4].kind, 3);
    EXPECT_EQ(local.hotKeys[4].value, -1) << "no item selected";
    view->SetPanelTab(1);
    EXPECT_TRUE(view->OnHotKey((platform::VK_F1 + 5), 0));
    EXPECT_EQ(local.hotKeys[5].kind, 0) << "no panel to bind from";
    Ctrl(false);
    EXPECT_FALSE(view->OnHotKey('A', 0));
    SetIncarnated(false);
    EXPECT_FALSE(view->OnHotKey((platform::VK_F1 + 4), 0)) << "not incarnated";
}

TEST_F(ViewPanels, FunctionKeysActOffTheVessaPage) {
    // F5 has index 4, so this is the binding that the last case of the table below runs.
    LocalHero()->hotKeys[4] = {1, 0};
    view->SetGameMode(kModeVessaPick);
    // The picker clears the incarnated flag until a vessa is selected: one is.
    SetIncarnated(true);
    view->ButtonBar().SelectTab(4);
    for (std::uint32_t key : {(platform::VK_F1 + 1), (platform::VK_F1 + 2), (platform::VK_F1 + 4)}) {
        EXPECT_TRUE(view->OnHotKey(key, 0));
        EXPECT_EQ(view->ButtonBar().SelectedTab(), 4) << "the vessa page keeps its tab";
    }
    view->SetGameMode(kModeWorldMap);
    struct Case {
        std::uint32_t key;
        int tab;
    };
    for (const Case& c : {Case{(platform::VK_F1 + 1), 2}, Case{(platform::VK_F1 + 2), 1},
                          Case{(platform::VK_F1 + 3), 0}, Case{(platform::VK_F1 + 4), 2}}) {
        // No case leads to tab 9, so a key that did nothing would be noticed.
        view->ButtonBar().SelectTab(9);
        EXPECT_TRUE(view->OnHotKey(c.key, 0));
        EXPECT_EQ(view->ButtonBar().SelectedTab(), c.tab) << c.key;
    }
    EXPECT_EQ(FunctionKeyIndex(platform::VK_F1), 0);
    EXPECT_EQ(FunctionKeyIndex(platform::VK_F12), 11);
    EXPECT_EQ(FunctionKeyIndex(platform::VK_F12 + 1), -1);
}

TEST_F(ViewPanels, TrophyBagFlagFollowsTheBag) {
    view->ShowTrophyBag(false);
    EXPECT_EQ(IsTrophyBagOpen(), 0);
    EXPECT_EQ(ShowTrophyBag(0), 0);
    EXPECT_EQ(IsTrophyBagOpen(), 0);

    // A script opens the bag; its close box, or a shrink to no cells, closes it for the scripts too.
    const auto open = [] {
        std::string value;
        // Read by the name a script uses, so the test sees the flag as scripts do.
        ReadPseudoVariable("num.TrophyBagOpen", value);
        return value;
    };
    // The bag needs cells before it can show; setting the width to 0 later takes all six away.
    SetTrophyBagSize(3, 2);
    WritePseudoVariable("num.TrophyBagOpen", "1");
    ASSERT_EQ(open(), "1");
    ASSERT_TRUE(view->TrophyBag().IsWindowVisible());
    view->TrophyBag().SendMessage(platform::WM_CLOSE);
    EXPECT_FALSE(view->TrophyBag().IsWindowVisible());
    EXPECT_EQ(open(), "0") << "closed by its close box";
    WritePseudoVariable("num.TrophyBagOpen", "1");
    ASSERT_EQ(open(), "1");
    WritePseudoVariable("num.TrophyBagWidth", "0");
    EXPECT_FALSE(view->TrophyBag().IsWindowVisible());
    EXPECT_EQ(open(), "0") << "no cells left to show";
    SetTrophyBagSize(0, 0);
}

TEST_F(ViewPanels, TheCursorTestsTheCellTheClickWalksTo) {
    view->SetGameMode(kModeWorldMap);
    TheWorldState().mapCenterX = 500;
    TheWorldState().mapCenterY = 400;
    const platform::Rect mini = view->Layout().miniMap;
    const platform::Point p{mini.left + 35, mini.top + 100};
    // The mini map is 256 pixels wide with the centre cell at 128, so the point lies on cell 407,
    // 372.
    MiniMapCell cell = MiniMapCellAt(p, mini, 500, 400);
    EXPECT_TRUE(cell.inside);
    EXPECT_EQ(cell.x, 35 + 500 - 128);
    EXPECT_EQ(cell.y, 100 + 400 - 128);
    view->SendMessage(platform::WM_MOUSEMOVE, 0, platform::MakeLParam(p.x, p.y));
    EXPECT_EQ(view->LastCursorCell().x, cell.x);
    EXPECT_EQ(view->LastCursorCell().y, cell.y);
    // With the centre at 10 the left edge would be 10 - 128 = -118, which is raised to 0.
    EXPECT_EQ(MiniMapCellAt({mini.left, mini.top}, mini, 10, 10).x, 0) << "never negative";
    EXPECT_FALSE(MiniMapCellAt({mini.left - 1, mini.top}, mini, 10, 10).inside);
    EXPECT_EQ(WalkToMiniMapPoint(mini.left - 1, mini.top), 0);
    // Ten pixels right of the middle moves the centre from 500 to 510.
    EXPECT_EQ(CenterMapOnMiniMapPoint(mini.left + 138, mini.top + 128), 1);
    EXPECT_EQ(TheWorldState().mapCenterX, 510);
}

TEST_F(ViewPanels, MiniMapHeroDotsRedInAScene) {
    SetIncarnated(true);
    Hero* heroes = HeroTable();
    // Positions hold 256 units to a cell, so this is the cell in the middle of the map.
    heroes[0].x = 500 * 256;
    heroes[0].y = 400 * 256;
    heroes[5].state = kHeroPresent;
    heroes[5].serial = 55;
    heroes[5].x = 540 * 256;
    heroes[5].y = 380 * 256;
    heroes[5].sceneHostSerial = 9;
    TheWorldState().mapCenterX = 500;
    TheWorldState().mapCenterY = 400;
    platform::MemoryDeviceContext dc(256, 256, platform::Surface::Format::kRgb32);
    dc.FillSolidRect({0, 0, 256, 256}, platform::Rgb(0, 0, 0));
    // The map part shown is 128 cells to each side of 500, 400. The other player at 540, 380
    // therefore falls at 168, 108, and the dot is sampled one pixel up and left of that.
    DrawMiniMapOverlays(dc, {0, 0, 256, 256}, {372, 272, 628, 528}, false);
    EXPECT_EQ(dc.GetPixel({127, 127}), platform::Rgb(0, 255, 0)) << "the own vessa";
    EXPECT_EQ(dc.GetPixel({40 + 127, -20 + 127}), platform::Rgb(255, 0, 0)) << "a player in a scene";
    EXPECT_EQ(test_support::CompareSurfaceWithGolden("client/core/golden/mini_map_dots.png", dc.OwnSurface()),
              0);
    // The hero table outlives the test, so the made-up player is removed.
    heroes[5] = Hero{};
}

}  // namespace
