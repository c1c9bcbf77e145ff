/*
 * Checks how actor pictures are judged, cleaned, scaled, loaded and dissolved, and how attack
 * paths turn into timing and poses. Most tests draw small sheets in memory, whose sizes and ink
 * make the expected pixels easy to work out. Those using the scene fixture also put actors into
 * the shared scene and set global spell or window state, which they reset before ending. Death
 * effects are compared as one picture, so their random numbers must come in a fixed order.
 */
#include "play/scene/actor_sprites.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "golden_image.h"
#include "image/cdib.h"
#include "platform/device_context.h"
#include "platform/files.h"
#include "platform/game_random.h"
#include "play/play_rules.h"
#include "play/scene/attack_path.h"
#include "play/scene/scene_actors.h"
#include "play/scene_block.h"
#include "play/script/quest_args.h"
#include "scene_fixture.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/quest_parse_util.h"

namespace scene_test {
namespace {

// Both are palette indexes. The sheets are filled with this one, and it is also what a masked
// guide pixel must become.
constexpr int kBg = 7;
constexpr int kInk = 200;

// A sheet of n square frames of side h; each frame's middle is inked.
std::unique_ptr<CDIB> Sheet(int h, int n, bool inked = true) {
    auto dib = std::make_unique<CDIB>();
    // With a side of 48, ink covers rows 4 to 35 and columns 4 to 43 of each frame, leaving the
    // frame edges and the guide row 40 free for tests to draw on.
    EXPECT_EQ(dib->Create(h * n, h, kBg, nullptr), 1);
    if (inked)
        for (int f = 0; f < n; ++f)
            for (int y = 4; y < h * 5 / 6 - 4; ++y)
                for (int x = f * h + 4; x < f * h + h - 4; ++x) dib->Row(y)[x] = kInk;
    return dib;
}

TEST(SkinSheets, BlankTestsTheHeightTheWidthAndTheInk) {
    struct Case {
        int h, n;
        bool inked;
        int serial;
        int blank;
    } cases[] = {
        {48, 8, true, 5, 0},    // a full skin
        {35, 8, true, 5, 1},    // too short for the frames a player needs
        {48, 3, true, 5, 1},    // narrower than five frames: never read past the edge
        {48, 8, false, 5, 1},   // nothing drawn
        {48, 8, false, -1, 0},  // monsters are never blank
    };
    for (const Case& c : cases) {
        auto sheet = Sheet(c.h, c.n, c.inked);
        EXPECT_EQ(IsSkinBlank(*sheet, c.serial), c.blank) << c.h << "x" << c.n;
    }
    // Never created, so it has no pixels at all and must count as blank for a player.
    CDIB missing;
    EXPECT_EQ(IsSkinBlank(missing, 5), 1);
}

TEST(SkinSheets, GuidesBecomeTransparentAndStopAtTheEdge) {
    // Seven frames give 336 columns: frame 5 starts at 240 and frame 6 at 288, so the checks at
    // 250 and 298 fall on either side of that border.
    auto sheet = Sheet(48, 7);
    for (int x = 0; x < sheet->GetWidth(); ++x) sheet->Row(40)[x] = kInk;  // the ground guide row
    MaskSpriteGuides(*sheet, 5);
    EXPECT_EQ(sheet->Pixel(48, 10), kBg);            // first column of frame 1
    EXPECT_EQ(sheet->Pixel(60, 40), kBg);            // guide in frame 1
    EXPECT_EQ(sheet->Pixel(5 * 48 + 10, 40), kInk);  // frame 5 keeps its guide
    EXPECT_EQ(sheet->Pixel(6 * 48 + 10, 40), kBg);   // frame 6 of a seven-frame skin loses it
    EXPECT_EQ(sheet->Pixel(20, 47), kBg);            // last row
    // A sheet narrower than its guide ranges is cleaned without writing past it.
    auto narrow = Sheet(40, 2);
    // The guide row sits a sixth of the height above the bottom: 40 / 6 is 6, so row 34 here, as
    // it was row 40 for a height of 48. Column 50 lies in the second and last frame.
    narrow->Row(40 - 40 / 6)[50] = kInk;
    MaskSpriteGuides(*narrow, 5);
    EXPECT_EQ(narrow->Pixel(50, 40 - 40 / 6), kBg);
}

// A negative factor takes off a tenth per step and a positive one adds a quarter: -5 halves the
// sheet, 4 doubles it and 8 triples it. Fractions are dropped, so 48 at -1 gives 43 and not 43.2.
TEST(SkinSheets, MonsterScalesAndTheSmallestSize) {
    struct Case {
        int factor, w, h;
    } cases[] = {{-8, 96, 9}, {-5, 240, 24}, {-1, 432, 43}, {0, 480, 48}, {4, 960, 96}, {8, 1440, 144}};
    for (const Case& c : cases) {
        // Ownership goes in with release() and comes back with the returned sheet, which is the
        // one to delete.
        CDIB* scaled = ScaleMonsterSprite(Sheet(48, 10).release(), c.factor);
        EXPECT_EQ(scaled->GetWidth(), c.w) << c.factor;
        EXPECT_EQ(scaled->GetHeight(), c.h) << c.factor;
        delete scaled;
    }
    // A fifth of 40 by 20 would be 8 by 4; the smallest size lifts it to 30 by 6.
    CDIB* tiny = ScaleMonsterSprite(Sheet(20, 2).release(), -8);
    EXPECT_EQ(tiny->GetWidth(), 30);
    EXPECT_EQ(tiny->GetHeight(), 6);
    delete tiny;
}

using ActorSprites = SceneTest;

TEST_F(ActorSprites, AMissingOrUnsafeMonsterImageFallsBackToTheLostSoul) {
    const std::string root = programDir.Path();
    ASSERT_TRUE(platform::fs::CreateFolderChain(root + "\\monsters"));
    // The two pictures differ in height and frame count, so the loaded sprite tells which file it
    // came from.
    ASSERT_EQ(Sheet(32, 6)->Save(root + "\\monsters\\lostsoul.bmp", kDibFormatBmp), 1);
    ASSERT_EQ(Sheet(40, 4)->Save(root + "\\monsters\\wolf.bmp", kDibFormatBmp), 1);
    // The third name leads to a wolf picture that does exist, so falling back shows that names
    // holding a path are refused and not merely missing.
    for (const char* skin : {"wolf", "nothere", "..\\monsters\\wolf", "a/b"}) {
        Actor& a = Scene().actors[AddActor(kMonsterSerial)];
        CopyFixedText(a.skinName, skin);
        EXPECT_EQ(LoadActorSprite(a, 0), 1) << skin;
        ASSERT_NE(a.sprite, nullptr);
        EXPECT_EQ(a.sprite->GetHeight(), std::string(skin) == "wolf" ? 40 : 32) << skin;
        EXPECT_EQ(a.frameCount, std::string(skin) == "wolf" ? 4 : 6) << skin;
        ClearActor(a);
    }
}

TEST(AttackPaths, FieldsDurationsAndTheMissileSheet) {
    AttackPath p = UnpackAttackPath(ParseAttackPath("2.15.1.0.0"));
    EXPECT_EQ(p.a, 2);
    EXPECT_EQ(p.b, 15);
    EXPECT_EQ(p.c, 1);
    EXPECT_EQ(p.duration, 1500);
    EXPECT_EQ(p.b / 10, 1);
    // The second field packs two digits, split by division and remainder: 15 gives 1 and 5.
    EXPECT_EQ(p.b % 10, 5);
    EXPECT_EQ(UnpackAttackPath(ParseAttackPath("6.0.3")).duration, 4500);
    // A question mark in the second field is stored as 255, which lies in the range that means no
    // missile.
    EXPECT_GE(UnpackAttackPath(ParseAttackPath("30.?")).b, kNoMissileFrom);
    // Only the text -1 asks the quest reader for a random path.
    EXPECT_EQ(QuestAttackPath("63"), 63u << 26);
    // The draw is random, so several are tried; the shift leaves the motion field, which must stay
    // below 8.
    for (int i = 0; i < 10; ++i) EXPECT_LT(QuestAttackPath("-1") >> 26, 8u);
}

TEST_F(ActorSprites, MotionFiveStrikesTwiceInsideTheWindow) {
    const int me = AddActor(int(kMe));
    const int wolf = AddActor(kMonsterSerial);
    Scene().actors[me].weapon = 0;
    Scene().actionCode = 0;
    Scene().actionAttacker = me;
    Scene().actionTarget = wolf;
    TheSceneFightState().sceneWindow = nullptr;
    CSceneWnd wnd;
    wnd.testPathColour = ParseAttackPath("5.0.0");  // 1,000 ms
    // The test path has to be set before the window is published here, and the pointer is cleared
    // at the end because wnd is a local object.
    TheSceneFightState().sceneWindow = &wnd;
    int strikes = 0, last = 1;
    for (std::uint32_t t = 0; t < 1000; t += 5) {
        AttackPose pose;
        // Put back to 1 before each call, so a pose of 2 must come from AttackMotion at this very
        // time.
        pose.pose = 1;
        AttackMotion(me, t, pose);
        // Counts entries into pose 2 and not samples of it, so a strike held over several 5 ms
        // steps counts once.
        if (pose.pose == 2 && last != 2) ++strikes;
        if (pose.pose == 2) {
            // The window runs from a third to a half of the 1,000 ms motion.
            EXPECT_TRUE(t > 333 && t < 500) << t;
        }
        last = pose.pose;
    }
    EXPECT_EQ(strikes, 2);
    TheSceneFightState().sceneWindow = nullptr;
}

}  // namespace
}  // namespace scene_test

namespace scene_test {
namespace {

TEST_F(ActorSprites, EachDeathEffectAfterTenPaints) {
    constexpr int kSide = 48;
    constexpr int kSpell = 9;
    SpellRecord& spell = SpellTable()[kSpell];
    spell.inUse = 1;
    LastSpellShown() = kSpell;
    // Seeded once before the loop, so the effects share one run of random numbers; changing their
    // order or the number of paints would change the golden picture.
    platform::GameRand().Seed(3);
    platform::MemoryDeviceContext strip(8 * kSide, kSide, platform::Surface::Format::kRgb32);
    for (int effect = 0; effect < 8; ++effect) {
        // Here the field selects the effect, one for each of the eight cells in the strip.
        spell.randomSeed = effect;
        Actor& a = Scene().actors[AddActor(kMonsterSerial)];
        a.sprite = Sheet(kSide, 5).release();
        for (int y = 10; y < 30; ++y)
            for (int x = 3 * kSide + 10; x < 3 * kSide + 38; ++x)
                a.sprite->Row(y)[x] = std::uint8_t(60 + (x + y) % 90);
        CDIB image;
        // The effect builds up in the actor's own sprite from paint to paint, which is why the
        // strip is drawn from a.sprite afterwards.
        for (int paint = 0; paint < 10; ++paint) EXPECT_EQ(ApplyDeathEffect(image, a), 0) << effect;
        const platform::Rect frame{3 * kSide, 0, 4 * kSide, kSide};
        const platform::Rect cell{effect * kSide, 0, (effect + 1) * kSide, kSide};
        a.sprite->Draw(strip, &cell, &frame);
        ClearActor(a);
    }
    spell.randomSeed = -3;
    Actor& a = Scene().actors[AddActor(kMonsterSerial)];
    a.sprite = Sheet(kSide, 5).release();
    EXPECT_EQ(ApplyDeathEffect(*a.sprite, a), 2) << "a negative value draws the fallen frame plainly";
    ClearActor(a);
    // The spell table and the last spell are global, so both are cleared for the tests that
    // follow.
    spell = SpellRecord{};
    LastSpellShown() = 0;
    EXPECT_EQ(test_support::CompareSurfaceWithGolden("data/scene/death_effects.png", strip.OwnSurface()), 0);
}

}  // namespace
}  // namespace scene_test
