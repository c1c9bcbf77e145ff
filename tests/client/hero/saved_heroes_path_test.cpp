/*
 * Checks the functions that build paths for saved vessas, derive sibling files from a .her path,
 * and test for read-only files and the template world. A path that cannot be built comes back as
 * an empty string.
 */
#include "hero/saved_heroes_path.h"

#include <filesystem>

#include "hero_fixture.h"

namespace {

class SavedHeroesPathTest : public HeroFixture {};

TEST_F(SavedHeroesPathTest, FolderIsMadeAndNamesStayInside) {
    // With no name and no extension the result is the folder itself, which the call also creates
    // on disk.
    EXPECT_EQ(GetSavedHeroesPath("", ""), "save\\Testworld\\savedHeroes");
    EXPECT_TRUE(std::filesystem::is_directory(folder_ / "save/Testworld/savedHeroes"));
    EXPECT_EQ(GetSavedHeroesPath("Nell", "pet"), "save\\Testworld\\savedHeroes\\Nell.pet");
    // Each of these could lead out of the folder or name another drive, so no path is built.
    for (const char* bad : {"..", "a/b", "a\\b", "c:d"}) {
        EXPECT_EQ(GetSavedHeroesPath(bad, "her"), "") << bad;
        EXPECT_EQ(SavedHeroesPath(bad, "Nell", "her"), "") << bad;
    }
    SetCurrentWorldName("");
    EXPECT_EQ(GetSavedHeroesPath("Nell", "her"), "");
}

TEST_F(SavedHeroesPathTest, SiblingFiles) {
    EXPECT_EQ(SiblingOfHerFile("x\\Nell.her", "pet"), "x\\Nell.pet");
    EXPECT_EQ(SiblingOfHerFile("x\\Nell.HER", "por"), "x\\Nell.por");
    EXPECT_EQ(SiblingOfHerFile("x\\Nell.txt", "pet"), "");
    // Shorter than the ".her" ending itself, so the suffix check must not reach before the start.
    EXPECT_EQ(SiblingOfHerFile("er", "pet"), "");
}

TEST_F(SavedHeroesPathTest, ReadOnlyFilesAndTheTemplateWorld) {
    EXPECT_EQ(IsFileReadOnly("missing.dat"), 0);
    test_support::WriteWholeFile(folder_ / "plain.dat", "x");
    // The file was written behind the path layer's back, so its cached listings are dropped first.
    platform::path::ForgetCachedListings();
    EXPECT_EQ(IsFileReadOnly("plain.dat"), 0);
    std::filesystem::permissions(folder_ / "plain.dat", std::filesystem::perms::owner_read);
    EXPECT_EQ(IsFileReadOnly("plain.dat"), 1);

    EXPECT_EQ(IsEvergreenWorld(), 0);
    // The world name matches whatever its letter case.
    SetCurrentWorldName("EverGreen");
    EXPECT_EQ(IsEvergreenWorld(), 1);
}

}  // namespace
