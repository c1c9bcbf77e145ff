/*
 * Checks what combat draws by reading single palette indices, or a whole golden picture, from an
 * image drawn in memory. The tests save small made-up bitmaps into the private program folder, run
 * the real loaders over them and then call the drawing functions. Loaded art, the current world
 * name and the scene block are global, so a loader has to run again after a file or the world
 * changes. Ages and flights depend on the virtual clock, which the tests move by hand between
 * draws.
 */
#include "play/combat/combat_drawing.h"

#include <gtest/gtest.h>

#include "combat_fixture.h"
#include "golden_image.h"
#include "image/cdib.h"
#include "platform/clock.h"
#include "platform/device_context.h"
#include "platform/files.h"
#include "platform/game_random.h"
#include "platform/message_ids.h"
#include "platform/null_backend.h"
#include "platform/surface.h"
#include "play/combat/action_effect.h"
#include "play/combat/effect_path.h"
#include "play/combat/effect_step.h"
#include "play/combat/particles.h"
#include "play/combat/perform_action.h"
#include "play/play_rules.h"
#include "play/scene/attack_path.h"
#include "play/scene/scene_pictures.h"
#include "play/scene/scene_window.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/item_art.h"
#include "world/world_state.h"

namespace combat_test {
namespace {

constexpr int kFrames = 8;
constexpr int kSpell = 9;

// An effects sheet 0 whose cell of frame f, row r is filled with index 16 + 8 r + f on index 0,
// its transparent colour, with one transparent pixel left in each corner.
class Drawing : public CombatTest {
protected:
    Drawing() {
        // The first component wraps at 256, so index 60 gives 300 - 256 = 44. The second, 255 - i,
        // differs for every index, so no two indices share a colour in a golden picture.
        platform::Palette colours{};
        for (int i = 0; i < 256; ++i)
            colours[std::size_t(i)] = {std::uint8_t(i * 5), std::uint8_t(255 - i), std::uint8_t(64 + i / 2),
                                       0};
        palette = platform::LogicalPalette::FromPalette(colours);
        CDIB sheet;
        EXPECT_EQ(sheet.Create(kFrames * kEffectCellPixels, kEffectRows * kEffectCellPixels, 0, &palette), 1);
        // The loops leave a border of one pixel at index 0 around a cell. Frame 0 of row 3 gets 16
        // + 24 = 40, and a step of 8 per row keeps the 8 frames of one row apart from the next
        // row's.
        for (int r = 0; r < kEffectRows; ++r)
            for (int f = 0; f < kFrames; ++f)
                for (int y = 1; y < kEffectCellPixels - 1; ++y)
                    for (int x = 1; x < kEffectCellPixels - 1; ++x)
                        sheet.Row(r * kEffectCellPixels + y)[f * kEffectCellPixels + x] =
                            std::uint8_t(16 + 8 * r + f);
        // The folder must exist before the save, and the sheet must be on disk before
        // LoadEffectSheets. The relative path works because the base fixture made the program
        // folder current.
        EXPECT_TRUE(platform::fs::CreateFolderChain("art"));
        EXPECT_EQ(sheet.Save("art\\effects00.bmp", kDibFormatBmp), 1);
        LoadEffectSheets();
    }

    // The scene image as 32-bit pixels, for a golden picture.
    platform::Surface Pixels() {
        // Drawing through a device context turns palette indices into colours. The same rectangle
        // serves as source and destination, so nothing is scaled.
        platform::Surface out{image.GetWidth(), image.GetHeight(), platform::Surface::Format::kRgb32};
        platform::DeviceContext dc{out};
        const platform::Rect all{0, 0, image.GetWidth(), image.GetHeight()};
        image.Draw(dc, &all, &all);
        return out;
    }

    platform::LogicalPalette palette;
    CDIB image;
};

TEST_F(Drawing, MissilesAreTheWorldsOwnAndFollowAWorldChange) {
    // The assertions return from the lambda alone, so a failed save does not stop the test here;
    // the width checks further down catch it. The path up to the last backslash is the folder to
    // create.
    auto sheet = [this](const std::string& path, int width) {
        CDIB dib;
        ASSERT_EQ(dib.Create(width, 20, 0, &palette), 1);
        ASSERT_TRUE(platform::fs::CreateFolderChain(path.substr(0, path.rfind('\\'))));
        ASSERT_EQ(dib.Save(path, kDibFormatBmp), 1);
    };
    sheet("art\\attack01.bmp", 30);
    // Both files have the same name, and the widths 30 and 50 tell which one was loaded.
    sheet("worlds\\Testworld\\art\\attack01.bmp", 50);
    LoadEffectSheets();  // as a world load does
    ASSERT_NE(MissileSheet(1), nullptr);
    EXPECT_EQ(MissileSheet(1)->GetWidth(), 50) << "the world's own missile art";
    EXPECT_EQ(MissileSheet(1), AttackSheet(1)) << "one copy";
    // Plainworld has no art folder, so the load falls back to the program's sheet of width 30.
    // Sheet 2 exists in neither place and stays null.
    SetCurrentWorldName("Plainworld");
    LoadEffectSheets();
    ASSERT_NE(MissileSheet(1), nullptr);
    EXPECT_EQ(MissileSheet(1)->GetWidth(), 30) << "the last world's art does not survive";
    EXPECT_EQ(MissileSheet(2), nullptr);
    // The world name is global, so it goes back to the fixture's.
    SetCurrentWorldName(kWorld);
}

TEST_F(Drawing, ItemArtIsTheWorldsWhateverTheCaseOfItsNamesAndAVariantNowhereIsEmpty) {
    auto strip = [this](const std::string& path, int width) {
        CDIB dib;
        ASSERT_EQ(dib.Create(width, 20, 0, &palette), 1);
        ASSERT_TRUE(platform::fs::CreateFolderChain(path.substr(0, path.rfind('\\'))));
        ASSERT_EQ(dib.Save(path, kDibFormatBmp), 1);
    };
    // These are item art numbers, and the second argument of GetItemArtDib picks the variant: 12
    // with variant 2 is swords_2.bmp. Number 20 with variant 0 is boots.bmp, without a suffix.
    constexpr int kSwords = 12, kRings = 22;
    strip("art\\swords_2.bmp", 30);
    // Folder and file differ in case from the program's copy, so on a case-sensitive file system
    // an exact name match would miss this one and give width 30.
    strip("worlds\\Testworld\\Art\\SWORDS_2.BMP", 50);
    strip("worlds\\Testworld\\Art\\rings_4.bmp", 40);
    strip("art\\boots.bmp", 60);
    // A folder with a picture's name is no picture: the program's is shown.
    ASSERT_TRUE(platform::fs::CreateFolderChain("worlds\\Testworld\\Art\\boots.bmp"));
    LoadItemArtSets(kWorld);
    EXPECT_EQ(GetItemArtDib(kSwords, 2, nullptr, nullptr).GetWidth(), 50) << "the world's own";
    EXPECT_EQ(GetItemArtDib(kRings, 4, nullptr, nullptr).GetWidth(), 40);
    EXPECT_EQ(GetItemArtDib(20, 0, nullptr, nullptr).GetWidth(), 60);
    // Variant 3 is in neither folder. The call still returns a picture object, but one with
    // nothing loaded.
    EXPECT_FALSE(GetItemArtDib(kSwords, 3, nullptr, nullptr).IsLoaded());
    LoadItemArtSets("Plainworld");
    EXPECT_EQ(GetItemArtDib(kSwords, 2, nullptr, nullptr).GetWidth(), 30);
    EXPECT_FALSE(GetItemArtDib(kRings, 4, nullptr, nullptr).IsLoaded())
        << "the last world's art does not survive";
}

TEST_F(Drawing, RainToTheHorizonFallsWherePaintingPutIt) {
    // A stale value that differs from the expected 120 shows that painting is what sets it.
    PaintedHorizonY() = 100;
    CSceneWnd wnd;
    TheSceneFightState().sceneWindow = &wnd;
    ScenePicture().Create(640, 240, 0, &palette);
    wnd.OnSize(0, platform::MakeLParam(320, 240));
    // 128 is half of 256, so in a window 240 high the horizon lands at 240 x 128 / 256 = 120.
    Scene().horizon = 128;  // half the window height
    ASSERT_TRUE(wnd.PaintScene(platform::clock::TickCount()));
    EXPECT_EQ(PaintedHorizonY(), 120);
    ScenePicture().Free();
    // The window is a local of this test, so the global pointer to it must not outlive the
    // function.
    TheSceneFightState().sceneWindow = nullptr;
}

TEST_F(Drawing, PoolsDrawTheirCellsAgeAndRetire) {
    ASSERT_NE(EffectSheet(0), nullptr);
    EXPECT_EQ(EffectSheet(1), nullptr);
    ASSERT_EQ(image.Create(96, 64, 255, &palette), 1);
    ParticlePool pool;
    InitParticlePool(pool, 0, 3, kFrames, 0, false, 100);
    EXPECT_EQ(SpawnParticle(pool, 10, 10, 0), -1) << "capacity 0 spawns nothing";

    // Cell 203 splits into sheet 20 and row 3, its last digit. Initialising again also replaces
    // the capacity of 0 with 4.
    InitParticlePool(pool, 4, 203, kFrames, 3, false, 100);  // sheet 20 draws sheet 0, row 3
    ASSERT_EQ(SpawnParticle(pool, 20, 20, 0), 0);
    EXPECT_EQ(DrawParticlePool(image, pool), 1);
    EXPECT_EQ(image.Pixel(20, 20), 16 + 8 * 3) << "frame 0 of row 3";
    EXPECT_EQ(image.Pixel(12, 12), 255) << "the sheet's bottom-left colour is not drawn";

    // 250 ms at 100 ms a frame is frame 2, and the particle moves from y 20 to 22.
    platform::null_backend::AdvanceTime(250);
    EXPECT_EQ(DrawParticlePool(image, pool), 1);
    EXPECT_EQ(pool.slots[0].y, 22) << "motion 3 drifts by the frame";
    // The age is now 850 ms, which is frame 8. The frames run from 0 to 7, so the draw frees the
    // slot.
    platform::null_backend::AdvanceTime(600);
    EXPECT_EQ(DrawParticlePool(image, pool), 0) << "past its frames it retires";
    EXPECT_FALSE(pool.slots[0].active);

    InitParticlePool(pool, 4, -1, kFrames, 0, false, 100);
    SpawnParticle(pool, 20, 20, 0);
    EXPECT_EQ(DrawParticlePool(image, pool), 0) << "negative cells draw nothing";
    InitParticlePool(pool, 4, 3, kFrames, 0, true, 100);
    SpawnParticle(pool, 20, 20, 0);
    EXPECT_EQ(DrawParticlePool(image, pool), 0) << "a hidden pool draws nothing";
}

TEST_F(Drawing, ConditionIconsStepAcrossTheSprite) {
    constexpr int kSide = 10;
    CDIB strip;
    ASSERT_EQ(strip.Create(12 * kSide, kSide, 0, &palette), 1);
    // Icon cells hold 100 plus their number inside a border of index 0, so a pixel read back names
    // the icon it came from.
    for (int icon = 0; icon < 12; ++icon)
        for (int y = 1; y < kSide - 1; ++y)
            for (int x = 1; x < kSide - 1; ++x) strip.Row(y)[icon * kSide + x] = std::uint8_t(100 + icon);
    ASSERT_EQ(strip.Save("art\\disease.bmp", kDibFormatBmp), 1);
    LoadEffectSheets();
    ASSERT_EQ(image.Create(96, 64, 255, &palette), 1);
    Actor a{};
    a.spriteRect[0] = 20;
    a.spriteRect[1] = 20;
    a.conditions[2] = 3;   // poisoned: icon 1
    a.conditions[4] = 2;   // stunned: icon 4
    a.conditions[20] = 1;  // a lowering has no icon of its own
    DrawConditionIcons(image, a);
    // Of the 10 pixel cell, the inner 8 are drawn: 20 to 27 for the first icon, which puts the
    // second at 28,22. A third would start at 36,24, so the 255 there shows that condition 20 drew
    // nothing.
    EXPECT_EQ(image.Pixel(20, 20), 101) << "the cell less its border, at the sprite's corner";
    EXPECT_EQ(image.Pixel(27, 27), 101);
    EXPECT_EQ(image.Pixel(28, 22), 104) << "the next icon 8 right and 2 down";
    EXPECT_EQ(image.Pixel(36, 24), 255) << "nothing more";
    EXPECT_EQ(image.Pixel(19, 20), 255);
}

TEST_F(Drawing, ASpellInFlight) {
    SpellRecord& s = SpellTable()[kSpell];
    // The table is global, so the record is cleared before the fields that matter are set.
    s = SpellRecord{};
    s.inUse = 1;
    s.element = 2;
    s.damage = 10;
    s.mpCost = 3;
    s.sparkleCount = 64;
    s.fxRow = 2;
    s.fxColumns = kFrames;
    s.frameMs = 120;
    s.gravity = 5;
    s.pathStyle = 0;
    CopyFixedText(s.name, "Spark");
    for (int slot : {0, 1}) {
        Actor& a = Scene().actors[slot];
        a.state = 1;
        a.serial = slot == 0 ? std::int32_t(kMe) : kMonsterSerial;
        a.screenX = slot == 0 ? 140 : 20;
        a.screenY = 150;
        a.magicPoints = 20;
    }
    // The particles depend on random draws, so the seed is set right before the action; otherwise
    // the golden picture would not repeat.
    platform::GameRand().Seed(7);
    PerformAction(0, kSpell, 1, -1, -10);
    // Each pass steps first and then advances, so the last of the 40 steps runs at 1950 ms and the
    // drawing below happens at 2000 ms.
    for (int t = 0; t < 2000; t += 50) {
        StepActionEffect(platform::clock::TickCount());
        platform::null_backend::AdvanceTime(50);
    }
    // 20 - 3 leaves 17: the cost is taken once, however often the effect is stepped.
    EXPECT_EQ(Scene().actors[0].magicPoints, 20 - s.mpCost);
    int active = 0;
    for (const Particle& p : ThePool(PoolId::kActionEffect).slots) active += p.active;
    EXPECT_GT(active, 5) << "the last frames' particles are still alive";
    // Half way through the flight, between 128 above the caster and 32 above the target.
    ASSERT_EQ(image.Create(160, 160, 0, &palette), 1);
    DrawActionEffect(image);
    EXPECT_EQ(test_support::CompareSurfaceWithGolden("data/client/play/combat/spell_in_flight.png", Pixels()),
              0);
    // Passing the show time is not enough by itself; it takes the next step to empty the pool.
    platform::null_backend::AdvanceTime(kActionShowMs);
    StepActionEffect(platform::clock::TickCount());
    EXPECT_EQ(ThePool(PoolId::kActionEffect).capacity, 0) << "the effect ends with its action";
}

TEST_F(Drawing, AThrownPurseFliesOnItsArcAboveTheMidpoint) {
    constexpr int kCell = 16;
    // The first item strip: cell 28 holds a purse on the strip's see-through colour (bottom-left).
    CDIB strip;
    ASSERT_EQ(strip.Create(30 * kCell, kCell, 5, &palette), 1);
    // Cell 28 starts at column 448, so the purse covers columns 452 to 459 and leaves a
    // see-through margin of 4 pixels.
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x) strip.Row(y)[28 * kCell + x] = 77;
    ASSERT_EQ(strip.Save("art\\items.bmp", kDibFormatBmp), 1);
    // The base fixture left the program folder empty. It is set here for the item art load and
    // emptied again at the end.
    SetProgramFolder(programDir.Path());
    LoadItemArtSets("");
    for (int slot : {0, 1}) {
        Actor& a = Scene().actors[slot];
        a.state = 1;
        a.serial = slot == 0 ? std::int32_t(kMe) : 7;
        a.screenX = slot == 0 ? 20 : 140;
        a.screenY = 150;
    }
    SceneBlock& s = Scene();
    s.actionCode = kActionGold;
    s.actionAttacker = 0;
    s.actionTarget = 1;
    s.actionExtra = 50;
    s.actionDuration = 1000;
    s.actionStartTick = platform::clock::TickCount();
    // 500 of 1000 ms is half way, so x is 20 + 120 / 2 = 80 and y is 150 - 64 - 32 = 54.
    platform::null_backend::AdvanceTime(500);
    ASSERT_EQ(image.Create(160, 160, 0, &palette), 1);
    DrawThrownGift(image);
    // Half way: x 80, lifted 64 and drawn 32 above, so the cell spans 72..87 and 46..61.
    EXPECT_NE(image.Pixel(80, 54), 0) << "the purse";
    // Pixel 73,47 lies inside the cell's margin. The image was filled with 0, so a margin that was
    // drawn would read 5 here.
    EXPECT_EQ(image.Pixel(73, 47), 0) << "the strip's see-through colour";
    // Row 86 is 150 - 64, the point of the arc before the further 32 pixels up.
    EXPECT_EQ(image.Pixel(80, 86), 0) << "nothing at the arc's point itself";
    FreeItemArtSets();
    SetProgramFolder("");
}

}  // namespace
}  // namespace combat_test
