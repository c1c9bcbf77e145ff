// Buying from a shop offer.
#include <gtest/gtest.h>

#include <array>

#include "frontend/view_panels.h"
#include "hero/vessa_state.h"
#include "items_fixture.h"
#include "play/items/possessions.h"
#include "play/items/shop_rules.h"

namespace items_test {
namespace {

class Shop : public ItemsTest {};

TEST_F(Shop, OfferTextGroupsOfFourHexDigits) {
    // Both ids get a usable record first, so that the offer names existing items: 000A is 10 and
    // 00FF is 255.
    Item(10) = Item(kPotion);
    Item(255) = Item(kPotion);
    SetShopItems("000A00FF");
    ViewPanelState& state = ThePanelState();
    ASSERT_EQ(state.shopCount, 2);
    std::vector<int> ids(state.shopItems.begin(), state.shopItems.begin() + state.shopCount);
    // The order of the stored offer is not relied on, so a copy is sorted before comparing.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int>{10, 255}));
    // The single digit left after 000A does not make a full group and is dropped.
    SetShopItems("000A0");
    ASSERT_EQ(state.shopCount, 1);
    EXPECT_EQ(state.shopItems[0], 10);
    SetShopItems("");
}

TEST_F(Shop, ListedItemsLeaveOutFreeUnusedAndOutOfRangeIds) {
    // In use but with price 0, so it is left out for its price, while 9 is left out as unused.
    Item(7).inUse = 1;  // price 0
    const std::array<int, 6> offer{kPotion, 7, 9, -1, 5120, kCrown};
    EXPECT_EQ(ShopListedItems(offer), (std::vector<int>{kPotion, kCrown}));
}

TEST_F(Shop, CarryLimitRefusesBeforeTheGold) {
    SetIncarnated(true);
    // A potion costs 10 and there is gold for it, so the refusal comes from the carry limit.
    SetItemCount(&Me(), kPotion, 5);  // level 4 carries 5
    Answer(1);
    EXPECT_EQ(PurchaseItem(nullptr, kPotion), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "You can't carry any more.");
    EXPECT_EQ(Me().gold, 1000);
}

TEST_F(Shop, ExactGoldBuysAndLeavesNothing) {
    // Gold equal to the price is enough. The axe is then refused for funds, with no question about
    // its untrained hand.
    Me().gold = 60;
    EXPECT_EQ(PurchaseItem(nullptr, kSword), 1);
    EXPECT_EQ(GetItemCount(&Me(), kSword), 1);
    EXPECT_EQ(Me().gold, 0);
    Answer(1);
    EXPECT_EQ(PurchaseItem(nullptr, kAxe), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Not Enough Funds!");
}

TEST_F(Shop, AnOwnedBitItemIsBoughtOnce) {
    EXPECT_EQ(PurchaseItem(nullptr, kCrown), 1);
    Answer(1);
    // An owned-bit item has a carry limit of 1, so the second purchase fails and 500 is paid once.
    EXPECT_EQ(PurchaseItem(nullptr, kCrown), 0);
    EXPECT_EQ(GetItemCount(&Me(), kCrown), 1);
    EXPECT_EQ(Me().gold, 500);
}

TEST_F(Shop, AnUnusableItemAsksFirst) {
    Me().level = 1;
    // No leaves both count and gold alone; Yes then buys in spite of the level, so the price of
    // 100 is paid once, 1000 - 100 = 900.
    Answer(7);
    EXPECT_EQ(PurchaseItem(nullptr, kHelmet), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Are you sure?");
    EXPECT_EQ(GetItemCount(&Me(), kHelmet), 0);
    Answer(6);
    EXPECT_EQ(PurchaseItem(nullptr, kHelmet), 1);
    EXPECT_EQ(GetItemCount(&Me(), kHelmet), 1);
    EXPECT_EQ(Me().gold, 900);
}

TEST_F(Shop, APetIntoAFullPenCostsNothing) {
    ItemRecord& pet = Item(30);
    pet = Item(kPotion);
    pet.kind = kPetItemKind;
    // A state of 1 marks a place in the pen as taken, so no room is left and the purchase is
    // refused before the gold is touched.
    for (PetRecord& p : ThePetPen()->pets) p.state = 1;
    Answer(1);
    EXPECT_EQ(PurchaseItem(nullptr, 30), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "You can't carry any more.");
    EXPECT_EQ(Me().gold, 1000);
}

}  // namespace
}  // namespace items_test
