/*
 * Makes a world and one of its maps current by filling the shared WorldState and loading the
 * pictures that belong to them. LoadWorld returns early when nothing would change, refuses an
 * unusable world before it alters the state, and then runs FullLoad if the world is new. The map
 * number, root name and image name are looked up only after that, because the map table belongs to
 * the world just read. Pictures stay in the map records until the next full load drops them, so
 * returning to a map need not read its files again.
 */
#include "core/world_loader.h"

#include <cctype>
#include <memory>
#include <string>

#include "core/art_path.h"
#include "core/book_of_options.h"
#include "core/debug_log.h"
#include "core/game_palette.h"
#include "core/game_tables.h"
#include "core/item_art.h"
#include "core/options.h"
#include "core/quest_reader.h"
#include "core/world_config.h"
#include "core/world_state.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/font.h"
#include "platform/path.h"
#include "platform/window.h"
#include "play/gender_words.h"

namespace {

constexpr int kFontListLimit = 8191;  // entries a font listing fills
constexpr int kOptionHighResolutionMaps = 1;
constexpr int kOptionSmoothMaps = 2;
constexpr const char* kProductName = "Morvane";
constexpr platform::Colour kBackdropFill = platform::Rgb(32, 64, 96);

// Ignores case, so "Eden" and "EDEN" count as one world and switching between them forces no full
// load. The casts are needed because tolower is undefined for negative char values.
bool SameWorld(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

int UsableMap(int map) {
    // The range is tested before the table is indexed, and kMaxMapNumber itself is still a valid
    // number. Anything unusable becomes map 0, which is returned without a look at its own inUse.
    if (map < 0 || map > kMaxMapNumber || !SmallTables().maps[map].inUse) return 0;
    return map;
}

std::string WorldFolder(std::string_view world) {
    return ProgramFolder() + "\\worlds\\" + std::string(world);
}

std::string WithoutExtension(std::string_view name) {
    // Only the last dot counts: "isle.v2.bmp" becomes "isle.v2".
    auto dot = name.rfind('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

// "Morvane - <what>" on the main window, when there is one.
void SetMainTitle(std::string_view what) {
    platform::Application* app = platform::Application::Current();
    if (!app || !app->MainWindow()) return;
    app->MainWindow()->SetWindowText(std::string(kProductName) + " - " + std::string(what));
}

// Prefers a ready-made large picture, for "isle.bmp" the file "isleX4.jpg", and otherwise enlarges
// the normal one. The normal picture must therefore be loaded first.
void LoadBigMap(MapRecord& record, const std::string& mapsFolder) {
    const std::uint32_t start = platform::clock::TickCount();
    record.bigPicture = std::make_shared<CDIB>();
    CDIB& big = *record.bigPicture;
    std::string highResolution = mapsFolder + "\\" + WithoutExtension(record.imageName) + "X4.jpg";
    if (GetOption(kOptionHighResolutionMaps) && platform::fs::Exists(highResolution))
        big.Load(highResolution, GamePalettePointer());
    // Tests the result instead of using an else, so a large file that exists but fails to load
    // still falls back to enlarging.
    if (!big.IsLoaded() && record.picture && record.picture->IsLoaded()) {
        CDIB& small = *record.picture;
        if (big.Create(small.GetWidth() * kBigMapScale, small.GetHeight() * kBigMapScale, 0,
                       GamePalettePointer())) {
            small.StretchDraw(big, nullptr, nullptr);
            if (GetOption(kOptionSmoothMaps)) SmoothBigMap(big);
        }
    }
    PrintToLog("Spent " + std::to_string(platform::clock::TickCount() - start) + " msec creating BIG MAP");
}

void LoadTerrainMask(const WorldState& state) {
    CDIB& mask = TheWorldPictures().terrainMask;
    if (platform::fs::Exists(state.terrainPath) && mask.Load(state.terrainPath, GamePalettePointer())) return;
    // A missing or unreadable terrain file gives a new mask of mini-map size, so LoadWorld must
    // have set those sizes before it calls this.
    mask.Create(state.miniMapWidth, state.miniMapHeight, 0, GamePalettePointer());
}

// Reads everything that belongs to the world as a whole. LoadWorld has to set mapsFolder first,
// since the objects picture is looked for there.
void FullLoad(WorldState& state, std::string_view world) {
    const std::string folder = WorldFolder(world);
    ResetGenderWordCache();
    platform::ClearAddedFonts();  // the last world's fonts go with it
    LoadWorldFonts(folder);
    state.questPath = folder + "\\quest.txt";
    LoadQuestFile(state.questPath);
    PrintToLog("Quest File Loaded");
    PrintToLog("Loading Effects Files");
    LoadItemArtSets(world);
    WorldPictures& pictures = TheWorldPictures();
    std::string path;
    WorldFilePath(path, world, "art\\disease.bmp");
    pictures.disease.Load(path, GamePalettePointer());
    PrintToLog("Loading World Config");
    ReadWorldConfig(folder + "\\config.ini");
    std::string objects = state.mapsFolder + "\\objects.bmp";
    if (!platform::fs::Exists(objects)) objects = state.mapsFolder + "\\objects.jpg";
    pictures.objects.Load(objects, GamePalettePointer());
    for (auto& record : SmallTables().maps) {
        // The pictures belong to the world being left. Reset gives up only the record's share, so
        // a holder elsewhere keeps its picture alive.
        record.picture.reset();
        record.bigPicture.reset();
    }
    SetMainTitle(world.empty() ? "*" : world);
}

}  // namespace

WorldPictures& TheWorldPictures() {
    static WorldPictures* pictures = new WorldPictures();  // lives to the end of the program
    return *pictures;
}

int LoadWorld(std::string_view world, int map, int fullLoad) {
    WorldState& state = TheWorldState();
    // The map is compared as asked for, before UsableMap. A request for map -1 while map 0 is
    // current therefore does not match and goes through the steps below. A width of 0, as before
    // the first load, also rules out the shortcut.
    if (!fullLoad && state.mapWidth > 0 && SameWorld(world, state.worldName) && map == state.mapNumber)
        return state.mapLoaded;
    const bool newWorld = fullLoad || !SameWorld(world, state.worldName);
    // All three tests come before the first write to the state, so a refused world leaves the
    // current one in place.
    if (newWorld && (!platform::path::IsSafeComponent(world) || !platform::fs::IsFolder(WorldFolder(world)) ||
                     !platform::fs::Exists(WorldFolder(world) + "\\quest.txt"))) {
        PrintToLog("*** Unable to load the world \"" + std::string(world) + "\"");
        return 0;
    }
    // A different world needs the full load even when the caller passed 0. From here on the flag
    // alone decides.
    if (newWorld) fullLoad = 1;

    state.worldName = world;
    state.mapsFolder = WorldFolder(world) + "\\maps";
    std::string misc;
    TheWorldPictures().miscIcons.Load(ArtPath(misc, "misc32.bmp"), GamePalettePointer());
    if (fullLoad) FullLoad(state, world);
    // Checked once the world's own map table is in place.
    map = UsableMap(map);
    state.mapNumber = map;

    MapRecord& record = SmallTables().maps[map];
    if (!fullLoad) SetMainTitle(record.mapName);
    // The root name comes from the world's quest file: it names files only inside the maps folder.
    const bool safeRoot = platform::path::IsSafeComponent(record.rootName);
    // A root name that fails the test leaves all three paths empty instead of pointing outside the
    // maps folder.
    state.mapDataPrefix = safeRoot ? state.mapsFolder + "\\" + record.rootName : std::string();
    state.monsterPath = safeRoot ? state.mapDataPrefix + ".mon" : std::string();
    state.terrainPath = safeRoot ? state.mapDataPrefix + ".ter" : std::string();
    if (record.picture && record.picture->IsLoaded()) {
        state.mapLoaded = 1;
    } else {
        // The record gets a picture object even if nothing can be loaded into it, because the
        // sizes below are read through it.
        record.picture = std::make_shared<CDIB>();
        state.mapLoaded = 0;
        if (platform::path::IsSafeComponent(record.imageName))
            state.mapLoaded =
                record.picture->Load(state.mapsFolder + "\\" + record.imageName, GamePalettePointer());
    }
    const CDIB& picture = *record.picture;
    state.mapWidth = picture.GetWidth();
    state.mapHeight = picture.GetHeight();
    // Whole-number division drops the remainder: a map 1022 wide gives a mini-map width of 255.
    state.miniMapWidth = state.mapWidth / 4;
    state.miniMapHeight = state.mapHeight / 4;
    state.mapCenterX = state.mapWidth / 2;
    state.mapCenterY = state.mapHeight / 2;
    if (!record.bigPicture || !record.bigPicture->IsLoaded()) LoadBigMap(record, state.mapsFolder);
    LoadTerrainMask(state);
    return state.mapLoaded;
}

// Returns how many font files were handed to the platform. Folders that match the pattern are
// passed over and not counted.
int LoadWorldFonts(std::string_view folder) {
    auto found = platform::path::List(std::string(folder) + "\\*.ttf");
    int count = 0;
    for (const auto& entry : found) {
        if (count >= kFontListLimit) break;
        if (entry.isFolder) continue;
        platform::AddFontFile(platform::path::Resolve(std::string(folder) + "\\" + entry.name));
        ++count;
    }
    return count;
}

// Softens the stair steps of a fourfold enlargement. In each 4 by 4 block, seven pixels take the
// value of the block to the right, below or diagonally below. Values are copied and not mixed, so
// no new palette entries are needed.
void SmoothBigMap(CDIB& p) {
    if (!p.IsLoaded()) return;
    const int w = p.GetWidth();
    const int h = p.GetHeight();
    // Both loops stop short of the last block because they read four pixels ahead. At height 16
    // the rows are 0, 4 and 8, and the last read is in row 12.
    for (int r = 0; r < h - 4; r += 4) {
        for (int x = 0; x < w - 4; x += 4) {
            // The pixels read are the top left corners of other blocks. No block writes its own
            // corner, so working in place still reads the unsmoothed values.
            const std::uint8_t a = p.Pixel(x + 4, r);
            const std::uint8_t b = p.Pixel(x, r + 4);
            const std::uint8_t c = p.Pixel(x + 4, r + 4);
            p.Row(r)[x + 2] = a;
            p.Row(r + 1)[x + 2] = a;
            p.Row(r + 2)[x] = b;
            p.Row(r + 2)[x + 1] = b;
            p.Row(r + 2)[x + 3] = a;
            p.Row(r + 3)[x + 2] = b;
            p.Row(r + 3)[x + 3] = c;
        }
    }
}

void ApplyTheme(std::string_view theme) {
    // Stored before the art path is asked for, so a lookup that consults the theme finds the new
    // one.
    Prefs().currentThemeName = theme;
    std::string misc;
    TheWorldPictures().miscIcons.Load(ArtPath(misc, "misc32.bmp"), GamePalettePointer());
    DropBookBackground();
}

void DrawBackdrop(platform::DeviceContext& dc, CDIB& backdrop, const platform::Rect* rects, int count) {
    // Loaded on first use. If that fails, the rectangles get a plain colour and the next call
    // tries again.
    if (!backdrop.IsLoaded()) backdrop.Load(ArtPath("tree.bmp"), GamePalettePointer());
    for (int i = 0; i < count; ++i) {
        const platform::Rect& r = rects[i];
        // Later rectangles without width are skipped, while the first is drawn whatever its width.
        if (i > 0 && r.Width() <= 0) continue;
        if (backdrop.IsLoaded())
            backdrop.Draw(dc, &r, nullptr);
        else
            dc.FillSolidRect(r, kBackdropFill);
    }
}
