// How pets live: needs over the played seconds, digestion, diet, mood, training and acquiring.
#include <gtest/gtest.h>

#include "pets_fixture.h"
#include <cstring>

#include "platform/path.h"
#include "play/combat/progression.h"
#include "play/pets/pet_life.h"
#include "play/pets/pet_portrait.h"
#include "play/pets/pet_state.h"
#include "world/fixed_text.h"

namespace pets_test {
namespace {

using PetLife = PetsTest;

// One update per second from the pet's last tick on.
void Live(PetRecord& pet, int seconds) {
    // Each step asks for one second past the stored tick, so the time moves on because
    // UpdatePetNeeds itself writes lastTick.
    for (int i = 0; i < seconds; ++i) UpdatePetNeeds(pet, pet.lastTick + 1);
}

// The 300 offline seconds still move lastTick to 400, so going online charges just the ten seconds
// from 400 to 410 and not the backlog. The expected values are ten times a whole rate per second:
// 16666 for sleepy, 138 for lazy, 69 for stupid and 277 for angry.
TEST_F(PetLife, NeedsMoveOnlyWhileOnline) {
    PetRecord& pet = MakePet(0, kWolf, 3);
    pet.lastTick = 100;
    UpdatePetNeeds(pet, 400);
    EXPECT_EQ(pet.lastTick, 400);
    EXPECT_EQ(pet.sleepy, 0);
    EXPECT_EQ(pet.lazy, 0);
    GoOnline(true);
    UpdatePetNeeds(pet, 410);
    EXPECT_EQ(pet.sleepy, 166660);
    EXPECT_EQ(pet.lazy, 1380);
    EXPECT_EQ(pet.stupid, 690);
    EXPECT_EQ(pet.angry, 2770);
}

// At 16666 a second, 60 updates give 999960 and 61 give 1016626, so kAsleepAbove has to lie
// between the two.
TEST_F(PetLife, FallsAsleepAfterAMinuteAndHealsWhileAsleep) {
    GoOnline(true);
    const struct {
        int seconds;
        bool asleep;
    } cases[] = {{60, false}, {61, true}};
    for (const auto& c : cases) {
        // MakePet zeroes the slot, so the second case starts again from tick 0 with no sleepiness
        // left from the first.
        PetRecord& pet = MakePet(0, kWolf, 3);
        Live(pet, c.seconds);
        EXPECT_EQ(pet.sleepy > kAsleepAbove, c.asleep) << c.seconds;
    }
    // This is still the pet of the last case, asleep after its 61 updates, which the healing below
    // depends on.
    PetRecord& pet = Pet(0);
    pet.hitPoints = 1;
    pet.magicPoints = 0;
    Live(pet, 1);
    EXPECT_GE(pet.hitPoints, 2);
    EXPECT_GE(pet.magicPoints, 1);
    // Starting above the limit shows that an update brings sleepy back into range, not merely that
    // it stops growing there.
    pet.sleepy = kSleepyMax + 5;
    Live(pet, 1);
    EXPECT_LE(pet.sleepy, kSleepyMax);
}

TEST_F(PetLife, DigestsEverySixtyUpdatesAndJudgesMoodEveryTwenty) {
    GoOnline(true);
    PetRecord& pet = MakePet(0, kWolf, 3);
    // Replaces the 59 set by MakePet: the first update counts down to 1 and digests nothing, the
    // second reaches zero, digests and starts the count again at 60.
    pet.minuteCounter = 2;
    pet.stomach = 500000;
    pet.nutrients[0] = 2;
    Live(pet, 1);
    EXPECT_EQ(pet.digestion[0], 0u);
    Live(pet, 1);
    EXPECT_EQ(pet.minuteCounter, 60);
    EXPECT_EQ(pet.digestion[0], 0x0000FFu);
    // One digestion takes a 256th of the stomach, rounded down: 500000 / 256 is 1953, leaving
    // 498047 and a hunger of 501953.
    EXPECT_EQ(pet.stomach, 500000 - 1953);
    EXPECT_EQ(pet.hungry, 1000000 - pet.stomach);
    EXPECT_EQ(pet.sickly, 1000000);
    // Six needs are summed but divided by five. Hunger 501953 and sickness 1000000 alone give
    // 300390, which the next check turns into mood 3.
    EXPECT_EQ(pet.wild, std::int32_t((std::int64_t(pet.angry) + pet.stupid + pet.sickly + pet.lazy + pet.dirty +
                                      pet.hungry) / 5));
    EXPECT_EQ(pet.mood, pet.wild * 10 / 1000000);
    EXPECT_NE(ChatLog().find("Your pet Wolf is "), std::string::npos);
    // The count stands at 60 here. Nineteen updates bring it to 41 and leave wild alone although
    // angry has jumped; the twentieth reaches 40, where mood is judged again.
    const std::int32_t wild = pet.wild;
    pet.angry = 1000000;
    Live(pet, 19);
    EXPECT_EQ(pet.wild, wild);  // not yet
    Live(pet, 1);
    EXPECT_NE(pet.wild, wild);
}

TEST_F(PetLife, MeatSuitsAnElementFivePetAndBerriesSickenIt) {
    GoOnline(true);
    EXPECT_EQ(GetPetElementColor(5), 0x4040FFu);
    const struct {
        int nutrient;
        bool sickly;
    } diets[] = {{0, false}, {2, true}};
    for (const auto& d : diets) {
        PetRecord& pet = MakePet(0, kWolf, 3);
        // Seventy digestions, so that the diet under test replaces the zeroed history MakePet
        // leaves, which would otherwise count in the match.
        for (int minute = 0; minute < 70; ++minute) {
            // Stomach and nutrients are set again before each minute, so each digestion sees a
            // full stomach holding the one nutrient and nothing left over.
            pet.stomach = 1000000;
            for (int i = 0; i < 3; ++i) pet.nutrients[i] = i == d.nutrient ? 1 : 0;
            Live(pet, kPetMinuteUpdates);
        }
        if (d.sickly)
            EXPECT_EQ(pet.sickly, 1000000);
        else
            EXPECT_EQ(pet.sickly, 0);
    }
}

// A need of 0 pushes progress up and a need of 1000000 pushes it down. Progress that passes
// 3000000 either way moves the ability by a point, which is why the cases start at 2999999, one
// short of it.
TEST_F(PetLife, TrainingRaisesAndLowersAbilitiesWithinTheirRange) {
    GoOnline(true);
    const struct {
        int ability, value, progress, need, after;
        bool told;
    } cases[] = {
        {0, 254, 2999999, 0, 255, true},         // gains
        {0, 255, 2999999, 0, 255, false},        // at the top: silent
        {3, 0, -2999999, 1000000, 0, false},     // at the bottom: silent
        {2, 100, 0, 0, 100, false},              // progress only
    };
    for (const auto& c : cases) {
        PetRecord& pet = MakePet(0, kWolf, 3);
        pet.abilities[c.ability] = c.value;
        pet.training[c.ability] = c.progress;
        // The chat log keeps growing over the cases, so a message shows as growth since this copy
        // and not as text found anywhere in the log.
        const std::string before = ChatLog();
        TrainPetStat(pet, c.ability, c.need);
        EXPECT_EQ(pet.abilities[c.ability], c.after) << c.value;
        EXPECT_EQ(ChatLog().size() > before.size(), c.told) << c.value;
    }
    EXPECT_NE(ChatLog().find("Your pet Wolf has gained one strength point!"), std::string::npos);
    PetRecord& pet = Pet(0);
    // Marks stand for whole steps with the sign of the progress: 1300000 shows two, and the far
    // end at -3000000 shows five.
    pet.training[2] = 1300000;
    EXPECT_EQ(FormatTrainingMarks(pet, 2), "++");
    pet.training[2] = -3000000;
    EXPECT_EQ(FormatTrainingMarks(pet, 2), "-----");
}

// The owl is defined with wisdom 0. One update takes the count from 21 to 20, where the needs are
// judged: stupid jumps from 0 to its full 1000000, and training[1] gets no progress from it.
TEST_F(PetLife, AMonsterWithoutWisdomStaysStupid) {
    GoOnline(true);
    PetRecord& pet = MakePet(0, kOwl, 3);
    pet.minuteCounter = 21;
    pet.stupid = 0;
    Live(pet, 1);
    EXPECT_EQ(pet.stupid, 1000000);
    EXPECT_EQ(pet.training[1], 0);
}

TEST_F(PetLife, ATamedPetSleepsAndAnnouncesItsMoodWithinTwentySeconds) {
    GoOnline(true);
    Actor wolf{};
    wolf.monsterId = kWolf;
    CopyFixedText(wolf.name, "Wolf");
    CopyFixedText(wolf.skinName, "lostsoul");
    wolf.level = 3;
    wolf.element = 5;
    EXPECT_EQ(AcquirePet(wolf, kBran), -1);  // another player's tame
    const int slot = AcquirePet(wolf, kMe);
    // Stops the test on any other slot, since Pet() indexes the pen without a check.
    ASSERT_EQ(slot, 0);
    PetRecord& pet = Pet(slot);
    EXPECT_EQ(pet.sleepy, 1000000);
    // The fixture's table asks 100 * level * level, so level 3 begins at 900.
    EXPECT_EQ(pet.experience, 900);  // where level 3 begins
    EXPECT_EQ(ThePetWorld().currentSlot, slot);
    // Taming itself writes no mood line, so the one found after the 20 updates must come from
    // them.
    EXPECT_EQ(ChatLog().find("Your pet Wolf"), std::string::npos);
    Live(pet, 20);
    EXPECT_NE(ChatLog().find("Your pet Wolf "), std::string::npos);
}

TEST_F(PetLife, AGiftIsPerfectlyFedAndAFullPenTakesNothing) {
    const int slot = GiftPet(kWolf);
    ASSERT_GE(slot, 0);
    const PetRecord& pet = Pet(slot);
    // The whole history holds the colour GetPetElementColor gives for element 5, the wolf's
    // element, so the gift starts on its ideal diet.
    for (std::uint32_t entry : pet.digestion) EXPECT_EQ(entry, 0x4040FFu);
    EXPECT_EQ(DietMatch(pet, pet.digestion[0]), 62500);
    EXPECT_EQ(pet.sleepy + pet.dirty + pet.stupid + pet.lazy + pet.angry, 0);
    EXPECT_NE(ChatLog().find("You have acquired a pet Wolf."), std::string::npos);
    // Marking each slot as taken is enough to fill the pen; the refusal must then leave the chat
    // log unchanged.
    for (int s = 0; s < kPetSlots; ++s) Pet(s).state = kPetInPen;
    const std::string before = ChatLog();
    EXPECT_EQ(GiftPet(kOwl), -1);
    EXPECT_EQ(ChatLog(), before);
    EXPECT_EQ(GiftPet(99), -1);  // not in use
}

}  // namespace
}  // namespace pets_test

namespace pets_test {
namespace {

using PetPenFile = PetsTest;

// The first case differs from the running game in the world alone, the second in the vessa, the
// third in the save counter, so each refusal has one possible reason.
TEST_F(PetPenFile, AForeignPenLoadsEmptyAndSaysWhy) {
    const std::string her = "Ysolde.her";
    Me().saveCounter = 7;
    const struct {
        const char* world;
        const char* vessa;
        std::uint32_t counter;
        const char* why;
    } cases[] = {{"Elsewhere", "Ysolde", 7, "another world"},
                 {kWorld, "Brann", 7, "another vessa"},
                 {kWorld, "Ysolde", 6, "another save"}};
    for (const auto& c : cases) {
        // A pet is put back before each load, so the empty slot afterwards is the work of the
        // refused load.
        MakePet(0, kWolf, 3);
        test_support::WriteWholeFile(programDir / "Ysolde.pet", *MakePetPenFile(c.world, c.vessa, c.counter));
        // The file is written behind the path lookup's back, so listings cached earlier have to be
        // dropped before it is looked for.
        platform::path::ForgetCachedListings();
        EXPECT_FALSE(LoadPetPen(her, kWorld, Me())) << c.why;
        EXPECT_EQ(Pet(0).state, kPetEmpty) << c.why;
        EXPECT_NE(ChatLog().find(c.why), std::string::npos) << c.why;
    }
}

TEST_F(PetPenFile, ASummonedPetLoadsInThePenWithItsTextsEnded) {
    const std::string her = "Ysolde.her";
    PetRecord& wolf = MakePet(0, kWolf, 3);
    wolf.state = kPetSummoned;
    // Fills the field to its last byte with no terminator. Loading has to end the text itself,
    // which costs the last character and gives a length of size - 1.
    std::memset(wolf.nickname, 'x', sizeof wolf.nickname);
    std::memset(wolf.skin, 'y', sizeof wolf.skin);
    test_support::WriteWholeFile(programDir / "Ysolde.pet", *MakePetPenFile(kWorld, "Ysolde", Me().saveCounter));
    platform::path::ForgetCachedListings();
    ASSERT_TRUE(LoadPetPen(her, kWorld, Me()));
    EXPECT_EQ(Pet(0).state, kPetInPen);
    EXPECT_EQ(FixedText(Pet(0).nickname).size(), sizeof wolf.nickname - 1);
    EXPECT_EQ(FixedText(Pet(0).skin).size(), sizeof wolf.skin - 1);
}

}  // namespace
}  // namespace pets_test
