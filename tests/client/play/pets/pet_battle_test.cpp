// Pets in a fight: summoning, refusals, the add-pet message, what the host accepts, and what a
// pet keeps of a fight; talking to pets in chat.
#include "play/pets/pet_battle.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "hero/hero_table.h"
#include "pets_fixture.h"
#include "platform/files.h"
#include "platform/game_random.h"
#include "play/combat/battle_logs.h"
#include "play/combat/fight_server.h"
#include "play/combat/progression.h"
#include "play/pets/pet_pen_dlg.h"
#include "play/pets/pet_state.h"
#include "play/pets/pet_talk.h"
#include "play/play_rules.h"
#include "play/scene/scene_actors.h"
#include "play/scene/scene_session.h"
#include "play/scene/scene_window.h"
#include "session/packet_dispatcher.h"
#include "session/packet_scene.h"
#include "session/send_packet.h"
#include "session/server_rules.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/options.h"
#include "world/quest_parsers.h"

namespace pets_test {
namespace {

// EnterScene puts kMe into a scene that kMe hosts, so commands act on the actors directly. Tests
// that need a guest point sceneHostSerial at kBran; commands are then sent instead of carried out
// here. PetActor gives -1 when no pet of kMe is in the scene.
class PetBattle : public PetsTest {
protected:
    PetBattle() { EnterScene(); }
    int PetActor() const { return FindMyPetActor(kMe); }
};

TEST_F(PetBattle, ASummonedPetWalksInFromTheRightWithTheNewMaxima) {
    PetRecord& wolf = MakePet(0, kWolf, 3);
    // The summon rewrites both values: 5000 hit points come out as 1 in the record and in the
    // actor, and sleepy drops by 1,000,000 to 500,000.
    wolf.hitPoints = 5000;
    wolf.sleepy = 1500000;
    std::string text;
    int recall = 0, myTurn = 0;
    EXPECT_EQ(GetPetButtonState(text, recall, myTurn), 1);
    EXPECT_EQ(text, "Bring the current pet into battle with you.");
    // For the host the result is the slot of the new actor; -1 means that no actor was added here.
    const int slot = PetCommand(kPetSummon);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(slot, PetActor());
    const Actor& a = Scene().actors[slot];
    EXPECT_EQ(std::uint32_t(a.ownerSerial), kMe);
    EXPECT_GE(a.x, 360);
    EXPECT_EQ(wolf.maxHitPoints, DefaultMonsterHP(3));
    EXPECT_EQ(wolf.hitPoints, 1);
    EXPECT_EQ(a.hitPoints, 1);
    EXPECT_EQ(wolf.state, kPetSummoned);
    EXPECT_EQ(wolf.sleepy, 500000);
    EXPECT_TRUE(SoundPlayed("petcall.wav"));
    // With the pet out, 0 refuses another summon, while recall set to 1 turns the button into a
    // recall.
    EXPECT_EQ(GetPetButtonState(text, recall, myTurn), 0);
    EXPECT_EQ(recall, 1);
    EXPECT_EQ(PetCommand(kPetRecall), slot);
    EXPECT_EQ(wolf.state, kPetRecalled);
    EXPECT_EQ(LivingMonsterActors(), 0);
    EXPECT_EQ(SentOf('A').size(), 1u);
}

TEST_F(PetBattle, TheButtonSaysWhyAPetCannotComeAndItMayComeOutOfTurn) {
    Actor& mine = Scene().actors[FindSceneActor(kMe)];
    // Each refusing row breaks one condition and leaves the others met. The last row breaks only
    // the turn, and its kPetRecalled shows that a recalled pet may come again, unlike one still
    // marked kPetSummoned.
    const struct {
        const char* what;
        int hitPoints;
        bool inScene, myTurn;
        int petState;
        int allowed;
        const char* text;
    } cases[] = {
        {"dead", 0, true, true, kPetInPen, 0, "You're dead, so your pets won't obey you."},
        {"on the map", 30, false, true, kPetInPen, 0, "Pets are afraid to come out on the map."},
        {"fought", 30, true, true, kPetSummoned, 0, "The current pet has already fought in this scene."},
        {"no pet", 30, true, true, kPetEmpty, 0,
         "You must first select a pet in the Dudurovove Training Center."},
        {"out of turn", 30, true, false, kPetRecalled, 1,
         "Bring the current pet into battle with you. (Wait for your turn.)"},
    };
    std::string text;
    int recall = 0, myTurn = 0;
    for (const auto& c : cases) {
        Me().hitPoints = c.hitPoints;
        Me().sceneHostSerial = c.inScene ? kMe : 0;
        mine.actionStatus = c.myTurn ? kActorAwaitingChoice : kActorNoAction;
        // Slot 0 is rebuilt each round; what the last row leaves, a recalled pet and no turn, is
        // the state the checks after the loop work on.
        MakePet(0, kWolf, 3).state = c.petState;
        EXPECT_EQ(GetPetButtonState(text, recall, myTurn), c.allowed) << c.what;
        EXPECT_EQ(text, c.text) << c.what;
        EXPECT_EQ(recall, 0) << c.what;
    }
    EXPECT_EQ(myTurn, 0);
    ASSERT_GE(PetCommand(kPetSummon), 0);  // waiting for the turn does not forbid the summon
    EXPECT_EQ(GetPetButtonState(text, recall, myTurn), 0);
    EXPECT_EQ(text, "Recall your pet from battle and return it to the pen. (Wait for your turn.)");
    EXPECT_EQ(recall, 1);
}

TEST_F(PetBattle, AVeryWildPetMayBreakLooseWhenCalled) {
    const struct {
        std::uint32_t seed;  // its first draw mod 100
        bool breaksLoose;
    } cases[] = {{19, true} /* 0 */, {1, false} /* 41 */};
    for (const auto& c : cases) {
        PetRecord& wolf = MakePet(0, kWolf, 3);
        wolf.wild = 950000;
        wolf.lazy = 500000;
        // Seeded right before the command, because the first draw decides; a draw in between would
        // shift the outcome.
        platform::GameRand().Seed(c.seed);
        // Searching from the old end of the log keeps a line of the previous round from counting
        // in this one.
        const std::size_t before = ChatLog().size();
        PetCommand(kPetSummon);
        const bool said = ChatLog().find("Ysolde's pet Wolf has gone wild!", before) != std::string::npos;
        EXPECT_EQ(said, c.breaksLoose) << c.seed;
        EXPECT_EQ(Pet(0).state, c.breaksLoose ? kPetEmpty : kPetSummoned) << c.seed;
        EXPECT_EQ(PetActor() >= 0, !c.breaksLoose) << c.seed;
        // Answering the call takes 200,000 off lazy. A pet that broke loose has left its record
        // empty, so there is nothing to compare.
        if (!c.breaksLoose) {
            EXPECT_EQ(wolf.lazy, 300000);
        }
    }
    EXPECT_EQ(LivingMonsterActors(), 2);  // the one that broke loose stays, as a wild monster
}

TEST_F(PetBattle, TheBattleLogAnnouncesThePetOnceWithItsOwnLevel) {
    StoreOption(kOptionBattleLogFile, 1);
    TheSceneSession().loggingOn = true;
    MakePet(0, kWolf, 2);
    ASSERT_GE(PetCommand(kPetSummon), 0);
    // A missing file reads as empty text and fails the comparison; comparing the whole file also
    // catches a second announcement.
    const std::string log = platform::fs::ReadAll(BattleLogPath()).value_or("");
    EXPECT_EQ(log, "* Ysolde's pet Wolf (lostsoul) is here. (Level: 2)\r\n");
}

TEST_F(PetBattle, WeakMastersAreRefusedAndStrongMonstersRunAway) {
    MakePet(0, kTenLevels, 10);
    EXPECT_EQ(PetCommand(kPetSummon), -1);
    EXPECT_NE(ChatLog().find("Ysolde's pet Troll refuses to perform for its weak master!"),
              std::string::npos);
    // A refusal leaves the pet in its pen and the scene unchanged, whereas the runaway below
    // empties the slot and leaves a monster with no owner behind.
    EXPECT_EQ(Pet(0).state, kPetInPen);
    EXPECT_EQ(LivingMonsterActors(), 0);

    MakePet(0, kDrake, 9);
    PetCommand(kPetSummon);
    EXPECT_NE(ChatLog().find("Ysolde's pet Drake has run away!"), std::string::npos);
    EXPECT_EQ(Pet(0).state, kPetEmpty);
    ASSERT_EQ(LivingMonsterActors(), 1);
    EXPECT_EQ(PetActor(), -1);  // a wild monster now
}

TEST_F(PetBattle, MapsAndServersWithoutPetsAddNoActor) {
    const struct { bool mapFlag, rule; } cases[] = {{true, false}, {false, true}};
    for (const auto& c : cases) {
        // Both bans are written in each round, so the map flag of the first is off again when the
        // server rule is tried alone.
        SmallTables().maps[Me().map].flags = c.mapFlag ? kNoPetsMapFlag : 0;
        TheServerRules().noPets = c.rule ? 1 : 0;
        PetRecord& wolf = MakePet(0, kWolf, 3);
        wolf.lazy = 500000;
        EXPECT_EQ(PetCommand(kPetSummon), -1);
        EXPECT_EQ(LivingMonsterActors(), 0);
        // The call still counts: lazy falls by 200,000 although nobody comes.
        EXPECT_EQ(wolf.lazy, 300000);
        EXPECT_TRUE(SoundPlayed("petcall.wav"));
        EXPECT_EQ(PetCommand(kPetRelease), -1);
        EXPECT_EQ(wolf.state, kPetInPen);  // releasing there keeps the pet
    }
}

TEST_F(PetBattle, AKilledPetLosesHalfItsProgressAndStaysExhausted) {
    PetRecord& wolf = MakePet(0, kWolf, 3);
    // Progress is what lies above 900: of 1500 points, 600 are progress, half of it is lost, and
    // 1200 remain.
    wolf.experience = 900 + 600;
    const int slot = PetCommand(kPetSummon);
    ASSERT_GE(slot, 0);
    Actor& a = Scene().actors[slot];
    a.hitPoints = 0;
    // The sync reads the dead actor, so it comes before ClearActor wipes it.
    SyncPetAfterFight(a);
    EXPECT_EQ(wolf.state, kPetExhausted);
    EXPECT_EQ(wolf.experience, 900 + 300);
    EXPECT_EQ(wolf.sleepy, 2000000);
    EXPECT_NE(ChatLog().find("Your pet Wolf has succumbed in battle and been returned to the pen."),
              std::string::npos);
    ClearActor(a);
    std::string text;
    int recall = 0, myTurn = 0;
    EXPECT_EQ(GetPetButtonState(text, recall, myTurn), 0);
    EXPECT_EQ(text, "The current pet has already battled to the death for you.");
    // The award also closes the fight for the pets: the exhausted one gets no points but goes back
    // to the pen.
    AwardPetExperience(100);
    EXPECT_EQ(wolf.experience, 1200);  // no share for the fallen
    EXPECT_EQ(wolf.state, kPetInPen);
}

TEST_F(PetBattle, PetsThatFoughtReturnWhenTheSceneEnds) {
    MakePet(0, kWolf, 3);
    MakePet(1, kOwl, 3);
    ASSERT_GE(PetCommand(kPetSummon), 0);
    // A pet called back still counts as having fought: its record stays at kPetRecalled until the
    // next award puts it into the pen.
    PetCommand(kPetRecall);
    SelectPet(1);
    ASSERT_GE(PetCommand(kPetSummon), 0);
    AwardPetExperience(40);
    EXPECT_EQ(Pet(0).state, kPetInPen);     // recalled: back after the battle
    EXPECT_EQ(Pet(1).state, kPetSummoned);  // still in the scene
    EXPECT_NE(ChatLog().find("Your pet Owl earned 20 experience points."), std::string::npos);
    // This value is a signal, not an amount: a pet still out returns to the pen on it, which an
    // ordinary award does not bring about.
    AwardPetExperience(kSceneEndsForPets);
    EXPECT_EQ(Pet(1).state, kPetInPen);
}

TEST_F(PetBattle, LevelUpsStayBelowTheOwnersLevel) {
    PetRecord& wolf = MakePet(0, kWolf, 8);
    // The pet starts exactly on the threshold of level 8, so the award would take it 55 points
    // beyond that of level 9.
    wolf.experience = LevelThreshold(0, 8);
    ASSERT_GE(PetCommand(kPetSummon), 0);
    AwardPetExperience(LevelThreshold(0, 9) - LevelThreshold(0, 8) + 55);
    EXPECT_EQ(wolf.level, 9);
    EXPECT_EQ(wolf.experience, LevelThreshold(0, 9));  // the surplus is lost
    EXPECT_EQ(wolf.maxHitPoints, DefaultMonsterHP(9));
    EXPECT_NE(ChatLog().find("Your pet Wolf is now level 9!"), std::string::npos);
    // Enough points for level 11 change nothing: the pet stays one level under an owner of level
    // 10.
    AwardPetExperience(LevelThreshold(0, 11));
    EXPECT_EQ(wolf.level, 9);  // level 10 is the owner's
}

TEST_F(PetBattle, TheAddPetMessageCarriesTheFieldsInTheirOrder) {
    Me().sceneHostSerial = kBran;  // a guest now
    PetRecord& wolf = MakePet(0, kWolf, 3);
    wolf.hitPoints = 20;
    wolf.magicPoints = 4;
    wolf.attack = 0x12;
    wolf.defense = 0x34;
    wolf.experience = 0xABCDE;
    // Five different values show up a swapped pair. The record holds 11, 22, 33, 44, 55, while the
    // message has 11, 33, 22, 55, 44, so there sta precedes wis and dex precedes agi.
    const int abilities[5] = {11, 22, 33, 44, 55};  // str, wis, sta, agi, dex
    for (int i = 0; i < 5; ++i) wolf.abilities[i] = abilities[i];
    wolf.reservedWord = 0x0BADF00D;
    // A guest adds no actor itself; the request goes out as one K message and the host decides.
    EXPECT_EQ(PetCommand(kPetSummon), -1);
    ASSERT_EQ(SentOf('K').size(), 1u);
    const std::string line = SentOf('K')[0];
    // The field widths add up to 2 + 8 * 4 + 8 + 5 * 2 + 8 = 60 digits. Counting from the end
    // makes the length of the packet head irrelevant.
    const std::string payload = line.substr(line.size() - 60);
    const struct {
        int digits;
        long value;
    } fields[] = {{2, 0},
                  {4, kWolf},
                  {4, 3},
                  {4, 20},
                  {4, DefaultMonsterHP(3)},
                  {4, 4},
                  {4, DefaultMonsterMP(3)},
                  {4, 0x12},
                  {4, 0x34},
                  {8, 0xABCDE},
                  {2, 11},
                  {2, 33},
                  {2, 22},
                  {2, 55},
                  {2, 44},
                  {8, 0x0BADF00D}};
    std::size_t at = 0;
    for (const auto& f : fields) {
        EXPECT_EQ(std::strtol(payload.substr(at, std::size_t(f.digits)).c_str(), nullptr, 16), f.value) << at;
        at += std::size_t(f.digits);
    }
    // Ending exactly at the payload's size shows that no field is missing from the table.
    EXPECT_EQ(at, payload.size());
}

TEST_F(PetBattle, TheHostReadsTheAddPetMessageBackFieldByField) {
    Hero& bran = *FindOrAddHero(kBran, nullptr, nullptr);
    bran.state = kHeroPresent;
    bran.serial = kBran;
    bran.level = 12;
    ASSERT_GE(AddHeroActor(bran), 0);
    Me().sceneHostSerial = kBran;  // a guest for the send
    PetRecord& wolf = MakePet(0, kWolf, 3);
    wolf.hitPoints = 20;
    wolf.magicPoints = 4;
    wolf.attack = DefaultMonsterAttack(3);
    wolf.defense = DefaultMonsterDefense(3);
    wolf.experience = 0xABCDE;
    for (int i = 0; i < 5; ++i) wolf.abilities[i] = 11 * (i + 1);
    wolf.reservedWord = 0x0BADF00D;
    PetCommand(kPetSummon);
    ASSERT_EQ(SentOf('K').size(), 1u);
    const std::string line = SentOf('K')[0];

    Me().sceneHostSerial = kMe;  // the same bytes arrive at Bran's host
    // The packet only points into line, so line has to live until the dispatch is over.
    const InPacket packet{line.c_str(), line.size(), 'K', kBran, 4, false, &bran, FindHeroBySerNum(kBran)};
    EXPECT_TRUE(DispatchPacketType(packet));
    const int slot = FindMyPetActor(kBran);
    ASSERT_GE(slot, 0);
    const Actor& a = Scene().actors[slot];
    EXPECT_EQ(a.monsterId, kWolf);
    EXPECT_EQ(a.level, 3);
    EXPECT_EQ(a.hitPoints, 20);
    EXPECT_EQ(a.maxHitPoints, DefaultMonsterHP(3));
    EXPECT_EQ(a.magicPoints, 4);
    EXPECT_EQ(a.maxMagicPoints, DefaultMonsterMP(3));
    EXPECT_EQ(a.attack, wolf.attack);
    EXPECT_EQ(a.defence, wolf.defense);
    EXPECT_EQ(a.experience, 0xABCDE);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a.abilities[i], wolf.abilities[i]) << i;  // same order in both
    EXPECT_EQ(a.petWord, 0x0BADF00D);
}

// A guest's untameable pet runs away when called: the guest sends it as a release, and the host's
// scene gains it as a wild monster walking in from the left.
TEST_F(PetBattle, AGuestsRunAwayPetJoinsTheHostsSceneAsAWildMonster) {
    Hero& bran = *FindOrAddHero(kBran, nullptr, nullptr);
    bran.state = kHeroPresent;
    bran.serial = kBran;
    bran.level = 12;
    ASSERT_GE(AddHeroActor(bran), 0);
    Me().sceneHostSerial = kBran;  // a guest for the send
    PetRecord& golem = MakePet(0, kGolem, 2);
    golem.hitPoints = golem.maxHitPoints = 3 * DefaultMonsterHP(2);  // never cut to the maxima: it ran
    PetCommand(kPetSummon);
    EXPECT_NE(ChatLog().find("has run away!"), std::string::npos);
    ASSERT_EQ(SentOf('K').size(), 1u);
    const std::string line = SentOf('K')[0];

    Me().sceneHostSerial = kMe;  // the same bytes arrive at Bran's host
    const InPacket packet{line.c_str(), line.size(), 'K', kBran, 4, false, &bran, FindHeroBySerNum(kBran)};
    EXPECT_TRUE(DispatchPacketType(packet));
    ASSERT_EQ(LivingMonsterActors(), 1);
    const Actor* wild = nullptr;
    // The wild monster is told from the Heroes' actors by its serial; the count of 1 just before
    // makes the match unique.
    for (const Actor& a : Scene().actors)
        if (a.state > 0 && a.serial == kMonsterSerial) wild = &a;
    ASSERT_NE(wild, nullptr);
    EXPECT_EQ(wild->monsterId, kGolem);
    EXPECT_EQ(wild->ownerSerial, 0) << "wild";
    // An ownerSerial of 0 makes it nobody's pet, while formerOwnerSerial still tells whom it left.
    EXPECT_EQ(wild->formerOwnerSerial, kBran);
    EXPECT_LE(wild->maxHitPoints, DefaultMonsterHP(2)) << "no stronger than the host allows";
    EXPECT_LE(wild->x, 0) << "from the left";
}

TEST_F(PetBattle, TheHostRefusesForgedAndRepeatedPets) {
    Hero& bran = *FindOrAddHero(kBran, nullptr, nullptr);
    bran.state = kHeroPresent;
    bran.serial = kBran;
    bran.level = 12;
    CopyFixedText(bran.name, "Brann");
    ASSERT_GE(AddHeroActor(bran), 0);
    PetActorValues good;
    good.monster = kWolf;
    good.level = 3;
    good.hitPoints = good.maxHitPoints = DefaultMonsterHP(3);
    good.magicPoints = good.maxMagicPoints = DefaultMonsterMP(3);
    struct Case {
        const char* what;
        int mode;
        PetActorValues values;
    };
    std::vector<Case> refused = {
        {"untameable", kPetSummon, good}, {"level 99", kPetSummon, good}, {"30,000 HP", kPetSummon, good}};
    refused[0].values.monster = kGolem;
    refused[1].values.level = 99;
    // Current and maximum hit points are raised together, so the size of the number is the one
    // thing wrong with this row.
    refused[2].values.hitPoints = refused[2].values.maxHitPoints = 30000;
    for (const Case& c : refused) {
        HostPetRequest(kBran, c.mode, c.values);
        EXPECT_EQ(LivingMonsterActors(), 0) << c.what;
    }
    HostPetRequest(kBran, kPetSummon, good);
    EXPECT_EQ(FindMyPetActor(kBran) >= 0, true);
    HostPetRequest(kBran, kPetSummon, good);
    EXPECT_EQ(LivingMonsterActors(), 1);  // one living pet each
    HostPetRequest(kBran, kPetRecall, good);
    EXPECT_EQ(LivingMonsterActors(), 0);
    EXPECT_NE(ChatLog().find("Brann has recalled the Wolf from battle!"), std::string::npos);
    // A release, unlike a recall, leaves a living monster behind, even with no pet in the scene
    // before it.
    HostPetRequest(kBran, kPetRelease, good);
    HostPetRequest(kBran, kPetRelease, good);
    EXPECT_EQ(LivingMonsterActors(), 1);  // no second release while the first lives
}

TEST_F(PetBattle, ChatLinesAddressPetsByNickname) {
    CPetPenDlg pen;
    LoadPetPenArt(pen);
    CopyFixedText(MakePet(0, kWolf, 3).nickname, "Rex");
    CopyFixedText(MakePet(1, kOwl, 3).nickname, "Hoot");
    // The field addressed is the expected result and current the slot selected afterwards, with -1
    // for no change. The name must match as a whole word, whatever the letter case: rex fits Rex,
    // Rexy does not.
    const struct {
        const char* line;
        int addressed;
        int current;
    } cases[] = {
        {"rex, bite", 1, 0}, {"Rexy, bite", 0, -1}, {"HOOT!", 1, 1}, {"Rex", 1, 0}, {"hello", 0, -1}};
    for (const auto& c : cases) {
        // A line that should address nobody starts from the other slot and must leave it selected;
        // the others start at 0, so HOOT! has to move the selection to 1.
        SelectPet(c.current < 0 ? 1 - ThePetWorld().currentSlot : 0);
        const int before = ThePetWorld().currentSlot;
        EXPECT_EQ(HandlePetChatCommand(c.line), c.addressed) << c.line;
        EXPECT_EQ(ThePetWorld().currentSlot, c.current < 0 ? before : c.current) << c.line;
    }
    EXPECT_NE(ChatLog().find("yawwr!!"), std::string::npos);
    pen.DestroyWindow();
}

TEST_F(PetBattle, TalkingToAnotherPetInAFightSwapsThemAndRunCallsItBack) {
    CPetPenDlg pen;
    LoadPetPenArt(pen);
    CopyFixedText(MakePet(0, kWolf, 3).nickname, "Rex");
    CopyFixedText(MakePet(1, kOwl, 3).nickname, "Hoot");
    ASSERT_GE(PetCommand(kPetSummon), 0);
    // Speaking to a pet outside the fight selects it, recalls the one that is out and summons it
    // in its place.
    EXPECT_EQ(HandlePetChatCommand("hoot, bite"), 1);
    EXPECT_EQ(Pet(0).state, kPetRecalled);
    EXPECT_EQ(Pet(1).state, kPetSummoned);
    // Checked first, because -1 would index outside the actors below.
    ASSERT_GE(PetActor(), 0);
    EXPECT_EQ(Scene().actors[PetActor()].monsterId, kOwl);
    EXPECT_EQ(HandlePetChatCommand("Hoot, run!"), 1);
    EXPECT_EQ(Pet(1).state, kPetRecalled);
    EXPECT_EQ(LivingMonsterActors(), 0);
    pen.DestroyWindow();
}

// What its owner says to it in the scene the owner's client hosts is what the pet actor carries,
// for the fight server to read when it acts.
TEST_F(PetBattle, ThePetInTheHostsFightCarriesWhatItsOwnerSaysToIt) {
    CPetPenDlg pen;
    LoadPetPenArt(pen);
    CopyFixedText(MakePet(0, kWolf, 3).nickname, "Rex");
    CSceneWnd* wnd = TheSceneFightState().sceneWindow;
    ASSERT_NE(wnd, nullptr);
    wnd->battleState = kFightRunScript;
    // The pet is still in its pen: being spoken to is what brings it into the scene.
    EXPECT_EQ(HandlePetChatCommand("Rex, heel"), 1) << "the pet is called by its name";
    ASSERT_GE(PetActor(), 0);
    const Actor& pet = Scene().actors[PetActor()];
    EXPECT_EQ(FixedText(pet.petNickname), "Rex");
    // The command is all that follows the comma, leading space included; a reader of it must allow
    // for that space.
    EXPECT_EQ(FixedText(pet.petCommand), " heel");
    // The reference pet still names the same actor, so the new words that replace the old can be
    // read through it.
    EXPECT_EQ(HandlePetChatCommand("rex, bite"), 1);
    EXPECT_EQ(FixedText(pet.petCommand), " bite");
    wnd->battleState = 0;
    pen.DestroyWindow();
}

}  // namespace
}  // namespace pets_test
