/*
 * Makes a world and one of its maps current by running a fixed sequence over shared state:
 * TheWorldState, the map table in SmallTables and the pictures in TheWorldPictures. LoadWorld
 * returns early when nothing changes and turns down a world it cannot find before it alters that
 * state. A new world goes through FullLoad first, because the names of a map's files come from the
 * table the quest file fills; then the map's picture, enlarged copy, links, monsters and terrain
 * follow. Step reports stages to an observer along the way. The functions after LoadWorld handle
 * fonts, smoothing, themes and backdrops.
 */
#include "world/world_loader.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

#include "chat/daily_log.h"
#include "core/debug_log.h"
#include "core/font_check.h"
#include "core/main_frame.h"
#include "core/trace_log.h"
#include "core/vessas_view.h"
#include "editor/editor_services.h"
#include "editor/world_editor_state.h"
#include "image/game_palette.h"
#include "minigames/minigame_services.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/device_context.h"
#include "platform/files.h"
#include "platform/font.h"
#include "platform/input.h"
#include "platform/path.h"
#include "platform/window.h"
#include "play/gender_words.h"
#include "play/play_rules.h"
#include "play/play_services.h"
#include "qfnet_exports.h"
#include "session/session_services.h"
#include "sound/sound_services.h"
#include "world/art_path.h"
#include "world/book_of_options.h"
#include "world/game_tables.h"
#include "world/item_art.h"
#include "world/options.h"
#include "world/quest_reader.h"
#include "world/world_config.h"
#include "world/world_state.h"

namespace {

constexpr int kFontListLimit = 8191;  // entries a font listing fills
constexpr int kOptionHighResolutionMaps = 1;
constexpr int kOptionSmoothMaps = 2;
constexpr int kOptionChatLogging = 11;
constexpr int kOptionBetterJpegQuality = 30;
constexpr std::uint32_t kTraceLoadSteps = 2;
constexpr platform::Colour kLoadingNoticeColour = platform::Rgb(255, 255, 255);
constexpr const char* kProductName = "Morvane";
constexpr platform::Colour kBackdropFill = platform::Rgb(32, 64, 96);

bool SameWorld(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts are needed because tolower is undefined for negative values, which a plain char
    // above 127 can have.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Map 0 stands in for a number outside 0 to 999 and for a table entry not in use. The range test
// comes first, so a bad number never indexes the table.
int UsableMap(int map) {
    if (map < 0 || map > kMaxMapNumber || !SmallTables().maps[map].inUse) return 0;
    return map;
}

std::string WorldFolder(std::string_view world) {
    return ProgramFolder() + "\\worlds\\" + std::string(world);
}

std::string WithoutExtension(std::string_view name) {
    // Only the last dot counts: "cave.v2.bmp" becomes "cave.v2", and a name without a dot is
    // returned whole.
    auto dot = name.rfind('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

// "Morvane - <what>" on the main window, when there is one.
void SetMainTitle(std::string_view what) {
    platform::Application* app = platform::Application::Current();
    if (!app || !app->MainWindow()) return;
    app->MainWindow()->SetWindowText(std::string(kProductName) + " - " + std::string(what));
}

// Returned by reference so that SetLoadWorldObserver can replace the pointer Step calls; it is
// null until then.
LoadWorldObserver& Observer() {
    static LoadWorldObserver observer = nullptr;
    return observer;
}

// The wait cursor for the scope of a load.
class WaitCursor {
public:
    // Setting the cursor hands back the one before it, which the destructor restores on whichever
    // return path LoadWorld takes. Copying is deleted because a copy would restore it a second
    // time.
    WaitCursor()
        : previous_(platform::SetCursor(platform::LoadStandardCursor(platform::StandardCursor::kWait))) {}
    ~WaitCursor() { platform::SetCursor(previous_); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    platform::Cursor previous_;
};

// Names each step that calls another subsystem, for the observer of the load's order.
void Step(const char* name) {
    if (Observer()) Observer()(name);
}

// Null without a main frame, so the drawing functions test the result and give up quietly.
platform::Window* ViewWindow() {
    CMainFrame* frame = MainFrame();
    return frame ? frame->View() : nullptr;
}

// "Loading High Resolution Map..." in white, centred on the view.
void DrawLoadingNotice() {
    platform::Window* view = ViewWindow();
    if (!view) return;
    const platform::DrawTarget target = view->ClientDrawTarget();
    if (!target.surface) return;
    platform::DeviceContext dc(*target.surface, target.origin, target.clip);
    platform::Rect client = view->GetClientRect();
    dc.SetBkMode(platform::BkMode::kTransparent);
    dc.SetTextColour(kLoadingNoticeColour);
    dc.DrawText("Loading High Resolution Map...", client,
                platform::kDtCenter | platform::kDtVCenter | platform::kDtSingleLine);
}

// Tries up to three sources in turn: the "X4.jpg" file, a cached enlargement, and a stretched copy
// of the small picture. Each is used only when the one before gave nothing usable. If none works,
// bigPicture stays an unloaded CDIB rather than null, and LoadWorld tries again the next time it
// loads this map.
void LoadBigMap(MapRecord& record, const std::string& mapsFolder, const std::string& picturePath) {
    const std::uint32_t start = platform::clock::TickCount();
    record.bigPicture = std::make_shared<CDIB>();
    CDIB& big = *record.bigPicture;
    std::string highResolution = mapsFolder + "\\" + WithoutExtension(record.imageName) + "X4.jpg";
    // A map of 1000 by 800 needs 12,800,000 pixels when enlarged, 16 times its own number. The
    // cast on the width makes the whole product 64-bit. With no small picture loaded there is
    // nothing to measure, so the large file may still be tried.
    const bool enlargeable = !record.picture || !record.picture->IsLoaded() ||
                             std::int64_t(record.picture->GetWidth()) * record.picture->GetHeight() *
                                     kBigMapScale * kBigMapScale <=
                                 kBigMapPixelBudget;
    if (!enlargeable) {
        PrintToLog("The map is too large for an enlarged copy; the map shows without one");
        return;
    }
    if (GetOption(kOptionHighResolutionMaps) && platform::fs::Exists(highResolution)) {
        DrawLoadingNotice();
        // An enlarged map is the map at four times its size, never more.
        std::int64_t budget = kMapPixelBudget;
        if (record.picture && record.picture->IsLoaded())
            budget = std::int64_t(record.picture->GetWidth()) * record.picture->GetHeight() * kBigMapScale *
                     kBigMapScale;
        // With a small picture loaded, the test above already keeps its budget within the cap. The
        // minimum therefore matters only for kMapPixelBudget, which is used when there is none.
        big.SetPixelBudget(std::min(budget, kBigMapPixelBudget));
        big.Load(highResolution, GamePalettePointer());
    }
    // Also reached when the high resolution file exists but did not load.
    if (!big.IsLoaded() && record.picture && record.picture->IsLoaded()) {
        CDIB& small = *record.picture;
        const int width = small.GetWidth() * kBigMapScale;
        const int height = small.GetHeight() * kBigMapScale;
        bool cached = false;
        if (GetOption(kOptionBetterJpegQuality) && !picturePath.empty()) {
            Step("LoadSceneImageCached");
            // Without the resizer the cache hands back the map at its own size, which the map window
            // would draw as a quarter of the map.
            cached = LoadSceneImageCached(width, height, ViewWindow(), big, picturePath) != 0 &&
                     big.IsLoaded() && big.GetWidth() == width && big.GetHeight() == height;
        }
        if (!cached && big.Create(width, height, 0, GamePalettePointer())) {
            // Smoothing relies on the even 4 by 4 blocks this stretch makes, so it must come after
            // it and is not applied to a picture from a file or the cache.
            small.StretchDraw(big, nullptr, nullptr);
            if (GetOption(kOptionSmoothMaps)) SmoothBigMap(big);
        }
    }
    // The unsigned subtraction gives the right time even if the tick count wraps during the load.
    PrintToLog("Spent " + std::to_string(platform::clock::TickCount() - start) + " msec creating BIG MAP");
}

// Needs terrainPath and the mini map size already set for this map. If the file is missing or does
// not load, the mask is created anew at a quarter of the map's width and height.
void LoadTerrainMask(const WorldState& state) {
    CDIB& mask = TheWorldPictures().terrainMask;
    if (platform::fs::Exists(state.terrainPath) && mask.Load(state.terrainPath, GamePalettePointer())) return;
    mask.Create(state.miniMapWidth, state.miniMapHeight, 0, GamePalettePointer());
}

// "Morvane - <what>", extended with the incarnated vessa's information.
void SetExtendedTitle(std::string_view what) {
    // A copy, because the vessa's information is appended to the string in place.
    std::string title(what);
    Step("AppendTitleVessaInfo");
    AppendTitleVessaInfo(title);
    SetMainTitle(title);
}

// Does the work that belongs to the world and not to one map. LoadWorld must have set mapsFolder
// beforehand, and must check its map number again afterwards, since the map table has been read
// anew.
void FullLoad(WorldState& state, std::string_view world) {
    const std::string folder = WorldFolder(world);
    ResetGenderWordCache();
    if (GetOption(kOptionChatLogging)) {
        Step("WriteChatLogDateLine");
        WriteChatLogDateLine();
    }
    Step("FreeArtStrips");
    FreeArtStrips();
    Step("FreeMissionTable");
    FreeMissionTable();
    Step("LoadWorldVersion");
    LoadWorldVersion();
    platform::ClearAddedFonts();  // the last world's fonts go with it, the program's comes back
    EnsureProgramFont(nullptr, ProgramFolder().c_str());
    LoadWorldFonts(folder);
    state.questPath = folder + "\\quest.txt";
    // The new world's themes register their own sound names.
    ClearSoundTable();
    LoadQuestFile(state.questPath);
    PrintToLog("Quest File Loaded");
    PrintToLog("Loading Effects Files");
    LoadItemArtSets(world);
    WorldPictures& pictures = TheWorldPictures();
    std::string path;
    WorldFilePath(path, world, "art\\disease.bmp");
    pictures.disease.Load(path, GamePalettePointer());
    Step("LoadEffectSheets");
    LoadEffectSheets();
    PrintToLog("Loading World Config");
    ReadWorldConfig();
    std::string objects = state.mapsFolder + "\\objects.bmp";
    // The bitmap wins when both files exist.
    if (!platform::fs::Exists(objects)) objects = state.mapsFolder + "\\objects.jpg";
    pictures.objects.Load(objects, GamePalettePointer());
    Step("LoadObjectImages");
    LoadObjectImages(state.mapsFolder + "\\objects.obr", TheObjectImages());
    // A map number now means a different map. Without this, LoadWorld could find a picture left
    // from the last world and show it for the new map of the same number.
    for (auto& record : SmallTables().maps) {
        record.picture.reset();
        record.bigPicture.reset();
    }
    SetExtendedTitle(world.empty() ? "*" : world);
}

constexpr std::uint32_t kSplashFadeMs = 1000;
constexpr int kSplashFadeCells = 100;

// Draws the world's splash over the view while map 0 loads (a fade to black without one); true when the view
// should be repainted.
bool ShowSplash(std::string_view world) {
    platform::Window* view = ViewWindow();
    if (!view) {
        PrintToLog("Unable to get DC for Splash DIB");
        return false;
    }
    const platform::DrawTarget target = view->ClientDrawTarget();
    if (!target.surface) {
        PrintToLog("Unable to get DC for Splash DIB");
        return false;
    }
    std::string path;
    WorldFilePath(path, world, "art\\splash.jpg");
    CDIB splash;
    Step("LoadSceneImageToFit");
    if (LoadSceneImageToFit(view, splash, path)) {
        platform::DeviceContext dc(*target.surface, target.origin, target.clip);
        const platform::Rect client = view->GetClientRect();
        splash.Draw(dc, &client, nullptr);
    } else if (CVessasView* main = MainView(); main == view) {
        // The fade is a method of CVessasView, so it runs only if the view is that very object. As
        // view is not null here, a match also proves that main is not null.
        main->Dissolve(kSplashFadeMs, platform::Rgb(0, 0, 0), kSplashFadeCells);
    }
    return true;
}

}  // namespace

void SetLoadWorldObserver(LoadWorldObserver observer) {
    Observer() = observer;
}

WorldPictures& TheWorldPictures() {
    static WorldPictures* pictures = new WorldPictures();  // lives to the end of the program
    return *pictures;
}

int LoadWorld(std::string_view world, int map, int fullLoad) {
    WaitCursor wait;
    if (IsWorldEditorOpen() && TheLinkEditor()) {
        Step("QuerySaveLinks");
        TheLinkEditor()->QuerySaveLinks();  // its answer is always to go on
    }
    WorldState& state = TheWorldState();
    // A repeated request ends here with the earlier result. The width is 0 until a map has been
    // loaded, so the first call cannot stop here.
    if (!fullLoad && state.mapWidth > 0 && SameWorld(world, state.worldName) && map == state.mapNumber)
        return state.mapLoaded;
    const bool newWorld = fullLoad || !SameWorld(world, state.worldName);
    // Tested before the world state changes, so a refusal keeps the current world. The name is
    // checked first, and the two file tests run only on a name that passes.
    if (newWorld && (!platform::path::IsSafeComponent(world) || !platform::fs::IsFolder(WorldFolder(world)) ||
                     !platform::fs::Exists(WorldFolder(world) + "\\quest.txt"))) {
        PrintToLog("*** Unable to load the world \"" + std::string(world) + "\"");
        return 0;
    }
    // A change of world forces a full load even if the caller passed 0.
    if (newWorld) fullLoad = 1;

    // Checked against the loaded map table now, and again once a new world's quest file is read.
    const int requested = map;
    // If the old world has no map 12, a request for it becomes 0 here, while requested still holds
    // 12 for the check after FullLoad.
    map = UsableMap(map);
    state.worldName = world;
    state.mapNumber = map;
    state.mapsFolder = WorldFolder(world) + "\\maps";
    Step("QFNFlushVariable");
    // The stored copy is passed because a string_view need not end in a null character.
    QFNFlushVariable(0, state.worldName.c_str(), nullptr, nullptr);
    Step("SceneWorldFlag");
    SceneWorldFlag() = false;
    if (fullLoad) {
        Step("ResetTactics");
        ResetTactics();
        Step("StopAllSounds");
        StopAllSounds();
        PlayMidi("", false);
    } else {
        std::string song;
        Step("PickMapMidi");
        PickMapMidi(map, song, 1);
        Step("SetAmbientTheme");
        // The world has not changed here, so the map table already describes the new map and its
        // theme can be set at once. In a full load the table would still be the old world's.
        SetAmbientTheme(SmallTables().maps[map].theme);
    }
    Step("LoadEquipIcons");
    LoadEquipIcons();
    std::string misc;
    TheWorldPictures().miscIcons.Load(ArtPath(misc, "misc32.bmp"), GamePalettePointer());
    // In a full load this title is soon replaced, since FullLoad ends by showing the world's name.
    SetExtendedTitle(SmallTables().maps[map].mapName);
    if (fullLoad) {
        FullLoad(state, world);
        map = UsableMap(requested);
        state.mapNumber = map;
    }

    Step("ResetMapMidiRotation");
    ResetMapMidiRotation();
    // Taken only now, because FullLoad may have changed both the number and the table entry.
    MapRecord& record = SmallTables().maps[map];
    // The root name comes from the world's quest file: it names files only inside the maps folder.
    const bool safeRoot = platform::path::IsSafeComponent(record.rootName);
    // The root "cave" gives "<maps folder>\cave", and from it "cave.mon", "cave.ter" and later
    // "cave.obl". A refused root empties these paths, but the picture can still load because its
    // name is tested separately.
    state.mapDataPrefix = safeRoot ? state.mapsFolder + "\\" + record.rootName : std::string();
    state.monsterPath = safeRoot ? state.mapDataPrefix + ".mon" : std::string();
    state.terrainPath = safeRoot ? state.mapDataPrefix + ".ter" : std::string();
    const bool safeImage = platform::path::IsSafeComponent(record.imageName);
    const std::string picturePath = safeImage ? state.mapsFolder + "\\" + record.imageName : std::string();
    bool splashShown = false;
    // A picture kept from an earlier visit is used again. FullLoad has dropped those of the last
    // world, so it belongs to this one.
    if (record.picture && record.picture->IsLoaded()) {
        state.mapLoaded = 1;
    } else {
        // Drawn before the load so that it covers the wait, and only when map 0 is not already in
        // memory.
        if (map == 0) splashShown = ShowSplash(world);
        // Assigned before loading, so the record holds a CDIB even when the load fails and the
        // reference taken below is valid.
        record.picture = std::make_shared<CDIB>();
        record.picture->SetPixelBudget(kMapPixelBudget);
        state.mapLoaded = safeImage ? record.picture->Load(picturePath, GamePalettePointer()) : 0;
    }
    const CDIB& picture = *record.picture;
    state.mapWidth = picture.GetWidth();
    state.mapHeight = picture.GetHeight();
    // Integer division drops the remainder: a width of 1003 gives a mini map 250 wide and a centre
    // at 501.
    state.miniMapWidth = state.mapWidth / 4;
    state.miniMapHeight = state.mapHeight / 4;
    state.mapCenterX = state.mapWidth / 2;
    state.mapCenterY = state.mapHeight / 2;
    if (!record.bigPicture || !record.bigPicture->IsLoaded())
        LoadBigMap(record, state.mapsFolder, picturePath);

    Step("LoadMapLinks");
    LoadMapLinks(safeRoot ? state.mapDataPrefix + ".obl" : std::string(), TheMapLinks());
    MarkVisitedLinks(map);
    TraceLog(kTraceLoadSteps, "Loaded Links");
    // The flag still describes the previous load here. Pictures of those placements are freed
    // before the table is filled again and the flag takes the new result.
    if (MonsterPlacementsLoaded()) {
        Step("FreeMonsterPlacementPictures");
        FreeMonsterPlacementPictures();
    }
    Step("LoadMonsterPlacements");
    MonsterPlacementsLoaded() = LoadMonsterPlacements(state.monsterPath, TheMonsterPlacements()) != 0;
    LoadTerrainMask(state);
    TraceLog(kTraceLoadSteps, "Loaded Terrain");

    Step("RefreshEditors");
    // The editors are refreshed after the tables, links and placements are in place, so their
    // lists show the new map. Either pointer may be null.
    if (CLinkEditorDlg* links = TheLinkEditor()) {
        links->FillCombos();
        links->FillThemeCombo();
    }
    if (CWorldEditorDlg* editor = TheWorldEditor()) {
        editor->FillMapList();
        editor->FillFileList();
    }
    if (CLinkEditorDlg* links = TheLinkEditor()) {
        links->Reset();
        links->SetTitle("Link Editor - map" + std::to_string(map) + ": " + record.mapName);
    }
    TraceLog(kTraceLoadSteps, "Loaded Map Names");
    Step("RefreshWorldVersionState");
    RefreshWorldVersionState();
    // The splash was drawn straight onto the view, so a repaint is needed to replace it with the
    // map.
    if (splashShown)
        if (platform::Window* view = ViewWindow()) view->Invalidate();
    Step("LogHandTrainingCosts");
    LogHandTrainingCosts();
    return state.mapLoaded;
}

int LoadWorldFonts(std::string_view folder) {
    auto found = platform::path::List(std::string(folder) + "\\*.ttf");
    int count = 0;
    for (const auto& entry : found) {
        if (count >= kFontListLimit) break;
        // Folders that match the pattern are passed over and do not count towards the limit or the
        // result.
        if (entry.isFolder) continue;
        platform::AddFontFile(platform::path::Resolve(std::string(folder) + "\\" + entry.name));
        ++count;
    }
    return count;
}

// Expects each 4 by 4 block to hold one value. It copies values from the blocks to the right,
// below and diagonally below into fixed places along the block's edges, which breaks up the steps.
// Values are copied and not averaged, so none appears that the picture lacked.
void SmoothBigMap(CDIB& p) {
    if (!p.IsLoaded()) return;
    const int w = p.GetWidth();
    const int h = p.GetHeight();
    // The last row and column of blocks have no further neighbour and stay as they are: with a
    // width of 16, x takes 0, 4 and 8, and the furthest read is at 12.
    for (int r = 0; r < h - 4; r += 4) {
        for (int x = 0; x < w - 4; x += 4) {
            // These neighbours are visited later in the loops, so they still hold their unsmoothed
            // values although the work is done in place.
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
    // Stored before the icons load, so any code that reads the preference meanwhile sees the new
    // theme.
    Prefs().currentThemeName = theme;
    std::string misc;
    TheWorldPictures().miscIcons.Load(ArtPath(misc, "misc32.bmp"), GamePalettePointer());
    DropBookBackground();
}

void DrawBackdrop(platform::DeviceContext& dc, CDIB& backdrop, const platform::Rect* rects, int count) {
    // The picture stays in the caller's CDIB, so later calls skip the load; after a failure each
    // call tries again.
    if (!backdrop.IsLoaded()) backdrop.Load(ArtPath("tree.bmp"), GamePalettePointer());
    for (int i = 0; i < count; ++i) {
        const platform::Rect& r = rects[i];
        // The width test starts with the second rectangle. Widths of 0, 0 and 50 draw the first
        // and third.
        if (i > 0 && r.Width() <= 0) continue;
        if (backdrop.IsLoaded())
            backdrop.Draw(dc, &r, nullptr);
        else
            dc.FillSolidRect(r, kBackdropFill);
    }
}
