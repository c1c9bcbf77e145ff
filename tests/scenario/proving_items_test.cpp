// Items as a player of the proving yard meets them, on a real kep: the Item Stalls' shop sells a
// potion, the items window's menu sells it back for half its price, and the stallkeeper's count of
// the purse, told every few seconds, shows what the vessa holds after each.
#include <gtest/gtest.h>

#include <string>

#include "../server/relay/kep_fixture.h"
#include "pet_steps.h"
#include "proving_steps.h"
#include "scenario_clients.h"
#include "shared_scene_steps.h"
#include "test_support.h"

namespace {

using namespace scenario;

constexpr char kStalls[] = "The Item Stalls";
// A Warden starts with one Dew Draught and 500 gold.
constexpr char kBefore[] = "You carry 1 dew draughts and 500 gold.";
constexpr char kBought[] = "You carry 2 dew draughts and 485 gold.";
constexpr char kSold[] = "You carry 1 dew draughts and 492 gold.";
constexpr const char* kItemsButton = "765 540";
// The items window's rows, sorted by name: Acorn Cap, Dew Draught, Hazel Blade, Proving Notes.
constexpr const char* kDewDraughtRow = "570 326";

// The shop lists its wares by name: the Dew Draught is the third.
std::string BuyDewDraught(int at) {
    return At(at, std::string("click ") + kShopButton) + WaitForWindow("Purchase") +
           At(kPaintMs, std::string("click ") + kShopFirstRow) + At(kPaintMs + 300, "key down") +
           At(kPaintMs + 500, "key down") + At(kPaintMs + 900, std::string("click ") + kPurchaseButton) +
           At(kPaintMs + 1500, std::string("click ") + kShopClose);
}

TEST(ProvingItems, TheStallsSellAPotionAndTakeItBackForHalfItsPrice) {
    ASSERT_TRUE(FindYardLink(kStalls).found);
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client c;
    const std::string script = PlayNowScript() + PickProvingWorldScript() + IncarnateInProvingScript("Uma") +
                               WalkInYard(kMenuSettleMs, kProvingGate, kStalls) +
                               WaitInFile(ChatLogName(), kBefore) + BuyDewDraught(kPaintMs) +
                               WaitInFile(ChatLogName(), kBought) +
                               At(kPaintMs, std::string("click ") + kItemsButton) +
                               // Its menu's first entry sells one, for half the price.
                               At(kMenuSettleMs, std::string("rclick ") + kDewDraughtRow) +
                               PickMenuEntry(kMenuSettleMs, 1) + WaitInFile(ChatLogName(), kSold);
    Launch(c, kSerialA, script, kep.Port(), kTraceDispatch, kChatLogOn);
    ASSERT_TRUE(c.child.Valid());
    ASSERT_TRUE(WaitForFileText(c.programFolder / ChatLogName(), kSold)) << Seen(c, kep);
    EXPECT_EQ(Finish(c), 0);
}

}  // namespace
