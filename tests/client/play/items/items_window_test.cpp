// The items panel: rows, the current item, the sale menu and its picture.
#include "play/items/items_window.h"

#include <gtest/gtest.h>

#include "frontend/view_panels.h"
#include "golden_image.h"
#include "items_fixture.h"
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
        CopyArt();
        window.CreateEx(0, "", platform::WS_POPUP | platform::WS_VISIBLE, platform::Rect{0, 0, 256, 420},
                        nullptr, kItemsWindowId);
    }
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
    EXPECT_EQ(window.List().GetItemText(0, 0), "Crown");
    EXPECT_EQ(window.List().GetItemText(0, 1), "1");
    EXPECT_EQ(window.List().GetItemText(1, 2), "Item 0");
    EXPECT_EQ(window.SelectItem(kPotion), kPotion);
    EXPECT_EQ(GetCurrentItem(), kPotion);
    SetItemCount(&Me(), kPotion, 0);  // the last potion used
    RefreshItemsWindow(kPotion);
    EXPECT_EQ(window.List().GetItemCount(), 1);
    EXPECT_EQ(GetCurrentItem(), -1);
}

TEST_F(ItemsWindow, PriceOneCannotBeSoldHere) {
    SetItemCount(&Me(), kCheap, 1);
    Item(20) = Item(kPotion);
    SetShopItems("0014");
    window.FillList();
    platform::Menu menu = window.BuildRowMenu(0);
    EXPECT_EQ(menu.GetMenuString(0, platform::MF_BYPOSITION), "You cannot sell the Tin Ring.");
    SetItemCount(&Me(), kRing, 1);
    window.FillList();
    menu = window.BuildRowMenu(window.List().FindItemByData(kRing));
    EXPECT_EQ(menu.GetMenuString(1, platform::MF_BYPOSITION), "Sell all the Ring you can");
}

TEST_F(ItemsWindow, GoldenPanelWithTheBagIcon) {
    SetTrophyBagSize(4, 2);
    SetItemCount(&Me(), kSword, 1);
    SetItemCount(&Me(), kPotion, 4);
    Item(kSword).imageIndex = 2;
    window.FillList();
    window.SelectItem(kSword);
    Pump();
    EXPECT_FALSE(window.BagIconRect().IsEmpty());
    EXPECT_GT(ArtStripFrames(Misc32StripSlot()), kTrophyBagIconFrame);
    EXPECT_EQ(test_support::CompareWithGolden("data/items/items.png", window.GetWindowRect()), 0);
}

}  // namespace
}  // namespace items_test
