// A pet that fights as its player tells it, in the proving yard's Pet Pen on a real kep: a new
// Warden beats the pen's toad, buys an Ember Newt Egg there with what it carries and christens the
// newt in its pen. On its next start, a level higher than the newt (a pet must stay below its owner),
// it calls the newt into the pen's next fight by speaking to it on the chat line, "Nib, heel": the
// newt comes and keeps by its side while the toad strikes; "Nib, bite" sends it at the toad, which
// it kills alone. Another time "Nib, run" sends it back to the pen, the pet button brings it again
// and "Nib, dump" has it say what it can use. The battle log tells who struck whom, the chat what
// the newt said and earned, and the saved pen keeps the newt with its name and its experience.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "../server/relay/kep_fixture.h"
#include "evening_steps.h"
#include "fight_steps.h"
#include "pet_steps.h"
#include "play/pets/pet_pen.h"
#include "proving_steps.h"
#include "scenario_clients.h"
#include "shared_scene_steps.h"
#include "test_support.h"

namespace {

using namespace scenario;

const std::string kLogSettings = std::string(kChatLogOn) + kBattleLogOn;
constexpr char kStalls[] = "The Item Stalls";
constexpr char kStallsFirst[] = "You carry ";
constexpr char kBattleOver[] = "The battle is over";
constexpr char kAcquiredNewt[] = "You have acquired a pet Ember Newt.";
constexpr char kNewtArrives[] = "* Wren's pet Ember Newt (mosstoad) is here. (Level: 2)";
constexpr char kNewtBites[] = "Ember Newt attacks Moss Toad";
constexpr char kToadKilled[] = "Moss Toad has been killed.";
constexpr char kNickname[] = "Nib";
const std::string kSay = std::string(kNickname) + ", ";
constexpr int kFightMs = 45000;
constexpr int kEmberNewt = 7;
constexpr int kNewtLevel = 2;
// Blows the toad deals while the newt keeps to heel, before it is sent at the toad.
constexpr int kHeeledBlows = 3;

// The items window, and its Dew Draught row among a new vessa's Acorn Cap, Dew Draught and Hazel
// Blade; with the draught chosen, clicks over the vessa's own side of the ground until one is a
// drink on its own turn (the newt at its heel may be given it instead: either is the vessa's act).
constexpr const char* kItemsButton = "765 540";
constexpr const char* kDewDraughtRow = "570 326";
constexpr char kDrinks[] = "Wren uses Dew Draught on ";
constexpr int kDrinkUntilMs = 9000;
std::string DrinkOnAFightTurn(int from, int until) {
    return At(from - 1000, std::string("click ") + kItemsButton) +
           At(from - 500, std::string("click ") + kDewDraughtRow) + ClickOwnSide(from, until);
}

// The pen's wares by name: the Ember Newt Egg comes first, a ware above a new vessa's level that
// the shop asks about.
std::string BuyNewtEggInThePen(int at) {
    return At(at, std::string("click ") + kShopButton) + WaitForWindow("Purchase") +
           At(kPaintMs, std::string("click ") + kShopFirstRow) + At(kPaintMs + 300, "key home") +
           At(kPaintMs + 900, std::string("click ") + kPurchaseButton) + WaitForWindow("Are you sure?") +
           At(kPaintMs, std::string("click ") + kSureYes) + WaitInFile(ChatLogName(), kAcquiredNewt) +
           At(kPaintMs, std::string("click ") + kShopClose);
}

// The pen opened from the equipment window; `inPen` is done while it shows, and it is closed
// again (closing hides it: a pet hears its name only while its pen is open or hidden).
std::string InThePen(int at, const std::string& inPen) {
    return ShowEquipment(at) + At(kPaintMs, std::string("click ") + kTrainPetButton) +
           WaitForWindow(kPenTitle) + inPen + At(kMenuSettleMs, std::string("click ") + kPenClose);
}

std::string Christen(const std::string& name) {
    return At(kPaintMs, std::string("move ") + kChristenButton) +
           At(2 * kPaintMs, std::string("click ") + kChristenButton) + WaitForWindow("Question") +
           At(kPaintMs, "text \"" + name + "\"") + At(kPaintMs + 300, "key enter");
}

std::optional<PetPen> SavedPen(const Client& c, const std::string& vessa) {
    const std::string bytes = Read(c, SavedHeroFile(vessa, ".pet", kProvingWorld));
    if (bytes.size() != sizeof(PetPen)) return std::nullopt;
    PetPen pen;
    std::memcpy(static_cast<void*>(&pen), bytes.data(), sizeof pen);
    return pen;
}

std::string NicknameOf(const PetRecord& pet) {
    return std::string(pet.nickname, strnlen(pet.nickname, sizeof pet.nickname));
}

int EarnedBy(const std::string& chat, const std::string& pet) {
    int n = -1;
    const std::size_t at = chat.rfind("Your pet " + pet + " earned ");
    if (at != std::string::npos)
        std::sscanf(chat.c_str() + at + 9 + pet.size(), " earned %d experience points.", &n);
    return n;
}

// The first start: the toad beaten, the egg bought and the newt christened; the next start begins
// on the pen's link.
void MakeWrenANewtOwner(Client& c, const kep_test::KepProcess& kep) {
    const std::string script = PlayNowScript() + PickProvingWorldScript() + IncarnateInProvingScript("Wren") +
                               WalkInYard(kMenuSettleMs, kProvingGate, kPen) +
                               WaitInFile(ChatLogName(), kPenFirst) + At(0, "seed 7") +
                               SweepGround(3000, kFightMs) + WaitInFile(BattleLogName(), kBattleOver) +
                               WaitInFile(ChatLogName(), kPenAfter) + BuyNewtEggInThePen(kMenuSettleMs) +
                               InThePen(kMenuSettleMs, Christen(kNickname)) + ExitScript(kMenuSettleMs);
    Launch(c, kSerialA, script, kep.Port(), kTraceDispatch, kLogSettings);
    ASSERT_TRUE(c.child.Valid());
    const bool bought = WaitForFileText(c.programFolder / ChatLogName(), kAcquiredNewt);
    const bool left = bought && WaitForLeaving(c);
    EXPECT_EQ(Finish(c), 0);
    const std::string seen = Seen(c, kep) + "\n--- battle\n" + Read(c, BattleLogName());
    ASSERT_TRUE(bought) << seen;
    ASSERT_TRUE(left) << seen;
    const std::optional<PetPen> pen = SavedPen(c, "Wren");
    ASSERT_TRUE(pen) << seen;
    EXPECT_EQ(pen->pets[0].monster, kEmberNewt) << seen;
    EXPECT_EQ(NicknameOf(pen->pets[0]), kNickname) << seen;
    ASSERT_TRUE(RaiseSavedVessa(c, "Wren", kNewtLevel + 1, kProvingWorld));
}

// The next start, into the pen again by way of the stalls, with the draws seeded once the pen has
// spoken; the pen is opened and hidden, so that the newt hears its name.
std::string BackIntoThePen() {
    return PlayNowScript() + PickProvingWorldScript() + IncarnateSavedScript() + DeclineGlobeQuestion() +
           WaitInTrace(Screen(kWorldMapScreen)) + WalkInYard(kMenuSettleMs, kPen, kStalls) +
           WaitInFile(ChatLogName(), kStallsFirst) + At(kPaintMs, std::string("click ") + kExitSceneButton) +
           WaitInTrace(Screen(kWorldMapScreen)) + WalkInYard(kMenuSettleMs, kStalls, kPen) +
           WaitInFile(ChatLogName(), kPenFirst) + At(0, "seed 7") + InThePen(kPaintMs, "");
}

// The battle log's lines written since `before` was read.
std::string WrittenSince(const Client& c, const std::string& before) {
    const std::string battle = Read(c, BattleLogName());
    return battle.size() > before.size() ? battle.substr(before.size()) : std::string();
}

TEST(ProvingPets, ANewtToldToHeelKeepsOffTheToadAndBitesItDownWhenToldTo) {
    ASSERT_TRUE(FindYardLink(kPen).found && FindYardLink(kStalls).found);
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client c;
    ASSERT_NO_FATAL_FAILURE(MakeWrenANewtOwner(c, kep));
    const std::optional<PetPen> before = SavedPen(c, "Wren");
    ASSERT_TRUE(before);

    // Once the toad is there the newt is called by its name. The player's own blade stays
    // sheathed: its one action is the draught it drinks, which makes it a winner that the newt
    // shares with.
    const std::string script = BackIntoThePen() + Typed(kPaintMs, kSay + "heel") +
                               DrinkOnAFightTurn(3000, kDrinkUntilMs) + WaitForCue(c, "bite") +
                               Typed(kPaintMs, kSay + "bite") + WaitInFile(ChatLogName(), kPenAfter) +
                               ExitScript(kMenuSettleMs);
    const std::string battleBefore = Read(c, BattleLogName());
    StartAgain(c, script, kep.Port());
    ASSERT_TRUE(c.child.Valid());
    auto sinceArrival = [&] {
        const std::string fight = WrittenSince(c, battleBefore);
        const std::size_t at = fight.find(kNewtArrives);
        return at == std::string::npos ? std::string() : fight.substr(at);
    };
    const bool came = Eventually([&] { return !sinceArrival().empty(); });
    const bool struck =
        came && Eventually([&] {
            const std::string since = sinceArrival();
            return Count(since, "Moss Toad attacks ") >= kHeeledBlows && Holds(since, kDrinks);
        });
    const std::string heeled = sinceArrival();
    if (struck) Cue(c, "bite");
    const bool over = struck && WaitForFileText(c.programFolder / ChatLogName(), kPenAfter);
    const bool left = over && WaitForLeaving(c);
    EXPECT_EQ(Finish(c), 0);
    const std::string chat = Read(c, ChatLogName()), fight = WrittenSince(c, battleBefore);
    const std::string seen = Seen(c, kep) + "\n--- this fight\n" + fight;
    ASSERT_TRUE(came) << seen;
    ASSERT_TRUE(struck) << seen;
    ASSERT_TRUE(over) << seen;
    EXPECT_TRUE(left) << seen;

    // Heeled, the newt struck nothing while the toad dealt its blows; told to bite, it went for
    // the toad and killed it, the Warden never drawing its blade.
    const std::string battle = fight.substr(0, fight.find(kBattleOver));
    const std::size_t told = fight.find(kNewtArrives) + heeled.size();
    EXPECT_FALSE(Holds(heeled, "Ember Newt attacks ")) << seen;
    EXPECT_TRUE(Holds(battle.substr(std::min(told, battle.size())), kNewtBites)) << seen;
    EXPECT_FALSE(Holds(battle, "Wren attacks ")) << seen;
    EXPECT_EQ(Count(battle, kToadKilled), 1) << seen;
    EXPECT_TRUE(Holds(fight, kBattleOver)) << seen;

    // The newt's share of the win, told in the chat, is in its saved record, which keeps its name
    // and stays below its owner's level.
    const int earned = EarnedBy(chat, "Ember Newt");
    EXPECT_GT(earned, 0) << seen;
    const std::optional<PetPen> after = SavedPen(c, "Wren");
    ASSERT_TRUE(after) << seen;
    const PetRecord& newt = after->pets[0];
    EXPECT_EQ(newt.monster, kEmberNewt) << seen;
    EXPECT_EQ(NicknameOf(newt), kNickname) << seen;
    EXPECT_EQ(newt.level, kNewtLevel) << seen;
    EXPECT_EQ(newt.experience, before->pets[0].experience + earned) << seen;
    EXPECT_LE(newt.hitPoints, newt.maxHitPoints) << seen;
}

// Out of the toad's reach for a moment, to the right where the clicks over its own side find the
// vessa, now that no newt stands at its heel: a right click in a fight walks.
std::string StepAside(int at) {
    return At(at, "rclick 470 300");
}

constexpr char kRecalled[] = "Wren has recalled the Ember Newt from battle!";
constexpr char kNewtCanUse[] = "Ember Newt can use:";

// "run" sends the newt back to the pen in the middle of the fight; a recalled pet may come again,
// and the equipment window's pet button brings it. Asked what it can use, it answers in the chat,
// and then fights as it likes: it kills the toad, and as the pet that fought it earns the winner's
// share.
TEST(ProvingPets, ANewtSentBackWithRunComesAgainAtThePetButtonAndTellsWhatItCanUse) {
    ASSERT_TRUE(FindYardLink(kPen).found && FindYardLink(kStalls).found);
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client c;
    ASSERT_NO_FATAL_FAILURE(MakeWrenANewtOwner(c, kep));
    const std::optional<PetPen> before = SavedPen(c, "Wren");
    ASSERT_TRUE(before);
    const std::string script =
        BackIntoThePen() + Typed(kPaintMs, kSay + "heel") + WaitInFile(BattleLogName(), kNewtArrives) +
        Typed(kMenuSettleMs, kSay + "run") + WaitInFile(ChatLogName(), kRecalled) + StepAside(kPaintMs) +
        DrinkOnAFightTurn(2500, kDrinkUntilMs) + WaitInFile(BattleLogName(), kDrinks) +
        ShowEquipment(kPaintMs) + PressPetButton(kPaintMs) + Typed(kMenuSettleMs, kSay + "dump") +
        WaitInFile(ChatLogName(), kPenAfter) + ExitScript(kMenuSettleMs);
    const std::string battleBefore = Read(c, BattleLogName());
    StartAgain(c, script, kep.Port());
    ASSERT_TRUE(c.child.Valid());
    const bool over = WaitForFileText(c.programFolder / ChatLogName(), kPenAfter);
    const bool left = over && WaitForLeaving(c);
    EXPECT_EQ(Finish(c), 0);
    const std::string chat = Read(c, ChatLogName()), fight = WrittenSince(c, battleBefore);
    const std::string seen = Seen(c, kep) + "\n--- this fight\n" + fight;
    ASSERT_TRUE(over) << seen;
    EXPECT_TRUE(left) << seen;

    // Called by its name, sent back, called by the button: it came twice and was recalled once,
    // and between the two it struck nothing.
    const std::string battle = fight.substr(0, fight.find(kBattleOver));
    EXPECT_EQ(Count(battle, kNewtArrives), 2) << seen;
    EXPECT_EQ(Count(chat, kRecalled), 1) << seen;
    const std::size_t first = battle.find(kNewtArrives), second = battle.rfind(kNewtArrives);
    EXPECT_FALSE(Holds(battle.substr(first, second - first), "Ember Newt attacks ")) << seen;
    // It answered once; told nothing more, it went for the toad and killed it.
    EXPECT_EQ(Count(chat, kNewtCanUse), 1) << seen;
    EXPECT_TRUE(Holds(battle.substr(second), kNewtBites)) << seen;
    EXPECT_FALSE(Holds(battle, "Wren attacks ")) << seen;
    EXPECT_EQ(Count(battle, kToadKilled), 1) << seen;

    const int earned = EarnedBy(chat, "Ember Newt");
    EXPECT_GT(earned, 0) << seen;
    const std::optional<PetPen> after = SavedPen(c, "Wren");
    ASSERT_TRUE(after) << seen;
    EXPECT_EQ(after->pets[0].monster, kEmberNewt) << seen;
    EXPECT_EQ(after->pets[0].experience, before->pets[0].experience + earned) << seen;
}

}  // namespace
