/*
 * Saves and loads hero files and pins what survives, what is refused and what is repaired on the
 * way. A file comes either from a real save or from WriteRaw, which puts down a record that the
 * test has sealed itself. The pet pen and the portfolio are companion files, bound to the record
 * by world, name and save counter. Loads look through cached folder listings, so a test that
 * writes a file by hand drops them before it loads.
 */
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "community/diary_pages.h"
#include "hero/hero_checksum.h"
#include "hero/hero_table.h"
#include "hero_fixture.h"
#include "minigames/portfolio.h"
#include "play/items/magic_pane.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"

namespace {

using test_support::ReadWholeFile;
using test_support::WriteWholeFile;

class HeroFileTest : public HeroFixture {
protected:
    // Saves a vessa the way the game does after a good load.
    int Save(Hero& hero) {
        SetVessaLoaded(true);
        // The save also changes the caller's record, for one by raising its saveCounter, so a test
        // that needs the old values must pass a copy.
        return SaveHeroFile(kWorld, hero);
    }

    // The slot starts out as another complete vessa, so that anything left of it after a load
    // shows. The result receives LoadHeroFile's 1 or 0, and the record is returned as the load
    // left it.
    Hero Load(const char* name, int* result) {
        Hero hero = MakeVessa("placeholder");
        *result = LoadHeroFile(kWorld, name, &hero);
        return hero;
    }

    // Sets no owner. The name is copied without a bound and must fit the pet's name array.
    void PutPet(int slot, const char* name, std::int32_t state) {
        PetRecord& pet = ThePetPen()->pets[slot];
        pet.state = state;
        std::strcpy(pet.name, name);
    }

    int PetCount() const {
        int n = 0;
        for (const PetRecord& pet : ThePetPen()->pets) n += pet.state != kPetEmpty;
        return n;
    }

    // Writes the record's memory as the file, cut to the given number of bytes, and passes by all
    // the checks of a real save. The caller fills in checksumVariant and checksum, and the byte
    // count must not exceed sizeof(Hero), since the bytes are read straight from the object.
    void WriteRaw(const std::string& name, const Hero& hero, std::size_t bytes = sizeof(Hero)) {
        std::filesystem::create_directories(std::filesystem::path(HerPath(name)).parent_path());
        WriteWholeFile(HerPath(name), std::string(reinterpret_cast<const char*>(&hero), bytes));
        platform::path::ForgetCachedListings();
    }
};

TEST_F(HeroFileTest, FullRecordRoundTripsExceptSessionFields) {
    // Every byte of the record set, so a misplaced or dropped field shows.
    Hero original;
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(7);
    auto* bytes = reinterpret_cast<unsigned char*>(&original);
    for (std::size_t i = 0; i < sizeof original; ++i) bytes[i] = static_cast<unsigned char>(random());
    // These fields can't stay random: the name becomes part of the path, a ghost is not saved and
    // a rating of zero would be filled in by the load.
    CopyFixedText(original.name, "Aldric");
    original.state = kHeroPresent;
    original.rating = 5;
    original.handRatio = 3;
    original.magicRatio = 97;  // ratios out of range are clamped on load
    RememberedSpells spells;
    std::copy(original.rememberedSpells, original.rememberedSpells + kHeroRememberedSpells, spells.begin());
    // The magic pane gets the record's own spells, so that both places agree when the save runs.
    SetMagicPaneRememberedSpells(spells);
    PutPet(3, "Wolf", kPetSummoned);

    // The copy takes the changes a save makes, and the original stays as the reference.
    Hero saved = original;
    ASSERT_EQ(Save(saved), 1);
    // With the pen emptied, a pet found later can only have come from the file.
    ClearPetPen();
    int result = 0;
    Hero loaded = Load("Aldric", &result);
    ASSERT_EQ(result, 1);

    // The expectation is the original plus what a save and a load change: the counter goes up by
    // one, the variant becomes 1 and the session fields are cleared.
    Hero expected = original;
    expected.saveCounter = original.saveCounter + 1;
    expected.checksumVariant = 1;
    expected.sceneHostSerial = 0;
    expected.skinImage = 0;
    expected.skinFrames = 0;
    expected.skinLoaded = 0;  // no skins in the test's folder
    expected.partyLeaderSerial = 0;
    expected.away = 0;
    expected.buddyKind = 0;
    // Random bytes may fill these arrays without a final zero. The load ends them, so the
    // expectation must do the same.
    TerminateFixedText(expected.skinName);
    TerminateFixedText(expected.worldName);
    TerminateFixedText(expected.guildName);
    // The sum depends on the fields changed above, so it is taken over from the loaded record.
    expected.checksum = loaded.checksum;
    for (int w = 0; w < kHeroWords; ++w) EXPECT_EQ(loaded.Word(w), expected.Word(w)) << "word " << w;

    // The pets came back with it, never still summoned.
    EXPECT_EQ(PetCount(), 1);
    EXPECT_EQ(ThePetPen()->pets[3].state, kPetInPen);
    EXPECT_STREQ(ThePetPen()->pets[3].name, "Wolf");
    // PutPet gave no owner, so the serial was filled in on the way through the file.
    EXPECT_EQ(ThePetPen()->pets[3].owner, loaded.serial);
}

TEST_F(HeroFileTest, FileSizeDecidesWhetherTheRecordLoads) {
    Hero hero = MakeVessa("Brin");
    hero.checksumVariant = 1;
    // HeroChecksum reads the variant from the record, so the variant has to be set first.
    hero.checksum = HeroChecksum(hero);
    struct Case {
        std::size_t bytes;
        int loads;
    };
    for (Case c : {Case{0, 0}, Case{sizeof(Hero) - 1, 0}, Case{sizeof(Hero), 1}}) {
        WriteRaw("Brin", hero, c.bytes);
        int result = -1;
        Hero loaded = Load("Brin", &result);
        EXPECT_EQ(result, c.loads) << c.bytes << " bytes";
        EXPECT_EQ(IsVessaLoaded(), c.loads == 1);
        // A refused load also wipes the name "placeholder" that Load had put in the slot.
        EXPECT_EQ(FixedText(loaded.name), c.loads ? "Brin" : "") << c.bytes << " bytes";
    }
    // A longer file gives its first record.
    std::filesystem::create_directories(std::filesystem::path(HerPath("Brin")).parent_path());
    // WriteRaw can't go past the record, so the extra byte is appended here.
    WriteWholeFile(HerPath("Brin"), std::string(reinterpret_cast<const char*>(&hero), sizeof hero) + "x");
    platform::path::ForgetCachedListings();
    int result = 0;
    EXPECT_EQ(FixedText(Load("Brin", &result).name), "Brin");
    EXPECT_EQ(result, 1);
}

TEST_F(HeroFileTest, AnyChangedByteIsRefusedAndTheRecordKeepsOnlyItsIdentity) {
    Hero hero = MakeVessa("Cato");
    hero.checksumVariant = 1;
    hero.checksum = HeroChecksum(hero);
    for (std::size_t at :
         {std::size_t(0), std::size_t(20), std::size_t(1000), std::size_t(5831), std::size_t(5832)}) {
        Hero bad = hero;
        // The xor flips one bit after the record was sealed, so the stored checksum no longer
        // matches.
        reinterpret_cast<unsigned char*>(&bad)[at] ^= 0x10;
        WriteRaw("Cato", bad);
        // The slot is in use before the load. State and serial tell who sits in it and must
        // survive a refusal, while gold and name belong to the vessa and must go.
        Hero slot = MakeVessa("Previous");
        slot.state = kHeroBetweenVessas;
        slot.serial = 77;
        slot.gold = 999;
        EXPECT_EQ(LoadHeroFile(kWorld, "Cato", &slot), 0) << "byte " << at;
        // Nothing of the bad file, nor of the vessa before it, is left in the slot.
        EXPECT_EQ(slot.state, kHeroBetweenVessas);
        EXPECT_EQ(slot.serial, 77u);
        EXPECT_EQ(slot.gold, 0);
        EXPECT_EQ(FixedText(slot.name), "");
        EXPECT_FALSE(IsVessaLoaded());
    }
}

TEST_F(HeroFileTest, ChecksumVariantRules) {
    // Older files carry variant 0 and still load; a variant this program does not know loads only
    // when its checksum is the seed.
    Hero old = MakeVessa("Dara");
    old.checksumVariant = 0;
    old.checksum = HeroChecksum(old);
    WriteRaw("Dara", old);
    int result = 0;
    Load("Dara", &result);
    EXPECT_EQ(result, 1);
    // The gold changes but the checksum is not computed again, so the same file is now refused.
    old.gold += 1;
    WriteRaw("Dara", old);
    Load("Dara", &result);
    EXPECT_EQ(result, 0);

    Hero odd = MakeVessa("Dara");
    odd.checksumVariant = 2;
    // HeroChecksum gives the bare seed for variant 2, so this value matches.
    odd.checksum = kChecksumSeed;
    WriteRaw("Dara", odd);
    Load("Dara", &result);
    EXPECT_EQ(result, 1);
    // A true sum over the bytes, as variant 1 would hold it, does not help: the variant in the
    // record decides the method.
    odd.checksum = BufferChecksum(&odd, kHeroChecksummedBytes);
    WriteRaw("Dara", odd);
    Load("Dara", &result);
    EXPECT_EQ(result, 0);

    // A loaded vessa is saved in variant 1.
    Load("Dara", &result);
    Hero again = MakeVessa("Dara");
    // Starts at 0 so that the 1 found on disk must come from the save.
    again.checksumVariant = 0;
    ASSERT_EQ(Save(again), 1);
    Hero onDisk;
    std::memcpy(&onDisk, ReadWholeFile(HerPath("Dara")).data(), sizeof onDisk);
    EXPECT_EQ(onDisk.checksumVariant, 1);
    EXPECT_EQ(onDisk.checksum, HeroChecksum(onDisk));
}

TEST_F(HeroFileTest, LoadFillsMissingRatingAndHandRatio) {
    Hero hero = MakeVessa("Eska");
    hero.level = 10;
    hero.rating = 0;
    hero.magicRatio = 30;
    hero.handRatio = 0;
    hero.checksumVariant = 1;
    hero.checksum = HeroChecksum(hero);
    WriteRaw("Eska", hero);
    int result = 0;
    Hero loaded = Load("Eska", &result);
    ASSERT_EQ(result, 1);
    // For level 10: 10 * 1600 / 100 is 160, plus 800 is 960, times 1000 is 960000.
    EXPECT_EQ(loaded.rating, (10 * 1600 / 100 + 800) * 1000);
    // The missing hand ratio is what the magic ratio leaves of 100: 100 - 30 = 70.
    EXPECT_EQ(loaded.handRatio, 70);
}

TEST_F(HeroFileTest, CraftedSealedRatiosLoadInRange) {
    // Anyone can seal a record, so the checksum vouches for nothing in it.
    struct Case {
        std::int32_t magic, hand, wantMagic, wantHand;
    };
    // The magic ratio is clamped to 0..100 before a missing hand ratio is derived from it, since
    // 100 - INT32_MIN would overflow. A hand ratio of INT32_MIN counts as missing like 0: with
    // magic -5 clamped to 0 it becomes 100. A hand ratio above the range is clamped by itself, so
    // 40 and 100 may stand together.
    const Case cases[] = {
        {INT32_MIN, 0, 0, 100},   {INT32_MAX, 0, 100, 0}, {-5, INT32_MIN, 0, 100},
        {40, INT32_MAX, 40, 100}, {30, 0, 30, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.magic);
        Hero hero = MakeVessa("Kell");
        hero.magicRatio = c.magic;
        hero.handRatio = c.hand;
        hero.secondsPlayed = INT32_MAX;
        hero.checksumVariant = 1;
        hero.checksum = HeroChecksum(hero);
        WriteRaw("Kell", hero);
        int result = 0;
        Hero loaded = Load("Kell", &result);
        ASSERT_EQ(result, 1);
        EXPECT_EQ(loaded.magicRatio, c.wantMagic);
        EXPECT_EQ(loaded.handRatio, c.wantHand);
        // Five more seconds on a count already at INT32_MAX would overflow in a plain addition.
        tick_ += 5000;
        AddPlayedSeconds(loaded);
        EXPECT_EQ(loaded.secondsPlayed, INT32_MAX) << "a full count stays full";
    }
}

TEST_F(HeroFileTest, AskingTheTimePlayedLeavesEverySecondToTheSave) {
    // The pet clock asks every tick; the vessa saved afterwards still holds all the time played.
    Hero& me = HeroTable()[0];
    me = MakeVessa("Jory");
    me.secondsPlayed = 10;
    RestartPlayTimeStamp();
    for (int quarter = 1; quarter <= 16; ++quarter) {
        tick_ += 250;
        // The integer division drops the fraction: after three quarters the answer is still 10,
        // after the fourth it is 11.
        EXPECT_EQ(GetPlayTimeSeconds(), 10 + quarter / 4);
    }
    // Asking must not move the time stamp: the 16 * 250 ms are four seconds, and the save adds all
    // of them to the 10.
    ASSERT_EQ(Save(me), 1);
    int result = 0;
    EXPECT_EQ(Load("Jory", &result).secondsPlayed, 14);
    EXPECT_EQ(result, 1);
}

TEST_F(HeroFileTest, SavesThatMustNotHappenWriteNothing) {
    Hero hero = MakeVessa("Fenn");
    // Calls SaveHeroFile directly, because the Save helper would set the loaded flag that this
    // case needs unset.
    EXPECT_EQ(SaveHeroFile(kWorld, hero), 0) << "not from a good file";
    SetVessaLoaded(true);
    Hero ghost = hero;
    ghost.state = kHeroGhost;
    EXPECT_EQ(SaveHeroFile(kWorld, ghost), 0);
    SetWorldEditorOpen(true);
    EXPECT_EQ(SaveHeroFile(kWorld, hero), 0);
    SetWorldEditorOpen(false);
    EXPECT_EQ(SaveHeroFile("", hero), 0);
    // The name is part of the file's path, so an empty one, a parent folder or a separator of
    // either kind is refused.
    for (const char* name : {"", "..", "a\\b", "c/d"}) {
        Hero named = hero;
        CopyFixedText(named.name, name);
        EXPECT_EQ(SaveHeroFile(kWorld, named), 0) << name;
    }
    // One check covers all the refusals above: not even the save folder was created.
    EXPECT_FALSE(std::filesystem::exists(folder_ / "save"));
    EXPECT_TRUE(RecordedFatalErrorPosts().empty());

    // The current vessa is saved only once incarnated.
    *LocalHero() = hero;
    // The -1 tells a vessa not yet incarnated from the 0 of a refused save.
    EXPECT_EQ(SaveCurrentHero(), -1);
    SetIncarnated(true);
    EXPECT_EQ(SaveCurrentHero(), 1);
    EXPECT_TRUE(std::filesystem::exists(HerPath("Fenn")));
}

TEST_F(HeroFileTest, CountersOfTheGroupStayTogether) {
    Hero hero = MakeVessa("Gale");
    PutPet(0, "Cat", kPetInPen);
    ASSERT_EQ(Save(hero), 1);
    const std::string petPath = folder_ / "save/Testworld/savedHeroes/Gale.pet";
    // Kept from the first save. The second save raises the counter to 2, which makes this pen a
    // leftover with counter 1.
    std::string firstPen = ReadWholeFile(petPath);
    ASSERT_EQ(Save(hero), 1);
    EXPECT_EQ(hero.saveCounter, 2u);
    int result = 0;
    Load("Gale", &result);
    ASSERT_EQ(result, 1);
    EXPECT_EQ(PetCount(), 1);
    EXPECT_EQ(ThePortfolio()->saveCounter, 2u);

    // A pen from another save of the vessa is refused.
    WriteWholeFile(petPath, firstPen);
    platform::path::ForgetCachedListings();
    Load("Gale", &result);
    // A companion that does not match is left out, but the vessa itself still loads.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(PetCount(), 0);
}

}  // namespace

namespace {

TEST_F(HeroFixture, PlayedSecondsAccrueFromFrequentCalls) {
    // The view tick adds played time many times a second; no fraction may be lost between calls.
    Hero hero = MakeVessa("Jory");
    hero.secondsPlayed = 10;
    RestartPlayTimeStamp();
    // No single step of 250 ms reaches a second, so dropping the remainder at each call would
    // leave the count at 10. Together the 16 steps are four seconds.
    for (int i = 0; i < 16; ++i) {
        tick_ += 250;
        AddPlayedSeconds(hero);
    }
    EXPECT_EQ(hero.secondsPlayed, 14);
}

}  // namespace

namespace {

TEST_F(HeroFixture, CompanionFilesAreBoundToTheirVessa) {
    // The pen must come from the same save; the portfolio from that save or an older one.
    Hero vessa = MakeVessa("Lark");
    vessa.saveCounter = 5;
    // The game's form of the path, with backslashes and relative to the current folder, which the
    // fixture has set to the temporary one.
    const std::string herPath = "save\\Testworld\\savedHeroes\\Lark.her";
    std::filesystem::create_directories(folder_ / "save/Testworld/savedHeroes");
    struct Case {
        const char* world;
        const char* vessa;
        std::uint32_t counter;
        bool penLoads;
        bool portfolioLoads;
    };
    // World and vessa names are compared without regard to case. Against the vessa's counter 5, a
    // 4 suits just the portfolio and a 6 neither file.
    const Case cases[] = {
        {kWorld, "Lark", 5, true, true},        {"TESTWORLD", "LARK", 5, true, true},
        {kWorld, "Lark", 4, false, true},       {kWorld, "Lark", 6, false, false},
        {"Elsewhere", "Lark", 5, false, false}, {kWorld, "Wren", 5, false, false},
    };
    for (const Case& c : cases) {
        // Both are filled before each case, so the empty pen and the zero shares checked below
        // show that a refused load clears what was there.
        ThePetPen()->pets[0].state = kPetInPen;
        ThePortfolio()->holdings[0].shares = 10;
        test_support::WriteWholeFile(folder_ / "save/Testworld/savedHeroes/Lark.pet",
                                     *MakePetPenFile(c.world, c.vessa, c.counter));
        test_support::WriteWholeFile(folder_ / "save/Testworld/savedHeroes/Lark.por",
                                     *MakePortfolioFile(c.world, c.vessa, c.counter));
        platform::path::ForgetCachedListings();
        EXPECT_EQ(LoadPetPen(herPath, kWorld, vessa), c.penLoads)
            << c.world << " " << c.vessa << " " << c.counter;
        EXPECT_EQ(ThePetPen()->pets[0].state, c.penLoads ? kPetInPen : kPetEmpty);
        EXPECT_EQ(LoadPortfolio(herPath, kWorld, vessa), c.portfolioLoads)
            << c.world << " " << c.vessa << " " << c.counter;
        EXPECT_EQ(ThePortfolio()->holdings[0].shares, c.portfolioLoads ? 10 : 0);
    }
    // A corrupt pen is refused too.
    std::string pen = *MakePetPenFile(kWorld, "Lark", 5);
    // The file matches this vessa in full until this one bit is flipped.
    pen[100] ^= 1;
    test_support::WriteWholeFile(folder_ / "save/Testworld/savedHeroes/Lark.pet", pen);
    platform::path::ForgetCachedListings();
    EXPECT_FALSE(LoadPetPen(herPath, kWorld, vessa));
}

}  // namespace
