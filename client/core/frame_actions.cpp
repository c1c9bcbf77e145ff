// The frame's play actions: choosing and haunting, the panel tabs, shop and missions, the hunt
// drum, fleeing and leaving a scene, camping, curse and bless, giving gold.
#include "core/frame_actions.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "chat/chat_colours.h"
#include "chat/chat_print.h"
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
#include "hero/vessa_choice.h"
#include "hero/vessa_state.h"
#include "minigames/minigame_services.h"
#include "platform/clock.h"
#include "play/combat/fight_deaths.h"
#include "play/combat/progression.h"
#include "play/map/map_links.h"
#include "play/map/map_walk.h"
#include "play/play_rules.h"
#include "play/play_windows.h"
#include "session/send_packet.h"
#include "sound/sound_tables.h"
#include "world/fixed_text.h"
#include "world/game_text.h"

namespace {

constexpr int kTabRoster = 4;
constexpr int kBoxOk = 0;
constexpr int kScreenModeMap = 6;
constexpr int kScreenModeVessaChoice = 5;
constexpr std::uint32_t kCampWaitMs = 5000;
constexpr int kCampScene = 1;
// OnCamp lets the hero call a camp only while this word is 0.
constexpr int kLeaderWord = 51;
constexpr int kBlessWord = 429;
constexpr int kCurseWord = 430;
constexpr int kFleeTollWord = 654;
constexpr int kFleeToll = 10;
constexpr std::string_view kSceneFailedLine = "The scene could not be started; you stay on the map.";
// Game texts: two of them name the flee sounds.
constexpr int kFleeFailSound = 77;
constexpr int kFleeFailText = 78;
constexpr int kFleeSound = 76;
constexpr std::size_t kCurseFloodLength = 40;
constexpr int kMissionsMode = 2;  // the offer of the mission button

constexpr const char* kSelectFirstCaption = "Select your Vessa first";
constexpr const char* kNoPocketsText =
    "Much as we would like to sell you something, you don't appear to have any pockets.  Please try "
    "again after you have selected your vessa.";
constexpr const char* kNoMissionText = "You have no mission in life, because you have no life.";
constexpr const char* kNotLeaderText = "You are not the party leader, so you cannot call for a camp.";
constexpr const char* kNotLeaderCaption = "Follow Your Leader";
constexpr const char* kCampTooSoonText = "You haven't finished packing your tent from your last camp yet!";
constexpr const char* kCampTooSoonCaption = "Calm Down, Please";
constexpr const char* kHuntLevelText = "*** %s now has level %d hunting skills ***";

void PlaySound(const char* name) {
    PlaySoundByName(name);
}

// Sets the scene window's give mode back to 0, dropping an amount set by OnGiveGold, and then
// refreshes the cursor to match. Does nothing without a scene window.
void ClearSceneClickMode() {
    if (CSceneWnd* scene = TheSceneFightState().sceneWindow) {
        scene->SetGiveMode(0);
        scene->UpdateCursor();
    }
}

}  // namespace

// The give mode is cleared first, and even when there is no view to choose in.
std::intptr_t CMainFrame::ChooseWith(int mode) {
    ClearSceneClickMode();
    if (View()) ChooseVessa(*View(), mode);
    return 0;
}

std::intptr_t CMainFrame::ShowTab(int tab) {
    if (View()) View()->SetPanelTab(tab);
    return 0;
}

std::intptr_t CMainFrame::OnTabRoster(std::uintptr_t, std::intptr_t) {
    // From an editor the way back out of a web page is the map.
    if (IsWorldEditorOpen()) ThePanelState().rememberedMode = kModeWorldMap;
    return ShowTab(kTabRoster);
}

std::intptr_t CMainFrame::OnShop(std::uintptr_t, std::intptr_t) {
    if (!View()) return 0;
    // The world editor's test vessa stands in the world without being incarnated: an author tries
    // the world's shops with it.
    if (IsIncarnated() || (IsWorldEditorOpen() && LocalHero()))
        View()->ShowShop(true);
    else
        GameMessageBox(this, kNoPocketsText, kSelectFirstCaption, kBoxOk);
    return 0;
}

std::intptr_t CMainFrame::OnMissions(std::uintptr_t, std::intptr_t) {
    if (!View()) return 0;
    // Stricter than OnShop: the world editor's test vessa gets the message box here.
    if (IsIncarnated())
        View()->ShowMissionsPanel(true, kMissionsMode, View()->ButtonBar().MissionButtonText());
    else
        GameMessageBox(this, kNoMissionText, kSelectFirstCaption, kBoxOk);
    return 0;
}

std::intptr_t CMainFrame::OnMiniGame(std::uintptr_t, std::intptr_t) {
    if (View()) View()->OpenMiniGame(true, View()->ButtonBar().GameButton());
    return 0;
}

// Drums only for an incarnated hero outside the editor with no hunt in progress; otherwise it
// returns without a word to the player.
std::intptr_t CMainFrame::OnHunt(std::uintptr_t, std::intptr_t) {
    Hero* me = LocalHero();
    MapTickFlags& map = TheMapTickFlags();
    if (!me || !IsIncarnated() || GetHuntProgress(0) != 0 || IsWorldEditorOpen()) return 0;
    map.repaint = true;
    // The level is read on both sides of StartHunt, which raises the drum count. The sound and the
    // chat line come only when this drum changed the level, say from 1 to 2, and a change to 0
    // stays silent.
    int before = GetPetHuntingLevel(*me);
    // Counts the drum on word 641 and plays it.
    StartHunt();
    int after = GetPetHuntingLevel(*me);
    if (after != before && after >= 1) {
        PlaySound("petLevel.wav");
        char line[128];
        // snprintf cuts the line to 127 characters, and the temporary string with the name lives
        // until the call is over.
        std::snprintf(line, sizeof line, kHuntLevelText, std::string(FixedText(me->name)).c_str(), after);
        PrintChatAndSceneLine(line, ChatColour(kSystemChatColourSlot));
    }
    // Noted for an accepted drum only, as the early return above skips both the tick and the
    // count.
    map.lastDrumTick = platform::clock::TickCount();
    ++map.huntDrums;
    return 0;
}

// A forced value of 1 skips IsFleeBlocked altogether, with its question, its use of the turn and
// its chance. A failed try plays a sound, prints a line and leaves the player in the scene.
std::intptr_t CMainFrame::OnFlee(std::uintptr_t forced, std::intptr_t) {
    if (forced != 1 && IsFleeBlocked(0)) {
        PlaySoundByName(GameText(kFleeFailSound));
        PrintChat(GameText(kFleeFailText), ChatColour(kSystemChatColourSlot));
        return 0;
    }
    // Taken before LeaveScene, since the toll below depends on the mode the player is fleeing
    // from.
    int fightMode = TheSceneFightState().fightMode;
    if (View()) {
        View()->LeaveScene(true);
        View()->SetGameMode(kScreenModeMap);
    }
    // The game text holds the sound's name, so changing that text changes what is played.
    PlaySoundByName(GameText(kFleeSound));
    Hero* me = LocalHero();
    // Leaving with no fight on costs a living hero 10 from this word, so 25 becomes 15. Forced
    // departures pay it too.
    if (me && fightMode == 0 && me->hitPoints > 0)
        me->SetWord(kFleeTollWord, me->Word(kFleeTollWord) - kFleeToll);
    return 0;
}

// Only a mayRefuse of 0 puts the question. The answer -1 keeps the player in the scene and returns
// 1; each departure returns 0. Unlike OnFlee there is no fight test and no toll.
std::intptr_t CMainFrame::OnExitScene(std::uintptr_t mayRefuse, std::intptr_t) {
    if (mayRefuse == 0 && ConfirmLeaveTacticsScene() == -1) return 1;
    PlaySound("exit.wav");
    if (View()) {
        View()->LeaveScene(true);
        View()->SetGameMode(kScreenModeMap);
    }
    return 0;
}

// Checks in turn that there is a hero, that the hero leads, and that the last camp is long enough
// ago. Nothing is changed until all three have passed.
std::intptr_t CMainFrame::OnCamp(std::uintptr_t skipWait, std::intptr_t) {
    Hero* me = LocalHero();
    if (!me) return 0;
    if (me->Word(kLeaderWord) != 0) {
        GameMessageBox(this, kNotLeaderText, kNotLeaderCaption, kBoxOk);
        return 0;
    }
    std::uint32_t now = platform::clock::TickCount();
    // campEverCalled lets the first camp through, when there is no earlier tick to compare with.
    // The unsigned difference holds across a wrap: from 0xFFFFFF00 to 0x00000100 is 512 ms, still
    // under 5000, so the call is refused.
    if (skipWait != 1 && campEverCalled && std::uint32_t(now - lastCampTick) < kCampWaitMs) {
        GameMessageBox(this, kCampTooSoonText, kCampTooSoonCaption, kBoxOk);
        return 0;
    }
    // Stamped for camps that skipped the wait as well, so they hold back the next ordinary one.
    lastCampTick = now;
    campEverCalled = true;
    PlayerActivityFlag() = true;
    SetCharacterPosition(kLocalHeroSlot, me->x, me->y);
    TheMapTickFlags().repaint = true;
    PlaySound("Camp.wav");
    // Posted rather than called, so this handler finishes before the scene is entered. The hero's
    // own serial goes along as the host.
    PostMessage(kMsgEnterScene, me->serial, kCampScene);
    return 0;
}

// Works for a ghost only. Each of the two words holds the serial of the one cursed or blessed, or
// 0 for none; choosing the same target again withdraws it.
std::intptr_t CMainFrame::CurseOrBless(bool curse) {
    Hero* me = LocalHero();
    if (!me || me->state != kHeroGhost) return 0;
    int word = curse ? kCurseWord : kBlessWord;
    int other = curse ? kBlessWord : kCurseWord;
    std::int32_t haunted = std::int32_t(HauntedSerial());
    if (me->Word(word) == haunted) {
        me->SetWord(word, 0);
        PrintChatLine(curse ? "You have withdrawn your curse." : "You have withdrawn your blessing.");
    } else {
        me->SetWord(word, haunted);
        PrintChatLine(curse ? "You are cursing the haunted one." : "You are blessing the haunted one.");
    }
    // Clearing the opposite word means a ghost never curses and blesses at once.
    me->SetWord(other, 0);
    // The flood check holds back only the packet; the words set above keep their new values either
    // way.
    if (!FloodCheck(kCurseFloodLength)) SendPacket('s', 1);
    return 0;
}

std::intptr_t CMainFrame::OnGiveGold(std::uintptr_t, std::intptr_t) {
    CSceneWnd* scene = TheSceneFightState().sceneWindow;
    Hero* me = LocalHero();
    if (!View() || !scene || !IsIncarnated() || !me) return 0;
    CAmountDlg dialog(this);
    // The dialog opens with the last accepted amount, cut to what the hero owns: with 50 gold and
    // a last gift of 80 it shows 50.
    dialog.maximum = std::min(me->gold, kGoldGiftMax);
    dialog.amount = std::min(me->gold, giveAmount);
    // Raised just for the time the dialog runs. A return added between these lines would leave the
    // flag set.
    ModalDialogOpen() = true;
    int answer = dialog.DoModal();
    ModalDialogOpen() = false;
    // Cancelling or entering 0 keeps both the remembered amount and the scene's give mode. No gold
    // moves here; an accepted amount is only handed to the scene window.
    if (answer == platform::IDOK && dialog.amount > 0) {
        giveAmount = dialog.amount;
        scene->SetGiveMode(dialog.amount);
    }
    return 0;
}

// The player hears of a failure only when a view exists and refuses the scene.
std::intptr_t CMainFrame::OnEnterScene(std::uintptr_t host, std::intptr_t scene) {
    if (View() && !View()->EnterSceneMode(std::uint32_t(host), int(scene))) PrintChatLine(kSceneFailedLine);
    return 0;
}

std::intptr_t CMainFrame::OnLeaveScene(std::uintptr_t, std::intptr_t) {
    if (View()) View()->LeaveScene(true);
    return 0;
}

std::intptr_t CMainFrame::OnBackToVessaSelection(std::uintptr_t, std::intptr_t) {
    Hero* me = LocalHero();
    // A hero in the free state is left alone and no packet goes out, but the view still returns to
    // the choice screen.
    if (me && me->state != kHeroFree) {
        me->state = kHeroBetweenVessas;
        SendPacket('3');
    }
    if (View()) {
        // The vessa being chosen stands in no scene.
        View()->ClearScenePane();
        View()->SetGameMode(kScreenModeVessaChoice);
    }
    return 0;
}

std::intptr_t CMainFrame::OnShowBattleLog(std::uintptr_t, std::intptr_t) {
    // The log window may not have been created, and then the request is dropped.
    if (BattleLog().IsWindow()) BattleLog().ShowWindow(platform::SW_SHOW);
    return 0;
}
