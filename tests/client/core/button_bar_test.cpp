// The button bar in the running program: its sets by screen and vessa state, the situational
// buttons, pressing and springing back, hit testing and the status area, a missing picture, and
// golden pictures of the three sets with the status line.
#include "core/button_bar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/frame_actions.h"
#include "core/game_message_box.h"
#include "core/game_messages.h"
#include "core/main_frame.h"
#include "core/vessas_view.h"
#include "golden_image.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "hero/vessa_state.h"
#include "modal_script.h"
#include "platform/clock.h"
#include "platform/common_dialogs.h"
#include "platform/desktop.h"
#include "platform/files.h"
#include "platform/message_loop.h"
#include "platform/null_backend.h"
#include "play/map/map_links.h"
#include "play/play_rules.h"
#include "play/scene/scene_window.h"
#include "spine_fixture.h"
#include "world/fixed_text.h"

namespace {

// Runs the button bar inside the started program, on a backend whose clock, pointer and display
// the tests control. Setup copies the art, starts the app and gives the local hero known numbers.
// A test then chooses a screen or a button set, presses or points, and reads the slots or the
// painted pixels. Time passes only in two steps: the clock is advanced, then ButtonBarTick lets
// the bar notice it. Painted results also need Pump before they are compared. The hero, the bar's
// values and the fight state are global, so their values are set before the call that reads them.
class ButtonBar : public SpineTest {
protected:
    // The pictures have to be in the program folder before StartApp. The view and the bar exist
    // only after it, so both pointers are taken then.
    void SetUp() override {
        platform::fs::CreateFolder(programDir / "art");
        std::vector<std::string> art{"vessas.pal", "buttonBar.bmp"};
        for (const char* b :
             {"Incarnate", "Haunt", "New", "Restore", "Map", "Items", "Spells", "Equip", "Stats", "Camp",
              "Exit", "Well", "Curse", "Bless", "Shop", "Mission", "Hunt", "Game", "Flee"})
            art.push_back(std::string("button") + b + ".bmp");
        for (const std::string& name : art)
            platform::fs::Copy(test_support::GameDir() + "/art/" + name, programDir / ("art/" + name), false);
        ASSERT_TRUE(StartApp(app));
        view = MainView();
        ASSERT_NE(view, nullptr);
        bar = &view->ButtonBar();
        // Fixed values for the status line. Hit points, magic, gold and unspent points come back
        // as {30, 5, 1250000, 12} in the status cache test.
        Hero& me = *LocalHero();
        me.state = kHeroPresent;
        CopyFixedText(me.name, "Ysolde");
        me.hitPoints = 30;
        me.maxHitPoints = 40;
        me.magicPoints = 5;
        me.maxMagicPoints = 20;
        me.gold = 1250000;
        me.unspentPP = 12;
        me.classNumber = 1;
        me.level = 3;
    }
    // The incarnated flag is global, so it is taken back even for tests that never set it.
    void TearDown() override { SetIncarnated(false); }
    // Gives an empty name both for an unused slot and for a hidden button, so the tests can
    // compare what the player sees without asking for the state.
    std::string Image(int slot) const {
        const CButtonBarWnd::Slot& s = bar->SlotAt(slot);
        return s.inUse && s.state > kBarStateHidden ? s.imageName : "";
    }
    // The position in the list is the slot number; the slots themselves run from right to left on
    // the screen.
    std::vector<std::string> Images() const {
        std::vector<std::string> out;
        for (int i = 0; i < kBarSlots; ++i) out.push_back(Image(i));
        return out;
    }
    // The pointer moved onto a slot's button, as the player moves it.
    void PointAt(int slot) {
        // The slot's square is relative to the bar and the pointer to the screen, so both origins
        // are added. 20 pixels in lies well inside a square of 48.
        const platform::Rect frame = bar->GetWindowRect(), square = bar->SlotRect(slot);
        platform::null_backend::InjectMouse(platform::null_backend::MouseAction::kMove,
                                            {frame.left + square.left + 20, frame.top + square.top + 20});
        Pump();
    }
    // The app owns the windows; the two pointers below only refer to them and are valid from the
    // end of SetUp.
    TestApp app;
    CVessasView* view = nullptr;
    CButtonBarWnd* bar = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(ButtonBar, SetsFollowTheScreenAndTheVessa) {
    // Changing the screen lays out the matching buttons by itself; the explicit SetButtonSet calls
    // further down choose a set without changing the screen.
    view->SetGameMode(kModeVessaPick);
    EXPECT_EQ(Images(), (Names{"buttonIncarnate.bmp", "buttonHaunt.bmp", "buttonNew.bmp", "buttonRestore.bmp",
                               "buttonMap.bmp", "", "", "", "", ""}));
    // The pick screen's slot 3 starts out pressed, while the others are read by name only.
    EXPECT_EQ(bar->SlotAt(3).state, kBarStatePressed);
    EXPECT_EQ(bar->SlotAt(0).message, kMsgChoose1);
    view->SetGameMode(kModeWorldMap);
    EXPECT_EQ(Images(),
              (Names{"buttonItems.bmp", "buttonSpells.bmp", "buttonEquip.bmp", "buttonStats.bmp",
                     "buttonMap.bmp", "buttonCamp.bmp", "buttonHunt.bmp", "buttonWell.bmp", "", ""}));
    // Camp is an action and not a tab, so it has to come up again after a press.
    EXPECT_FALSE(bar->SlotAt(5).staysPressed);
    bar->SetButtonSet(kBarSetScene);
    EXPECT_EQ(Image(5), "buttonExit.bmp");
    EXPECT_EQ(bar->SlotAt(5).message, kMsgExitScene);

    // The set is laid out again after the state changes, though it is the same set: which buttons
    // a ghost gets is decided at that moment.
    LocalHero()->state = kHeroGhost;
    bar->SetButtonSet(kBarSetScene);
    EXPECT_EQ(Images(), (Names{"buttonCurse.bmp", "buttonBless.bmp", "", "buttonStats.bmp", "buttonMap.bmp",
                               "", "", "buttonWell.bmp", "", ""}));
    bar->SetBarShopButton(true);
    EXPECT_EQ(Image(6), "") << "a ghost gets no situational button";
    bar->SetFleeButton(true);
    EXPECT_EQ(Image(5), "buttonFlee.bmp") << "the fight's flee button has no ghost test";
    // Refused without touching the present set, so the buttons on show still match CurrentSet.
    bar->SetButtonSet(7);
    EXPECT_EQ(bar->CurrentSet(), kBarSetScene) << "unknown sets change nothing";
}

TEST_F(ButtonBar, SituationalButtonsTakeSlotSix) {
    bar->SetButtonSet(kBarSetScene);
    bar->SetBarShopButton(true);
    EXPECT_EQ(Image(6), "buttonShop.bmp");
    EXPECT_EQ(bar->SlotAt(6).message, kMsgShop);
    // The text is longer than the bar keeps and has to arrive cut to kBarMissionTextMax. The
    // mission also takes the slot from the shop without the shop being switched off first.
    bar->SetBarMissionButton(true, std::string(1200, 'm'));
    EXPECT_EQ(Image(6), "buttonMission.bmp");
    EXPECT_EQ(TheButtonBarValues().missionText.size(), kBarMissionTextMax);
    bar->SetBarGameButton(true, 3);
    EXPECT_EQ(Image(6), "buttonGame.bmp");
    EXPECT_EQ(TheButtonBarValues().miniGame, 3);
    // A button that does not fit the set empties the slot instead of leaving the game button in
    // it.
    bar->SetBarHuntButton(true);
    EXPECT_EQ(Image(6), "") << "hunting belongs to the map";
    bar->SetButtonSet(kBarSetMap);
    bar->SetBarHuntButton(true);
    EXPECT_EQ(Image(6), "buttonHunt.bmp");
    // The same on the map, where the shop clears away the hunt. The flag is stored all the same,
    // so what is known about the shop and what is shown can differ.
    bar->SetBarShopButton(true);
    EXPECT_EQ(Image(6), "") << "no shop on the map";
    EXPECT_TRUE(TheButtonBarValues().shopFlag);
    bar->SetButtonSet(kBarSetScene);
    bar->SetFleeButton(true);
    EXPECT_EQ(Image(5), "buttonFlee.bmp");
    EXPECT_EQ(bar->SlotAt(5).message, kMsgFlee);
    // Ending the flee button brings back what the set has in slot 5, here Exit with its own
    // picture.
    bar->SetFleeButton(false);
    EXPECT_EQ(Image(5), "buttonExit.bmp");
}

TEST_F(ButtonBar, TheMapOffersALivingVessaTheHuntAndItsClickBeatsTheDrum) {
    SetIncarnated(true);
    // Gives the bar a known width, so that slot 6 lies inside it when its rectangle is asked for.
    bar->MoveWindow({0, 0, 800, 64});
    view->SetGameMode(kModeWorldMap);
    ASSERT_EQ(Image(6), "buttonHunt.bmp");
    const int drums = LocalHero()->Word(kHuntCountWord);
    const platform::Rect r = bar->SlotRect(6);
    // The release of the button is what counts as the click, so no press is sent. The point is the
    // middle of the slot, relative to the bar.
    bar->SendMessage(platform::WM_LBUTTONUP, 0,
                     platform::MakeLParam((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    EXPECT_EQ(LocalHero()->Word(kHuntCountWord), drums + 1);
    // One second on the backend's clock brings the hunt to 50, without any real waiting.
    platform::null_backend::AdvanceTime(1000);
    EXPECT_EQ(GetHuntProgress(0), 50) << "the map's hunt runs";
    // Stops the running hunt before the vessa becomes a ghost, so that it cannot reach into the
    // checks that follow.
    CancelHunt();

    LocalHero()->state = kHeroGhost;
    // The screen is entered again, as the hunt button is offered when the map is set up.
    view->SetGameMode(kModeWorldMap);
    EXPECT_EQ(Image(6), "") << "a ghost does not hunt";
    view->SetGameMode(kModeVessaPick);
    EXPECT_EQ(Image(6), "") << "nor does anyone away from the map";
}

// The scene's fight turns slot 5 into Flee for anyone; when it ends a living vessa gets its Exit
// back and a ghost, whose set has none, an empty slot.
TEST_F(ButtonBar, AFightsEndLeavesAGhostWithoutAnExit) {
    struct Case {
        int state;
        const char* after;
    } cases[] = {{kHeroPresent, "buttonExit.bmp"}, {kHeroGhost, ""}};
    for (const Case& c : cases) {
        // The state comes before the screen, because the set is laid out for a living vessa or a
        // ghost on entering it.
        LocalHero()->state = c.state;
        view->SetGameMode(kModeScene);
        CSceneWnd* scene = TheSceneFightState().sceneWindow;
        ASSERT_NE(scene, nullptr);
        // The test only raises the scene's flag. The tick has to see it and change the button, and
        // the same again when the flag falls.
        scene->battle = true;
        bar->ButtonBarTick();
        EXPECT_EQ(Image(5), "buttonFlee.bmp") << c.state;
        scene->battle = false;
        bar->ButtonBarTick();
        EXPECT_EQ(Image(5), c.after) << c.state;
    }
    // Leaves the hero living again after the ghost's turn.
    LocalHero()->state = kHeroPresent;
}

TEST_F(ButtonBar, CampSpringsBackAndTabsReleaseEachOther) {
    view->SetGameMode(kModeWorldMap);
    LocalHero()->SetWord(51, 1);  // not the leader: the camp only shows its box, answered below
    // Puts the button up and not staying pressed, so the spring is tested from a known start.
    bar->SetButton(5, "buttonCamp.bmp", kBarStateUp, false, nullptr, kMsgCamp);
    bar->PressButton(5);
    EXPECT_EQ(bar->SlotAt(5).state, kBarStatePressed);
    // Still down after 400 ms and up after 600 ms, so the button is released somewhere between the
    // two. The tick does it, with no mouse message involved.
    platform::null_backend::AdvanceTime(400);
    bar->ButtonBarTick();
    EXPECT_EQ(bar->SlotAt(5).state, kBarStatePressed);
    platform::null_backend::AdvanceTime(200);
    bar->ButtonBarTick();
    EXPECT_EQ(bar->SlotAt(5).state, kBarStateUp) << "springs back without a mouse move";

    // The tabs share one pressed place: pressing slot 1 lets go of slot 4, which the map screen
    // had pressed. The slot number and the panel number are different counts, 1 and 6 here.
    bar->PressButton(1);
    EXPECT_EQ(TheButtonBarValues().currentTab, 1);
    EXPECT_EQ(bar->SlotAt(1).state, kBarStatePressed);
    EXPECT_EQ(bar->SlotAt(4).state, kBarStateUp) << "the map tab was released";
    EXPECT_EQ(view->PanelTab(), 6) << "the magic panel";
    // A second is well past the time at which Camp came up, so the tab stays down because of its
    // kind and not because the time is too short.
    platform::null_backend::AdvanceTime(1000);
    bar->ButtonBarTick();
    EXPECT_EQ(bar->SlotAt(1).state, kBarStatePressed) << "a tab stays pressed";
}

TEST_F(ButtonBar, HitTestingAndTheStatusArea) {
    bar->MoveWindow({0, 0, 800, 64});
    // The squares are 48 wide with 3 between them, counted from the right: slot n starts at 749 -
    // 51n. Slot 9 therefore starts at 290 and slot 7 at 392, where the status area ends.
    EXPECT_EQ(bar->SlotRect(0), (platform::Rect{749, 8, 797, 56}));
    EXPECT_EQ(bar->SlotRect(9), (platform::Rect{290, 8, 338, 56}));
    EXPECT_EQ(bar->SlotAtPoint({760, 20}), 0);
    // Slot 1 covers 698 up to but not including 746, so 746 is the first pixel of the gap before
    // slot 0.
    EXPECT_EQ(bar->SlotAtPoint({746, 20}), -1) << "between slots";
    EXPECT_EQ(bar->SlotAtPoint({300, 7}), -1) << "above the squares";
    EXPECT_EQ(bar->StatusRect(), (platform::Rect{0, 4, 392, 64})) << "up to slot 7's left edge";
    // At this width slot 7 would start at -8, so the minimum takes over. At 1400 it would start at
    // 992, and the maximum does.
    bar->MoveWindow({0, 0, 400, 64});
    EXPECT_EQ(bar->StatusRect().right, kBarStatusMinWidth) << "a narrow bar keeps 256 status pixels";
    bar->MoveWindow({0, 0, 1400, 64});
    EXPECT_EQ(bar->StatusRect().right, kBarStatusMaxWidth);

    // A click on the gold line asks for the give-gold amount.
    bar->MoveWindow({0, 0, 800, 64});
    // Takes out requests left over from earlier, or the check below could find an old one and pass
    // without the click.
    platform::Message drop;
    while (platform::PeekMessage(drop, MainFrame()->Handle(), kMsgGiveGold, kMsgGiveGold)) {
    }
    bar->SendMessage(platform::WM_LBUTTONUP, 0, platform::MakeLParam(100, 40));
    platform::Message posted;
    // The click posts its request to the main frame. It is looked for in the queue without Pump,
    // which would already have delivered it.
    EXPECT_TRUE(platform::PeekMessage(posted, MainFrame()->Handle(), kMsgGiveGold, kMsgGiveGold));
}

TEST_F(ButtonBar, MissingPictureIsAGreySquareThatStillPresses) {
    bar->MoveWindow({0, 0, 800, 64});
    // The 0 reports the picture that could not be loaded, yet the slot is set up and can be drawn
    // and pressed.
    EXPECT_EQ(bar->SetButton(8, "buttonNowhere.bmp", kBarStateUp, false, nullptr, 0), 0);
    // Draws into the back buffer, so the pixel can be read without showing the window.
    bar->Render();
    const platform::Rect r = bar->SlotRect(8);
    const CDIB& back = bar->BackBuffer();
    // The buffer holds palette indices, so the colour has to be looked up before it can be
    // compared.
    const platform::PaletteEntry grey = back.Colours()[back.Pixel(r.left + 20, r.top + 20)];
    // The palette may have no exact C0 grey, so the nearest one within 8 steps is accepted.
    EXPECT_NEAR(grey.red, 0xC0, 8);
    EXPECT_NEAR(grey.green, 0xC0, 8);
    EXPECT_NEAR(grey.blue, 0xC0, 8);
    bar->PressButton(8);
    EXPECT_EQ(bar->SlotAt(8).state, kBarStatePressed);
}

TEST_F(ButtonBar, StatusCacheRepaintsOnChangeAndReadinessPastTwoToThe31) {
    view->SetGameMode(kModeWorldMap);
    // Unsigned subtraction may wrap and still gives the right distance: 2^31 + 256 ms, nearly 25
    // days. Taken as a signed number this would be negative and the readiness would look empty.
    TheSceneFightState().lastAttackTick = platform::clock::TickCount() - 0x80000100u;
    bar->ButtonBarTick();
    EXPECT_EQ(bar->StatusCache(), (std::array<int, 4>{30, 5, 1250000, 12}));
    EXPECT_EQ(TheButtonBarValues().attackReadiness, 100);
    // The cache must follow the hero at the next tick, as it tells the bar whether the status line
    // has changed.
    LocalHero()->gold = 7;
    bar->ButtonBarTick();
    EXPECT_EQ(bar->StatusCache()[2], 7);
}

TEST_F(ButtonBar, GoldenSetsWithTheStatusLine) {
    struct Case {
        int mode;
        const char* golden;
    };
    // Both stamps are taken before the clock moves, so attack and spell readiness stand at exactly
    // five seconds in the pictures on each run.
    TheSceneFightState().lastAttackTick = platform::clock::TickCount();
    TheSceneFightState().lastSpellTick = platform::clock::TickCount();
    platform::null_backend::AdvanceTime(5000);
    for (const Case& c : {Case{kModeVessaPick, "bar_set0.png"}, Case{kModeWorldMap, "bar_set1.png"},
                          Case{kModeScene, "bar_set2.png"}}) {
        view->SetGameMode(c.mode);
        // The set is named again after the screen, so each picture shows the set its file name
        // promises.
        bar->SetButtonSet(c.mode == kModeVessaPick ? 0 : c.mode == kModeWorldMap ? 1 : 2);
        if (c.mode == kModeScene) bar->SetBarShopButton(true);
        bar->ButtonBarTick();
        // The tick brings the values up to date, the whole bar is then marked for painting, and
        // Pump paints it. Comparing earlier would read the old screen.
        bar->Invalidate(false);
        Pump();
        EXPECT_EQ(test_support::CompareWithGolden(std::string("client/core/golden/") + c.golden,
                                                  bar->GetWindowRect()),
                  0)
            << c.golden;
    }
}

// The buttons blink four times a second; the status line beside them stays on the screen as it
// was drawn while the buttons are painted again.
TEST_F(ButtonBar, TheButtonsBlinkBesideAStatusLineThatStays) {
    // Ready long ago: the readiness strips are full and stay so.
    TheSceneFightState().lastAttackTick = TheSceneFightState().lastSpellTick = platform::clock::TickCount();
    // Ten minutes fill the readiness strips. If they were still growing, the status pixels would
    // change with the clock and the last check would fail for that reason.
    platform::null_backend::AdvanceTime(600000);
    view->SetGameMode(kModeWorldMap);
    bar->SetButtonSet(kBarSetMap);
    bar->ButtonBarTick();
    bar->Invalidate(false);
    Pump();
    const platform::Rect window = bar->GetWindowRect();
    // Copies the pixels of a part of the bar from the composed desktop, so it sees what is on the
    // screen and not what the bar holds in its buffer.
    const auto shown = [&](const platform::Rect& client) {
        platform::ComposeDesktop();
        const platform::Surface& desktop = platform::DesktopSurface();
        std::vector<std::uint32_t> pixels;
        for (int y = window.top + client.top; y < window.top + client.bottom; ++y)
            for (int x = window.left + client.left; x < window.left + client.right; ++x)
                pixels.push_back(desktop.Row32(y)[x]);
        return pixels;
    };
    const std::vector<std::uint32_t> status = shown(bar->StatusRect()), button = shown(bar->SlotRect(0));
    // Just over a quarter of a second, enough to bring the next blink.
    platform::null_backend::AdvanceTime(256);
    bar->ButtonBarTick();
    Pump();
    // Both checks are needed: the first proves that something was painted again, the second that
    // the painting kept away from the status line.
    EXPECT_NE(shown(bar->SlotRect(0)), button) << "the button blinked";
    EXPECT_EQ(shown(bar->StatusRect()), status);
}

// The pointer on a button: the status line says what the button does, in place of the gold line.
TEST_F(ButtonBar, TheHoveredButtonSaysWhatItDoesInTheStatusLine) {
    view->SetGameMode(kModeVessaPick);
    bar->SetButtonSet(kBarSetVessaPick);
    const platform::Rect bar_ = bar->GetWindowRect();
    PointAt(2);
    EXPECT_EQ(bar->HoveredSlot(), 2);
    // The status line's last row only: the gauges and the glowing button follow the clock.
    const platform::Rect status = bar->StatusRect();
    // The area holds three rows between margins of 2 pixels. At a height of 60 a row is 18 high,
    // and the last one starts 38 below the top.
    const int row = (status.Height() - 4) / 3;
    const platform::Rect line{bar_.left + status.left, bar_.top + status.top + 2 + 2 * row,
                              bar_.left + status.right, bar_.top + status.top + 2 + 3 * row};
    EXPECT_EQ(test_support::CompareWithGolden("client/core/golden/bar_hover_new.png", line), 0);
}

// A box that opens while the pointer rests on a button (the one it pressed, say) takes the pointer:
// the button's words go and the gold line is back, there and once the box is closed.
TEST_F(ButtonBar, AHoveredButtonsWordsGoWhenABoxTakesThePointer) {
    view->SetGameMode(kModeVessaPick);
    bar->SetButtonSet(kBarSetVessaPick);
    PointAt(2);
    ASSERT_EQ(bar->HoveredSlot(), 2);
    // The bar reports -1 for no slot, so -2 can only remain if the step inside the box never ran.
    int hoveredInBox = -2;
    test_support::ModalScript script;
    // Runs while the box is open and notes the hovered slot there. The OK is posted, so the box
    // closes after the step has returned; without it GameMessageBox would not come back.
    script.Then([&](platform::Window& box) {
        hoveredInBox = bar->HoveredSlot();
        box.PostMessage(platform::WM_COMMAND, std::uintptr_t(platform::IDOK));
    });
    GameMessageBox(view, "The well is dry.", "Well", platform::MB_OK);
    EXPECT_EQ(hoveredInBox, -1);
    // The pointer has not been moved since, and handling the waiting messages must not bring the
    // words back.
    Pump();
    EXPECT_EQ(bar->HoveredSlot(), -1);
}

// Words wider than the status line (a narrow window's) wrap over the MP row rather than run under
// the buttons.
TEST_F(ButtonBar, AHoveredButtonsLongWordsAreWholeBesideTheButtons) {
    // A bar 640 wide would leave 232 pixels before slot 7, so the minimum of 256 applies.
    platform::null_backend::ResizeDisplay({640, 480});
    Pump();
    ASSERT_EQ(bar->StatusRect().Width(), 256) << "the narrowest status line";
    view->SetGameMode(kModeWorldMap);
    bar->SetButtonSet(kBarSetMap);
    int equipment = -1;
    // The slot is found by the message it sends, so the test does not depend on where the set
    // places the button.
    for (int i = 0; i < kBarSlots; ++i)
        if (bar->SlotAt(i).inUse && bar->SlotAt(i).message == kMsgTabEquipment) equipment = i;
    ASSERT_GE(equipment, 0);
    const platform::Rect bar_ = bar->GetWindowRect();
    PointAt(equipment);
    ASSERT_EQ(bar->HoveredSlot(), equipment);
    // The MP and gold rows (the HP gauge above follows the clock).
    const platform::Rect status = bar->StatusRect();
    // The same rows as in the hover test above, but from the second one on, since the wrapped
    // words need two.
    const int row = (status.Height() - 4) / 3;
    const platform::Rect lines{bar_.left + status.left, bar_.top + status.top + 2 + row,
                               bar_.left + status.right, bar_.top + status.top + 2 + 3 * row};
    EXPECT_EQ(test_support::CompareWithGolden("client/core/golden/bar_hover_equipment.png", lines), 0);
}

}  // namespace
