#include <cstring>
#include <filesystem>
#include <string>

#include "core/fixed_text.h"
#include "hero_fixture.h"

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

        for (const auto& entry : std::filesystem::directory_iterator(folder_ / "save/Testworld/savedHeroes")) {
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
