// Looking after a pet in its pen, on a real kep: a new vessa buys a Toadling at the Vale Market,
// opens its pen from the equipment window and, with the pen's buttons, feeds it meat, veggies and
// berries, washes it and plays frisbee with it. The saved pen keeps what the care did to the toad.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "../server/relay/kep_fixture.h"
#include "evening_steps.h"
#include "pet_steps.h"
#include "play/pets/pet_pen.h"
#include "play/pets/pet_state.h"
#include "scenario_clients.h"
#include "test_support.h"

namespace {

using namespace scenario;

const std::string kLogSettings = kChatLogOn;
constexpr char kMoodTold[] = "Your pet Moss Toad is ";

// The pen's buttons lie side by side along its bottom, 48 pixels apiece, from Christen Pet.
std::string PenButton(int button) {
    return std::to_string(27 + 48 * button) + " 345";
}
constexpr int kFeedMeat = 2, kFeedVeggie = 3, kFeedBerries = 4, kWash = 5, kPlay = 6;
// A button lights (and takes a click) once the pointer has rested on it for a paint; while a care
// runs the pen takes neither pointer nor click: a meal lasts 3.4 s, a wash and a game 4.7 s.
std::string Press(int at, int button) {
    return At(at, "move " + PenButton(button)) + At(at + kPaintMs, "click " + PenButton(button));
}

// Far from where the toad stands in the pen, near its top left corner, a click sends the toad
// there; a click between its eyes pokes it.
constexpr const char* kWhipTo = "66 60";
constexpr const char* kPokeFace = "415 150";

std::optional<PetPen> SavedPen(const Client& c, const std::string& vessa) {
    const std::string bytes = Read(c, SavedHeroFile(vessa, ".pet"));
    if (bytes.size() != sizeof(PetPen)) return std::nullopt;
    PetPen pen;
    std::memcpy(static_cast<void*>(&pen), bytes.data(), sizeof pen);
    return pen;
}

// A toad bought at the market comes content and clean, with a gut full of what suits it; from then
// on, once a minute, its gut moves on by one (a gut still full of its last meals soils it a
// little) and its stomach empties slowly into the gut. Each meal lands in the stomach once, as it
// falls past the fill line. The wash scrubs the toad clean and leaves it sound asleep; chasing the
// frisbee wakes it again, and an awake toad may be whipped across the pen or poked.
std::string NeedsOf(const PetRecord& pet) {
    return "\n--- toad: stomach " + std::to_string(pet.stomach) + " nutrients " + std::to_string(pet.nutrients[0]) +
           "/" + std::to_string(pet.nutrients[1]) + "/" + std::to_string(pet.nutrients[2]) + " dirty " +
           std::to_string(pet.dirty) + " sleepy " + std::to_string(pet.sleepy) + " angry " +
           std::to_string(pet.angry) + " hungry " + std::to_string(pet.hungry) +
           " target " + std::to_string(pet.targetX) + "," + std::to_string(pet.targetY) + "\n";
}

TEST(PetCare, AToadFedWashedAndPlayedWithInItsPenIsFullCleanAndAwake) {
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client c;
    const std::string script =
        PlayNowScript() + PickWorldScript() + IncarnateScript("Cara") + BuyToadlingScript(kMenuSettleMs) +
        ShowEquipment(kMenuSettleMs) + At(kPaintMs, std::string("click ") + kTrainPetButton) +
        WaitForWindow(kPenTitle) + Press(kPaintMs, kFeedMeat) + Press(5000, kFeedVeggie) +
        Press(9800, kFeedBerries) + Press(14600, kWash) + Press(20700, kPlay) +
        At(26000, std::string("click ") + kWhipTo) + At(26600, std::string("click ") + kPokeFace) +
        At(27500, std::string("click ") + kPenClose) + ExitScript(27500);
    Launch(c, kSerialA, script, kep.Port(), kTraceDispatch, kLogSettings);
    ASSERT_TRUE(c.child.Valid());
    const std::string chatFile = c.programFolder / ChatLogName();
    const bool bought = WaitForFileText(chatFile, kAcquiredToad);
    const bool left = bought && WaitForLeaving(c);
    EXPECT_EQ(Finish(c), 0);
    const std::string chat = Read(c, ChatLogName());
    const std::string seen = chat + "\n--- trace\n" + TraceOf(c) + "\n--- kep\n" + kep.Output();
    ASSERT_TRUE(bought) << seen;
    ASSERT_TRUE(left) << seen;
    EXPECT_TRUE(Holds(chat, kMoodTold)) << seen;

    const std::optional<PetPen> pen = SavedPen(c, "Cara");
    ASSERT_TRUE(pen) << seen;
    const PetRecord& toad = pen->pets[0];
    const std::string needs = NeedsOf(toad);
    ASSERT_EQ(toad.state, 1) << needs << seen;
    // The minutes the toad has lived are the gut's entries since the market's: a bought toad's gut
    // is all of its diet's colour.
    const std::uint32_t diet = toad.digestion[kGutEntries - 1];
    int minutes = 0;
    while (minutes < kGutEntries && toad.digestion[minutes] != diet) ++minutes;
    ASSERT_GE(minutes, 1) << needs << seen;
    // Three meals of 100,000, one of each food, less what a minute or two digested.
    constexpr std::int32_t kThreeMeals = 300000, kDigestedAMinute = 1953, kSoiledAMinute = 7812;
    EXPECT_LE(toad.stomach, kThreeMeals) << needs << seen;
    EXPECT_GE(toad.stomach, kThreeMeals - minutes * kDigestedAMinute) << needs << seen;
    EXPECT_EQ((kThreeMeals - toad.stomach) % kDigestedAMinute, 0) << needs << seen;
    EXPECT_EQ(toad.nutrients[0], 1) << needs << seen;
    EXPECT_EQ(toad.nutrients[1], 1) << needs << seen;
    EXPECT_EQ(toad.nutrients[2], 1) << needs << seen;
    // Unwashed it would carry a minute's soil for every minute it lived.
    EXPECT_LT(toad.dirty, minutes * kSoiledAMinute) << needs << seen;
    EXPECT_LT(toad.sleepy, kAsleepAbove / 2) << needs << seen;
    // Awake, it was whipped off to the corner, and the poke angered it.
    EXPECT_LT(toad.targetX, 30) << needs << seen;
    EXPECT_LT(toad.targetY, 20) << needs << seen;
    EXPECT_GE(toad.angry, 200000) << needs << seen;
}

// Set free from its pen, after the pen has asked, the toad is gone from the saved pen too.
TEST(PetCare, AToadSetFreeFromItsPenLeavesThePenEmpty) {
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client c;
    constexpr int kSetFree = 1;
    const std::string script =
        PlayNowScript() + PickWorldScript() + IncarnateScript("Dara") + BuyToadlingScript(kMenuSettleMs) +
        ShowEquipment(kMenuSettleMs) + At(kPaintMs, std::string("click ") + kTrainPetButton) +
        WaitForWindow(kPenTitle) + Press(kPaintMs, kSetFree) + WaitForWindow("Are You Sure?") +
        At(kPaintMs, "click \"Yes\"") + At(kMenuSettleMs, std::string("click ") + kPenClose) +
        ExitScript(kMenuSettleMs);
    Launch(c, kSerialA, script, kep.Port(), kTraceDispatch, kLogSettings);
    ASSERT_TRUE(c.child.Valid());
    const bool bought = WaitForFileText(c.programFolder / ChatLogName(), kAcquiredToad);
    const bool left = bought && WaitForLeaving(c);
    EXPECT_EQ(Finish(c), 0);
    const std::string seen = Read(c, ChatLogName()) + "\n--- trace\n" + TraceOf(c) + "\n--- kep\n" + kep.Output();
    ASSERT_TRUE(bought) << seen;
    ASSERT_TRUE(left) << seen;
    const std::optional<PetPen> pen = SavedPen(c, "Dara");
    ASSERT_TRUE(pen) << seen;
    for (const PetRecord& pet : pen->pets) EXPECT_EQ(pet.state, 0) << seen;
}

}  // namespace
