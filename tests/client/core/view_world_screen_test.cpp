// The world screens with the bundled world loaded: the map's music on entering the map, the
// mini-map's repaints, its pointer and icons, clicks on it, and the main menu forgetting the world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "chat/chat_pane.h"
#include "core/vessas_view.h"
#include "editor/editor_services.h"
#include "editor/object_editor_dialog.h"
#include "editor/world_editor_dialog.h"
#include "editor/world_editor_state.h"
#include "golden_image.h"
#include "hero/hero_file.h"
#include "hero/hero_table.h"
#include "hero/vessa_state.h"
#include "modal_script.h"
#include "platform/desktop.h"
#include "platform/input.h"
#include "platform/null_backend.h"
#include "platform/window_dc.h"
#include "play/map/map_records.h"
#include "play/map/map_state.h"
#include "play/map/map_window.h"
#include "play/scene/scene_cache.h"
#include "sound/ambience.h"
#include "sound/music.h"
#include "sound/sound_tables.h"
#include "spine_fixture.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/world_crc.h"
#include "world/world_loader.h"
#include "world/world_state.h"

namespace {

class WorldScreen : public SpineTest {
protected:
    void SetUp() override {
        // The game folder's content, seen from the test's program folder; the terms are taken as read.
        for (const auto& entry : std::filesystem::directory_iterator(test_support::GameDir())) {
            const std::string name = entry.path().filename().string();
            if (name == "temp" || name == "save" || name == "trace.txt" || name == "tempsitc.ttf" ||
                name == "tos.rtf")
                continue;
            std::filesystem::create_symlink(entry.path(), std::filesystem::path(programDir.Path()) / name);
        }
        ASSERT_TRUE(StartApp(app));
        view = MainView();
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(LoadWorld("evergreen", 0, 1), 1);
    }
    void TearDown() override {
        SetIncarnated(false);
        for (int i = 0; i < kHeroSlots; ++i) HeroTable()[i] = Hero{};
        ClearMapTable();
    }
    void Tick() {
        platform::null_backend::AdvanceTime(30);
        RunGameTick();
        Pump();
    }
    // A rectangle of the desktop (screen coordinates) as it is shown.
    static platform::Surface OnScreen(const platform::Rect& area) {
        platform::ComposeDesktop();
        const platform::Surface& desktop = platform::DesktopSurface();
        platform::Surface out(area.Width(), area.Height(), platform::Surface::Format::kRgb32);
        for (int y = 0; y < area.Height(); ++y)
            for (int x = 0; x < area.Width(); ++x)
                out.Row32(y)[x] = desktop.Row32(area.top + y)[area.left + x];
        return out;
    }
    // The mini-map as the desktop shows it.
    platform::Surface MiniMapOnScreen() {
        const platform::Point origin =
            view->ClientToScreen(platform::Point{view->Layout().miniMap.left, view->Layout().miniMap.top});
        return OnScreen({origin.x, origin.y, origin.x + kMiniMapSide, origin.y + kMiniMapSide});
    }
    static bool Red(const platform::Surface& s, int x, int y) {
        std::uint32_t p = s.Row32(y)[x];
        int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
        return r > 200 && g < 60 && b < 60;
    }
    static bool Same(const platform::Surface& a, const platform::Surface& b) {
        if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x)
                if ((a.Row32(y)[x] & 0xFFFFFF) != (b.Row32(y)[x] & 0xFFFFFF)) return false;
        return true;
    }
    platform::Point MiniMapPoint(int x, int y) {
        return view->ClientToScreen(
            platform::Point{view->Layout().miniMap.left + x, view->Layout().miniMap.top + y});
    }
    void Click(platform::Point screen) {
        platform::null_backend::InjectMouse(platform::null_backend::MouseAction::kLeftDown, screen);
        platform::null_backend::InjectMouse(platform::null_backend::MouseAction::kLeftUp, screen);
        Pump();
    }
    // A second player on the map, dx map units to the right of the local vessa at the centre.
    void PlaceOtherPlayer(int dx) {
        WorldState& world = TheWorldState();
        Hero* heroes = HeroTable();
        heroes[0].state = kHeroPresent;
        heroes[0].x = world.mapCenterX * 256;
        heroes[0].y = world.mapCenterY * 256;
        heroes[5].state = kHeroPresent;
        heroes[5].serial = 55;
        heroes[5].map = world.mapNumber;
        heroes[5].x = (world.mapCenterX + dx) * 256;
        heroes[5].y = world.mapCenterY * 256;
    }

    TestApp app;
    CVessasView* view = nullptr;
};

TEST_F(WorldScreen, EnteringTheMapStartsItsSongAndTheme) {
    ASSERT_NE(LastRequestedSong(), "meadow");
    view->SetGameMode(kModeWorldMap);
    EXPECT_EQ(LastRequestedSong(), "meadow");
    EXPECT_EQ(CurrentAmbientTheme(), SmallTables().maps[0].theme);
    ASSERT_NE(NamedSound(CurrentAmbientSet().loopId), nullptr);
    EXPECT_STREQ(NamedSound(CurrentAmbientSet().loopId)->name, "meadow_loop.wav");
}

TEST_F(WorldScreen, MiniMapFollowsTheCentreAndRestsOtherwise) {
    for (int mode : {kModeWorldMap, kModeLinkEditor}) {
        view->SetGameMode(mode);
        Tick();
        const platform::Surface before = MiniMapOnScreen();
        TheWorldState().mapCenterX += 60;
        Tick();
        EXPECT_FALSE(Same(before, MiniMapOnScreen())) << "mode " << mode << ": the centre moved";

        // Nothing changed: the tick leaves the mini-map's pixels alone.
        platform::ClientDc dc(*view);
        dc.FillSolidRect({view->Layout().miniMap.left, view->Layout().miniMap.top,
                          view->Layout().miniMap.left + 8, view->Layout().miniMap.top + 8},
                         platform::Rgb(255, 0, 255));
        Tick();
        EXPECT_EQ(MiniMapOnScreen().Row32(2)[2] & 0xFFFFFF, 0xFF00FFu) << "mode " << mode;
    }
}

// The map and the experience bar at rest are not drawn again; what changes on the map (here the
// frame-rate text the player types "/fps" for, whose colour blinks every 1,024 ms) is drawn, alone,
// at its own pace.
TEST_F(WorldScreen, TheMapAtRestIsDrawnAgainOnlyWhenItsPictureChanges) {
    view->SetGameMode(kModeWorldMap);
    Tick();
    CMapWnd& map = TheTopView()->MapWindow();
    const platform::Point corner = map.ClientToScreen(platform::Point{0, 0});
    const auto marked = [&] {
        const platform::Rect mark{corner.x + 100, corner.y + 100, corner.x + 101, corner.y + 101};
        return (OnScreen(mark).Row32(0)[0] & 0xFFFFFF) == 0xFF00FFu;
    };
    CBottomView& chat = *view->BottomView();
    const platform::Point barPoint{chat.XpBarRect().left + 40, chat.XpBarRect().top + 2};
    const platform::Point bar = chat.ClientToScreen(barPoint);
    const auto barMarked = [&] {
        return (OnScreen({bar.x, bar.y, bar.x + 1, bar.y + 1}).Row32(0)[0] & 0xFFFFFF) == 0xFF00FFu;
    };
    {
        platform::ClientDc dc(map);
        dc.FillSolidRect({100, 100, 108, 108}, platform::Rgb(255, 0, 255));
        platform::ClientDc barDc(chat);
        barDc.FillSolidRect({barPoint.x, barPoint.y, barPoint.x + 2, barPoint.y + 2},
                            platform::Rgb(255, 0, 255));
    }
    for (int i = 0; i < 10; ++i) Tick();
    EXPECT_TRUE(marked()) << "nothing on the map changed";
    EXPECT_TRUE(barMarked()) << "nor on the experience bar";

    const platform::Rect text{corner.x, corner.y, corner.x + 80, corner.y + 20};
    chat.Input().ReplaceSel("/fps");
    chat.SubmitChatInput();
    platform::Surface last = OnScreen(text);
    int changes = 0;
    for (int i = 0; i < 80; ++i) {
        Tick();
        platform::Surface now = OnScreen(text);
        if (!Same(now, last)) ++changes;
        last = std::move(now);
    }
    EXPECT_GE(changes, 2) << "the text blinks";
    EXPECT_TRUE(marked()) << "and only the text is drawn again";
    chat.Input().ReplaceSel("/fps");
    chat.SubmitChatInput();
}

TEST_F(WorldScreen, RosterPointerShowsForFiveSecondsWithoutARepaintRequest) {
    PlaceOtherPlayer(40);
    for (int mode : {kModeWorldMap, kModeScene}) {
        view->SetGameMode(mode);
        view->SetPointedHero(5);
        Tick();
        platform::Surface shown = MiniMapOnScreen();
        // The line runs from just behind the centre 25 pixels towards the player on the right.
        EXPECT_TRUE(Red(shown, 140, 128) && Red(shown, 150, 128)) << "mode " << mode;
        platform::null_backend::AdvanceTime(5000);
        Tick();
        platform::Surface gone = MiniMapOnScreen();
        EXPECT_FALSE(Red(gone, 140, 128) || Red(gone, 150, 128)) << "mode " << mode;
    }
}

TEST_F(WorldScreen, MiniMapClicksRecentreInTheEditorsAndWalkOnTheMap) {
    view->SetGameMode(kModeLinkEditor);
    const int x = TheWorldState().mapCenterX;
    Click(MiniMapPoint(138, 128));
    EXPECT_EQ(TheWorldState().mapCenterX, x + 10);

    SetIncarnated(true);
    PlaceOtherPlayer(0);
    view->SetGameMode(kModeWorldMap);
    const int centre = TheWorldState().mapCenterX;
    Click(MiniMapPoint(178, 128));
    EXPECT_EQ(TheWorldState().mapCenterX, centre) << "the map walks, it does not jump";
    EXPECT_GT(LocalHero()->speed, 0);
}

// The editor's window outlives its closing: only an editor on screen keeps the vessa still.
TEST_F(WorldScreen, MiniMapClicksWalkAgainOnceTheWorldEditorIsClosed) {
    SetIncarnated(true);
    PlaceOtherPlayer(0);
    CWorldEditorDlg& editor = ShowWorldEditorHub(view);
    view->SetGameMode(kModeWorldMap);
    Click(MiniMapPoint(178, 128));
    EXPECT_EQ(LocalHero()->speed, 0) << "the editor is open";
    editor.SendMessage(platform::WM_CLOSE);
    Pump();  // the frame's answer to the closing
    ASSERT_FALSE(editor.IsWindowVisible());
    ASSERT_NE(TheWorldEditor(), nullptr) << "its window is kept";
    view->SetGameMode(kModeWorldMap);
    Click(MiniMapPoint(178, 128));
    EXPECT_GT(LocalHero()->speed, 0);
}

// What peers and scripts read of the time played moves as the vessa plays, not only at a save.
TEST_F(WorldScreen, TheVessasTimePlayedGrowsAsTheViewTicks) {
    SetIncarnated(true);
    RestartPlayTimeStamp();  // as incarnating does
    view->SetGameMode(kModeWorldMap);
    const std::int32_t before = LocalHero()->secondsPlayed;
    for (int i = 0; i < 90; ++i) {  // well within the five idle minutes before the automatic AFK
        platform::null_backend::AdvanceTime(1000);
        RunGameTick();
    }
    EXPECT_GE(LocalHero()->secondsPlayed - before, 89);
    EXPECT_LE(LocalHero()->secondsPlayed - before, 90);
}

TEST_F(WorldScreen, AClickOnTheMainMenuForgetsTheLoadedWorldUntilItLoadsAgain) {
    view->SetGameMode(kModeStory);
    ASSERT_TRUE(view->WorldReady());
    ASSERT_NE(WorldCrc(), 0u);
    view->SetGameMode(kModeMainMenu);
    Click(view->ClientToScreen(platform::Point{2, 2}));
    EXPECT_FALSE(view->WorldReady());
    EXPECT_EQ(WorldCrc(), 0u);
    ASSERT_EQ(LoadWorld("evergreen", 0, 1), 1);
    EXPECT_NE(WorldCrc(), 0u);
}

TEST_F(WorldScreen, AWorldWithoutASplashPictureFadesTheViewToBlackWhileItLoads) {
    view->SetGameMode(kModeWorldChoice);
    Pump();
    auto litPoints = [&] {
        platform::ComposeDesktop();
        const platform::Surface& desktop = platform::DesktopSurface();
        const platform::Rect area = view->GetWindowRect();
        int lit = 0;
        for (int y = area.top + 10; y < area.bottom; y += 40)
            for (int x = area.left + 10; x < area.right; x += 40)
                if (desktop.Row32(y)[x] & 0xFFFFFF) ++lit;
        return lit;
    };
    ASSERT_GT(litPoints(), 0) << "the world choice's picture";
    // evergreen has no "art\splash.jpg"; a full load makes its first map's picture again.
    ASSERT_EQ(LoadWorld("evergreen", 0, 1), 1);
    EXPECT_EQ(litPoints(), 0);
}

TEST_F(WorldScreen, MiniMapPicture) {
    platform::SetCursorPos(platform::Point{0, 0});  // wherever an earlier test left it hovers nothing
    PlaceOtherPlayer(40);
    // No player kills and the pet rule: icons 0 and 8 over the bottom of the map.
    SmallTables().maps[0].flags |= 8 | 1;
    view->SetGameMode(kModeWorldMap);
    Tick();
    EXPECT_EQ(
        test_support::CompareSurfaceWithGolden("client/core/golden/world_mini_map.png", MiniMapOnScreen()),
        0);
}

}  // namespace

namespace {

// The world map pane with the local vessa at a map point, the enlarged map made without the
// resizer (missing, or too slow for its time limit), as a player's program folder may be.
// The world's home page (its config.ini) is a button at the chat row's left, its label whole.
TEST_F(WorldScreen, TheChatRowShowsTheWorldsHomeButtonWithItsLabelWhole) {
    view->SetGameMode(kModeWorldMap);
    Tick();
    CBottomView* pane = ChatPane();
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(pane->IsWindowVisible());
    const platform::Point o = pane->ClientToScreen(platform::Point{0, 0});
    // The row's left end: the button and what lies beyond it, from the pane's edge.
    EXPECT_EQ(test_support::CompareSurfaceWithGolden("client/core/golden/chat_row_world_home.png",
                                                     OnScreen({o.x, o.y + 6, o.x + 96, o.y + 26})),
              0);
}

// The object editor's pane shows the world's objects picture, each pixel zoom by zoom, however far
// the map's camera lies from it; a rectangle dragged on it and added is the picture's rectangle
// under the drag, at the zoom it opens with and at another.
TEST_F(WorldScreen, ARectangleDraggedOnTheShownObjectsPictureIsTheObjectAdded) {
    using platform::null_backend::InjectMouse;
    using platform::null_backend::MouseAction;
    const CDIB& picture = TheWorldPictures().objects;
    ASSERT_TRUE(picture.IsLoaded());
    // The vessa in the middle of a map far larger than the picture, the camera with it.
    Hero& me = HeroTable()[0];
    me.state = kHeroPresent;
    me.map = TheWorldState().mapNumber;
    me.x = (TheWorldState().mapWidth / 2) << 8;
    me.y = (TheWorldState().mapHeight / 2) << 8;
    view->SetGameMode(kModeWorldMap);
    Tick();
    ASSERT_GT(TheMapView().camX, picture.GetWidth());
    CWorldEditorDlg& hub = ShowWorldEditorHub(view);
    ASSERT_NE(hub.GetDlgItem(kIdcHubObjects), nullptr);
    test_support::ModalScript::Click(*hub.GetDlgItem(kIdcHubObjects));
    Pump();
    ASSERT_EQ(ViewMode(), kModeObjectEditor);
    CObjectEditorDlg& editor = view->ObjectEditor();
    CMapWnd& pane = TheTopView()->MapWindow();
    const platform::Rect paneOnScreen = pane.GetWindowRect();
    const platform::Rect editorOnScreen = editor.GetWindowRect();
    const auto colourOf = [&](int x, int y) {
        const platform::PaletteEntry& c = picture.Colours()[picture.Pixel(x, y)];
        return (std::uint32_t(c.red) << 16) | (std::uint32_t(c.green) << 8) | c.blue;
    };
    for (const int zoom : {4, 2}) {
        for (int z = TheMapEditor().objectZoom; z > zoom; --z) {
            test_support::ModalScript::Click(*editor.GetDlgItem(kIdcObjectZoomOut));
            Pump();
        }
        ASSERT_EQ(TheMapEditor().objectZoom, zoom);
        const platform::Surface shown = OnScreen(paneOnScreen);
        // A drag clear of the object editor, over the top of the picture's last objects.
        const int fromX = std::max(editorOnScreen.right - paneOnScreen.left, 0) + 2 * zoom + 1;
        const platform::Point from{fromX, 12 * zoom + 2}, to{fromX + 20 * zoom + 1, 23 * zoom + 3};
        ASSERT_LT(to.x, paneOnScreen.Width());
        InjectMouse(MouseAction::kMove, pane.ClientToScreen(from));
        InjectMouse(MouseAction::kLeftDown, pane.ClientToScreen(from));
        InjectMouse(MouseAction::kMove, pane.ClientToScreen(to));
        InjectMouse(MouseAction::kLeftUp, pane.ClientToScreen(to));
        Pump();
        editor.SetDlgItemText(kIdcObjectName, "zoom " + std::to_string(zoom));
        test_support::ModalScript::Click(*editor.GetDlgItem(kIdcObjectAdd));
        Pump();
        const int added = TheMapEditor().currentObject;
        ASSERT_GE(added, 0) << "zoom " << zoom;
        const ObjectImage& object = TheObjectImages()[std::size_t(added)];
        EXPECT_STREQ(object.name, ("zoom " + std::to_string(zoom)).c_str());
        const ObjectRect& r = object.rect;
        ASSERT_EQ(r.right - r.left, 20) << "zoom " << zoom;
        ASSERT_EQ(r.bottom - r.top, 11) << "zoom " << zoom;
        ASSERT_TRUE(r.left >= 0 && r.right <= picture.GetWidth() && r.top >= 0 &&
                    r.bottom <= picture.GetHeight());
        std::set<std::uint32_t> colours;
        int differing = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const std::uint32_t was =
                    shown.Row32(from.y + (y - r.top) * zoom)[from.x + (x - r.left) * zoom];
                colours.insert(colourOf(x, y));
                if ((was & 0xFFFFFF) != colourOf(x, y)) ++differing;
            }
        EXPECT_EQ(differing, 0) << "zoom " << zoom << ": the pane showed the object's pixels under the drag";
        EXPECT_GT(colours.size(), 1u) << "zoom " << zoom << ": a part of the picture with something drawn";
    }
    // The editor's mode ends with its hub, as the author leaves it.
    editor.SendMessage(platform::WM_CLOSE);
    hub.SendMessage(platform::WM_CLOSE);
    Pump();
    EXPECT_FALSE(IsWorldEditorOpen());
}

TEST_F(WorldScreen, MapPaneShowsTheMapAroundTheVessa) {
    std::filesystem::remove_all(std::filesystem::path(programDir.Path()) / "temp");
    PicfitProgram() = programDir / "no-picfit";
    ASSERT_EQ(LoadWorld("evergreen", 0, 1), 1);
    const WorldState& world = TheWorldState();
    CMapWnd& pane = TheTopView()->MapWindow();
    ASSERT_GT(world.mapWidth, pane.GetClientRect().Width() / kScreenPixelsPerUnit)
        << "a map wider than the pane";
    const struct {
        const char* where;
        int x, y;  // map units
        const char* golden;
    } cases[] = {
        {"the middle", world.mapWidth / 2, world.mapHeight / 2, "client/core/golden/world_map_middle.png"},
        {"the bottom-left corner", 24, world.mapHeight - 28, "client/core/golden/world_map_corner.png"},
    };
    Hero& me = HeroTable()[0];
    me.state = kHeroPresent;
    me.serial = 0x111;
    me.map = world.mapNumber;
    std::snprintf(me.skinName, sizeof me.skinName, "%s", "wanderer");
    view->SetGameMode(kModeWorldMap);
    for (const auto& c : cases) {
        me.x = c.x << 8;
        me.y = c.y << 8;
        Tick();
        EXPECT_EQ(TheMapView().camX, c.x) << c.where << ": the map follows the vessa";
        EXPECT_EQ(test_support::CompareSurfaceWithGolden(c.golden, OnScreen(pane.GetWindowRect())), 0)
            << c.where;
    }
    PicfitProgram().clear();
}

}  // namespace

namespace {

// The story rises on past the picture's ten-second zoom until its last line has gone, and then
// moves on by itself: no click is needed to read it whole or to get past its end.
TEST_F(WorldScreen, TheStoryRisesWholeAndEndsWithoutAClick) {
    view->SetGameMode(kModeStory);
    constexpr int kStepMs = 250;
    int ms = 0;
    for (; ms < 12000; ms += kStepMs) {
        platform::null_backend::AdvanceTime(kStepMs);
        RunGameTick();
        Pump();
    }
    ASSERT_TRUE(view->StoryRunning()) << "the story is still being read after the zoom";
    for (; ms < 180000 && view->StoryRunning(); ms += kStepMs) {
        platform::null_backend::AdvanceTime(kStepMs);
        RunGameTick();
        Pump();
    }
    EXPECT_FALSE(view->StoryRunning()) << "the story never ended";
}

}  // namespace

namespace {

// A new player's pointer on a link of the vale shows the link's name, though the vessa never used
// it; the picture under it is the link's own (a lantern for the Fair).
TEST_F(WorldScreen, ThePointerOnAnUnvisitedValeLinkShowsItsName) {
    const MapLink* fair = nullptr;
    for (const MapLink& l : TheMapLinks())
        if (l.inUse && FixedText(l.locationName) == "The Lantern Fair") fair = &l;
    ASSERT_NE(fair, nullptr);
    ASSERT_EQ(fair->used, 0);
    Hero& me = HeroTable()[0];
    me.state = kHeroPresent;
    me.serial = 0x111;
    me.map = TheWorldState().mapNumber;
    me.x = (fair->x + 30) << 8;  // beside the link, not on it
    me.y = fair->y << 8;
    view->SetGameMode(kModeWorldMap);
    Tick();
    CMapWnd& pane = TheTopView()->MapWindow();
    const MapViewState& v = TheMapView();
    const int sx = (fair->x - v.left) * kScreenPixelsPerUnit, sy = (fair->y - v.top) * kScreenPixelsPerUnit;
    const auto yellowAbove = [&] {
        const platform::Rect r = pane.GetWindowRect();
        const platform::Surface s =
            OnScreen({r.left + std::max(sx - 120, 0), r.top + std::max(sy - 60, 0),
                      r.left + std::min(sx + 120, r.Width()), r.top + std::max(sy - 10, 1)});
        int n = 0;
        for (int y = 0; y < s.Height(); ++y)
            for (int x = 0; x < s.Width(); ++x) n += (s.Row32(y)[x] & 0xFFFFFF) == 0xFFFF00u;
        return n;
    };
    EXPECT_EQ(yellowAbove(), 0) << "no name before the pointer comes";
    const platform::Point at = pane.ClientToScreen(platform::Point{sx, sy});
    platform::null_backend::InjectMouse(platform::null_backend::MouseAction::kMove, at);
    Pump();
    Tick();
    EXPECT_GT(yellowAbove(), 20) << "the name in yellow above the link";
}

// Tick by tick the map draws only what moved over its picture: what it shows is at every tick what
// drawing the whole pane afresh shows, while the vessas bob, a link's name comes and goes under the
// pointer and the view follows a walk.
TEST_F(WorldScreen, TheMapDrawnTickByTickShowsWhatAFreshDrawingShows) {
    const MapLink* fair = nullptr;
    for (const MapLink& l : TheMapLinks())
        if (l.inUse && FixedText(l.locationName) == "The Lantern Fair") fair = &l;
    ASSERT_NE(fair, nullptr);
    PlaceOtherPlayer(12);
    Hero& me = HeroTable()[0];
    me.serial = 0x111;
    me.map = TheWorldState().mapNumber;
    me.x = (fair->x + 30) << 8;
    me.y = fair->y << 8;
    Hero& other = HeroTable()[5];
    other.x = (fair->x + 42) << 8;
    other.y = fair->y << 8;
    for (Hero* h : {&me, &other}) std::snprintf(h->skinName, sizeof h->skinName, "%s", "wanderer");
    view->SetGameMode(kModeWorldMap);
    Tick();
    CMapWnd& pane = TheTopView()->MapWindow();
    const MapViewState& v = TheMapView();
    const auto onLink = [&] {
        return pane.ClientToScreen(platform::Point{(fair->x - v.left) * kScreenPixelsPerUnit,
                                                   (fair->y - v.top) * kScreenPixelsPerUnit});
    };
    platform::Surface last = OnScreen(pane.GetWindowRect());
    int changes = 0;
    const int startLeft = v.left;
    for (int i = 0; i < 40; ++i) {
        if (i == 5) platform::null_backend::InjectMouse(platform::null_backend::MouseAction::kMove, onLink());
        if (i == 12)
            platform::null_backend::InjectMouse(platform::null_backend::MouseAction::kMove,
                                                pane.ClientToScreen(platform::Point{5, 5}));
        if (i == 20)
            Click(pane.ClientToScreen(
                platform::Point{pane.GetClientRect().Width() / 2 + 60, pane.GetClientRect().Height() / 2}));
        Pump();
        platform::null_backend::AdvanceTime(100);
        RunGameTick();
        Pump();
        const platform::Surface shown = OnScreen(pane.GetWindowRect());
        if (!Same(shown, last)) ++changes;
        last = shown;
        // A few ticks drawn one over the other before each look.
        if (i % 3 != 2) continue;
        pane.ForgetShownFrame();
        pane.Invalidate(true);
        pane.UpdateWindow();
        EXPECT_TRUE(Same(shown, OnScreen(pane.GetWindowRect()))) << "tick " << i;
    }
    EXPECT_GE(changes, 10) << "the vessas bob";
    EXPECT_GT(v.left, startLeft) << "the view followed the walk";
}

}  // namespace
