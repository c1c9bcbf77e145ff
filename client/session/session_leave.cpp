// Leaving: a player who left this world, quitting the world, closing the channels and the program.
#include "session/session_leave.h"

#include <cstdio>

#include "community/community_services.h"
#include "community/roster.h"
#include "core/debug_log.h"
#include "core/frame_actions.h"
#include "core/frame_services.h"
#include "core/main_frame.h"
#include "core/vessas_view.h"
#include "hero/hero_file.h"
#include "hero/hero_table.h"
#include "hero/vessa_claim.h"
#include "hero/vessa_state.h"
#include "platform/clock.h"
#include "platform/common_dialogs.h"
#include "play/play_rules.h"
#include "qfnet_exports.h"
#include "session/packet_scene.h"
#include "session/player_identity.h"
#include "session/send_packet.h"
#include "session/server_rules.h"
#include "session/session_services.h"
#include "session/session_start.h"
#include "session/udp_file_socket.h"
#include "sound/sound_services.h"
#include "world/fixed_text.h"

namespace {

constexpr std::uint32_t kSerialHighBit = 0x40000000u;
constexpr int kLeavingSoundId = 1;
constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// Gives weekday and time, such as "Tue 09:05". The unsigned cast and the remainder keep the index
// within the seven names whatever weekday holds.
std::string TimeText() {
    platform::clock::LocalTime t = platform::clock::ToLocalTime(platform::clock::SecondsSince1970());
    char text[16];
    std::snprintf(text, sizeof text, "%s %02d:%02d", kWeekdays[unsigned(t.weekday) % 7], t.hour, t.minute);
    return text;
}

// The body of quitting, after the flee test was made by the caller.
void QuitWorld(int silent) {
    // Callers make the flee test first, as nothing here repeats it. A null view skips only the
    // display steps; saving, the packet and the closing still happen.
    CMainFrame* frame = MainFrame();
    if (!frame) return;
    if (!silent &&
        SessionBox()("Is this how you cope with adversity?   You just want to up and quit the game?",
                     "Just quit, huh?", platform::MB_YESNO) != platform::IDYES)
        return;
    SaveCurrentHero();
    ReleaseVessaClaim();
    CVessasView* view = frame->View();
    if (view) view->CloseAllPanels(true);
    LeaveSceneSession();
    // Must go out before CloseChannels below, which closes channel 1 and may close the whole
    // network.
    SendPacket('5');
    if (view) {
        if (!silent) PlayMidi(".intro.mid", true);
        view->SetGameMode(kModeNetworkChoice);
        UpdateRoster(kRosterEmpty, 0);
    }
    ResetSessionState();
    CloseChannels(silent);
    // A session that ended the program (the Mplayer's) is not opened again behind its closing.
    if (silent || frame->alreadyLeft) return;
    // Only a quit that was not silent gets here: the player left the world, not the program, so
    // the network is opened again. A result of 0 falls back to the main menu.
    if (view) view->ShowScanningMessage();
    if (frame->OnOpenNetwork() == 0 && view) view->SetGameMode(kModeMainMenu);
}

}  // namespace

// The default calls the overload that takes an int, not the one below. An empty function put here
// counts as "not blocked".
std::function<bool()>& FleeBlockedCheck() {
    static std::function<bool()> check = [] { return IsFleeBlocked(0) != 0; };
    return check;
}

bool IsFleeBlocked() {
    return FleeBlockedCheck() && FleeBlockedCheck()();
}

// The signed cast sends serials with the top bit set to the hex form as well. 17 gives "VESSA 17",
// 0 gives "00000000" and 0x40000001 gives "40000001".
std::string FormatVessaId(std::uint32_t serial) {
    char text[24];
    if (std::int32_t(serial) >= 1 && !(serial & kSerialHighBit))
        std::snprintf(text, sizeof text, "VESSA %d", int(serial));
    else
        std::snprintf(text, sizeof text, "%08X", unsigned(serial));
    return text;
}

void PlayerLeft(std::uint32_t serial, int reason) {
    // A good-bye from nobody we know makes no slot and says nothing.
    int slot = FindHeroBySerNum(serial);
    // The comparison also covers the local player's own slot, so this function never clears it.
    if (slot <= kLocalHeroSlot) {
        RedrawGaieaWindow();
        return;
    }
    Hero& h = HeroTable()[slot];
    // Ties to the leaver are cut first: the party if they led it, and the scene if they hosted it.
    if (const Hero* me = LocalHero()) {
        if (me->partyLeaderSerial == serial) JoinParty(0);
        CMainFrame* frame = MainFrame();
        if (me->sceneHostSerial == serial && frame && frame->View()) frame->View()->LeaveScene(true);
    }
    UpdateRoster(kRosterDeleteRow, serial);
    // h refers to the table slot itself, so the line must be built before ClearHero empties the
    // name. An overlong name is cut at the buffer's end.
    char line[160];
    std::snprintf(line, sizeof line, "*Vessa %s has %s this world.* %s (%s)",
                  std::string(FixedText(h.name)).c_str(), reason == 0 ? "left" : "disappeared from",
                  TimeText().c_str(), FormatVessaId(serial).c_str());
    PrintChat(line, ChatColour(kSystemChatColourSlot));
    PrintToLog(line);
    ClearHero(slot);
    if (Actor* actor = SceneActor(FindSceneActor(serial))) ClearActor(*actor);
    InvalidateMiniMap();
    RedrawGaieaWindow();
}

void QuitGame(int silent) {
    if (IsFleeBlocked()) {
        PrintChat(kFleeBlockedText, ChatColour(kSystemChatColourSlot));
        return;
    }
    QuitWorld(silent);
}

// Without a main frame nothing happens, not even the refusal line QuitGame prints during a fight.
void RequestQuitGame(int silent) {
    if (MainFrame()) QuitGame(silent);
}

// silent closes the network whatever its type; otherwise the type decides. The argument is handed
// back unchanged.
int CloseChannels(int silent) {
    CMainFrame* frame = MainFrame();
    SessionLink& link = TheSessionLink();
    if (frame) frame->sessionOpen = 0;
    QFNCloseChannel(1);
    bool close = false;
    switch (link.networkType) {
        case kNetworkNone:
            close = true;
            break;
        case kNetworkMplayer:
            if (frame) {
                // Marks the leave as done, so QuitWorld doesn't reopen the network and
                // LeaveSessionForProgramEnd doesn't quit a second time.
                frame->alreadyLeft = 1;
                frame->PostMessage(platform::WM_CLOSE);
            }
            break;
        default:
            // The network stays open if the terminal reopens (result 1). A silent close skips the
            // attempt, since the network is closed below anyway.
            if (!silent) close = QFNReOpenTerminal(frame ? frame->Handle() : platform::kNoWindow) != 1;
            break;
    }
    // networkOpen lets this function run twice: OnLeave and LeaveSessionForProgramEnd call it
    // again after QuitWorld(1), and the second pass skips this block.
    if (link.networkOpen && (close || silent)) {
        CloseUdpFileSocket();
        QFNCloseNetwork(0);
        link.networkOpen = false;
        if (frame) {
            frame->sessionOpen = 0;
            frame->nameState = -1;
        }
        // Rights last as long as the network, so quitting a world without closing the network
        // keeps them.
        MyRights() = 0;
        CloseAllPrivateChats();
    }
    return silent;
}

// Returns 1 once the player has left, and 0 when a fight or a "no" keeps them here. The flee test
// applies to a silent leave too.
std::intptr_t CMainFrame::OnLeave(std::uintptr_t silent, std::intptr_t) {
    // Whether a fight holds the player is decided once; quitting below does not ask again.
    if (IsFleeBlocked()) {
        PrintChat(kFleeBlockedText, ChatColour(kSystemChatColourSlot));
        return 0;
    }
    if (!silent) {
        if (SessionBox()("Was it something we said?  Are you sure you want to leave us at this time?\r\n",
                         "Leaving so soon?", platform::MB_YESNO) != platform::IDYES)
            return 0;
        if (View()) View()->CloseAllPanels(true);
        Invalidate();
        PlayMidi("");
        StopAllSounds();
        PlaySoundId(kLeavingSoundId, kSoundOnce, 0);
    }
    // Passed as silent because the question was already asked above, and so that QuitWorld doesn't
    // reopen the network.
    QuitWorld(1);
    CloseChannels(1);
    alreadyLeft = 1;
    return 1;
}

// Goes straight to QuitWorld without the flee test, so a fight can't keep the hero from being
// saved when the program ends.
void LeaveSessionForProgramEnd() {
    CMainFrame* frame = MainFrame();
    // An incarnated vessa is enough to go on even if no session is open; with neither, there is
    // nothing to leave.
    if (!frame || frame->alreadyLeft || (!frame->sessionOpen && !IsIncarnated())) return;
    QuitWorld(1);
    CloseChannels(1);
    frame->alreadyLeft = 1;
}
