// The main view: its layout, the screen modes and what each shows, the title screen's picture,
// the story zoom and the view's program-wide queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "community/roster.h"
#include "core/app_state.h"
#include "core/button_bar.h"
#include "core/game_messages.h"
#include "core/main_frame.h"
#include "core/vessas_view.h"
#include "core/view_layout.h"
#include "hero/hero_table.h"
#include "hero/vessa_state.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/event_loop.h"
#include "platform/files.h"
#include "platform/null_backend.h"
#include "platform/png_file.h"
#include "play/play_rules.h"
#include "play/scene/scene_window.h"
#include "session/session_services.h"
#include "spine_fixture.h"
#include "world/options.h"

namespace {

// ComputeViewLayout needs no window, so the client sizes are passed straight in. 640 is the widest
// client without side strips; a single pixel more brings both, 19 pixels on the left and 20 on the
// right.
TEST(ViewLayout, StripsAppearAbove640Pixels) {
    ViewLayout narrow = ComputeViewLayout({0, 0, 640, 480});
    EXPECT_TRUE(narrow.leftStrip.IsEmpty());
    EXPECT_TRUE(narrow.rightStrip.IsEmpty());
    // A left edge of -1 goes with the missing strip; with strips the splitter starts where the
    // left one ends.
    EXPECT_EQ(narrow.splitter.left, -1);
    EXPECT_EQ(narrow.rightColumn.right, 640);

    ViewLayout wide = ComputeViewLayout({0, 0, 641, 480});
    EXPECT_EQ(wide.leftStrip, (platform::Rect{0, 0, 19, 416}));
    EXPECT_EQ(wide.rightStrip, (platform::Rect{621, 0, 641, 416}));
    EXPECT_EQ(wide.splitter.left, 19);
    // The mini map keeps its 256 pixels and ends at the right strip: 621 - 256 = 365.
    EXPECT_EQ(wide.miniMap, (platform::Rect{365, 0, 621, 256}));
    EXPECT_EQ(wide.buttonBar, (platform::Rect{0, 416, 641, 480}));
}

TEST(ViewLayout, RowHeights) {
    struct Case {
        platform::Rect client;
        int top, bottom;
    };
    // 800x600: splitter 485 wide, 536 high: 485*256/360 = 344 fits.
    // 1600x700: 1285 wide gives 913, cut to 636-150 for the chat row.
    // 800x400: 336 high, 344 >= 246 gives 246, raised to the 280 floor.
    for (const Case& c : {Case{{0, 0, 800, 600}, 344, 192}, Case{{0, 0, 1600, 700}, 486, 150},
                          Case{{0, 0, 800, 400}, 280, 56}}) {
        // The bottom row takes what the top row leaves above the 64-pixel button bar: 536 - 344 =
        // 192 and 636 - 486 = 150. In the lowest window the floor of the top row wins over the
        // chat row's 150, leaving 336 - 280 = 56.
        ViewLayout v = ComputeViewLayout(c.client);
        EXPECT_EQ(v.topRowHeight, c.top) << c.client.right << "x" << c.client.bottom;
        EXPECT_EQ(v.bottomRowHeight, c.bottom) << c.client.right << "x" << c.client.bottom;
    }
}

TEST(StoryZoom, ShrinksFromElevenTimesToWholeOverTenSeconds) {
    // When the zoom is over, a screen-sized part is cut from the middle of the picture: (1000 -
    // 800) / 2 = 100 from the left and (800 - 600) / 2 = 100 from the top.
    EXPECT_EQ(StoryZoomRect(1000, 800, 800, 600, 10000), (platform::Rect{100, 100, 900, 700}));
    EXPECT_EQ(StoryZoomRect(1000, 800, 800, 600, 20000), (platform::Rect{100, 100, 900, 700})) << "capped";
    // At the start each side loses 10/22 of the width: 800 * 10000 / 22000 = 363.
    EXPECT_EQ(StoryZoomRect(1000, 800, 800, 600, 0), (platform::Rect{463, 372, 537, 428}));
    // A picture smaller than the screen has no margin to cut, so its own size is the limit.
    EXPECT_EQ(StoryZoomRect(400, 300, 800, 600, 10000), (platform::Rect{0, 0, 400, 300}))
        << "small pictures stay whole";
}

TEST(MiniMap, PointerLineAndCaption) {
    struct Case {
        std::int64_t dx, dy;
        platform::Point from, to;
    };
    // The line runs from 8 pixels behind the centre at 128 to 25 pixels ahead of it, whatever the
    // distance: 128 - 8 = 120 and 128 + 25 = 153. With no distance there is no direction, and both
    // ends stay on the centre. The last case is a 3-4-5 triangle, so the far end is 128 + 15, 128
    // + 20.
    for (const Case& c : {Case{100, 0, {120, 128}, {153, 128}}, Case{0, -300, {128, 136}, {128, 103}},
                          Case{0, 0, {128, 128}, {128, 128}},
                          // Far apart players: the squares pass 32 bits and must not wrap.
                          Case{3000000, 4000000, {123, 122}, {143, 148}}}) {
        MiniMapPointer p = MiniMapPointerLine(c.dx, c.dy);
        EXPECT_EQ(p.from, c.from) << c.dx << "," << c.dy;
        EXPECT_EQ(p.to, c.to) << c.dx << "," << c.dy;
    }
    EXPECT_EQ(MiniMapCaption("Evergreen Vale", 2, 5), "Evergreen Vale [2/5]");
}

// Starts the program on its title screen with the real title picture and palette. The tests move
// the view between modes with SetGameMode, injected clicks or the fake clock, and each gets a
// freshly started program.
class ViewModes : public SpineTest {
protected:
    void SetUp() override {
        // The game folder's title picture and font, as the program finds them beside itself.
        platform::fs::CreateFolder(programDir / "art");
        for (const char* art : {"title.jpg", "vessas.pal"})
            platform::fs::Copy(test_support::GameDir() + "/art/" + art, programDir / "art/" + art, false);
        ASSERT_TRUE(StartApp(app));
        view = MainView();
        ASSERT_NE(view, nullptr);
    }
    TestApp app;
    CVessasView* view = nullptr;
};

TEST_F(ViewModes, EachModeShowsItsWindows) {
    struct Case {
        int mode;
        bool splitter, buttonBar, browser, picker, miniMap, scene;
        int page;
    };
    // Each row holds the windows a mode shows; a page of -1 means the button bar is hidden and its
    // page is not looked at. The rows run in order on one view, so a mode must also hide what the
    // row before it left open: the web page comes last and has to clear the splitter, bar and mini
    // map of the editors.
    const Case cases[] = {
        {kModeTitle, false, false, false, false, false, false, -1},
        {kModeMainMenu, false, false, false, false, false, false, -1},
        {kModeNetworkChoice, false, false, false, false, false, false, -1},
        {kModeWorldChoice, false, false, false, false, false, false, -1},
        {kModeStory, false, false, false, false, false, false, -1},
        {kModeVessaPick, true, true, false, true, true, true, 0},
        {kModeWorldMap, true, true, false, false, true, false, 1},
        {kModeScene, true, true, false, false, true, true, 2},
        {kModeLinkEditor, true, true, false, false, true, false, 1},
        {kModeObjectEditor, true, true, false, false, true, false, 1},
        {kModeWebPage, false, false, true, false, false, false, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(view->SetGameMode(c.mode), c.mode);
        EXPECT_EQ(ViewMode(), c.mode);
        EXPECT_EQ(view->Splitter().IsWindowVisible(), c.splitter) << c.mode;
        EXPECT_EQ(view->ButtonBar().IsWindowVisible(), c.buttonBar) << c.mode;
        EXPECT_EQ(view->BrowserFrame().IsWindowVisible(), c.browser) << c.mode;
        EXPECT_EQ(view->VessaPicker().IsWindowVisible(), c.picker) << c.mode;
        EXPECT_EQ(view->MiniMapShown(), c.miniMap) << c.mode;
        EXPECT_EQ(view->TopView()->IsSceneWindowShown(), c.scene) << c.mode;
        // The map and scene press their remembered tab again: tab 4 is the roster.
        EXPECT_EQ(view->RosterList().IsWindowVisible(), c.mode == kModeWorldMap || c.mode == kModeScene)
            << c.mode;
        if (c.page >= 0) {
            EXPECT_EQ(view->ButtonBar().Page(), c.page) << c.mode;
        }
    }
    // Entered while its fight runs, the scene's bar shows Flee from its next tick.
    view->SetGameMode(kModeScene);
    ASSERT_NE(TheSceneFightState().sceneWindow, nullptr);
    // The flag is set directly, without a real fight. The bar changes its slot only when it ticks,
    // hence the Tick before the check.
    TheSceneFightState().sceneWindow->battle = true;
    view->ButtonBar().Tick();
    EXPECT_EQ(view->ButtonBar().SlotAt(kBarFleeSlot).message, kMsgFlee);
    TheSceneFightState().sceneWindow->battle = false;
}

TEST_F(ViewModes, UnknownModesAreRefused) {
    view->SetGameMode(kModeWorldMap);
    // A refused number must leave the windows alone too, not only the stored mode.
    for (int mode : {8, -1, 12, 100}) {
        EXPECT_EQ(view->SetGameMode(mode), -1) << mode;
        EXPECT_EQ(ViewMode(), kModeWorldMap) << mode;
        EXPECT_TRUE(view->Splitter().IsWindowVisible()) << mode;
    }
}

TEST_F(ViewModes, OnlyTheSceneKeepsTheHotKeys) {
    view->SetGameMode(kModeScene);
    // The window and its strip are shown by hand, since SetGameMode only decides whether to hide
    // them. Setting the scene mode a second time must leave both as they are.
    view->HotKeys().ShowWindow(platform::SW_SHOW);
    view->ShowHotKeyStrip(true);
    view->SetGameMode(kModeScene);
    EXPECT_TRUE(view->HotKeys().IsWindowVisible());
    EXPECT_TRUE(view->HotKeyStripShown());
    view->SetGameMode(kModeWorldMap);
    EXPECT_FALSE(view->HotKeys().IsWindowVisible());
    EXPECT_FALSE(view->HotKeyStripShown());
}

TEST_F(ViewModes, TitleLeavesAfterThirteenSecondsOrAtAClick) {
    ASSERT_EQ(ViewMode(), kModeTitle);
    // AdvanceTime only moves the clock; the title looks at it during RunGameTick. The two steps
    // stop at 12.9 and 13.1 seconds, on either side of the limit.
    platform::null_backend::AdvanceTime(12900);
    RunGameTick();
    EXPECT_EQ(ViewMode(), kModeTitle);
    platform::null_backend::AdvanceTime(200);
    RunGameTick();
    EXPECT_EQ(ViewMode(), kModeMainMenu);

    view->SetGameMode(kModeTitle);
    // Injected mouse input is in screen coordinates, so the point in the view is converted first.
    platform::Point inside = view->ClientToScreen(platform::Point{100, 100});
    platform::null_backend::InjectMouse(platform::null_backend::MouseAction::kLeftDown, inside);
    platform::null_backend::InjectMouse(platform::null_backend::MouseAction::kLeftUp, inside);
    Pump();
    EXPECT_EQ(ViewMode(), kModeMainMenu);
}

TEST_F(ViewModes, StoryRestartsItsZoomOnEveryEntry) {
    view->SetGameMode(kModeStory);
    std::uint32_t first = view->StoryStart();
    platform::null_backend::AdvanceTime(3000);
    // Setting the mode that is already on is not skipped here: the start time must move with the
    // clock, or a replayed story would begin partly zoomed.
    view->SetGameMode(kModeStory);
    EXPECT_EQ(view->StoryStart() - first, 3000u);
    EXPECT_TRUE(view->StoryRunning());
}

TEST_F(ViewModes, AClickEndsTheStoryAndTheFrameHearsOfItOnce) {
    view->SetGameMode(kModeStory);
    platform::Point inside = view->ClientToScreen(platform::Point{50, 50});
    platform::null_backend::InjectMouse(platform::null_backend::MouseAction::kLeftDown, inside);
    platform::null_backend::InjectMouse(platform::null_backend::MouseAction::kLeftUp, inside);
    Pump();
    EXPECT_FALSE(view->StoryRunning());
    // Several ticks follow the click, because each of them could post the message again.
    for (int i = 0; i < 3; ++i) {
        platform::null_backend::AdvanceTime(30);
        RunGameTick();
    }
    // The messages are taken out of the queue and counted there. A Pump before this would deliver
    // them and leave nothing to count.
    int posted = platform::EventLoop::Instance().RemoveIf([&](const platform::Message& m) {
        return m.id == kMsgBackToVessaSelection && m.window == app.Frame()->Handle();
    });
    EXPECT_EQ(posted, 1);
}

TEST_F(ViewModes, SceneQueries) {
    view->SetGameMode(kModeWorldMap);
    // Not being incarnated rules out the hero's host serial as a reason, so the two checks that
    // follow depend on the mode alone.
    SetIncarnated(false);
    EXPECT_EQ(IsInScene(), 0);
    view->SetGameMode(kModeScene);
    EXPECT_EQ(IsInScene(), 1);
    view->SetGameMode(kModeWorldMap);
    SetIncarnated(true);
    // On the map, an incarnated vessa with a host serial still counts as being in a scene;
    // clearing the serial ends that.
    LocalHero()->sceneHostSerial = 0x1234;
    EXPECT_EQ(IsInScene(), 1);
    LocalHero()->sceneHostSerial = 0;
    EXPECT_EQ(IsInScene(), 0);
    SetIncarnated(false);
}

TEST_F(ViewModes, SkinRequestsWaitAfterTheHelloAndForABigRoster) {
    App().preferencesLoaded = true;
    auto rosterRows = [](int n) {
        // Emptying the roster first makes the row count exactly n, as each added row gets its own
        // serial.
        UpdateRoster(kRosterEmpty, 0);
        for (int i = 1; i <= n; ++i) RefreshRosterRow(std::uint32_t(0x100 + i));
    };
    rosterRows(0);
    SetLastHelloTick(platform::clock::TickCount());
    EXPECT_EQ(ShouldDeferSkinRequest(), 1) << "just after the hello, even with an empty roster";
    // Twenty seconds is enough for the wait after the hello to end, so from here only the size of
    // the roster decides. 35 rows are still accepted and 36 are too many.
    platform::null_backend::AdvanceTime(20000);
    EXPECT_EQ(ShouldDeferSkinRequest(), 0);
    rosterRows(35);
    EXPECT_EQ(ShouldDeferSkinRequest(), 0);
    rosterRows(36);
    EXPECT_EQ(ShouldDeferSkinRequest(), 1);
    rosterRows(0);
    // The hello time is program-wide, so it is cleared for the tests that follow.
    SetLastHelloTick(0);
}

TEST_F(ViewModes, TitleScreenPicture) {
    // The title's items finish moving after five seconds.
    platform::null_backend::AdvanceTime(6000);
    // Time passing paints nothing by itself: the view is invalidated, Pump paints it, and
    // ComposeDesktop puts the windows together on the surface that is compared.
    view->Invalidate(false);
    Pump();
    platform::ComposeDesktop();
    const std::string golden = test_support::SourceDir() + "/tests/client/core/golden/title.png";
    // With the variable set, the picture just drawn becomes the golden one and is then read back,
    // so such a run compares the picture with itself.
    if (std::getenv("MORVANE_UPDATE_GOLDEN")) {
        ASSERT_TRUE(platform::WritePng(platform::DesktopSurface(), golden));
    }
    platform::Surface expected;
    ASSERT_TRUE(platform::ReadPng(golden, expected)) << "set MORVANE_UPDATE_GOLDEN=1 to write " << golden;
    const platform::Surface& actual = platform::DesktopSurface();
    ASSERT_EQ(actual.Width(), expected.Width());
    ASSERT_EQ(actual.Height(), expected.Height());
    // The view's area only: the frame's caption follows whichever window was active last.
    platform::Rect area = view->GetWindowRect();
    int differing = 0;
    // The bounds are cut to the surface, so a view reaching past the desktop's edge is not read
    // outside its rows. The mask leaves the top byte of each pixel out of the comparison.
    for (int y = std::max(area.top, 0); y < std::min(area.bottom, actual.Height()); ++y)
        for (int x = std::max(area.left, 0); x < std::min(area.right, actual.Width()); ++x)
            if ((actual.Row32(y)[x] & 0xFFFFFF) != (expected.Row32(y)[x] & 0xFFFFFF)) ++differing;
    // The drawn picture is written only after a mismatch, to be looked at beside the golden one.
    if (differing) platform::WritePng(actual, ::testing::TempDir() + "title_actual.png");
    EXPECT_EQ(differing, 0);
}

TEST_F(ViewModes, AutomaticAfkLeavesTheInputStampForTheServersIdleLimit) {
    view->SetGameMode(kModeWorldMap);
    SetIncarnated(true);
    std::uint32_t input = App().lastInputTick;
    // One millisecond more than five minutes without input.
    platform::null_backend::AdvanceTime(300001);
    RunGameTick();
    EXPECT_TRUE(IsLocalPlayerAfk());
    // Going AFK must not count as input: a fresh stamp here would start the idle time again.
    EXPECT_EQ(App().lastInputTick, input);
    SetIncarnated(false);
}

TEST(ViewWithoutSplitter, SetGameModeChangesNothing) {
    // No window is created for this view, so it has no child windows to switch. Even a valid mode
    // is then refused with -1, and the stored mode stays kModeNone.
    CVessasView view;
    EXPECT_EQ(view.SetGameMode(kModeTitle), -1);
    EXPECT_EQ(ViewMode(), kModeNone);
}

}  // namespace
