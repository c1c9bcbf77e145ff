// The shop window: the offer's rows, a purchase and its picture.
#include "play/items/shop_dlg.h"

#include <gtest/gtest.h>

#include <array>

#include "golden_image.h"
#include "items_fixture.h"
#include "platform/controls_list_view.h"
#include "play/items/possessions.h"

namespace items_test {
namespace {

class ShopDialog : public ItemsTest {
protected:
    ShopDialog() {
        CopyArt();
        // The image and the description are there for the details of the inspected sword in the
        // picture.
        Item(kSword).imageIndex = 2;
        std::snprintf(Item(kSword).description, kLongTextSize, "A plain blade.");
        shop.CreateModeless(nullptr);
        shop.ShowWindow(platform::SW_SHOW);
    }
    ~ShopDialog() override { shop.DestroyWindow(); }
    platform::ListView& List() { return *shop.Item<platform::ListView>(kShopListId); }
    CShopDlg shop;
};

TEST_F(ShopDialog, RowsInNameOrderAndPurchaseOfTheFirst) {
    // Id 7 is not defined by the fixture, so it gets no row and three remain: Axe, Potion, Sword.
    const std::array<int, 4> offer{kSword, kPotion, 7, kAxe};
    shop.FillItemList(offer);
    ASSERT_EQ(List().GetItemCount(), 3);
    EXPECT_EQ(List().GetItemText(0, 0), "Axe");
    EXPECT_EQ(List().GetItemText(2, 2), "60");
    // Filling the list also inspects its first row, so the purchase below needs no selection.
    EXPECT_EQ(shop.InspectedItem(), kAxe);
    // With 5000 points the axe's foreign hand is usable, so the purchase asks no question that
    // would need an answer. It costs 50, leaving 950.
    Me().handPP[1] = 5000;
    shop.OnPurchase();
    EXPECT_EQ(GetItemCount(&Me(), kAxe), 1);
    EXPECT_EQ(Me().gold, 950);
}

TEST_F(ShopDialog, GoldenShop) {
    const std::array<int, 2> offer{kSword, kRing};
    shop.FillItemList(offer);
    // Row -1 stands for all rows. The selection on the first row, the ring, has to go before the
    // sword is selected.
    List().SetItemState(-1, 0, platform::LVIS_SELECTED);
    List().SetItemState(List().FindItemByData(kSword), platform::LVIS_SELECTED, platform::LVIS_SELECTED);
    Pump();
    EXPECT_EQ(shop.InspectedItem(), kSword);
    EXPECT_EQ(test_support::CompareWithGolden("data/items/shop.png", shop.GetWindowRect()), 0);
}

}  // namespace
}  // namespace items_test
