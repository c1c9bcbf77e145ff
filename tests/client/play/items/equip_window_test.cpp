// The equipment panel: its list, its menu and its picture.
#include "play/items/equip_window.h"

#include <gtest/gtest.h>

#include "frontend/view_panels.h"
#include "golden_image.h"
#include "items_fixture.h"
#include "platform/message_loop.h"
#include "play/items/possessions.h"
#include "play/play_windows.h"

namespace items_test {
namespace {

// The type filter, the hide-weak flag and the shop offer live outside the window, so the
// constructor resets the first two and the destructor empties the offer. Without that, one test's
// filter would shape the next test's list.
class EquipWindow : public ItemsTest {
protected:
    EquipWindow() {
        EquipTypeFilter() = -1;
        EquipHideWeak() = false;
        Item(kSword).imageIndex = 2;
        Item(kRing).imageIndex = 1;
        // The art and the image indexes are ready before the window is created, so its first paint
        // can already use them.
        CopyArt();
        window.CreateEx(0, "", platform::WS_POPUP | platform::WS_VISIBLE, platform::Rect{0, 0, 256, 420},
                        nullptr, kEquipWindowId);
    }
    // This body runs before the base destructor, so the window is gone before ItemsTest frees the
    // art sets and the frame.
    ~EquipWindow() override {
        window.DestroyWindow();
        SetShopItems("");
    }
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (int i = 0; i < window.List().GetItemCount(); ++i)
            rows.push_back(window.List().GetItemText(i, 0));
        return rows;
    }
    // Rows carry the item id as their data, so a test finds its row by item and does not depend on
    // the sort order.
    int RowOf(int item) { return window.List().FindItemByData(std::uintptr_t(item)); }
    CWndEquip window;
};

TEST_F(EquipWindow, ListsOwnedEquipmentByTypeAndFilter) {
    for (int id : {kSword, kRing, kHelmet, kPotion}) SetItemCount(&Me(), id, 1);
    window.FillItemList();
    // The rows come in name order, not in id order. The potion has kind 0 and so no slot, which
    // keeps it out of this list.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Helmet", "Ring", "Sword"}));  // no potion
    EXPECT_EQ(window.List().GetItemText(RowOf(kRing), 1), "Ring 0");
    // The filter holds a slot number, and -1 lets all slots through. Nothing owned here goes in
    // slot 11, so the list empties until the filter is -1 again.
    EquipTypeFilter() = 11;  // shields
    window.FillItemList();
    EXPECT_TRUE(Rows().empty());
    EquipTypeFilter() = -1;
    window.FillItemList();
    EXPECT_EQ(Rows().size(), 3u);
}

TEST_F(EquipWindow, MenuOffersEquipAndSaleOnlyWithAShop) {
    SetItemCount(&Me(), kRing, 1);
    SetItemCount(&Me(), kCheap, 1);
    window.FillItemList();
    platform::Menu menu = window.BuildRowMenu(RowOf(kRing));
    ASSERT_EQ(menu.GetMenuItemCount(), 3);
    EXPECT_EQ(menu.GetMenuString(0, platform::MF_BYPOSITION), "Equip Ring (A: 0, D: +2)");
    EXPECT_EQ(menu.GetMenuString(1, platform::MF_BYPOSITION), "You cannot sell the Ring.");
    EXPECT_NE(menu.GetMenuState(1, platform::MF_BYPOSITION) & platform::MF_GRAYED, 0u);
    // The offer is text in hex, so "0014" names item 20. That id gets a copy of the potion first,
    // so that the offer lists an item that exists.
    Item(20) = Item(kPotion);
    SetShopItems("0014");
    menu = window.BuildRowMenu(RowOf(kRing));
    // The sale price is half the price in whole numbers: 40 / 2 = 20 for the ring, but 1 / 2 = 0
    // for the tin ring, whose entry therefore stays grayed.
    EXPECT_EQ(menu.GetMenuString(1, platform::MF_BYPOSITION), "Sell Ring for 20 GP.");
    EXPECT_EQ(menu.GetMenuState(1, platform::MF_BYPOSITION) & platform::MF_GRAYED, 0u);
    menu = window.BuildRowMenu(RowOf(kCheap));  // price 1 sells for 0
    EXPECT_EQ(menu.GetMenuString(1, platform::MF_BYPOSITION), "Sell Tin Ring for 0 GP.");
    EXPECT_NE(menu.GetMenuState(1, platform::MF_BYPOSITION) & platform::MF_GRAYED, 0u);
}

TEST_F(EquipWindow, EquipCommandWearsTheSelectedRowAndTheRowTurnsToUnequip) {
    SetItemCount(&Me(), kSword, 1);
    window.FillItemList();
    const int row = RowOf(kSword);
    // OnEquipIt takes no row, so the row is selected and its menu built before the command runs.
    window.List().SetItemState(row, platform::LVIS_SELECTED, platform::LVIS_SELECTED);
    window.BuildRowMenu(row);
    window.OnEquipIt();
    EXPECT_EQ(Me().equipped[2], kSword);
    EXPECT_EQ(Me().handInUse, kSword);
    // The same row has to get a new menu after the change: building it for a worn item is what
    // gives the Un-Equip text and the unequip mode.
    platform::Menu menu = window.BuildRowMenu(RowOf(kSword));
    EXPECT_EQ(menu.GetMenuString(0, platform::MF_BYPOSITION), "Un-Equip Sword");
    EXPECT_TRUE(window.IsUnequipMode());
}

TEST_F(EquipWindow, GoldenPanel) {
    for (int id : {kSword, kRing, kHelmet}) SetItemCount(&Me(), id, 1);
    EquipItem(&Me(), 2, kSword);
    EquipItem(&Me(), 12, kRing);
    // Filled after both items are put on, so the rows in the picture show them as worn.
    window.FillItemList();
    window.SetHovered(kHoverShowAll);
    window.InvalidateRect(nullptr, false);
    Pump();
    EXPECT_EQ(test_support::CompareWithGolden("data/items/equipment.png", window.GetWindowRect()), 0);
}

}  // namespace
}  // namespace items_test
