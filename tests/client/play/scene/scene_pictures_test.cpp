/*
 * Checks how a scene image text becomes a name, zoom and horizon, how that name is found on disk,
 * and how the result reaches the scene block and the loaded picture. Lookup tries the world's own
 * scenes folder before the common one and returns an empty string when nothing fits. Most tests
 * write tiny pictures into the temporary program folder, while one reads the real game folder to
 * prove the fallback panorama can be loaded.
 */
#include "play/scene/scene_pictures.h"

#include <gtest/gtest.h>

#include <string>

#include "image/cdib.h"
#include "platform/files.h"
#include "play/play_rules.h"
#include "scene_fixture.h"
#include "test_support.h"
#include "world/fixed_text.h"
#include "world/world_state.h"

namespace scene_test {
namespace {

TEST(SceneImageNames, ZoomAndHorizonAreClamped) {
    // Zoom is held between 100 and 400, and an empty zoom means 100. The horizon is a percentage
    // of 256, cut off at 192: 50 gives 128, 30 gives 76 (76.8 rounded down), and 90 would give 230
    // but ends at 192. A negative horizon becomes 0.
    struct Case {
        const char* text;
        const char* name;
        int zoom, horizon;
    } cases[] = {
        {"Glade", "glade", 100, 0},       {"glade.jpg", "glade", 100, 0},
        {"name.50.90", "name", 100, 192}, {"Cave.200.50.JPG", "cave", 200, 128},
        {"cave.900", "cave", 400, 0},     {"cave..30", "cave", 100, 76},
        {"cave.150.-5", "cave", 150, 0},
    };
    for (const Case& c : cases) {
        SceneImageName n = ParseSceneImageName(c.text);
        EXPECT_EQ(n.name, c.name) << c.text;
        EXPECT_EQ(n.zoom, c.zoom) << c.text;
        EXPECT_EQ(n.horizon, c.horizon) << c.text;
    }
}

using ScenePictures = SceneTest;

void WritePicture(const std::string& path, int width) {
    CDIB dib;
    // The widths passed in differ between pictures, so a test can tell by width which one was
    // loaded.
    ASSERT_EQ(dib.Create(width, 20, 3, nullptr), 1);
    ASSERT_EQ(dib.Save(path, kDibFormatJpeg), 1);
}

TEST_F(ScenePictures, WorldPictureFirstThenTheCommonOneAndNoEscape) {
    std::string root = programDir.Path();
    ASSERT_TRUE(platform::fs::CreateFolderChain(root + "\\worlds\\evergreen\\scenes"));
    ASSERT_TRUE(platform::fs::CreateFolderChain(root + "\\scenes"));
    WritePicture(root + "\\scenes\\glade.jpg", 40);
    // Text after the first dot is not part of the file name, so "glade.zoom" finds glade.jpg. The
    // world has no such picture yet, which leads to the common folder.
    EXPECT_EQ(FindScenePicture(root, "evergreen", "glade.zoom"), root + "\\scenes\\glade.jpg");
    WritePicture(root + "\\worlds\\evergreen\\scenes\\glade.jpg", 30);
    EXPECT_EQ(FindScenePicture(root, "evergreen", "glade"), root + "\\worlds\\evergreen\\scenes\\glade.jpg");
    EXPECT_EQ(FindScenePicture(root, "evergreen", "missing"), "");
    // Followed literally from the world's scenes folder, this path and the next would reach an
    // existing picture, so the empty result shows that the name itself is refused.
    EXPECT_EQ(FindScenePicture(root, "evergreen", "..\\scenes\\glade"), "");
    EXPECT_EQ(FindScenePicture(root, "evergreen", "x/../glade"), "");
}

TEST(GameFolderScenes, TheFallbackPanoramaShipsWithTheProgram) {
    const std::string game = test_support::GameDir();
    EXPECT_EQ(FindScenePicture(game, "evergreen", "fight"), game + "\\scenes\\fight.jpg");
    CDIB picture;
    EXPECT_EQ(picture.Load(game + "\\scenes\\fight.jpg", nullptr), 1);
    EXPECT_GT(picture.GetWidth(), 360);
}

TEST_F(ScenePictures, SetSceneImageStoresTheNameAndLoadsThePicture) {
    std::string root = programDir.Path();
    ASSERT_TRUE(platform::fs::CreateFolderChain(root + "\\scenes"));
    WritePicture(root + "\\scenes\\fight.jpg", 48);
    SetSceneImage("Fight.200.90");
    EXPECT_EQ(Scene().zoom, 200);
    EXPECT_EQ(Scene().horizon, 192);
    EXPECT_EQ(FixedText(Scene().scenePicture), "fight");
    // The span is 360 units at zoom 100, so zoom 200 doubles it to 720.
    EXPECT_EQ(GetPanoramaSpan(), 720);
    ASSERT_TRUE(ScenePicture().IsLoaded());
    EXPECT_EQ(ScenePicture().GetWidth(), 48);
    // A missing picture leaves the one shown.
    EXPECT_TRUE(LoadSceneBackground("", "nowhere"));
    // Loading a missing picture reports true, yet the width of 48 shows that the earlier one is
    // kept.
    EXPECT_EQ(ScenePicture().GetWidth(), 48);
}

TEST_F(ScenePictures, WeatherAndEffectGoToTheBlock) {
    SetSceneWeather(3);
    SetSceneFx(6);
    EXPECT_EQ(Scene().weatherCode, 3);
    EXPECT_EQ(Scene().fxCode, 6);
}

}  // namespace
}  // namespace scene_test
