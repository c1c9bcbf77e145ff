/*
 * Covers how a Hero's skin name becomes a loaded image, what replaces a skin that can't be worn,
 * and the censor marks and categories kept for skins. The fixture writes three sheets with 6, 7
 * and 5 frames, so the frame count on the Hero reveals which file was loaded. A test names a skin
 * with Wear and then loads it as a separate step. The last part draws the loaded skin on a map.
 */
#include "frontend/hero_skin.h"

#include <gtest/gtest.h>

#include <cstring>

#include "frontend/skin_categories.h"
#include "hero/hero.h"
#include "platform/files.h"
#include "skin_fixture.h"

namespace {

class HeroSkinTest : public SkinFixture {
protected:
    void SetUp() override {
        SkinFixture::SetUp();
        WriteSkin("adventurer", *MakeSheet(6, 60, true));
        WriteSkin("knight", *MakeSheet(7, 60, true));
        WriteSkin("warden_f", *MakeSheet(5, 60, true));
        // Record 2 belongs to class number 3, and the default is set for variant 1 only. Those are
        // also the values Wear uses when none are given.
        std::strcpy(ClassTable()[2].defaultSkins[1], "warden_f");
        hero_.serial = 5;
    }
    void TearDown() override {
        FreeHeroSkin(hero_);
        SkinFixture::TearDown();
    }
    // Frees the old image before changing the name, because a loaded skin is kept and the next
    // load would otherwise go on using it. Clearing the array and copying one byte less than its
    // size keeps the name terminated. Nothing is loaded here.
    void Wear(const char* skin, int classNumber = 3, int variant = 1) {
        FreeHeroSkin(hero_);
        std::memset(hero_.skinName, 0, sizeof hero_.skinName);
        std::strncpy(hero_.skinName, skin, sizeof hero_.skinName - 1);
        hero_.classNumber = classNumber;
        hero_.titleVariant = variant;
    }
    Hero hero_{};
};

TEST_F(HeroSkinTest, TheNamedSkinLoadsOnceAndIsFreedBeforeAChange) {
    // Set beforehand to show that a successful load clears the mark.
    hero_.skinMissing = 1;
    Wear("knight");
    ASSERT_NE(LoadHeroSkin(hero_), 0);
    EXPECT_EQ(hero_.skinFrames, 7u);
    EXPECT_EQ(hero_.skinMissing, 0);
    const CDIB* first = HeroSkinImage(hero_);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(LoadHeroSkin(hero_), 0);
    EXPECT_EQ(HeroSkinImage(hero_), first) << "a loaded skin is kept";

    EXPECT_EQ(FreeHeroSkin(hero_), 0);
    EXPECT_EQ(HeroSkinImage(hero_), nullptr);
    EXPECT_EQ(hero_.skinLoaded, 0);
    EXPECT_EQ(hero_.skinFrames, 0u);
}

TEST_F(HeroSkinTest, LoadingStampsTheSkinFile) {
    const std::string path = SkinFilePath("knight");
    // An old time is forced onto the file so that a fresh stamp is certain to be later, with no
    // waiting.
    ASSERT_TRUE(platform::fs::SetModifiedTime(path, 1000));
    Wear("knight");
    ASSERT_NE(LoadHeroSkin(hero_), 0);
    EXPECT_GT(*platform::fs::ModifiedTime(path), 1000);
}

// The class default for the variant, else the world's word for "adventurer"; with neither, no skin.
TEST_F(HeroSkinTest, SkinsThatCannotBeWornFallBackToTheClassDefault) {
    struct Case {
        const char* skin;
        int classNumber;
        unsigned frames;
    } cases[] = {
        {"missing", 3, 5},                 // class 3's default for variant 1
        {"missing", 4, 6},                 // class without a default: adventurer
        {"..\\knight", 3, 5},              // a path is refused
        {"sub/knight", 3, 5}, {"", 3, 0},  // no name: nothing
    };
    for (const Case& c : cases) {
        Wear(c.skin, c.classNumber);
        LoadHeroSkin(hero_);
        EXPECT_EQ(hero_.skinFrames, c.frames) << c.skin << " class " << c.classNumber;
    }

    Wear("knight");
    // Called for its side effect: it marks the skin, and the answer, which is the mark before the
    // call, is dropped.
    IsSkinCensored("knight", kCensorSet);
    LoadHeroSkin(hero_);
    EXPECT_EQ(hero_.skinFrames, 5u) << "a censored skin shows the default";

    std::filesystem::remove(folder_.Path() + "/skins/adventurer.bmp");
    // Folder listings are cached, so without this the removed sheet could still seem to be there.
    platform::path::ForgetCachedListings();
    Wear("missing", 4);
    EXPECT_EQ(LoadHeroSkin(hero_), 0);
    EXPECT_EQ(hero_.skinFrames, 0u);
}

TEST_F(HeroSkinTest, RefusedNamesTouchNoFile) {
    const std::string outside = folder_.Path() + "/knight.bmp";
    // The copy sits exactly where "..\knight" would lead from the skins folder. Since loading
    // stamps the file it uses, an unchanged time shows that the path was not followed.
    std::filesystem::copy_file(folder_.Path() + "/skins/knight.bmp", outside);
    ASSERT_TRUE(platform::fs::SetModifiedTime(outside, 1000));
    Wear("..\\knight");
    LoadHeroSkin(hero_);
    EXPECT_EQ(*platform::fs::ModifiedTime(outside), 1000);
}

TEST(SkinCensorTest, OperationsAnswerTheMarkBeforeThem) {
    test_support::TempDir folder;
    SetProgramFolder(folder.Path());
    EXPECT_EQ(IsSkinCensored("rude", kCensorQuery), 0);
    // Setting a clear mark answers 0 and setting it again answers 1. The toggle then answers 1
    // while removing the mark, which the query after it confirms. An unknown operation such as 7
    // answers 0.
    EXPECT_EQ(IsSkinCensored("rude", kCensorSet), 0);
    EXPECT_EQ(IsSkinCensored("rude", kCensorSet), 1);
    EXPECT_EQ(IsSkinCensored("rude", kCensorToggle), 1);
    EXPECT_EQ(IsSkinCensored("rude", kCensorQuery), 0);
    EXPECT_EQ(IsSkinCensored("rude", kCensorToggle), 0);
    EXPECT_EQ(IsSkinCensored("rude", kCensorClear), 1);
    EXPECT_EQ(IsSkinCensored("rude", 7), 0);

    // The unnamed category holds every skin, even one never filed, and moving a skin out of it
    // simply adds the skin to the target.
    EXPECT_EQ(IsSkinInCategory("", "any"), 1);
    EXPECT_EQ(IsSkinInCategory("Forest", "moss"), 0);
    MoveSkinToCategory("", "Forest", "moss");
    EXPECT_EQ(IsSkinInCategory("Forest", "moss"), 1);
    MoveSkinToCategory("Forest", "Town", "moss");
    EXPECT_EQ(IsSkinInCategory("Forest", "moss"), 0);
    EXPECT_EQ(IsSkinInCategory("Town", "moss"), 1);
    // The category of all skins is not stored, so setting a skin in it must leave no file behind.
    SetSkinCategory(kAllSkinsCategory, "moss", "1");
    EXPECT_FALSE(platform::fs::Exists(SkinCategoryFile(kAllSkinsCategory)));
    EXPECT_EQ(HasHighBitCharacter("caf\xe9"), 1);
    EXPECT_EQ(HasHighBitCharacter("cafe"), 0);
    SetProgramFolder("");
}

}  // namespace

namespace {

TEST_F(HeroSkinTest, TheMapFigureIsTheSkinsGridCellLiftedByTheBob) {
    Wear("knight");
    CDIB map;
    ASSERT_EQ(map.Create(100, 100, 0, GamePalettePointer()), 1);
    DrawActorSprite(map, hero_, 50, 60, 5, 0, 0, false);
    EXPECT_EQ(map.Pixel(50, 60), 0) << "a Hero whose skin is not loaded draws nothing";
    ASSERT_NE(LoadHeroSkin(hero_), 0);
    // Cells are a third of the 60-pixel sheet; facing 5 is the middle one, standing on its feet.
    DrawActorSprite(map, hero_, 50, 60, 5, 0, 0, false);
    EXPECT_EQ(map.Pixel(50, 50), kBody);
    EXPECT_EQ(map.Pixel(50, 40), 0) << "the cell ends 16 pixels above the feet";
    // A second canvas is needed because the first already holds the figure. A bob of 10 puts at
    // row 40 what stood at row 50.
    CDIB bobbing;
    ASSERT_EQ(bobbing.Create(100, 100, 0, GamePalettePointer()), 1);
    DrawActorSprite(bobbing, hero_, 50, 60, 5, 10, 0, false);
    EXPECT_EQ(bobbing.Pixel(50, 40), kBody) << "raised by the bob";
}

}  // namespace
