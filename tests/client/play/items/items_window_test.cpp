// The items panel: rows, the current item, the sale menu and its picture.
#include "play/items/items_window.h"

#include <gtest/gtest.h>

#include "frontend/view_panels.h"
#include "golden_image.h"
#include "items_fixture.h"
#include "platform/null_backend.h"
#include "play/items/art_strips.h"
#include "play/items/panel_refresh.h"
#include "play/items/possessions.h"
#include "play/items/trophy_bag.h"
#include "play/play_windows.h"

namespace items_test {
namespace {

class ItemsWindow : public ItemsTest {
protected:
    ItemsWindow() {
        // The art comes before the window, so that its first paint finds the strips loaded.
        CopyArt();
        window.CreateEx(0, "", platform::WS_POPUP | platform::WS_VISIBLE, platform::Rect{0, 0, 256, 420},
                        nullptr, kItemsWindowId);
    }
    // The window goes before the base destructor frees the art and the frame, and the offer is
    // emptied because it is kept outside the window.
    ~ItemsWindow() override {
        window.DestroyWindow();
        SetShopItems("");
    }
    CWndItems window;
};

TEST_F(ItemsWindow, RowsCountsAndTheCurrentItem) {
    SetItemCount(&Me(), kPotion, 3);
    SetItemCount(&Me(), kCrown, 1);
    window.FillList();
    ASSERT_EQ(window.List().GetItemCount(), 2);
    // Rows start in name order, Crown before Potion, with the count in column 1 and the type in
    // column 2.
    EXPECT_EQ(window.List().GetItemText(0, 0), "Crown");
    EXPECT_EQ(window.List().GetItemText(0, 1), "1");
    EXPECT_EQ(window.List().GetItemText(1, 2), "Item 0");
    EXPECT_EQ(window.SelectItem(kPotion), kPotion);
    EXPECT_EQ(GetCurrentItem(), kPotion);
    SetItemCount(&Me(), kPotion, 0);  // the last potion used
    // Changing the count does not by itself update the list; the refresh drops the row at count 0
    // and sets the current item, if it was that one, to -1.
    RefreshItemsWindow(kPotion);
    EXPECT_EQ(window.List().GetItemCount(), 1);
    EXPECT_EQ(GetCurrentItem(), -1);
}

// A header click sorts by its column; the same header again turns the order round.
TEST_F(ItemsWindow, HeaderClicksSortAndTurnTheOrderRound) {
    SetItemCount(&Me(), kCrown, 1);
    SetItemCount(&Me(), kRing, 2);
    SetItemCount(&Me(), kPotion, 3);
    window.FillList();
    const struct {
        int headerX;
        std::vector<std::string> names;
    } clicks[] = {
        {10, {"Ring", "Potion", "Crown"}},   // the name column again
        {140, {"Crown", "Ring", "Potion"}},  // the count column, ascending
        {140, {"Potion", "Ring", "Crown"}},
        {10, {"Crown", "Potion", "Ring"}},
    };
    for (const auto& click : clicks) {
        // Injected mouse input is in screen coordinates, so the header point is converted from the
        // list's own.
        const platform::Point at = window.List().ClientToScreen(platform::Point{click.headerX, 5});
        platform::null_backend::InjectMouse(platform::null_backend::MouseAction::kMove, at);
        platform::null_backend::InjectMouse(platform::null_backend::MouseAction::kLeftDown, at);
        platform::null_backend::InjectMouse(platform::null_backend::MouseAction::kLeftUp, at);
        // The click has to be delivered before the rows are read.
        Pump();
        std::vector<std::string> names;
        for (int row = 0; row < window.List().GetItemCount(); ++row)
            names.push_back(window.List().GetItemText(row, 0));
        EXPECT_EQ(names, click.names) << "header x " << click.headerX;
    }
}

TEST_F(ItemsWindow, PriceOneCannotBeSoldHere) {
    SetItemCount(&Me(), kCheap, 1);
    Item(20) = Item(kPotion);
    SetShopItems("0014");
    window.FillList();
    platform::Menu menu = window.BuildRowMenu(0);
    // The sale entry comes first here, as this menu has no equip entry. Half of price 1 is 0, and
    // unlike the equipment panel this one then shows the refusal text even with a shop open.
    EXPECT_EQ(menu.GetMenuString(0, platform::MF_BYPOSITION), "You cannot sell the Tin Ring.");
    SetItemCount(&Me(), kRing, 1);
    // Filling again adds the ring's row and can move the others, so its row is looked up by item.
    window.FillList();
    menu = window.BuildRowMenu(window.List().FindItemByData(kRing));
    EXPECT_EQ(menu.GetMenuString(1, platform::MF_BYPOSITION), "Sell all the Ring you can");
}

TEST_F(ItemsWindow, GoldenPanelWithTheBagIcon) {
    // The bag gets a size so that the panel has a bag icon to show; the test checks that its
    // rectangle is not empty.
    SetTrophyBagSize(4, 2);
    SetItemCount(&Me(), kSword, 1);
    SetItemCount(&Me(), kPotion, 4);
    Item(kSword).imageIndex = 2;
    window.FillList();
    window.SelectItem(kSword);
    Pump();
    EXPECT_FALSE(window.BagIconRect().IsEmpty());
    // Frames count from 0, so the strip must hold more frames than the icon's number.
    EXPECT_GT(ArtStripFrames(Misc32StripSlot()), kTrophyBagIconFrame);
    EXPECT_EQ(test_support::CompareWithGolden("data/items/items.png", window.GetWindowRect()), 0);
}

}  // namespace
}  // namespace items_test
