/*
 * Pins the steps that turn a hero record into a new vessa: a reset that keeps who is playing, the
 * defaults, the starting data of a class and the pruning of known spells. Besides the record,
 * these steps read shared state such as the quest file's CRC, the world's starting gold and the
 * spell table, so the tests set that first.
 */
#include "hero/hero_setup.h"

#include <cstring>
#include <filesystem>

#include "editor/editor_services.h"
#include "editor/world_version.h"
#include "hero/hero_table.h"
#include "hero_fixture.h"
#include "play/items/possessions.h"
#include "world/bit_array.h"
#include "world/fixed_text.h"
#include "world/quest_reader.h"

namespace {

class HeroSetupTest : public HeroFixture {};

TEST_F(HeroSetupTest, ResetKeepsOnlyWhoPlays) {
    Hero hero;
    // Fills every byte with a non-zero value, so that a field the reset misses shows in the
    // comparison.
    std::memset(&hero, 0x5A, sizeof hero);
    hero.state = kHeroBetweenVessas;
    hero.serial = 88;
    hero.sessionPhase = 3;
    hero.sceneHostSerial = 4;
    hero.lastHeardTick = 99;
    CopyFixedText(hero.skinName, "hero2");
    TheQuestFile().worldCrc = 0xCAFE;
    ResetHeroKeepIdentity(hero);

    Hero expected{};
    expected.state = kHeroBetweenVessas;
    expected.serial = 88;
    expected.sessionPhase = 3;
    expected.sceneHostSerial = 4;
    expected.lastHeardTick = 99;
    CopyFixedText(expected.skinName, "hero2");
    expected.worldCrc = 0xCAFE;
    expected.creatorSerial = 88;
    // The birth time is set during the reset and can't be known here, so it is taken over and
    // checked below just for being non-zero.
    expected.birthTime = hero.birthTime;
    expected.madeByThisProgram = 1;
    // Compares the whole record, so a field added to Hero is covered without a change here.
    EXPECT_EQ(std::memcmp(&hero, &expected, sizeof hero), 0);
    EXPECT_GT(hero.birthTime, 0u);
}

// A world whose version file names another world CRC is a modified one: a vessa made there
// carries that mark from its birth.
TEST_F(HeroSetupTest, AVessaBornInAModifiedWorldIsMarkedSo) {
    std::filesystem::create_directories(std::filesystem::path("worlds") / kWorld);
    TheWorldVersion() = WorldVersionRecord{};
    TheWorldVersion().worldCrc = 0x1234ABCD;
    SaveWorldVersion();
    TheQuestFile().worldCrc = 0x1234ABCD;
    // The modified mark is worked out by this call and then kept, so a changed CRC or version file
    // has no effect until the next refresh.
    RefreshWorldVersionState();
    Hero official{};
    ResetHeroKeepIdentity(official);
    EXPECT_EQ(official.flags, 0);
    TheQuestFile().worldCrc = 0x1234ABCE;  // the world was edited since
    RefreshWorldVersionState();
    ASSERT_TRUE(IsWorldModded());
    Hero modded{};
    ResetHeroKeepIdentity(modded);
    EXPECT_EQ(modded.flags, kVessaWorldVersionChanged);
    // The mark is global: the file is removed and the state refreshed so that it does not outlast
    // the test.
    std::filesystem::remove(std::filesystem::path("worlds") / kWorld / kWorldVersionFile);
    RefreshWorldVersionState();
}

TEST_F(HeroSetupTest, NewVessaDefaults) {
    Hero hero{};
    // The record starts with old values, since the defaults must overwrite them and not just fill
    // zeros.
    hero.level = 40;
    hero.check819 = 5;
    hero.check687[2] = 5;
    SetWorldStartingGold(250);
    NewHeroDefaults(hero);
    EXPECT_EQ(hero.gold, 250);
    EXPECT_EQ(hero.level, 1);
    EXPECT_EQ(hero.word668, -1);
    EXPECT_EQ(hero.check819, 0);
    EXPECT_EQ(hero.check687[2], 0);
}

TEST_F(HeroSetupTest, ClassGivesItsStartingData) {
    auto cls = std::make_unique<ClassRecord>();
    cls->startAbilityGiven = 1;
    const std::int32_t abilities[] = {10, 20, 30, 40, 50};
    std::copy(std::begin(abilities), std::end(abilities), cls->startAbility);
    cls->startElementPP[0] = 100;
    cls->startElementPP[1] = 100;
    cls->startHandPP[7] = 300;
    // Numbers 1 to 5119 are items; 0, -1 and 5120 are passed over. Low numbers such as 1 and 7
    // raise a count, while 5119 sets the owned bit 5119 - 1024 = 4095.
    const std::int32_t items[] = {0, 1, 5119, 5120, -1, 7, 0, 0};
    std::copy(std::begin(items), std::end(items), cls->startItems);
    cls->startSpells[0] = 12;  // in use
    cls->startSpells[1] = 13;  // not in use
    cls->startSpells[2] = 768;
    cls->startTokens[0] = 4095;
    cls->startTokens[1] = 4096;
    cls->startTokens[2] = 0;
    SpellTable()[12].inUse = 1;

    Hero hero{};
    // The larger value wins: the class's 100 fills the empty element 0 but does not lower this
    // 500.
    hero.elementPP[1] = 500;  // already above the class's
    // A second record, apart from the hero being set up, to show which of the two receives the
    // start spell.
    Hero& local = *LocalHero();
    local.state = kHeroPresent;
    CopyClassDataToHero(hero, *cls);
    EXPECT_EQ(hero.abilities[4], 50);
    // The sum of the five abilities: 10 + 20 + 30 + 40 + 50 = 150. A change to the abilities has
    // to keep it in step.
    EXPECT_EQ(hero.check819, 150);
    EXPECT_EQ(hero.elementPP[0], 100);
    EXPECT_EQ(hero.elementPP[1], 500);
    EXPECT_EQ(hero.handPP[7], 300);
    EXPECT_EQ(hero.itemCounts[0], 0);
    EXPECT_EQ(hero.itemCounts[1], 1);
    EXPECT_EQ(hero.itemCounts[7], 1);
    EXPECT_TRUE(TestBit(hero.ownedItems, 5119 - 1024, kHeroOwnedItemBits));
    EXPECT_TRUE(TestBit(local.knownSpells, 12, kHeroKnownSpellBits))
        << "the start spell goes to the local vessa";
    EXPECT_FALSE(TestBit(local.knownSpells, 13, kHeroKnownSpellBits));
    EXPECT_TRUE(TestBit(hero.questTokens, 4095, kHeroTokenBits));
    // A zero among the start tokens stands for no token, so bit 0 stays clear.
    EXPECT_FALSE(TestBit(hero.questTokens, 0, kHeroTokenBits));
}

TEST_F(HeroSetupTest, PruneForgetsSpellsOfNoElement) {
    SpellRecord* spells = SpellTable();
    spells[3] = SpellRecord{};
    spells[3].inUse = 1;
    spells[3].element = 8;  // outside 0..7
    spells[4].inUse = 1;
    spells[4].element = 7;
    spells[5].inUse = 0;  // not in use: kept whatever its element
    spells[5].element = -1;
    spells[6].inUse = 1;
    spells[6].element = -1;
    Hero hero{};
    for (int s : {3, 4, 5, 6}) SetBit(hero.knownSpells, s, kHeroKnownSpellBits, true);
    // The result counts the forgotten spells, here 3 and 6. Spell 4 stays because 7 is the last
    // valid element, and spell 5 because it is not in use.
    EXPECT_EQ(PruneKnownSpells(hero), 2);
    EXPECT_FALSE(TestBit(hero.knownSpells, 3, kHeroKnownSpellBits));
    EXPECT_TRUE(TestBit(hero.knownSpells, 4, kHeroKnownSpellBits));
    EXPECT_TRUE(TestBit(hero.knownSpells, 5, kHeroKnownSpellBits));
    EXPECT_FALSE(TestBit(hero.knownSpells, 6, kHeroKnownSpellBits));
}

}  // namespace
