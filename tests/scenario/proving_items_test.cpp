// Items as a player of the proving yard meets them, on a real kep: the Item Stalls' shop sells a
// potion, the items window's menu sells it back for half its price, and the stallkeeper's count of
// the purse, told every few seconds, shows what the vessa holds after each. A ticket bought there
// and used on a fight turn in the Pet Pen takes the vessa into the Event Hall; the notes given
// there, used so, show their page and are kept. A drop-in ticket takes it into the Pet Pen through
// the pen's own link.
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string>

#include "../server/relay/kep_fixture.h"
#include "evening_steps.h"
#include "fight_steps.h"
#include "pet_steps.h"
#include "play/items/trophy_bag.h"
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

// The Hall Pass, a ticket into the Event Hall, is the shop's sixth ware: bought for 10 gold.
constexpr char kPassBought[] = "You carry 1 dew draughts and 490 gold.";
constexpr char kHallFirst[] = "The hall waits for its bell.";
constexpr int kHallPass = 26;

std::string BuyHallPass(int at) {
    std::string s = At(at, std::string("click ") + kShopButton) + WaitForWindow("Purchase") +
                    At(kPaintMs, std::string("click ") + kShopFirstRow);
    for (int k = 0; k < 5; ++k) s += At(kPaintMs + 300 + 200 * k, "key down");
    return s + At(kPaintMs + 1500, std::string("click ") + kPurchaseButton) +
           At(kPaintMs + 2100, std::string("click ") + kShopClose);
}

TEST(ProvingItems, AHallPassUsedOnAFightTurnTakesTheVessaIntoTheEventHall) {
    ASSERT_TRUE(FindYardLink(kStalls).found && FindYardLink(kPen).found);
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client c;
    // In the pen's fight, once the toad has struck: the items window's row after the Dew Draught is
    // the pass, then clicks on the vessa's own side until one is its turn.
    const std::string script =
        PlayNowScript() + PickProvingWorldScript() + IncarnateInProvingScript("Uma") +
        WalkInYard(kMenuSettleMs, kProvingGate, kStalls) + WaitInFile(ChatLogName(), kBefore) +
        BuyHallPass(kPaintMs) + WaitInFile(ChatLogName(), kPassBought) +
        At(kPaintMs, std::string("click ") + kExitSceneButton) + WaitInTrace(Screen(kWorldMapScreen)) +
        WalkInYard(kMenuSettleMs, kStalls, kPen) + WaitInFile(ChatLogName(), kPenFirst) + At(0, "seed 7") +
        WaitInFile(BattleLogName(), "Uma loses ") + At(kPaintMs, "rclick 470 300") +
        At(1500, std::string("click ") + kItemsButton) + At(2000, std::string("click ") + kDewDraughtRow) +
        At(2300, "key down") + ClickOwnSide(3000, 15000) + WaitInFile(ChatLogName(), kHallFirst) +
        ExitScript(kPaintMs);
    Launch(c, kSerialA, script, kep.Port(), kTraceDispatch, std::string(kChatLogOn) + kBattleLogOn);
    ASSERT_TRUE(c.child.Valid());
    const bool arrived = WaitForFileText(c.programFolder / ChatLogName(), kHallFirst);
    EXPECT_EQ(Finish(c), 0);
    const std::string chat = Read(c, ChatLogName());
    ASSERT_TRUE(arrived) << Seen(c, kep) << "\n--- battle\n" << Read(c, BattleLogName());
    // The pass is spent, and the hall was reached by it, not by a walk.
    const std::string ini = Read(c, ProvingFile("Uma", ".ini"));
    EXPECT_FALSE(Holds(ini, "M0L7=1")) << ini;
    const std::optional<Hero> saved = SavedHero(c, "Uma", kProvingWorld);
    ASSERT_TRUE(saved) << Seen(c, kep);
    EXPECT_EQ(saved->itemCounts[kHallPass], 0) << Seen(c, kep);
}

// The Proving Notes, the stallkeeper's gift: a web link whose use shows its page in the game's
// browser, and which, priced at nothing, is kept.
constexpr int kProvingNotes = 29;
constexpr int kWebPageScreen = 11, kSceneScreen = 7;

TEST(ProvingItems, TheNotesUsedOnAFightTurnShowTheirPageAndAreKept) {
    ASSERT_TRUE(FindYardLink(kStalls).found && FindYardLink(kPen).found);
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client c;
    // The items window's rows: Acorn Cap, Dew Draught, Hazel Blade, Proving Notes.
    const std::string script =
        PlayNowScript() + PickProvingWorldScript() + IncarnateInProvingScript("Uma") +
        WalkInYard(kMenuSettleMs, kProvingGate, kStalls) + WaitInFile(ChatLogName(), kBefore) +
        At(kPaintMs, std::string("click ") + kExitSceneButton) + WaitInTrace(Screen(kWorldMapScreen)) +
        WalkInYard(kMenuSettleMs, kStalls, kPen) + WaitInFile(ChatLogName(), kPenFirst) + At(0, "seed 7") +
        WaitInFile(BattleLogName(), "Uma loses ") + At(kPaintMs, "rclick 470 300") +
        At(1500, std::string("click ") + kItemsButton) + At(2000, std::string("click ") + kDewDraughtRow) +
        At(2300, "key down") + At(2500, "key down") + ClickOwnSide(3000, 15000) +
        WaitInTrace(Screen(kWebPageScreen)) + At(kPaintMs + 500, "click \"Back To Game\"") +
        ExitScript(kMenuSettleMs);
    Launch(c, kSerialA, script, kep.Port(), kTraceDispatch, std::string(kChatLogOn) + kBattleLogOn);
    ASSERT_TRUE(c.child.Valid());
    const bool shown = Eventually([&] { return Holds(TraceOf(c), Screen(kWebPageScreen)); });
    const bool left = shown && WaitForLeaving(c);
    EXPECT_EQ(Finish(c), 0);
    ASSERT_TRUE(shown) << Seen(c, kep) << "\n--- battle\n" << Read(c, BattleLogName());
    EXPECT_TRUE(left) << Seen(c, kep);
    const std::string trace = TraceOf(c);
    // "Back To Game" leads from the page back into the pen's scene.
    EXPECT_TRUE(Holds(trace.substr(trace.find(Screen(kWebPageScreen))), Screen(kSceneScreen)))
        << Seen(c, kep);
    const std::optional<Hero> saved = SavedHero(c, "Uma", kProvingWorld);
    ASSERT_TRUE(saved) << Seen(c, kep);
    EXPECT_EQ(saved->itemCounts[kProvingNotes], 1) << Seen(c, kep);
}

// Possessions at the Item Stalls: the trophy bag's menu sells the stallkeeper's two warts (a stack
// of 20 fetches 40 gold, so two fetch 4), and the equipment window's menus put the Hazel Blade on
// and sell the Acorn Cap for half its price.
constexpr char kWartsSold[] = "You carry 1 dew draughts and 504 gold.";
constexpr char kCapSold[] = "You carry 1 dew draughts and 524 gold.";
// The bag's first cell, once "/bag" has shown it over the scene; the equipment list's rows.
constexpr const char* kFirstBagCell = "337 277";
constexpr const char* kAcornCapRow = "580 304";
constexpr const char* kHazelBladeRow = "600 326";
constexpr int kHazelBlade = 5, kAcornCap = 3, kToadWartTrophy = 1;
constexpr int kWeaponSlot = 2;  // a blade's kind (12) less the first equipment kind

TEST(ProvingItems, TheBagSellsItsWartsAndTheEquipmentWindowWieldsTheBladeAndSellsTheCap) {
    ASSERT_TRUE(FindYardLink(kStalls).found);
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client c;
    // The bag's menu: the sale, then giving and throwing away. A row's menu in the equipment window:
    // equip, sell one, sell all.
    const std::string script =
        PlayNowScript() + PickProvingWorldScript() + IncarnateInProvingScript("Uma") +
        WalkInYard(kMenuSettleMs, kProvingGate, kStalls) + WaitInFile(ChatLogName(), kBefore) +
        Say(kPaintMs, "/bag") + WaitForWindow("Trophy Bag") +
        At(kMenuSettleMs, std::string("rclick ") + kFirstBagCell) + PickMenuEntry(kMenuSettleMs * 2, 1) +
        WaitInFile(ChatLogName(), kWartsSold) + At(kPaintMs, std::string("click ") + kEquipButton) +
        At(kMenuSettleMs, std::string("rclick ") + kHazelBladeRow) + PickMenuEntry(kMenuSettleMs * 2, 1) +
        At(kMenuSettleMs * 4, std::string("rclick ") + kAcornCapRow) + PickMenuEntry(kMenuSettleMs * 5, 2) +
        WaitInFile(ChatLogName(), kCapSold) + ExitScript(kMenuSettleMs);
    Launch(c, kSerialA, script, kep.Port(), kTraceDispatch, kChatLogOn);
    ASSERT_TRUE(c.child.Valid());
    const bool sold = WaitForFileText(c.programFolder / ChatLogName(), kCapSold);
    const bool left = sold && WaitForLeaving(c);
    EXPECT_EQ(Finish(c), 0);
    ASSERT_TRUE(sold) << Seen(c, kep);
    EXPECT_TRUE(left) << Seen(c, kep);
    // The warts were sold before the cap: the purse told of each in turn.
    const std::string chat = Read(c, ChatLogName());
    EXPECT_LT(chat.find(kWartsSold), chat.find(kCapSold)) << chat;
    const std::optional<Hero> saved = SavedHero(c, "Uma", kProvingWorld);
    ASSERT_TRUE(saved) << Seen(c, kep);
    EXPECT_EQ(saved->gold, 524);
    EXPECT_EQ(saved->equipped[kWeaponSlot], kHazelBlade);
    EXPECT_EQ(saved->itemCounts[kHazelBlade], 1);
    EXPECT_EQ(saved->itemCounts[kAcornCap], 0);
    for (int cell = 0; cell < kTrophyBagCells; ++cell) {
        int trophy = 0, count = 0;
        if (DecodeTrophyCell(saved->trophySlots[cell], trophy, count)) {
            EXPECT_FALSE(trophy == kToadWartTrophy && count > 0) << "cell " << cell;
        }
    }
}

// The Wart Tonic, made of trophies: bought for 5 gold, drunk on a fight turn in the Pet Pen, where it
// takes the stallkeeper's two warts from the bag; the Dew Draught is sold off first with "Sell all".
constexpr char kTonicBought[] = "You carry 1 dew draughts and 495 gold.";
constexpr char kDraughtsSold[] = "You carry 0 dew draughts and 502 gold.";
constexpr char kTonicDrunk[] = "Tove uses Wart Tonic on Tove";
constexpr int kWartTonic = 30, kDewDraught = 1, kStartingGold = 502, kNewWardenHitPoints = 30;

std::string BuyWartTonic(int at) {
    return At(at, std::string("click ") + kShopButton) + WaitForWindow("Purchase") +
           At(kPaintMs, std::string("click ") + kShopFirstRow) + At(kPaintMs + 300, "key end") +
           At(kPaintMs + 500, "key up") + At(kPaintMs + 900, std::string("click ") + kPurchaseButton) +
           At(kPaintMs + 1500, std::string("click ") + kShopClose);
}

int WartsIn(const Hero& hero) {
    int warts = 0;
    for (int cell = 0; cell < kTrophyBagCells; ++cell) {
        int trophy = 0, count = 0;
        if (DecodeTrophyCell(hero.trophySlots[cell], trophy, count) && trophy == kToadWartTrophy)
            warts += count;
    }
    return warts;
}

TEST(ProvingItems, AWartTonicDrunkInAFightTakesTheBagsWartsAndTheDraughtsAreSoldOff) {
    ASSERT_TRUE(FindYardLink(kStalls).found && FindYardLink(kPen).found);
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client c;
    // The items window's rows once the draught is gone: Acorn Cap, Hazel Blade, Proving Notes, Wart
    // Tonic; the second row chosen, then two down.
    const std::string script =
        PlayNowScript() + PickProvingWorldScript() + IncarnateInProvingScript("Tove") +
        Typed(kMenuSettleMs, "/battle") + WalkInYard(kMenuSettleMs, kProvingGate, kStalls) +
        WaitInFile(ChatLogName(), kBefore) + BuyWartTonic(kPaintMs) +
        WaitInFile(ChatLogName(), kTonicBought) + At(kPaintMs, std::string("click ") + kItemsButton) +
        At(kMenuSettleMs, std::string("rclick ") + kDewDraughtRow) + PickMenuEntry(kMenuSettleMs, 2) +
        WaitForWindow("Really?") + At(kPaintMs, "click \"Yes\"") + WaitInFile(ChatLogName(), kDraughtsSold) +
        At(kPaintMs, std::string("click ") + kExitSceneButton) + WaitInTrace(Screen(kWorldMapScreen)) +
        WalkInYard(kMenuSettleMs, kStalls, kPen) + WaitInFile(ChatLogName(), kPenFirst) + At(0, "seed 7") +
        WaitInFile(BattleLogName(), "Tove loses ") + At(kPaintMs, "rclick 470 300") +
        At(1500, std::string("click ") + kItemsButton) + At(2000, std::string("click ") + kDewDraughtRow) +
        At(2300, "key down") + At(2500, "key down") + ClickOwnSide(3000, 9000) +
        WaitInFile(BattleLogName(), kTonicDrunk) + SweepGround(kMenuSettleMs, 45000) +
        WaitInFile(BattleLogName(), "The battle is over") + WaitInFile(ChatLogName(), kPenAfter) +
        ExitScript(kPaintMs);
    Launch(c, kSerialA, script, kep.Port(), kTraceDispatch, std::string(kChatLogOn) + kBattleLogOn);
    ASSERT_TRUE(c.child.Valid());
    const bool drunk = WaitForFileText(c.programFolder / BattleLogName(), kTonicDrunk);
    const bool over = drunk && WaitForFileText(c.programFolder / BattleLogName(), "The battle is over");
    const bool left = over && WaitForLeaving(c);
    EXPECT_EQ(Finish(c), 0);
    const std::string chat = Read(c, ChatLogName()), battle = Read(c, BattleLogName());
    const std::string seen = Seen(c, kep) + "\n--- battle\n" + battle;
    ASSERT_TRUE(drunk) << seen;
    EXPECT_TRUE(over) << seen;
    EXPECT_TRUE(left) << seen;
    // The purse told of the tonic bought, then of the draught sold for half its price.
    EXPECT_LT(chat.find(kTonicBought), chat.find(kDraughtsSold)) << seen;
    // The tonic was drunk after the toad's first blow, and the toad fell.
    EXPECT_LT(battle.find("Tove loses "), battle.find(kTonicDrunk)) << seen;
    EXPECT_TRUE(Holds(battle, "Moss Toad has been killed.")) << seen;
    EXPECT_FALSE(Holds(battle, "Tove has been killed.")) << seen;

    const std::optional<Hero> saved = SavedHero(c, "Tove", kProvingWorld);
    ASSERT_TRUE(saved) << seen;
    EXPECT_EQ(saved->itemCounts[kWartTonic], 0) << seen;
    // It healed: the vessa kept more than the blows the log tells of left it.
    EXPECT_GT(saved->hitPoints, HitPointsAfter(battle, "Tove", kNewWardenHitPoints)) << seen;
    EXPECT_LE(saved->hitPoints, kNewWardenHitPoints) << seen;
    // The draught was sold off; only one the toad may have dropped is carried.
    const int found = Count(ChatFrom(chat, kDraughtsSold), "You found a Dew Draught");
    EXPECT_EQ(saved->itemCounts[kDewDraught], found) << seen;
    // The stallkeeper's two warts went into the tonic; only those the toad left are in the bag.
    EXPECT_EQ(WartsIn(*saved), Count(ChatFrom(chat, kPenFirst), "Toad Wart and add it to your trophy bag."))
        << seen;
    int gold = -1, xp = -1;
    if (const std::size_t at = battle.find("You earn "); at != std::string::npos)
        std::sscanf(battle.c_str() + at, "You earn %d Acorns and %d exp.", &gold, &xp);
    EXPECT_EQ(saved->gold, kStartingGold + gold) << seen;
}

// A ware of the Item Stalls' shop reached from its first row by `keys`, bought for 10 gold.
constexpr char kTicketBought[] = "You carry 1 dew draughts and 490 gold.";

std::string BuyWare(int at, std::initializer_list<const char*> keys) {
    std::string s = At(at, std::string("click ") + kShopButton) + WaitForWindow("Purchase") +
                    At(kPaintMs, std::string("click ") + kShopFirstRow);
    int t = kPaintMs + 300;
    for (const char* key : keys) s += At(t += 200, std::string("key ") + key);
    return s + At(t + 600, std::string("click ") + kPurchaseButton) +
           At(t + 1200, std::string("click ") + kShopClose);
}

// The Stall Ticket works only among the stalls, where it leads to the Script Hall. The shop's wares
// end with the ticket, the Wart Tonic and the Yew Bow; the items window's rows are Acorn Cap, Dew
// Draught, Hazel Blade, Proving Notes and the ticket.
constexpr char kScriptHallFirst[] = "The Script Hall works its sums.";
constexpr int kStallTicket = 28;

TEST(ProvingItems, AStallTicketUsedAmongTheStallsTakesTheVessaToTheScriptHall) {
    ASSERT_TRUE(FindYardLink(kStalls).found);
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client c;
    const std::string script =
        PlayNowScript() + PickProvingWorldScript() + IncarnateInProvingScript("Sten") +
        WalkInYard(kMenuSettleMs, kProvingGate, kStalls) + WaitInFile(ChatLogName(), kBefore) +
        BuyWare(kPaintMs, {"end", "up", "up"}) + WaitInFile(ChatLogName(), kTicketBought) +
        At(kPaintMs, std::string("click ") + kItemsButton) +
        At(kMenuSettleMs, std::string("click ") + kDewDraughtRow) + At(kMenuSettleMs + 300, "key down") +
        At(kMenuSettleMs + 500, "key down") + At(kMenuSettleMs + 700, "key down") +
        ClickOwnSide(kMenuSettleMs + 1500, 12000) + WaitInFile(ChatLogName(), kScriptHallFirst) +
        ExitScript(kMenuSettleMs);
    Launch(c, kSerialA, script, kep.Port(), kTraceDispatch, kChatLogOn);
    ASSERT_TRUE(c.child.Valid());
    const bool arrived = WaitForFileText(c.programFolder / ChatLogName(), kScriptHallFirst);
    const bool left = arrived && WaitForLeaving(c);
    EXPECT_EQ(Finish(c), 0);
    ASSERT_TRUE(arrived) << Seen(c, kep);
    EXPECT_TRUE(left) << Seen(c, kep);
    // The hall was entered by the ticket, not by its link, and says where it runs.
    const std::string hall = ChatFrom(Read(c, ChatLogName()), kScriptHallFirst);
    EXPECT_TRUE(Holds(hall, "This is proving, map 0, scene 1.")) << Seen(c, kep);
    EXPECT_FALSE(Holds(Read(c, ProvingFile("Sten", ".ini")), "M0L4=1")) << Seen(c, kep);
    const std::optional<Hero> saved = SavedHero(c, "Sten", kProvingWorld);
    ASSERT_TRUE(saved) << Seen(c, kep);
    EXPECT_EQ(saved->itemCounts[kStallTicket], 0) << Seen(c, kep);
}

// The Gate Drop drops the vessa into the Pet Pen's link: out of the stalls, set down on the link,
// which takes it into the pen at once as if walked onto. The shop's fifth ware; the items window's
// rows are Acorn Cap, Dew Draught, the drop, Hazel Blade and Proving Notes.
constexpr int kGateDrop = 27;
// The clicks over the own side end a column past the vessa (the eighth from the right), before the
// drop's use has taken the vessa out of the stalls (over a second): a click left over would walk it
// off the link on the map.
constexpr int kOwnSideMs = 9 * 8 * kDenseClickMs;

TEST(ProvingItems, AGateDropUsedAmongTheStallsDropsTheVessaIntoThePetPen) {
    ASSERT_TRUE(FindYardLink(kStalls).found && FindYardLink(kPen).found);
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client c;
    const std::string script =
        PlayNowScript() + PickProvingWorldScript() + IncarnateInProvingScript("Dara") +
        WalkInYard(kMenuSettleMs, kProvingGate, kStalls) + WaitInFile(ChatLogName(), kBefore) +
        BuyWare(kPaintMs, {"down", "down", "down", "down"}) + WaitInFile(ChatLogName(), kTicketBought) +
        At(kPaintMs, std::string("click ") + kItemsButton) +
        At(kMenuSettleMs, std::string("click ") + kDewDraughtRow) + At(kMenuSettleMs + 300, "key down") +
        ClickOwnSide(kMenuSettleMs + 1100, kMenuSettleMs + 1100 + kOwnSideMs) +
        WaitInFile(ChatLogName(), kPenFirst) + ExitScript(kMenuSettleMs);
    Launch(c, kSerialA, script, kep.Port(), kTraceDispatch | kTraceNavigation, kChatLogOn);
    ASSERT_TRUE(c.child.Valid());
    const bool arrived = WaitForFileText(c.programFolder / ChatLogName(), kPenFirst);
    const bool left = arrived && WaitForLeaving(c);
    EXPECT_EQ(Finish(c), 0);
    ASSERT_TRUE(arrived) << Seen(c, kep);
    EXPECT_TRUE(left) << Seen(c, kep);
    // The pen's link took the vessa in: it counts as used, on the yard where it lies.
    EXPECT_TRUE(Holds(Read(c, ProvingFile("Dara", ".ini")), "M0L1=1")) << Seen(c, kep);
    const std::optional<Hero> saved = SavedHero(c, "Dara", kProvingWorld);
    ASSERT_TRUE(saved) << Seen(c, kep);
    EXPECT_EQ(saved->map, 0) << Seen(c, kep);
    EXPECT_EQ(saved->itemCounts[kGateDrop], 0) << Seen(c, kep);
}

// A hot key bound with ctrl to the item chosen in the items window is kept with the vessa: the
// Dew Draught on F5.
constexpr int kHotKeyItemKind = 3, kF5 = 4;

TEST(ProvingItems, AnItemBoundToAHotKeyIsKeptWithTheVessa) {
    ASSERT_TRUE(FindYardLink(kStalls).found);
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client c;
    const std::string script =
        PlayNowScript() + PickProvingWorldScript() + IncarnateInProvingScript("Hale") +
        WalkInYard(kMenuSettleMs, kProvingGate, kStalls) + WaitInFile(ChatLogName(), kBefore) +
        At(kPaintMs, std::string("click ") + kItemsButton) +
        At(kMenuSettleMs, std::string("click ") + kDewDraughtRow) +
        At(kMenuSettleMs + 300, "keydown control") + At(kMenuSettleMs + 400, "key f5") +
        At(kMenuSettleMs + 500, "keyup control") + ExitScript(kMenuSettleMs + 500);
    Launch(c, kSerialA, script, kep.Port(), kTraceDispatch, kChatLogOn);
    ASSERT_TRUE(c.child.Valid());
    const bool left = WaitForLeaving(c);
    EXPECT_EQ(Finish(c), 0);
    ASSERT_TRUE(left) << Seen(c, kep);
    const std::optional<Hero> saved = SavedHero(c, "Hale", kProvingWorld);
    ASSERT_TRUE(saved) << Seen(c, kep);
    EXPECT_EQ(saved->hotKeys[kF5].kind, kHotKeyItemKind) << Seen(c, kep);
    EXPECT_EQ(saved->hotKeys[kF5].value, kDewDraught) << Seen(c, kep);
}

}  // namespace
