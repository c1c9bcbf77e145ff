/*
 * Paints whole scenes into memory and compares them with golden pictures, and checks the speech,
 * pose, hover and story line logic behind them. The fixture writes small figure sheets and a
 * synthetic background, then sizes a scene window without showing real art. A test places actors
 * in the scene block, calls PaintScene with a tick, and reads either the image or the rectangles
 * and states that painting left in the actors. Identical pictures need the same seed, ticks and
 * number of paints on every run, so adding a paint call can change a later golden comparison.
 */
#include "play/scene/scene_paint.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "golden_image.h"
#include "image/cdib.h"
#include "platform/clock.h"
#include "platform/device_context.h"
#include "platform/files.h"
#include "platform/game_random.h"
#include "platform/message_ids.h"
#include "platform/null_backend.h"
#include "play/play_rules.h"
#include "play/scene/scene_actors.h"
#include "play/scene/scene_camera.h"
#include "play/scene/scene_hover.h"
#include "play/scene/scene_lines.h"
#include "play/scene/scene_pictures.h"
#include "play/scene/scene_window.h"
#include "play/scene_block.h"
#include "play/script/actor_poses.h"
#include "scene_fixture.h"
#include "world/fixed_text.h"
#include "world/options.h"

namespace scene_test {
namespace {

constexpr int kW = 320;
constexpr int kH = 240;

// A figure sheet of n frames of side h: a coloured body on a transparent ground.
void WriteSheet(const std::string& path, int h, int n, int colour) {
    CDIB dib;
    // An ASSERT in a void helper only leaves the helper, so the calling constructor carries on
    // after a failure.
    ASSERT_EQ(dib.Create(h * n, h, 0, nullptr), 1);
    // With h = 48 the body covers rows 12 to 37 and columns 16 to 31 of each frame. The low two
    // bits of the row vary the colour index, giving four shades in stripes.
    for (int f = 0; f < n; ++f)
        for (int y = h / 4; y < h * 5 / 6 - 2; ++y)
            for (int x = f * h + h / 3; x < f * h + h * 2 / 3; ++x)
                dib.Row(y)[x] = std::uint8_t(colour + (y & 3));
    ASSERT_EQ(dib.Save(path, kDibFormatBmp), 1);
}

class ScenePaint : public SceneTest {
protected:
    ScenePaint() {
        const std::string root = programDir.Path();
        platform::fs::CreateFolderChain(root + "\\monsters");
        platform::fs::CreateFolderChain(root + "\\skins");
        WriteSheet(root + "\\monsters\\wolf.bmp", 48, 6, 40);
        WriteSheet(root + "\\monsters\\stone.bmp", 40, 5, 120);
        WriteSheet(root + "\\skins\\ranger.bmp", 48, 8, 200);
        CDIB& picture = ScenePicture();
        picture.Create(kW * 2, kH, 0, nullptr);
        // The upper half steps through indices 100 to 109 from left to right, the lower half
        // through 33 to 35 from top to bottom. A shifted or scaled background therefore shows up
        // in the golden pictures.
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW * 2; ++x)
                picture.Row(y)[x] = std::uint8_t(y < kH / 2 ? 100 + x / 64 : 30 + y / 40);
        TheCameraState() = CameraState{};
        // Position 180 is the middle of the first 360 units, so the view begins at the picture's
        // left edge.
        Scene().cameraPosition = 180;
        wnd.OnSize(0, platform::MakeLParam(kW, kH));
        // Rain, bobs and idle poses draw from the game's generator: the same sequence every run.
        platform::GameRand().Seed(11);
        ResetSnow();
    }
    // Picture, story lines and actors live outside the window. This body runs before the window
    // and the base fixture are destroyed, so the scene block is still there to clear.
    ~ScenePaint() override {
        ScenePicture().Free();
        ClearSceneLines();
        for (Actor& a : Scene().actors) ClearActor(a);
    }
    Actor& Place(int serial, const char* name, const char* skin, int x, int y) {
        Actor& a = Scene().actors[AddActor(serial)];
        CopyFixedText(a.name, name);
        CopyFixedText(a.skinName, skin);
        // Destination equals position, so a placed actor has nowhere to walk.
        a.x = a.destX = x;
        a.y = a.destY = y;
        return a;
    }
    // The scene image as the window shows it, compared with its golden picture.
    int DiffersFromGolden(const char* name) {
        // The window's image is drawn into a 32-bit surface first, so the comparison is on final
        // colours and not on palette indices.
        platform::MemoryDeviceContext dc(kW, kH, platform::Surface::Format::kRgb32);
        wnd.SceneImage()->Draw(dc, nullptr, nullptr);
        return test_support::CompareSurfaceWithGolden(std::string("data/scene/") + name, dc.OwnSurface());
    }
    CSceneWnd wnd;
};

TEST_F(ScenePaint, GladeWithActorsLabelsABubbleAndRain) {
    const std::uint32_t now = platform::clock::TickCount();
    Actor& wolf = Place(kMonsterSerial, "Grey Wolf", "wolf", 80, 180);
    wolf.level = 3;
    wolf.hitPoints = 40;
    Actor& me = Place(int(kMe), "Ysolde", "ranger", 260, 190);
    me.level = 12;
    Actor& stone = Place(kScriptActorSerial, "Old Stone", "stone", 180, 150);
    CopyFixedText(stone.bubbleText, "The mist is thick tonight, traveller.");
    // At 30 characters a second, 600 ms reveals about 18 of the 37 characters.
    stone.bubbleStartTick = now - 600;  // half typed
    // Subtracting the start of the array turns the actor reference into its slot index.
    Scene().hoveredActor = int(&wolf - Scene().actors);
    wnd.weather = 2;
    ASSERT_TRUE(wnd.PaintScene(now));
    EXPECT_GT(stone.speechRect[2] - stone.speechRect[0], 3) << "the bubble was drawn";
    EXPECT_GT(wolf.spriteRect[3], wolf.spriteRect[1]);
    EXPECT_EQ(DiffersFromGolden("glade_actors.png"), 0);
}

TEST_F(ScenePaint, MeltyFxLeavesTrailsAndSnowLands) {
    Actor& wolf = Place(kMonsterSerial, "Grey Wolf", "wolf", 60, 180);
    std::uint32_t now = platform::clock::TickCount();
    wnd.effect = 6;
    ASSERT_TRUE(wnd.PaintScene(now));
    wnd.effect = 0;
    wnd.PaintScene(now);  // a plain frame under the first
    wnd.effect = 6;
    for (int i = 0; i < 6; ++i) {
        wolf.x += 20;
        // The tick is passed in and advanced by hand; the virtual clock itself stands still here.
        wnd.PaintScene(now += 50);
    }
    EXPECT_EQ(DiffersFromGolden("fx6_trails.png"), 0);
    wnd.effect = 0;
    wnd.weather = 9;
    ResetSnow();
    // Sixty frames of 50 ms cover three seconds of snowfall.
    for (int i = 0; i < 60; ++i) wnd.PaintScene(now += 50);
    EXPECT_EQ(DiffersFromGolden("snow.png"), 0);
}

TEST_F(ScenePaint, TheFighterListNamesEveryActor) {
    Place(kMonsterSerial, "Grey Wolf", "wolf", 80, 180).hitPoints = 40;
    Place(int(kMe), "Ysolde", "ranger", 260, 190);
    CDIB image;
    ASSERT_EQ(image.Create(kW, kH, 0, nullptr), 1);
    // The return value is the number of actors listed.
    EXPECT_EQ(DumpFighters(*image.Dc(), {0, 0, kW, kH}), 2);
    wnd.showFighters = true;
    ASSERT_TRUE(wnd.PaintScene(platform::clock::TickCount()));
    EXPECT_EQ(DiffersFromGolden("fighters.png"), 0);
}

TEST_F(ScenePaint, ASpeechOfSixtyCharactersTypesInTwoSecondsAndTheDeadLeave) {
    Actor& stone = Place(kScriptActorSerial, "Old Stone", "stone", 180, 150);
    const std::string speech(60, 'a');
    CopyFixedText(stone.bubbleText, speech);
    const std::uint32_t start = platform::clock::TickCount();
    stone.bubbleStartTick = start;
    EXPECT_EQ(RevealedSpeech(stone, start + 1000), 30u);
    // At 30 characters a second the text is complete after 2000 ms, and later ticks must not count
    // beyond its length.
    EXPECT_EQ(RevealedSpeech(stone, start + 2000), 60u);
    EXPECT_EQ(RevealedSpeech(stone, start + 5000), 60u);
    CDIB image;
    ASSERT_EQ(image.Create(kW, kH, 0, nullptr), 1);
    // A monster's last change lives 2 s once it has no hit points, then the monster is gone.
    Actor& wolf = Place(kMonsterSerial, "Grey Wolf", "wolf", 80, 180);
    wolf.hitPoints = 0;
    wolf.lastChange = -12;
    wolf.lastChangeTick = start;
    DrawLastChange(wnd, image, wolf, start + 1500);
    EXPECT_EQ(wolf.state, 1);
    DrawLastChange(wnd, image, wolf, start + 2001);
    // State 0 marks the slot as empty. Drawing the change is what removes the dead monster, so it
    // stays until a draw comes after the two seconds.
    EXPECT_EQ(wolf.state, 0);
}

TEST_F(ScenePaint, AScriptedIdlePoseAnimatesAsTheSceneIsPainted) {
    Actor& stone = Place(kScriptActorSerial, "Old Stone", "stone", 180, 150);
    SetActorPose(stone, 1, 3, 4, "");  // what a POSE line asks for
    bool alternated = false, rested = false;
    // The limit allows 200 steps of 50 ms, ten virtual seconds, for the pose to change and come
    // back.
    for (int i = 0; i < 200 && !(alternated && rested); ++i) {
        platform::null_backend::AdvanceTime(50);
        ASSERT_TRUE(wnd.PaintScene(platform::clock::TickCount()));
        if (stone.pose == 3 || stone.pose == 4) alternated = true;
        // The actor may already be at rest when the loop starts, so pose 1 counts only after an
        // alternate was seen.
        if (alternated && stone.pose == 1) rested = true;
    }
    EXPECT_TRUE(alternated) << "the idle step shows an alternate pose";
    EXPECT_TRUE(rested) << "and goes back to rest";
}

TEST_F(ScenePaint, HoverTakesTheNearerCentreAndNeverAThinBubble) {
    Actor& a = Place(kMonsterSerial, "A", "wolf", 0, 0);
    Actor& b = Place(kMonsterSerial, "B", "wolf", 0, 0);
    // Both points used below lie where the two rectangles overlap, so distance to the centre
    // decides. (60,60) is about 14 from a's centre and 42 from b's.
    const std::int32_t ra[4] = {0, 0, 100, 100}, rb[4] = {40, 40, 140, 140};
    std::memcpy(a.spriteRect, ra, sizeof ra);
    std::memcpy(b.spriteRect, rb, sizeof rb);
    FindSceneHover(60, 60);
    EXPECT_EQ(Scene().hoveredActor, int(&a - Scene().actors)) << "(50,50) is nearer than (90,90)";
    FindSceneHover(95, 95);
    EXPECT_EQ(Scene().hoveredActor, int(&b - Scene().actors));
    // The flag holds the pointer's offset from the edge of the hovered sprite, here 55.
    EXPECT_EQ(Scene().clickFlags[1], 95 - 40);
    CopyFixedText(a.bubbleText, "hi");
    // Rectangles are left, top, right, bottom. The first is 3 wide and is ignored, the second is 4
    // wide and counts; the pointer at (11,20) is inside both.
    const std::int32_t thin[4] = {10, 10, 13, 60}, wide[4] = {10, 10, 14, 60};
    std::memcpy(a.speechRect, thin, sizeof thin);
    FindSceneHover(11, 20);
    EXPECT_EQ(SpeechHoveredActor(), -1);
    std::memcpy(a.speechRect, wide, sizeof wide);
    FindSceneHover(11, 20);
    EXPECT_EQ(SpeechHoveredActor(), int(&a - Scene().actors));
    FindSceneHover(300, 300);
    EXPECT_EQ(Scene().hoveredActor, -1);
}

TEST_F(ScenePaint, AFifthStoryLineScrollsAndTheFloatingLineLeaves) {
    for (int n = 0; n < 5; ++n) SetSceneLineText(&wnd, n, n, "line " + std::to_string(n), 0xFFFFFF);
    EXPECT_EQ(SceneLineText(4), "line 4");
    SetSceneLineText(&wnd, 4, 4, "line 5", 0xFFFFFF);
    EXPECT_EQ(SceneLineText(0), "line 1");
    EXPECT_EQ(SceneLineText(3), "line 4");
    EXPECT_EQ(SceneLineText(4), "line 5");
    SetSceneLineText(&wnd, kFloatingLine, kFloatingLine, "Your hand is numb!", 255);
    // The age of the floating line is measured from this tick, which the test sets itself.
    FloatingLineTick() = platform::clock::TickCount();
    ScrollSceneLines(&wnd);
    EXPECT_EQ(SceneLineText(0), "line 2");
    EXPECT_EQ(SceneLineText(4), "");
    EXPECT_EQ(SceneLineText(kFloatingLine), "Your hand is numb!");
    // Scrolling alone left the floating line in place; it goes at the first scroll after more than
    // 30 seconds.
    platform::null_backend::AdvanceTime(30001);
    ScrollSceneLines(&wnd);
    EXPECT_EQ(SceneLineText(kFloatingLine), "");
}

}  // namespace
}  // namespace scene_test
