// Points earned in a fight spent as a player of the proving yard spends them, on a real kep: a new
// Seer spends its ability points by hand, reads the class summaries on its chat line and burns down
// the Pet Pen's toad with Ember Seed; in its spell book's "New Spells" it shows the spells above its
// skill, is refused one of them, learns Sap Mending, and asks the hand trainer for a session it
// cannot pay for. Back in the pen it mends its wounds with the new spell, then fails to tame the
// toad and falls, and pays what a death costs. Judged from the chat's and the battle log's lines,
// the pen's tally of conditions, the dialogs' rows and boxes, the saved settings and the saved vessa.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "../server/relay/kep_fixture.h"
#include "evening_steps.h"
#include "evergreen_steps.h"
#include "fight_steps.h"
#include "pet_steps.h"
#include "play/map/token_bits.h"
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
constexpr char kLearned[] = "Ilse has learned a new spell: Sap Mending";
// The pen's tally of a vessa that stood, and of one that fell.
constexpr char kStoodTally[] = "The pen's checks failed [].";
constexpr char kFallenTally[] = "The pen's checks failed [wonlostbeatennone].";
constexpr int kFightMs = 30000;

// The Ability Points window's rows, and a new Seer's twenty points: twelve to Wisdom, eight to
// Stamina of which one is taken back, and the last to Dexterity.
constexpr const char* kWisdomRow = "450 239";
constexpr const char* kStaminaRow = "450 287";
constexpr const char* kDexterityRow = "450 382";
constexpr int kSeerWisdom = 14, kSeerStamina = 10, kSeerDexterity = 12;
constexpr int kWisdom = 1, kStamina = 2, kDexterity = 4;

// The bar's Spells button, the spell book's rows in the order of the spells' numbers (Ember Seed,
// Rain Call, Wisp Light, Beast Charm, Beast Tame, then the one learnt), and its New Spells button.
constexpr const char* kSpellsButton = "712 540";
constexpr const char* kEmberSeedRow = "575 368";
constexpr const char* kBeastTameRow = "575 456";
constexpr const char* kSapMendingRow = "575 478";
constexpr const char* kNewSpellsButton = "644 291";
// The Learn New Spells window: its PP column's header and its first two rows.
constexpr const char* kPPHeader = "300 179";
constexpr const char* kFirstSpellRow = "230 197";
constexpr const char* kSecondSpellRow = "230 214";
constexpr char kHideHigh[] = "Hide spells above my Level";
// The equipment window's Train Hand button and the hand trainer's Blade row.
constexpr const char* kTrainHandButton = "556 106";
constexpr const char* kBladeRow = "100 88";
constexpr int kSapMending = 12, kRootwake = 13;
constexpr int kSapMendingPP = 20;
constexpr int kPointsABlow = 5 + (kSeerWisdom + 12) * 200 / 255;

std::string SpendAbilityPoints() {
    std::string s;
    int t = kPaintMs;
    for (int k = 0; k < 12; ++k, t += 150) s += At(t, std::string("click ") + kWisdomRow);
    for (int k = 0; k < 8; ++k, t += 150) s += At(t, std::string("click ") + kStaminaRow);
    s += At(t, std::string("rclick ") + kStaminaRow) + At(t + 150, std::string("click ") + kDexterityRow);
    return s + At(t + 600, "click \"OK\"");
}

// A new Seer of the proving yard whose ability points are spent by hand in the Ability Points
// window rather than drawn at random.
std::string IncarnateSeerSpending(const std::string& name) {
    return PassStoryScript(kMenuSettleMs) + WaitInTrace(Screen(kVessaPickScreen)) +
           At(kMenuSettleMs, "click 660 540") + WaitForWindow("Select a name for your new vessa") +
           At(kPaintMs, "click 290 155") + At(kPaintMs + 200, "text \"" + name + "\"") +
           ChooseSecondClass(kPaintMs + 350) + At(kPaintMs + 500, "click \"OK\"") +
           WaitForWindow("Review Your PK Choice") + At(kPaintMs, "click \"Yes\"") +
           WaitForWindow("Ability Points") + SpendAbilityPoints() + WaitForWindow("Pick New Skin") +
           At(kPaintMs, "click \"Use This Skin\"") +
           WaitInFile(SavedHeroFile(name, ".her", kProvingWorld), name) + At(kMenuSettleMs, "click 765 540") +
           WaitForWindow("Place Yourself On Gaiea!") + At(kPaintMs, "click \"No\"");
}

// In the spell book's New Spells: the spells above the Seer's skill shown, the list sorted by PP
// (Sap Mending, then Rootwake, the two a single fight pays for), Rootwake refused, Sap Mending learnt.
std::string LearnSapMending(int at) {
    return At(at, std::string("click ") + kNewSpellsButton) + WaitForRow("Sap Mending") +
           At(kPaintMs, std::string("click \"") + kHideHigh + "\"") + WaitForRow("Rootwake") +
           At(kPaintMs, std::string("click ") + kPPHeader) +
           At(kPaintMs + 400, std::string("click ") + kSecondSpellRow) +
           At(kPaintMs + 800, "click \"Learn Spell\"") + WaitForWindow("Insufficient Elemental Skill") +
           At(kPaintMs, "click \"OK\"") + At(kPaintMs + 500, std::string("click ") + kFirstSpellRow) +
           At(kPaintMs + 900, "click \"Learn Spell\"") + WaitInFile(ChatLogName(), kLearned) +
           At(kPaintMs, "click \"Done\"");
}

// The hand trainer asked for a Blade session the points left cannot pay for; its box is answered.
std::string AskForBladeTraining(int at) {
    return At(at, std::string("click ") + kEquipButton) +
           At(at + 1500, std::string("click ") + kTrainHandButton) + WaitForWindow("Weapons Hand Training") +
           At(kPaintMs, std::string("move ") + kBladeRow) +
           At(kPaintMs + 300, std::string("click ") + kBladeRow) + WaitForWindow("Insufficient PP!") +
           At(kPaintMs, "click \"OK\"") + At(kPaintMs + 500, "click \"Done\"");
}

int SavedOption(const std::string& settings, int option) {
    const std::string key = "option" + std::to_string(option) + "=";
    const std::size_t at = settings.find(key);
    return at == std::string::npos ? -1 : std::atoi(settings.c_str() + at + key.size());
}

TEST(ProvingLearning, ASeerLearnsASpellWithItsFightPointsMendsItselfWithItAndFallsToTheToad) {
    ASSERT_TRUE(FindYardLink(kPen).found && FindYardLink(kStalls).found);
    kep_test::KepProcess kep{{"/listen=0"}};
    ASSERT_GT(kep.Port(), 0);
    Client c;
    // The draws start from the seed once the pen has spoken, on the paced clock, so the same casts
    // land on every run. On the second visit the toad strikes first, the Seer mends itself, then
    // tries its Beast Tame until it falls.
    const std::string script =
        PlayNowScript() + PickProvingWorldScript() + IncarnateSeerSpending("Ilse") +
        Typed(kMenuSettleMs, "/class 1") + WaitInFile(ChatLogName(), "Summary of class 1") +
        Typed(kPaintMs, "/class 2") + WaitInFile(ChatLogName(), "Summary of class 2") +
        WalkInYard(kPaintMs, kProvingGate, kPen) + WaitInFile(ChatLogName(), kPenFirst) + At(0, "seed 7") +
        At(300, std::string("click ") + kSpellsButton) + At(900, std::string("click ") + kEmberSeedRow) +
        SweepGroundOnly(1500, kFightMs) + WaitInFile(BattleLogName(), kBattleOver) +
        WaitInFile(ChatLogName(), kPenAfter) + LearnSapMending(kPaintMs) + AskForBladeTraining(kPaintMs) +
        At(kPaintMs, std::string("click ") + kExitSceneButton) + WaitInTrace(Screen(kWorldMapScreen)) +
        WalkInYard(kMenuSettleMs, kPen, kStalls) + WaitInFile(ChatLogName(), kStallsFirst) +
        At(kPaintMs, std::string("click ") + kExitSceneButton) + WaitInTrace(Screen(kWorldMapScreen)) +
        WalkInYard(kMenuSettleMs, kStalls, kPen) + WaitInFile(ChatLogName(), kPenFirst) + At(0, "seed 7") +
        WaitInFile(BattleLogName(), "Ilse loses ") + At(300, std::string("click ") + kSpellsButton) +
        At(900, std::string("click ") + kSapMendingRow) + ClickOwnSide(1500, 8000) +
        WaitInFile(BattleLogName(), "Ilse casts Sap Mending") +
        At(300, std::string("click ") + kBeastTameRow) + SweepGroundOnly(900, kFightMs) +
        WaitInFile(BattleLogName(), "Ilse has been killed.") + WaitInFile(ChatLogName(), kFallenTally) +
        ExitScript(kPaintMs);
    Launch(c, kSerialA, script, kep.Port(), kTraceDispatch, kLogSettings);
    ASSERT_TRUE(c.child.Valid());
    const bool learned = WaitForFileText(c.programFolder / ChatLogName(), kLearned);
    const bool mended =
        learned && WaitForFileText(c.programFolder / BattleLogName(), "Ilse casts Sap Mending");
    const bool fell = mended && WaitForFileText(c.programFolder / ChatLogName(), kFallenTally);
    const bool left = fell && WaitForLeaving(c);
    EXPECT_EQ(Finish(c), 0);
    const std::string chat = Read(c, ChatLogName()), battle = Read(c, BattleLogName());
    const std::string seen = Seen(c, kep) + "\n--- battle\n" + battle;
    ASSERT_TRUE(learned) << seen;
    EXPECT_TRUE(mended) << seen;
    EXPECT_TRUE(fell) << seen;
    EXPECT_TRUE(left) << seen;

    // Each class's summary names it, its ratios and its levels.
    EXPECT_TRUE(Holds(chat, "Summary of class 1 (Sapling Warden)")) << seen;
    EXPECT_TRUE(Holds(chat, "Magic-ratio: 20%")) << seen;
    EXPECT_TRUE(Holds(chat, "Summary of class 2 (Seedling Seer)")) << seen;
    EXPECT_TRUE(Holds(chat, "Magic-ratio: 80%")) << seen;
    EXPECT_TRUE(Holds(chat, "LEV:    2, HP:   27, MP   40, XP:       14, (Seer)")) << seen;

    // The first time the pen found the Seer standing, a winner, of its class, knowing its spell, with
    // the toad it killed counted and never beaten; the second time fallen, beaten, the fight lost.
    EXPECT_EQ(Count(chat, kStoodTally), 1) << seen;
    EXPECT_LT(chat.find(kStoodTally), chat.find(kLearned)) << seen;
    EXPECT_LT(chat.find(kLearned), chat.find(kFallenTally)) << seen;

    // The spell mended the Seer once the toad had struck; the charms that followed failed, and the
    // toad's blows took it down: its death is told in the chat.
    EXPECT_LT(battle.find("Ilse loses "), battle.find("Ilse gains ")) << seen;
    EXPECT_TRUE(Holds(battle, "The attack on Moss Toad fails with: Spell Failed!")) << seen;
    EXPECT_EQ(Count(battle, "Moss Toad has been killed."), 1) << seen;
    EXPECT_EQ(Count(battle, "Ilse has been killed."), 1) << seen;
    EXPECT_TRUE(Holds(chat, "*Ilse")) << seen;
    EXPECT_TRUE(Holds(chat, " a Moss Toad*")) << seen;

    const std::optional<Hero> saved = SavedHero(c, "Ilse", kProvingWorld);
    ASSERT_TRUE(saved) << seen;
    EXPECT_EQ(saved->abilities[kWisdom], kSeerWisdom + 12) << seen;
    EXPECT_EQ(saved->abilities[kStamina], kSeerStamina + 7) << seen;
    EXPECT_EQ(saved->abilities[kDexterity], kSeerDexterity + 1) << seen;
    EXPECT_TRUE(TestBit(saved->knownSpells, kSapMending, kHeroKnownSpellBits)) << seen;
    EXPECT_FALSE(TestBit(saved->knownSpells, kRootwake, kHeroKnownSpellBits)) << seen;
    EXPECT_EQ(saved->hitPoints, 0) << seen;
    EXPECT_EQ(saved->deaths, 1) << seen;
    // Each Ember Seed cast at the toad paid its points as it was cast (five, and a share of the
    // Wisdom of 26), one that then failed too; the failed charms nothing; the spell took its price,
    // the refused session nothing, and the death half of what was left. How many seeds the first
    // toad took depends on the draws a loaded machine leaves it.
    const int seeds = Count(chat, "Ilse casts Ember Seed on Moss Toad");
    EXPECT_GE(seeds, 1) << seen;
    const int beforeDeath = seeds * kPointsABlow - kSapMendingPP;
    EXPECT_EQ(saved->unspentPP, beforeDeath - beforeDeath / 2) << seen;

    // The box left unticked is kept in the settings.
    std::ifstream in(c.configHome.Path() + "/Quill Fen/vessas.ini");
    std::stringstream settings;
    settings << in.rdbuf();
    EXPECT_EQ(SavedOption(settings.str(), 19), 0) << settings.str();
}

}  // namespace
