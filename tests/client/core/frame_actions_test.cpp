// The frame's play actions through its messages, in the running program: the refusals with their
// boxes, camp's wait, the hunt drum's levels, curse and bless of a ghost, and going to a link.
#include "core/frame_actions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "chat/chat_pane.h"
#include "core/amount_dialog.h"
#include "core/chat_sender.h"
#include "core/game_message_box.h"
#include "core/game_messages.h"
#include "core/main_frame.h"
#include "core/vessas_view.h"
#include "editor/world_editor_state.h"
#include "frontend/view_panels.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "hero/vessa_state.h"
#include "modal_script.h"
#include "platform/clock.h"
#include "platform/null_backend.h"
#include "play/combat/fight_deaths.h"
#include "play/map/map_links.h"
#include "play/map/map_records.h"
#include "play/play_rules.h"
#include "play/play_windows.h"
#include "play/scene_block.h"
#include "resources/client_resources.h"
#include "session/peer_packet.h"
#include "session/send_packet.h"
#include "session/session_start.h"
#include "sound/sound_tables.h"
#include "spine_fixture.h"
#include "test_support.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/game_text.h"
#include "world/world_loader.h"
#include "world/world_state.h"

namespace {

using test_support::ModalScript;

// Each test sends the running frame a message, as a menu or button would, and reads the outcome
// from program globals, the chat log, the tapped packets or the box that came up. Send queues an
// OK before sending, because a modal box holds SendMessage until it is closed. Much of the state
// lives outside the fixture, so tests put back what they changed. These three numbers are indexes
// for the hero's Word and SetWord.
constexpr int kCurseWord = 430;
constexpr int kBlessWord = 429;
constexpr int kLeaderWord = 51;

struct Box {
    std::string text;
    std::string caption;
};

// Shared by two tests: one requires this line in the chat log, the other requires that it is
// absent.
constexpr const char* kSceneFailed = "The scene could not be started; you stay on the map.";

class FrameActions : public SpineTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(StartApp(app));
        frame = MainFrame();
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(LocalHero(), nullptr);
        Hero& me = *LocalHero();
        me.state = kHeroPresent;
        me.serial = 0x00A1B2C3;
        CopyFixedText(me.name, "Ysolde");
        // Lines are copied, as the packet view belongs to the sender. The tap refers to this
        // fixture and is removed in TearDown.
        PacketSendTap() = [this](const SentPacketView& v) { sent.emplace_back(v.line); };
        LoadTwoScenes();
    }
    void TearDown() override {
        PacketSendTap() = nullptr;
        SetIncarnated(false);
    }
    // Sends the message; the box it raised (closed with OK), empty when none came.
    Box Send(std::uint32_t message, std::uintptr_t w = 0, std::intptr_t l = 0) {
        Box box;
        ModalScript script;
        script.Then([&](platform::Window& d) {
            if (auto* b = dynamic_cast<CGameMessageBoxDlg*>(&d)) box = {b->Text(), b->Caption()};
            d.PostMessage(platform::WM_COMMAND, platform::IDOK);
        });
        frame->SendMessage(message, w, l);
        return box;
    }
    std::string ChatLog() {
        CBottomView* chat = MainView()->BottomView();
        return chat ? chat->Log().GetText() : "";
    }
    TestApp app;
    CMainFrame* frame = nullptr;
    std::vector<std::string> sent;
};

TEST_F(FrameActions, ShopAndMissionsNeedAVessa) {
    SetIncarnated(false);
    Box shop = Send(kMsgShop);
    EXPECT_EQ(shop.caption, "Select your Vessa first");
    EXPECT_EQ(
        shop.text,
        "Much as we would like to sell you something, you don't appear to have any pockets.  Please try "
        "again after you have selected your vessa.");
    Box missions = Send(kMsgMissions);
    EXPECT_EQ(missions.text, "You have no mission in life, because you have no life.");
    // The same message now raises no box and opens the shop, so being without a vessa was the only
    // reason for the refusal.
    SetIncarnated(true);
    EXPECT_TRUE(Send(kMsgShop).caption.empty());
    EXPECT_TRUE(MainView()->ShopShown());
}

TEST_F(FrameActions, CampWaitsFiveSecondsExceptForTheTacticsGame) {
    Hero& me = *LocalHero();
    // Any serial other than 0 in this word means the hero follows a leader, who decides when to
    // camp.
    me.SetWord(kLeaderWord, 0x1234);
    EXPECT_EQ(Send(kMsgCamp).caption, "Follow Your Leader");
    me.SetWord(kLeaderWord, 0);
    // Cleared first, so that the check below sees the flag set by this camp and not by something
    // earlier.
    PlayerActivityFlag() = false;
    EXPECT_TRUE(Send(kMsgCamp).caption.empty());
    EXPECT_TRUE(PlayerActivityFlag()) << "making camp counts as the player's own move";
    platform::null_backend::AdvanceTime(4000);
    Box again = Send(kMsgCamp);
    EXPECT_EQ(again.caption, "Calm Down, Please");
    EXPECT_EQ(again.text, "You haven't finished packing your tent from your last camp yet!");
    EXPECT_TRUE(Send(kMsgCamp, 1).caption.empty()) << "the tactics game skips the wait";
    // Counted from the last camp, the tactics one included, 5001 ms is past the five seconds
    // whichever of them started the wait.
    platform::null_backend::AdvanceTime(5001);
    EXPECT_TRUE(Send(kMsgCamp).caption.empty());
}

TEST_F(FrameActions, DrumBeatsAnnounceNewHuntingLevels) {
    SetIncarnated(true);
    Hero& me = *LocalHero();
    struct Case {
        int count;
        const char* announced;
    };
    // The count goes up by one before the level is worked out: 7 becomes 8 and announces level 1,
    // 15 becomes 16 and announces level 2, while 8 becomes 9 and stays silent.
    const Case cases[] = {{7, "*** Ysolde now has level 1 hunting skills ***"},
                          {15, "*** Ysolde now has level 2 hunting skills ***"},
                          {8, nullptr}};
    for (const Case& c : cases) {
        me.SetWord(kHuntCountWord, c.count);
        // Emptied for each case, or the announcement of an earlier one would still be found.
        MainView()->BottomView()->Log().Clear();
        int drums = TheMapTickFlags().huntDrums;
        Send(kMsgHunt);
        EXPECT_EQ(me.Word(kHuntCountWord), c.count + 1);
        EXPECT_EQ(TheMapTickFlags().huntDrums, drums + 1);
        platform::null_backend::AdvanceTime(1000);
        EXPECT_EQ(GetHuntProgress(0), 50) << "the drum starts the map's hunt";
        // Stops the hunt halfway, so the next case starts one of its own.
        CancelHunt();
        if (c.announced)
            EXPECT_NE(ChatLog().find(c.announced), std::string::npos) << c.count;
        else
            EXPECT_EQ(ChatLog().find("hunting skills"), std::string::npos) << c.count;
    }
    SetIncarnated(false);
    Send(kMsgHunt);
    // Still 9, from the last case's 8 plus one.
    EXPECT_EQ(me.Word(kHuntCountWord), 9) << "no drum without a vessa";
}

TEST_F(FrameActions, AGhostCursingTwiceWithdrawsTheCurse) {
    Hero& me = *LocalHero();
    SetHauntedSerial(0x00B0B0B0);
    me.state = kHeroGhost;
    // Starts with a blessing on the same haunted hero, to show that a curse takes its place: the
    // two words are never both set here.
    me.SetWord(kBlessWord, 0x00B0B0B0);
    Send(kMsgCurse);
    EXPECT_EQ(std::uint32_t(me.Word(kCurseWord)), 0x00B0B0B0u);
    EXPECT_EQ(me.Word(kBlessWord), 0);
    EXPECT_NE(ChatLog().find("You are cursing the haunted one."), std::string::npos);
    // The second curse finds the word already holding the haunted serial and clears it instead of
    // setting it.
    Send(kMsgCurse);
    EXPECT_EQ(me.Word(kCurseWord), 0);
    EXPECT_NE(ChatLog().find("You have withdrawn your curse."), std::string::npos);
    me.state = kHeroPresent;
    Send(kMsgBless);
    EXPECT_EQ(me.Word(kBlessWord), 0) << "only a ghost blesses";
    // The haunted serial is a global and would otherwise reach the next test.
    SetHauntedSerial(0);
}

// Going to a link loads its map first: the proving yard's annex, whose links 0 to 3 are in use.
TEST_F(FrameActions, GoingToALinkChecksItsNumberAfterTheLoad) {
    // The app runs from a temporary program folder, so the game's worlds are linked into it.
    std::filesystem::create_symlink(test_support::GameDir() + "/worlds", programDir / "worlds");
    ASSERT_EQ(LoadWorld("proving", 0, 1), 1);
    std::vector<MapLink> annex(kMapLinks);
    ASSERT_GT(LoadMapLinks(test_support::GameDir() + "/worlds/proving/maps/annex.obl", annex), 0);
    // The cases below rest on these links: 0 and 3 can be landed on, 7 cannot. The next check
    // makes sure 0 and 3 differ in x, so the position tells which one was taken.
    ASSERT_TRUE(annex[0].inUse && annex[3].inUse && !annex[7].inUse);
    ASSERT_NE(annex[0].x, annex[3].x);
    constexpr int kAnnex = 1;
    Hero& me = *LocalHero();
    // Only a drop-in leaves the link it lands on free to fire.
    struct Case {
        std::uintptr_t wParam;
        int landsOn;
        bool dropsIn;
    };
    // Any number that is not a usable link falls back to link 0: negative, unused or beyond the
    // table. One mark bit set beside the number is taken off first, so 3 still lands on 3. Both
    // marks together are not accepted as either, so that case lands on 0 and is no drop-in.
    const Case cases[] = {{3, 3, false},
                          {std::uintptr_t(std::uint32_t(-2)), 0, false},
                          {7, 0, false},
                          {256, 0, false},
                          {kReturnLinkMark | 3, 3, false},
                          {kDropInLinkMark | 3, 3, true},
                          {kDropInLinkMark | 7, 0, true},
                          {DropInLinkParam(-1), 0, true},
                          {kDropInLinkMark | kReturnLinkMark | 3, 0, false}};
    for (const Case& c : cases) {
        // Cleared for each case, so a position left by the case before cannot pass for an arrival.
        me.x = me.y = 0;
        frame->rememberedMapX = frame->rememberedMapY = 0;
        // Armed beforehand; a drop-in is recognised by the flag being cleared.
        TheMapTickFlags().arrivalArmed = true;
        Send(kMsgGoToLink, c.wParam, kAnnex);
        EXPECT_EQ(TheWorldState().mapNumber, kAnnex) << c.wParam;
        EXPECT_EQ(me.map, kAnnex) << c.wParam;
        EXPECT_EQ(TheMapTickFlags().arrivalArmed, !c.dropsIn) << c.wParam;
        const MapLink& link = annex[std::size_t(c.landsOn)];
        EXPECT_EQ(frame->rememberedMapX, link.x) << c.wParam;
        EXPECT_EQ(frame->rememberedMapY, link.y) << c.wParam;
        // A hero's position is kept in 256ths of a link's unit, so a link at x 10 puts the hero at
        // 2560; the frame remembers the unscaled value.
        EXPECT_EQ(me.x, link.x * 256) << c.wParam;
        EXPECT_EQ(me.y, link.y * 256) << c.wParam;
    }
    // The annex stays loaded; with its link 0 gone there is no record to land on.
    TheMapLinks()[0].inUse = 0;
    // 77 is not a multiple of 256, so no arrival at a link could produce it by chance.
    me.x = 77;
    Send(kMsgGoToLink, 9, kAnnex);
    EXPECT_EQ(me.x, 77) << "no record, no arrival";
    // The world's maps and state are global; later tests have to start without them.
    ClearMapTable();
    TheWorldState() = WorldState{};
}

TEST_F(FrameActions, GivingGoldOffersAtMostWhatThePlayerHas) {
    CSceneWnd scene;
    // The global points at a window on this test's stack, so it is set back to null before the
    // test ends.
    TheSceneFightState().sceneWindow = &scene;
    SetIncarnated(true);
    LocalHero()->gold = 40;
    std::int32_t maximum = -1;
    std::string offered;
    ModalScript script;
    // The offer is the smaller of the last amount and the purse: 100 against 40 gives 40. The
    // handler reads it before typing 30 over it.
    script.Then([&](platform::Window& d) {
        auto& dialog = static_cast<CAmountDlg&>(d);
        maximum = dialog.maximum;
        offered = dialog.GetDlgItemText(kIdcAmount);
        dialog.SetDlgItemText(kIdcAmount, "30");
        dialog.PostMessage(platform::WM_COMMAND, platform::IDOK);
    });
    frame->SendMessage(kMsgGiveGold);
    EXPECT_EQ(maximum, 40);
    EXPECT_EQ(offered, "40") << "the last amount, 100, is more than the purse";
    EXPECT_EQ(scene.clickMode, SceneClickMode::kGive);
    EXPECT_EQ(scene.giveAmount, 30);
    EXPECT_EQ(frame->giveAmount, 30);

    SetIncarnated(false);
    // Leaves give mode first, so that the mode would show it if the second message still started a
    // gift.
    scene.SetGiveMode(0);
    frame->SendMessage(kMsgGiveGold);
    EXPECT_EQ(scene.clickMode, SceneClickMode::kNone) << "no vessa, no dialog";
    TheSceneFightState().sceneWindow = nullptr;
}

TEST_F(FrameActions, DisincarnatingAsksThenReturnsToTheVessaPick) {
    SetIncarnated(true);
    // No comes first because Yes takes the body away, and the second round still needs one.
    for (int press : {kIdcNo, kIdcYes}) {
        std::string caption;
        ModalScript script;
        script.Then([&](platform::Window& d) {
            if (auto* b = dynamic_cast<CGameMessageBoxDlg*>(&d)) caption = b->Caption();
            // The button's id is posted as a command, so the same handler serves both answers.
            d.PostMessage(platform::WM_COMMAND, std::uintptr_t(press));
        });
        sent.clear();
        frame->SendMessage(kMsgDisincarnate);
        EXPECT_EQ(caption, "Leave this body?");
        // The flag has to be down after either answer.
        EXPECT_FALSE(frame->disincarnateBusy);
        if (press == kIdcNo) {
            EXPECT_TRUE(IsIncarnated()) << "No keeps the body";
            continue;
        }
        EXPECT_FALSE(IsIncarnated());
        EXPECT_EQ(LocalHero()->state, kHeroBetweenVessas);
        EXPECT_EQ(ViewMode(), kModeVessaPick);
        EXPECT_EQ(ChatLog().find(kSceneFailed), std::string::npos) << "no scene 0 is no failure here";
        // Packet type '3' has to be among the lines sent since sent was cleared for this round.
        bool told = false;
        for (const std::string& line : sent)
            told |= line.size() > kPacketTypeIndex && line[kPacketTypeIndex] == '3';
        EXPECT_TRUE(told) << "the others learn the vessa is gone";
    }
}

TEST_F(FrameActions, ASceneThatCannotStartLeavesThePlayerOnTheMapAndSaysSo) {
    SetIncarnated(true);
    MainView()->SetGameMode(kModeWorldMap);
    // Asks for scene number 9 with the player's own serial. The screen has to be the world map as
    // before, with a line in the chat to say why nothing happened.
    Send(kMsgEnterScene, LocalHero()->serial, 9);
    EXPECT_EQ(ViewMode(), kModeWorldMap);
    EXPECT_NE(ChatLog().find(kSceneFailed), std::string::npos);
}

TEST_F(FrameActions, ABlockedFleeStaysInTheSceneUnlessForced) {
    SetIncarnated(true);
    Hero& me = *LocalHero();
    // A hero with no hit points is never held back, so the refusal needs a living one.
    me.hitPoints = 10;
    auto* scene = reinterpret_cast<SceneBlock*>(SceneBlockMemory());
    ASSERT_NE(scene, nullptr);
    Actor& actor = scene->actors[1];
    actor.state = 1;
    actor.serial = std::int32_t(me.serial);
    actor.actionStatus = kActorNoAction;
    // The actor is filled in before the scene opens, so the player already stands in it with a
    // turn to use.
    ASSERT_TRUE(MainView()->EnterSceneMode(me.serial, 1));
    SceneFightState& fight = TheSceneFightState();
    fight.fightMode = 1;
    // The fight starts now and the clock is not moved, so the hold on early fleeing still applies.
    fight.fightStartTick = platform::clock::TickCount();
    MainView()->BottomView()->Log().Clear();
    ClearSoundTable();
    // Looks for the file name among the named sound slots. The table was cleared just before, so a
    // match means the sound was asked for since then.
    auto soundAsked = [](std::string_view name) {
        for (int id = kFirstNamedSound; id < kFirstNamedSound + kNamedSoundCount; ++id)
            if (name == NamedSound(id)->name) return true;
        return false;
    };

    Send(kMsgFlee);
    EXPECT_EQ(ViewMode(), kModeScene);
    // Checked first because searching for an empty string succeeds in any log, and the next line
    // would then prove nothing.
    ASSERT_NE(std::string(GameText(78)), "");
    EXPECT_NE(ChatLog().find(GameText(78)), std::string::npos);
    EXPECT_TRUE(soundAsked("fleefailed.wav"));

    // A value that can be told from 0, to show that this flee leaves the word alone.
    me.SetWord(654, 50);
    // A first parameter of 1 forces the flee, though the hold has not run out.
    Send(kMsgFlee, 1);
    EXPECT_EQ(ViewMode(), kModeWorldMap);
    EXPECT_TRUE(soundAsked("flee.wav"));
    EXPECT_EQ(me.Word(654), 50) << "fleeing a fight costs nothing";
    fight = SceneFightState{};
    actor = Actor{};
}

TEST_F(FrameActions, ATypedLineGoesOutAsAChatPacket) {
    SetIncarnated(true);
    CBottomView* chat = MainView()->BottomView();
    ASSERT_NE(chat, nullptr);
    chat->Input().SetWindowText("well met, wardens");
    chat->SubmitChatInput();
    // Lets messages posted by the submit run before the packets are counted.
    Pump();
    std::vector<std::string> lines;
    // Other packets may have gone out since the start, so only chat packets longer than their
    // header are kept.
    for (const std::string& line : sent)
        if (line.size() > kPacketHeaderLength && line[kPacketTypeIndex] == 'C') lines.push_back(line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(kPacketHeaderLength, 2), "AE") << "everyone, open channel kind";
    // The text comes last in the packet, and "well met, wardens" is 17 characters long.
    EXPECT_EQ(lines[0].substr(lines[0].size() - 17), "well met, wardens");
    EXPECT_EQ(LastChatLine(), "well met, wardens");
}

}  // namespace

namespace {

// Opening needs a window, a serial other than 0 and a name at once; the first three cases each
// lack one. The message returns 1 either way, so only the window's visibility tells whether it was
// accepted.
TEST_F(FrameActions, TheChosenPlayersBioOpensOnlyForAKnownNameAndSerial) {
    CPlayerInfoDlg& info = frame->PlayerInfo();
    ASSERT_TRUE(info.IsWindow());
    struct Case {
        std::uintptr_t window;
        std::intptr_t serial;
        const char* name;
        bool shown;
    };
    const std::uintptr_t frameWindow = frame->Handle();
    for (const Case& c : {Case{frameWindow, 0, "Brannoc", false}, Case{frameWindow, 0x1234, "", false},
                          Case{0, 0x1234, "Brannoc", false}, Case{frameWindow, 0x1234, "Brannoc", true}}) {
        // Hidden before each case, so a window left open cannot count as shown.
        info.ShowWindow(platform::SW_HIDE);
        LastLookedUpName() = c.name;
        EXPECT_EQ(frame->SendMessage(kMsgPlayerInfo, c.window, c.serial), 1);
        EXPECT_EQ(info.IsWindowVisible(), c.shown) << c.serial << " " << c.name;
    }
    // The title writes the serial in decimal: 0x1234 is 4660.
    EXPECT_EQ(info.GetWindowText(), "Brannoc [Vessa 4660]");
    EXPECT_NE(info.Text().find("Brannoc"), std::string::npos);
    LastLookedUpName().clear();
}

TEST_F(FrameActions, APlayerWhoLeftIsAnnouncedAndForgotten) {
    // Put straight into a slot of the shared table; the message names the player only by serial,
    // so the handler has to find the slot itself.
    Hero& other = HeroTable()[3];
    other.state = kHeroPresent;
    other.serial = 0x55;
    CopyFixedText(other.name, "Corwen");
    frame->SendMessage(kMsgPlayerLeft, 0x55, 1);
    EXPECT_EQ(HeroTable()[3].state, kHeroFree);
    // The name is still in the announcement although the slot has been freed by the time the
    // message returns.
    EXPECT_NE(ChatLog().find("*Vessa Corwen has disappeared from this world.*"), std::string::npos) << ChatLog();
}

TEST_F(FrameActions, ClosingTheEditorHidesItsWindowsAndReturnsToTheTitle) {
    CVessasView* view = MainView();
    view->SetGameMode(kModeLinkEditor);
    SetWorldEditorOpen(true);
    // While the link editor is up, this tab changes only the mode to go back to, not the screen
    // being shown.
    Send(kMsgTabRoster);
    EXPECT_EQ(ThePanelState().rememberedMode, kModeWorldMap) << "the web page returns to the map";
    EXPECT_EQ(ViewMode(), kModeLinkEditor) << "without switching screens";
    // Opened by hand, so that closing the editor has a window to hide.
    view->BookOfTactics().ShowWindow(platform::SW_SHOW);
    Send(kMsgCloseEditor);
    EXPECT_EQ(ViewMode(), kModeTitle);
    EXPECT_FALSE(IsWorldEditorOpen());
    EXPECT_FALSE(view->BookOfTactics().IsWindowVisible());
}

}  // namespace
