/*
 * Checks the resized copies of scene pictures by running the real resizer, or a scripted one, on a
 * picture made with ImageMagick. Each fixture test first asks SceneCachePath where the copy
 * belongs or loads through LoadSceneImageCached, then judges the result by the picture's size and
 * by which files exist. The option and the resizer path are global, so the fixture sets them
 * before each test and resets them afterwards. The name test needs no files and only compares
 * paths.
 */
#include "play/scene/scene_cache.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "image/cdib.h"
#include "platform/files.h"
#include "platform/path.h"
#include "scene_fixture.h"
#include "test_support.h"
#include "world/options.h"

namespace scene_test {
namespace {

int Shell(const std::string& command) {
    return std::system(command.c_str());
}

class SceneCache : public SceneTest {
protected:
    SceneCache() {
        root = programDir.Path();
        platform::fs::CreateFolderChain(root + "/temp/sceneCache");
        platform::fs::CreateFolderChain(root + "/scenes");
        source = root + "/scenes/glade.jpg";
        // The 2:1 shape matters: fitted to width 200 it must come out 100 high, which later tests
        // check.
        EXPECT_EQ(Shell("convert -size 640x320 gradient:'#2040c0'-'#c08020' -quality 95 " + source), 0);
        SetOption(kSceneCacheOption, 1);
        PicfitProgram() = test_support::GameDir() + "/picfit";
    }
    // Option and program path outlive the fixture object, so leaving them set would switch the
    // cache on for later tests.
    ~SceneCache() override {
        PicfitProgram().clear();
        SetOption(kSceneCacheOption, 0);
    }
    // A stand-in resizer: a shell script with this body.
    void UseFake(const std::string& body) {
        // Every call overwrites the same script, so one test can go through several bodies.
        const std::string fake = root + "/fake_picfit";
        test_support::WriteWholeFile(fake, "#!/bin/sh\n" + body + "\n");
        Shell("chmod +x " + fake);
        PicfitProgram() = fake;
    }
    std::string root, source;
};

TEST_F(SceneCache, OurResizerMatchesImageMagick) {
    const std::string copy = SceneCachePath(200, source);
    CDIB picture;
    ASSERT_EQ(LoadSceneImageCached(200, 150, nullptr, picture, source), 1);
    ASSERT_TRUE(platform::fs::Exists(copy));
    EXPECT_EQ(picture.GetWidth(), 200);
    EXPECT_EQ(picture.GetHeight(), 100);
    const std::string reference = root + "/reference.jpg", out = root + "/rmse.txt";
    ASSERT_EQ(Shell("convert " + source + " -resize 200x200 " + reference), 0);
    // The exit status is not checked because compare also returns non-zero for pictures that
    // merely differ. The metric goes to standard error, hence the 2> redirect.
    Shell("compare -metric RMSE '" + platform::path::Resolve(copy) + "' " + reference + " null: 2> " + out);
    const std::string metric = test_support::ReadWholeFile(out);
    // The normalised error stands in brackets after the absolute one, as in "120.5 (0.0018)". atof
    // starts behind the bracket and stops at the closing one.
    const std::size_t open = metric.find('(');
    ASSERT_NE(open, std::string::npos) << metric;
    EXPECT_LT(std::atof(metric.c_str() + open + 1), 0.03) << metric;
}

TEST_F(SceneCache, AFailingOrSlowResizerLeavesNoCopyAndThePictureIsUsed) {
    const std::string copy = SceneCachePath(200, source);
    const char* fakes[] = {
        "head -c 300 \"$2\" > \"$3\"; exit 1",  // half a file and a failure
        "echo garbage > \"$3\"; exit 0",        // claims success with a broken picture
        "sleep 6; cp \"$2\" \"$3\"",            // past the time limit
    };
    for (const char* body : fakes) {
        UseFake(body);
        CDIB picture;
        ASSERT_EQ(LoadSceneImageCached(200, 150, nullptr, picture, source), 1) << body;
        // Width 640 is the source's own, so the load fell back to the full picture and still
        // returned 1.
        EXPECT_EQ(picture.GetWidth(), 640) << body;
        EXPECT_FALSE(platform::fs::Exists(copy)) << body;
        EXPECT_FALSE(platform::fs::Exists(copy + ".part")) << body;
    }
}

TEST_F(SceneCache, ANewerSourceIsResizedAgain) {
    CDIB picture;
    ASSERT_EQ(LoadSceneImageCached(200, 150, nullptr, picture, source), 1);
    EXPECT_EQ(picture.GetHeight(), 100);
    // The new source is square, so a height of 200 can only come from a fresh resize; the old copy
    // would give 100.
    ASSERT_EQ(Shell("convert -size 400x400 xc:'#808000' " + source), 0);
    const std::string copy = SceneCachePath(200, source);
    // Both files were written moments apart, so the copy is dated back explicitly to make it
    // clearly older than the source.
    platform::fs::SetModifiedTime(copy, *platform::fs::ModifiedTime(source) - 10);
    ASSERT_EQ(LoadSceneImageCached(200, 150, nullptr, picture, source), 1);
    EXPECT_EQ(picture.GetWidth(), 200);
    EXPECT_EQ(picture.GetHeight(), 200);
}

TEST(SceneCacheNames, WorldsStayApartAndLongNamesAreHashed) {
    const std::string a = SceneCachePath(640, "C:\\game\\worlds\\one\\scenes\\glade.jpg");
    const std::string b = SceneCachePath(640, "C:\\game\\worlds\\two\\scenes\\glade.jpg");
    EXPECT_NE(a, b);
    // The width leads the name, the drive colon and the backslashes become underscores, and the
    // file name stays readable.
    EXPECT_NE(a.find("640_C__game_worlds_one_scenes_glade.jpg"), std::string::npos) << a;
    // A name that does not end in .jpg gets an empty path here, meaning no cached copy.
    EXPECT_EQ(SceneCachePath(640, "glade.bmp"), "");
    const std::string deep = "/x/" + std::string(300, 'd') + "/glade.jpg";
    const std::string hashed = SceneCachePath(640, deep);
    const std::string name = hashed.substr(hashed.rfind('\\') + 1);
    EXPECT_LE(name.size(), kMaxCacheNameBytes);
    // The two long paths differ only in their first folder, so the shortened name must still
    // depend on the whole path.
    EXPECT_NE(hashed, SceneCachePath(640, "/y/" + std::string(300, 'd') + "/glade.jpg"));
}

}  // namespace
}  // namespace scene_test
