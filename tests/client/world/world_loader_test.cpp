// Loading the world "evergreen" from the game folder, a broken world, map choice, and the art lookup
// order of world, theme and program folder, and the order of the services a load calls.
#include "world/world_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/world_editor_state.h"
#include "image/game_palette.h"
#include "platform/font.h"
#include "play/gender_words.h"
#include "play/map/map_records.h"
#include "play/play_rules.h"
#include "test_support.h"
#include "world/art_path.h"
#include "world/game_tables.h"
#include "world/item_art.h"
#include "world/options.h"
#include "world/world_config.h"
#include "world/world_state.h"

namespace {

// Gives each test a newly allocated arena, a default world state and the real game folder with its
// palette. These are process-wide settings, so TearDown puts them back for the next test. A test
// that needs other files calls SetProgramFolder again in its body.
class WorldLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        arena_ = AllocateGameArena();
        BindGameArena(arena_.get());
        TheWorldState() = WorldState{};
        SetProgramFolder(test_support::GameDir());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a
        // palette. TearDown still runs.
        ASSERT_EQ(LoadGamePalette(test_support::GameDir()), 1);
    }
    void TearDown() override {
        ClearMapTable();
        // The fixture owns the arena and frees it only when it is destroyed, after TearDown.
        // Unbinding here keeps the global binding from pointing at freed memory, and the map table
        // is cleared before that, while the arena is still bound.
        BindGameArena(nullptr);
        TheWorldState() = WorldState{};
        ResetGamePalette();
        // ArtPath consults this preference, so a theme left over from one test would change which
        // files the next one finds.
        Prefs().currentThemeName.clear();
    }
    std::unique_ptr<GameArena> arena_;
};

// Runs one full load of the shipped world and samples each kind of result. The sizes depend on
// each other: the 640 x 480 map gives a mini map 160 wide (a quarter), a centre line at 240 (half)
// and a big picture of 2560 x 1920 (four times each side).
TEST_F(WorldLoaderTest, EvergreenFillsTablesPicturesAndConfig) {
    ASSERT_EQ(LoadWorld("evergreen", 0, 1), 1);
    const WorldState& s = TheWorldState();
    EXPECT_EQ(s.worldName, "evergreen");
    EXPECT_EQ(s.mapWidth, 640);
    EXPECT_EQ(s.mapHeight, 480);
    EXPECT_EQ(s.miniMapWidth, 160);
    EXPECT_EQ(s.mapCenterY, 240);
    EXPECT_TRUE(SmallTables().maps[0].inUse);
    EXPECT_TRUE(SmallTables().maps[2].inUse);
    EXPECT_STRNE(GetItemName(1), "");
    EXPECT_STRNE(GetMonsterName(1), "");
    EXPECT_STRNE(GetSpellName(1), "");
    EXPECT_STRNE(GetTokenName(1), "");
    EXPECT_STRNE(GetHandName(0), "");
    EXPECT_STRNE(ClassTable()[0].titles[0][0], "");
    EXPECT_TRUE(SmallTables().terrains[2].inUse);
    EXPECT_TRUE(SmallTables().themes[1].inUse);
    EXPECT_TRUE(SmallTables().groups[1].inUse);
    const auto& big = *SmallTables().maps[0].bigPicture;
    EXPECT_EQ(big.GetWidth(), 2560);
    EXPECT_EQ(big.GetHeight(), 1920);
    // The mask is a quarter of the map's width, 640 / 4 = 160, and its pixels hold small codes
    // from 0 to 3 instead of colours.
    const CDIB& mask = TheWorldPictures().terrainMask;
    ASSERT_EQ(mask.GetWidth(), 160);
    for (int y = 0; y < mask.GetHeight(); ++y)
        for (int x = 0; x < mask.GetWidth(); ++x) ASSERT_LE(mask.Pixel(x, y), 3);
    EXPECT_EQ(TheWorldConfig().goldName, "Acorns");
    EXPECT_EQ(TheWorldConfig().startingGP, 500);
    EXPECT_EQ(TheWorldConfig().maxPKAttackAdvantage, 80);
    EXPECT_EQ(TheWorldConfig().pkTrophy, 0);  // absent keys keep their defaults
    EXPECT_TRUE(TheWorldPictures().miscIcons.IsLoaded());
    EXPECT_TRUE(TheWorldPictures().objects.IsLoaded());
    int w = 0, h = 0;
    EXPECT_TRUE(GetItemArtDib(12, 0, &w, &h).IsLoaded());
    EXPECT_EQ(h, 32);
    EXPECT_EQ(w, 24);
    GetItemArtDib(22, 12, &w, &h);
    EXPECT_EQ(w, 32);
    // An icon sheet must carry the game palette's own entries, or its pixel indexes would show
    // other colours on the screen. Entry 100 stands as a sample.
    EXPECT_EQ(TheWorldPictures().miscIcons.Colours()[100], GamePalette().Entries()[100]);
}

// The third argument forces a full load; with 0, asking for the world and map already loaded
// returns 1 without reading anything. World names match in any case.
TEST_F(WorldLoaderTest, SameMapAgainDoesNothingAndBadMapsBecomeMapZero) {
    ASSERT_EQ(LoadWorld("evergreen", 1, 1), 1);
    // Only the address is kept, to show that the same picture object is still there after the
    // second call. A reload would have replaced it.
    CDIB* first = SmallTables().maps[1].picture.get();
    EXPECT_EQ(LoadWorld("EVERGREEN", 1, 0), 1);
    EXPECT_EQ(SmallTables().maps[1].picture.get(), first);
    // 1000 is one past the last map ID, 999, and 7 below is in range but unused. Both fall back to
    // map 0, and the load still reports success.
    EXPECT_EQ(LoadWorld("evergreen", 1000, 0), 1);
    EXPECT_EQ(TheWorldState().mapNumber, 0);
    EXPECT_EQ(LoadWorld("evergreen", 7, 0), 1);  // not in use
    EXPECT_EQ(TheWorldState().mapNumber, 0);
}

TEST_F(WorldLoaderTest, TheWorldsBuilderSeesEveryLinkOfTheLoadedMapAsVisited) {
    // A vessa that has used no link yet sees none visited; the world editor sees them all.
    for (bool editing : {false, true}) {
        SetWorldEditorOpen(editing);
        // The forced load matters on the second pass: without it the same world and map would
        // count as loaded already, and the links would keep the marks of the first pass.
        ASSERT_EQ(LoadWorld("evergreen", 0, 1), 1);
        int inUse = 0;
        for (const MapLink& link : TheMapLinks()) {
            if (!link.inUse) continue;
            ++inUse;
            EXPECT_EQ(link.used, editing ? 1 : 0) << "editing " << editing;
        }
        // Guards against an empty pass: a map with no links would satisfy the loop above without
        // checking anything.
        EXPECT_GT(inUse, 0);
    }
    SetWorldEditorOpen(false);
}

// A refused name must be caught before anything is torn down, even when a full load is forced. The
// names cover a missing folder, a step to the parent, a path separator and an empty string.
TEST_F(WorldLoaderTest, BrokenWorldLeavesTheLoadedOneAlone) {
    ASSERT_EQ(LoadWorld("evergreen", 2, 1), 1);
    for (const char* bad : {"nosuchworld", "..", "ever/green", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(LoadWorld(bad, 0, 1), 0);
        EXPECT_EQ(TheWorldState().worldName, "evergreen");
        EXPECT_EQ(TheWorldState().mapNumber, 2);
        EXPECT_TRUE(SmallTables().maps[2].inUse);
    }
}

TEST_F(WorldLoaderTest, ArtComesFromWorldThenThemeThenProgramFolder) {
    test_support::TempDir dir;
    SetProgramFolder(dir.Path());
    test_support::WriteWholeFile(dir / "placeholder", "");
    // Creates a one-byte file together with its folders. The content does not matter because the
    // lookups here only ask whether a file exists, never decode it.
    auto mk = [&](const std::string& rel) {
        std::string path = dir / rel;
        std::string folder = path.substr(0, path.rfind('/'));
        std::system(("mkdir -p '" + folder + "'").c_str());
        test_support::WriteWholeFile(path, "x");
    };
    mk("art/items.bmp");
    mk("art/tree.bmp");
    mk("themes/Dusk/art/tree.bmp");
    mk("worlds/w/art/items.bmp");
    SetCurrentWorldName("w");
    // The folder on disk is "Dusk", so this also checks that a theme is found whatever its case.
    // The returned path keeps the preference's spelling.
    Prefs().currentThemeName = "dusk";
    std::string out;
    EXPECT_EQ(WorldFilePath(out, "w", "art\\items.bmp"), 1);
    EXPECT_EQ(ArtPath("items.bmp"), dir.Path() + "\\worlds\\w\\art\\items.bmp");
    EXPECT_EQ(ArtPath("tree.bmp"), dir.Path() + "\\themes\\dusk\\art\\tree.bmp");
    // WorldFilePath returns 1 when the world has the file. Otherwise it returns 0 and still fills
    // in the program folder's path, passing over the theme even though Dusk has a tree.bmp; only
    // ArtPath looks there.
    EXPECT_EQ(WorldFilePath(out, "w", "art\\tree.bmp"), 0);
    EXPECT_EQ(out, dir.Path() + "\\art\\tree.bmp");
    Prefs().currentThemeName.clear();
    EXPECT_EQ(ArtPath("tree.bmp"), dir.Path() + "\\art\\tree.bmp");
}

// The three seeds are single pixels at the top left corners of the blocks to the right (A), below
// (B) and diagonally below (C). Everything else starts at 0, so a nonzero value elsewhere was
// copied by SmoothBigMap. Within block (0, 0) the right part takes A, the lower part B and the far
// corner (3, 3) takes C.
TEST(SmoothBigMap, BlendsEachFourByFourBlockFromItsNeighbours) {
    CDIB p;
    ASSERT_EQ(p.Create(8, 8, 0, nullptr), 1);
    p.Row(0)[4] = 1;  // A of block (0, 0)
    p.Row(4)[0] = 2;  // B
    p.Row(4)[4] = 3;  // C
    SmoothBigMap(p);
    EXPECT_EQ(p.Pixel(2, 0), 1);
    EXPECT_EQ(p.Pixel(2, 1), 1);
    EXPECT_EQ(p.Pixel(0, 2), 2);
    EXPECT_EQ(p.Pixel(1, 2), 2);
    EXPECT_EQ(p.Pixel(3, 2), 1);
    EXPECT_EQ(p.Pixel(2, 3), 2);
    EXPECT_EQ(p.Pixel(3, 3), 3);
    EXPECT_EQ(p.Pixel(6, 4), 0);  // the last band and column are left alone
}

}  // namespace

namespace {

// Every monster of the world has a strip sheet, every scene a panorama, as the scene code looks them up.
TEST_F(WorldLoaderTest, EvergreenHasEveryMonsterSheetAndScenePicture) {
    ASSERT_EQ(LoadWorld("evergreen", 0, 1), 1);
    const std::string world = test_support::GameDir() + "/worlds/evergreen/";
    for (const char* monster :
         {"mosstoad", "brambleimp", "thornwolf", "lanternmoth", "hollowstag", "mirewight"}) {
        SCOPED_TRACE(monster);
        CDIB sheet;
        ASSERT_EQ(sheet.Load(world + "monsters/" + monster + ".bmp", GamePalettePointer()), 1);
        // Frames are square and lie side by side, so the width must be a whole multiple of the
        // height, with at least six frames.
        EXPECT_EQ(sheet.GetWidth() % sheet.GetHeight(), 0);
        EXPECT_GE(sheet.GetWidth() / sheet.GetHeight(), 6);
        // The first two pixels of the top row act as a key: equal means the sheet has no shadow
        // colour of its own, different, as for the skin below, means that it has one.
        EXPECT_EQ(sheet.Pixel(1, 0), sheet.Pixel(0, 0));  // no separate shadow marker
    }
    for (const char* scene : {"glade", "mirebank", "antlerhall"}) {
        CDIB picture;
        EXPECT_EQ(picture.Load(world + "scenes/" + scene + ".jpg", GamePalettePointer()), 1) << scene;
    }
    CDIB skin;
    ASSERT_EQ(skin.Load(test_support::GameDir() + "/skins/adventurer.bmp", GamePalettePointer()), 1);
    EXPECT_EQ(skin.GetWidth(), 7 * skin.GetHeight());  // the map grid and six poses
    EXPECT_NE(skin.Pixel(1, 0), skin.Pixel(0, 0));     // with its own shadows
    for (const char* name : {"adventurer", "hero2", "greenwarden", "mossmaid", "warden_m", "warden_f",
                             "seer_m", "seer_f", "wanderer"}) {
        const std::string path = test_support::GameDir() + "/skins/" + name + ".bmp";
        EXPECT_LT(std::filesystem::file_size(path), 50000u) << name << " must be small enough to send";
        CDIB sheet;
        ASSERT_EQ(sheet.Load(path, GamePalettePointer()), 1) << name;
        // Frames 1 to 4 inside their margins hold enough figure not to count as blank.
        const int h = sheet.GetHeight();
        int drawn = 0;
        // Frame 0 is the map grid and is left out. For a height of 120 the scan covers x from 124
        // to 595 and y from 4 to 95, and counts the pixels that differ from the background colour
        // at (0, 0).
        for (int y = 4; y < 5 * h / 6 - 4; ++y)
            for (int x = h + 4; x < 5 * h - 4; ++x) drawn += sheet.Pixel(x, y) != sheet.Pixel(0, 0);
        EXPECT_GT(drawn, 1000) << name;
    }
}

}  // namespace

namespace {

// The first argument selects the word set. A word without a counterpart, such as "sword", and a
// number without a set, such as 4, give the word back unchanged.
TEST_F(WorldLoaderTest, GenderWordsComeFromTheLoadedWorld) {
    char out[kGenderWordSize];
    ASSERT_EQ(LoadWorld("evergreen", 0, 1), 1);
    EXPECT_STREQ(GenderizeWord(1, "his", out, sizeof out), "her");
    EXPECT_STREQ(GenderizeWord(3, "him", out, sizeof out), "them");
    EXPECT_STREQ(GenderizeWord(1, "sword", out, sizeof out), "sword");
    EXPECT_STREQ(GenderizeWord(4, "his", out, sizeof out), "his");
    char tiny[3];
    // A short buffer cuts the word instead of overrunning: three bytes leave room for two letters
    // and the terminating zero.
    EXPECT_STREQ(GenderizeWord(3, "his", tiny, sizeof tiny), "th");
}

}  // namespace

namespace {

// The screens write in the program's own face: a world's load drops the last world's fonts, not it.
TEST_F(WorldLoaderTest, TheProgramsFaceOutlivesAWorldsLoad) {
    platform::AddFontFile(test_support::GameDir() + "/tempsitc.ttf", "Tempus Sans ITC");
    // Checked before the load as well, so that a face which was never registered is not mistaken
    // for one the load dropped.
    ASSERT_TRUE(platform::IsFaceKnown("Tempus Sans ITC"));
    ASSERT_EQ(LoadWorld("evergreen", 0, 1), 1);
    EXPECT_TRUE(platform::IsFaceKnown("Tempus Sans ITC"));
    // Added fonts are process-wide, so the face is removed again for the tests that follow.
    platform::ClearAddedFonts();
}

TEST(WorldFonts, EveryTtfOfTheFolderIsOfferedAndJunkIsHarmless) {
    test_support::TempDir dir;
    test_support::WriteWholeFile(
        dir / "Sans.TTF", test_support::ReadWholeFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    test_support::WriteWholeFile(dir / "junk.ttf", "not a font at all");
    test_support::WriteWholeFile(dir / "notes.txt", "");
    // The result counts the files offered by extension, in any case, not the fonts that proved
    // usable: Sans.TTF and junk.ttf make 2. The text file is passed over, and a missing folder
    // gives 0.
    EXPECT_EQ(LoadWorldFonts(dir.Path()), 2);
    EXPECT_EQ(LoadWorldFonts(dir / "missing"), 0);
}

}  // namespace

namespace {

// A one-map world in a private program folder, with a high-resolution picture beside the map's.
class SmallWorldTest : public WorldLoaderTest {
protected:
    void SetUp() override {
        // The base must run first: it loads the palette the pictures below are made with, and it
        // points the program folder at the real game, which the next line then overrides.
        WorldLoaderTest::SetUp();
        SetProgramFolder(dir_.Path());
        std::system(("mkdir -p '" + dir_ / "worlds/t/maps" + "'").c_str());
        test_support::WriteWholeFile(dir_ / "worlds/t/quest.txt",
                                     "+MAPS\r\n0, m.bmp, m, \"Mapp\", 0x0, 0\r\n-MAPS\r\n");
        CDIB map;
        ASSERT_EQ(map.Create(8, 4, 0, GamePalettePointer()), 1);
        // Every pixel gets its own index, from 20 at (0, 0) to 51 at (7, 3), so a shifted or
        // swapped pixel shows up in a comparison.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) map.Row(y)[x] = std::uint8_t(20 + x + 8 * y);
        ASSERT_EQ(map.Save(dir_ / "worlds/t/maps/m.bmp", kDibFormatBmp), 1);
        CDIB high;
        // 20 x 12 is deliberately not four times 8 x 4, so the width alone tells this file (20)
        // from an enlarged copy of the map (32).
        ASSERT_EQ(high.Create(20, 12, 30, GamePalettePointer()), 1);
        ASSERT_EQ(high.Save(dir_ / "worlds/t/maps/mX4.jpg", kDibFormatJpeg), 1);
    }
    void TearDown() override {
        // Options outlive a test, so the three that steer how the big map is made are returned to
        // 0 here.
        StoreOption(1, 0);
        StoreOption(2, 0);
        StoreOption(30, 0);
        WorldLoaderTest::TearDown();
    }
    test_support::TempDir dir_;
};

// Hostile map pictures cost what a map can show: a few bytes declaring a huge map are refused from
// the header, and a map too large for an enlarged copy goes without one.
TEST_F(SmallWorldTest, AMapPictureOverItsBudgetIsRefusedAndTheEnlargedMapIsBounded) {
    test_support::WriteWholeFile(dir_ / "worlds/t/quest.txt",
                                 "+MAPS\r\n0, m.jpg, m, \"Mapp\", 0x0, 0\r\n-MAPS\r\n");
    test_support::WriteWholeFile(
        dir_ / "worlds/t/maps/m.jpg",
        test_support::ReadWholeFile(test_support::TestDataDir() + "/hostile/map_declares_4096x4096.jpg"));
    // With the high-resolution file gone, a big picture could only come from enlarging the map
    // itself.
    std::remove((dir_ / "worlds/t/maps/mX4.jpg").c_str());
    // Refused from its header, before any decoding: the world's map cannot be read.
    EXPECT_EQ(LoadWorld("t", 0, 1), 0);
    EXPECT_FALSE(SmallTables().maps[0].picture && SmallTables().maps[0].picture->IsLoaded())
        << "4096 x 4096 is over a map's budget";
    EXPECT_FALSE(SmallTables().maps[0].bigPicture && SmallTables().maps[0].bigPicture->IsLoaded());

    // Within the map's budget, but four times it in each side would be 17.6 million pixels.
    CDIB wide;
    // 1050 x 1050 is about 1.1 million pixels and loads, but enlarged it would be 4200 x 4200 =
    // 17,640,000. The load must then succeed without a big picture.
    ASSERT_EQ(wide.Create(1050, 1050, 5, GamePalettePointer()), 1);
    ASSERT_EQ(wide.Save(dir_ / "worlds/t/maps/m.jpg", kDibFormatJpeg), 1);
    ASSERT_EQ(LoadWorld("t", 0, 1), 1);
    EXPECT_EQ(SmallTables().maps[0].picture->GetWidth(), 1050);
    const auto& big = SmallTables().maps[0].bigPicture;
    // The message dereferences big only when the check fails, and then big is known not to be
    // null.
    EXPECT_FALSE(big && big->IsLoaded()) << big->GetWidth() << "x" << big->GetHeight();
}

// Walks through the sources of the big map by switching options between forced loads: option 1
// takes the high-resolution file, none gives a plain fourfold copy, option 2 a smoothed copy, and
// option 30 the better-quality path.
TEST_F(SmallWorldTest, BigMapIsTheHighResolutionFileOrAStretchedCopy) {
    StoreOption(1, 1);
    ASSERT_EQ(LoadWorld("t", 0, 1), 1);
    EXPECT_EQ(SmallTables().maps[0].bigPicture->GetWidth(), 20);

    StoreOption(1, 0);
    StoreOption(2, 0);
    ASSERT_EQ(LoadWorld("t", 0, 1), 1);
    // These references belong to the pictures of this load. The next forced load replaces both, so
    // they must not be used after it.
    const CDIB& small = *SmallTables().maps[0].picture;
    const CDIB& big = *SmallTables().maps[0].bigPicture;
    ASSERT_EQ(big.GetWidth(), 32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) ASSERT_EQ(big.Pixel(x, y), small.Pixel(x / 4, y / 4));
    EXPECT_EQ(TheWorldPictures().terrainMask.GetWidth(), 2);  // no terrain file: a blank mask

    StoreOption(2, 1);
    ASSERT_EQ(LoadWorld("t", 0, 1), 1);
    // A full load gives the map fresh pictures.
    EXPECT_EQ(SmallTables().maps[0].bigPicture->Pixel(2, 0), SmallTables().maps[0].picture->Pixel(1, 0));

    // The better-quality path hands back the map at its own size when nothing enlarges it.
    StoreOption(2, 0);
    StoreOption(30, 1);
    ASSERT_EQ(LoadWorld("t", 0, 1), 1);
    const CDIB& enlarged = *SmallTables().maps[0].bigPicture;
    ASSERT_EQ(enlarged.GetWidth(), 32);
    ASSERT_EQ(enlarged.GetHeight(), 16);
    EXPECT_EQ(enlarged.Pixel(31, 15), SmallTables().maps[0].picture->Pixel(7, 3));
}

}  // namespace

namespace {

TEST_F(WorldLoaderTest, ThemeAndBackdropComeThroughTheArtPath) {
    test_support::TempDir dir;
    SetProgramFolder(dir.Path());
    std::system(("mkdir -p '" + dir / "art" + "' '" + dir / "themes/Dusk/art" + "'").c_str());
    CDIB icons;
    ASSERT_EQ(icons.Create(64, 32, 9, GamePalettePointer()), 1);
    ASSERT_EQ(icons.Save(dir / "themes/Dusk/art/misc32.bmp", kDibFormatBmp), 1);
    // The icon sheet exists only in the Dusk folder, so a width of 64 shows that the theme name
    // was set before the icons were looked up.
    ApplyTheme("Dusk");
    EXPECT_EQ(Prefs().currentThemeName, "Dusk");
    EXPECT_EQ(TheWorldPictures().miscIcons.GetWidth(), 64);

    CDIB target;
    ASSERT_EQ(target.Create(8, 4, 0, GamePalettePointer()), 1);
    CDIB backdrop;
    const platform::Rect rects[3] = {{0, 0, 4, 4}, {4, 0, 4, 4}, {4, 0, 8, 4}};
    DrawBackdrop(*target.Dc(), backdrop, rects, 3);
    // No tree.bmp exists yet, so a plain colour is drawn instead. Colours are compared, not
    // indexes, because two palette entries may hold the same colour.
    EXPECT_EQ(PaletteColor(target.Pixel(1, 1)), PaletteColor(NearestPaletteIndex(platform::Rgb(32, 64, 96))));
    CDIB tree;
    ASSERT_EQ(tree.Create(2, 2, 200, GamePalettePointer()), 1);
    ASSERT_EQ(tree.Save(dir / "art/tree.bmp", kDibFormatBmp), 1);
    // The same backdrop object is passed again, so the failed lookup before must not have been
    // remembered. Dusk has no tree.bmp, and the search goes on to the program's art folder.
    DrawBackdrop(*target.Dc(), backdrop, rects, 3);
    EXPECT_EQ(target.Pixel(1, 1), 200);
    // The picture is only 2 x 2, so a hit at (6, 3) shows that it covers the right half too, not
    // just its own size.
    EXPECT_EQ(target.Pixel(6, 3), 200);
}

}  // namespace

namespace {
// The list is static because the observer is a plain function with no object to write to. It lasts
// for the whole process, so it must be cleared before each recorded load.
std::vector<std::string>& RecordedSteps() {
    static std::vector<std::string> steps;
    return steps;
}
void RecordStep(const char* step) {
    RecordedSteps().push_back(step);
}
}  // namespace

// Compares complete lists, so a missing, extra or moved step fails. Option 11 is switched on for
// the chat log's date line, which belongs to the full load only; the map change leaves it out
// although the option is still set.
TEST_F(WorldLoaderTest, FullLoadAndMapChangeCallTheirServicesInOrder) {
    constexpr int kChatLogging = 11;
    constexpr int kBetterJpegQuality = 30;
    const std::int32_t chatLogging = GetOption(kChatLogging);
    const std::int32_t betterJpeg = GetOption(kBetterJpegQuality);
    SetOption(kChatLogging, 1);
    SetOption(kBetterJpegQuality, 1);
    RecordedSteps().clear();
    SetLoadWorldObserver(&RecordStep);
    // Set to true beforehand so that the check after the load proves the load cleared it.
    SceneWorldFlag() = true;
    MonsterPlacementsLoaded() = false;

    ASSERT_EQ(LoadWorld("evergreen", 0, 1), 1);
    EXPECT_FALSE(SceneWorldFlag());
    const std::vector<std::string> fullLoad = {"QFNFlushVariable",
                                               "SceneWorldFlag",
                                               "ResetTactics",
                                               "StopAllSounds",
                                               "LoadEquipIcons",
                                               "AppendTitleVessaInfo",
                                               "WriteChatLogDateLine",
                                               "FreeArtStrips",
                                               "FreeMissionTable",
                                               "LoadWorldVersion",
                                               "LoadEffectSheets",
                                               "LoadObjectImages",
                                               "AppendTitleVessaInfo",
                                               "ResetMapMidiRotation",
                                               "LoadSceneImageCached",
                                               "LoadMapLinks",
                                               "LoadMonsterPlacements",
                                               "RefreshEditors",
                                               "RefreshWorldVersionState",
                                               "LogHandTrainingCosts"};
    EXPECT_EQ(RecordedSteps(), fullLoad);

    // A map change plays the map's music instead of resetting, and skips the world's files.
    RecordedSteps().clear();
    // Placements marked as loaded must have their pictures freed before new ones are read. This
    // adds the FreeMonsterPlacementPictures step, which the full load, started with false, does
    // not have.
    MonsterPlacementsLoaded() = true;
    ASSERT_EQ(LoadWorld("evergreen", 1, 0), 1);
    const std::vector<std::string> mapChange = {"QFNFlushVariable",
                                                "SceneWorldFlag",
                                                "PickMapMidi",
                                                "SetAmbientTheme",
                                                "LoadEquipIcons",
                                                "AppendTitleVessaInfo",
                                                "ResetMapMidiRotation",
                                                "LoadSceneImageCached",
                                                "LoadMapLinks",
                                                "FreeMonsterPlacementPictures",
                                                "LoadMonsterPlacements",
                                                "RefreshEditors",
                                                "RefreshWorldVersionState",
                                                "LogHandTrainingCosts"};
    EXPECT_EQ(RecordedSteps(), mapChange);

    // The observer and both options are global, so they are put back; otherwise later loads would
    // go on recording and run with this test's settings.
    SetLoadWorldObserver(nullptr);
    SetOption(kChatLogging, chatLogging);
    SetOption(kBetterJpegQuality, betterJpeg);
}
