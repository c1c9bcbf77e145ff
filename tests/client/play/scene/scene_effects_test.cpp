/*
 * Checks the scene's smaller script effects: turning a page name into an address, storing a colour
 * code and locking the scene. Pages are looked up on disk under the current world's HTML folder,
 * so that test builds a world first. The lock depends on the role in the scene block, and the
 * captured packets show whether others were told.
 */
#include "play/scene/scene_effects.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "play/scene/scene_actors.h"
#include "play/scene/scene_session.h"
#include "play/scene_block.h"
#include "scene_fixture.h"
#include "test_support.h"
#include "world/world_state.h"

namespace scene_test {
namespace {

using SceneEffects = SceneTest;

TEST_F(SceneEffects, HtmlPagesComeOnlyFromTheWorldsOwnFolderOrTheWeb) {
    const std::string root = programDir.Path();
    ASSERT_TRUE(platform::fs::CreateFolderChain(root + "/worlds/evergreen/HTML"));
    test_support::WriteWholeFile(root + "/worlds/evergreen/HTML/map.html", "<p>map</p>");
    test_support::WriteWholeFile(root + "/secret.html", "x");
    SetCurrentWorldName("evergreen");
    EXPECT_EQ(SceneHtmlAddress("http://example.org/a"), "http://example.org/a");
    // The scheme is matched without regard to case, and the address is passed on unchanged.
    EXPECT_EQ(SceneHtmlAddress("HTTPS://example.org/a"), "HTTPS://example.org/a");
    const std::string page = SceneHtmlAddress("map.html");
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(page.rfind("file:///", 0), 0u) << page;
    EXPECT_NE(page.find("map.html"), std::string::npos) << page;
    for (const char* refused : {"..\\..\\secret.html", "../../secret.html", "javascript:alert(1)",
                                "file:///etc/passwd", "missing.html", "/etc/passwd", ""})
        EXPECT_EQ(SceneHtmlAddress(refused), "") << refused;
    // The world name is global and the fixture does not reset it.
    SetCurrentWorldName("");
}

TEST_F(SceneEffects, ColourAndLockValues) {
    ApplySceneColor(2045);
    EXPECT_EQ(Scene().colourCode, 45);
    ApplySceneColor(1300);
    // Only the part below 1000 counts and it is kept to one byte: 2045 gives 45, and 1300 gives
    // 300 & 255 = 44.
    EXPECT_EQ(Scene().colourCode, 300 & 255);
    SetSceneLock("3");
    EXPECT_EQ(TheSceneSession().lockValue, 0) << "only the host locks";
    EXPECT_EQ(SentTypes(), "");
    Scene().role = kSceneHostRole;
    SetSceneLock("3");
    EXPECT_EQ(TheSceneSession().lockValue, 3);
    EXPECT_EQ(Me().sceneLocked, 3);
    EXPECT_EQ(SentTypes(), "s");
}

}  // namespace
}  // namespace scene_test
