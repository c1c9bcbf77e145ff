#include <cstring>
#include <filesystem>
#include <string>

#include "hero_fixture.h"
#include "world/fixed_text.h"

namespace {

class InterruptedSaveTest : public HeroFixture {
protected:
    int PetCount() const {
        int n = 0;
        for (const PetRecord& pet : ThePetPen()->pets) n += pet.state != kPetEmpty;
        return n;
    }
};

// A save that fails part-way leaves the previous save whole: the vessa loads with its pets, nothing
// half-written is left behind, the player is told, and nothing more is saved in this run.
TEST_F(InterruptedSaveTest, FailureAtAnyStepKeepsThePreviousSave) {
    struct Case {
        SaveStep step;
        const char* extension;
    };
    const Case cases[] = {
        {SaveStep::kWriteTemporary, ".por"},  // after the pen's temporary was written
        {SaveStep::kWriteTemporary, ".her"},
        {SaveStep::kReplace, ".por"},  // after the new pen was moved into place
        {SaveStep::kReplace, ".her"},  // after pen and portfolio were moved into place
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.step == SaveStep::kReplace ? "replace " : "write ") + c.extension);
        ResetVessaFileState();
        RecordedFatalErrorPosts().clear();
        std::filesystem::remove_all(folder_ / "save");
        platform::path::ForgetCachedListings();
        ClearPetPen();

        Hero hero = MakeVessa("Hale");
        std::strcpy(ThePetPen()->pets[0].name, "Owl");
        ThePetPen()->pets[0].state = kPetInPen;
        SetVessaLoaded(true);
        ASSERT_EQ(SaveHeroFile(kWorld, hero), 1);

        hero.gold = 5;
        std::strcpy(ThePetPen()->pets[1].name, "Toad");
        ThePetPen()->pets[1].state = kPetInPen;
        SetSaveFaultHook([&](SaveStep step, std::string_view path) {
            return !(step == c.step && path.ends_with(c.extension));
        });
        EXPECT_EQ(SaveHeroFile(kWorld, hero), 0);
        SetSaveFaultHook({});
        EXPECT_EQ(RecordedFatalErrorPosts(), std::vector<int>{kFatalFileSystemError});
        EXPECT_EQ(hero.saveCounter, 1u);
        EXPECT_TRUE(IsVessaSavingDisabled());
        EXPECT_EQ(SaveHeroFile(kWorld, hero), 0);

        for (const auto& entry :
             std::filesystem::directory_iterator(folder_ / "save/Testworld/savedHeroes")) {
            std::string ext = entry.path().extension().string();
            EXPECT_TRUE(ext == ".her" || ext == ".pet" || ext == ".por") << entry.path();
        }
        platform::path::ForgetCachedListings();
        Hero loaded{};
        ASSERT_EQ(LoadHeroFile(kWorld, "Hale", &loaded), 1);
        EXPECT_EQ(loaded.gold, 1234);
        EXPECT_EQ(loaded.saveCounter, 1u);
        EXPECT_EQ(PetCount(), 1);
        EXPECT_STREQ(ThePetPen()->pets[0].name, "Owl");
    }
}

TEST_F(InterruptedSaveTest, AFolderThatCannotBeMadeIsAFileSystemError) {
    // A file where the world's save folder should be.
    std::filesystem::create_directories(folder_ / "save");
    test_support::WriteWholeFile(folder_ / "save/Testworld", "not a folder");
    platform::path::ForgetCachedListings();
    Hero hero = MakeVessa("Ives");
    SetVessaLoaded(true);
    EXPECT_EQ(SaveHeroFile(kWorld, hero), 0);
    EXPECT_EQ(RecordedFatalErrorPosts(), std::vector<int>{kFatalFileSystemError});
}

}  // namespace

namespace {

// The program stopping inside a save (power lost, killed): the next load finds one whole save,
// the old one or the new one, with the pets that belong to it, and nothing left over.
struct Stopped {};

TEST_F(InterruptedSaveTest, StoppingInsideASaveLeavesOneWholeSave) {
    struct Case {
        SaveStep step;
        const char* extension;
        bool newSaveWins;
    };
    const Case cases[] = {
        {SaveStep::kWriteTemporary, ".por", false},
        {SaveStep::kWriteTemporary, ".her", false},
        {SaveStep::kReplace, ".pet", true},  // every temporary complete: the save is finished
        {SaveStep::kReplace, ".her", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.step == SaveStep::kReplace ? "replace " : "write ") + c.extension);
        ResetVessaFileState();
        std::filesystem::remove_all(folder_ / "save");
        platform::path::ForgetCachedListings();
        ClearPetPen();

        Hero hero = MakeVessa("Juno");
        std::strcpy(ThePetPen()->pets[0].name, "Owl");
        ThePetPen()->pets[0].state = kPetInPen;
        SetVessaLoaded(true);
        ASSERT_EQ(SaveHeroFile(kWorld, hero), 1);
        hero.gold = 5;
        ThePetPen()->pets[1].state = kPetInPen;
        SetSaveFaultHook([&](SaveStep step, std::string_view path) {
            if (step == c.step && path.ends_with(c.extension)) throw Stopped{};
            return true;
        });
        EXPECT_THROW(SaveHeroFile(kWorld, hero), Stopped);
        SetSaveFaultHook({});

        ResetVessaFileState();  // the next run
        ClearPetPen();
        Hero loaded{};
        ASSERT_EQ(LoadHeroFile(kWorld, "Juno", &loaded), 1);
        EXPECT_EQ(loaded.gold, c.newSaveWins ? 5 : 1234);
        EXPECT_EQ(loaded.saveCounter, c.newSaveWins ? 2u : 1u);
        EXPECT_EQ(PetCount(), c.newSaveWins ? 2 : 1);
        for (const auto& entry :
             std::filesystem::directory_iterator(folder_ / "save/Testworld/savedHeroes")) {
            std::string ext = entry.path().extension().string();
            EXPECT_TRUE(ext == ".her" || ext == ".pet" || ext == ".por") << entry.path();
        }
    }
}

TEST_F(InterruptedSaveTest, AReadOnlyVessaFileIsNotOverwritten) {
    Hero hero = MakeVessa("Kell");
    SetVessaLoaded(true);
    ASSERT_EQ(SaveHeroFile(kWorld, hero), 1);
    std::filesystem::permissions(HerPath("Kell"), std::filesystem::perms::owner_read);
    hero.gold = 1;
    EXPECT_EQ(SaveHeroFile(kWorld, hero), 0);
    EXPECT_EQ(RecordedFatalErrorPosts(), std::vector<int>{kFatalFileSystemError});
    Hero loaded{};
    ASSERT_EQ(LoadHeroFile(kWorld, "Kell", &loaded), 1);
    EXPECT_EQ(loaded.gold, 1234);
}

}  // namespace

namespace {

// States a stop can leave that the save seam cannot reach: inside the put-back of a failed save,
// and inside the clean-up after a good one.
TEST_F(InterruptedSaveTest, RecoveryTellsAPutBackFromAFinishedSave) {
    struct Case {
        const char* what;
        const char* first;
        const char* firstBackup;
        const char* last;
        const char* lastBackup;
        const char* expectFirst;
        const char* expectLast;
    };
    const Case cases[] = {
        {"put back half done", "new", "old", "old", "old", "old", "old"},
        {"clean-up after a good save", "new", "old", "new", "old", "new", "new"},
        {"clean-up, last backup already gone", "new", "old", "new", nullptr, "new", "new"},
    };
    auto complete = [](const std::string& bytes) { return bytes == "new"; };
    for (const Case& c : cases) {
        using test_support::ReadWholeFile;
        using test_support::WriteWholeFile;
        WriteWholeFile(folder_ / "a.pet", c.first);
        WriteWholeFile(folder_ / "a.pet.bak", c.firstBackup);
        WriteWholeFile(folder_ / "a.her", c.last);
        std::filesystem::remove(folder_ / "a.her.bak");
        if (c.lastBackup) WriteWholeFile(folder_ / "a.her.bak", c.lastBackup);
        platform::path::ForgetCachedListings();
        VessaSaveGroup::Recover({"a.pet", "a.her"}, complete);
        EXPECT_EQ(ReadWholeFile(folder_ / "a.pet"), c.expectFirst) << c.what;
        EXPECT_EQ(ReadWholeFile(folder_ / "a.her"), c.expectLast) << c.what;
        EXPECT_FALSE(std::filesystem::exists(folder_ / "a.pet.bak")) << c.what;
        EXPECT_FALSE(std::filesystem::exists(folder_ / "a.her.bak")) << c.what;
    }
}

}  // namespace
