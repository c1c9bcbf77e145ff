/*
 * Drains waiting network lines into the packet dispatcher and, after each read, steps the state
 * machine that takes a new client from getting its number, through its hello and a wait, to the
 * world choice. The state lives in the main frame's nameState; the link and start fields are
 * shared with the packet builders. The order matters: the hello goes out only once a number is
 * known, and building it starts the clock that the next state waits on.
 */
#include "session/network_pump.h"

#include <vector>

#include "community/roster.h"
#include "core/main_frame.h"
#include "core/trace_log.h"
#include "core/vessas_view.h"
#include "hero/hero_table.h"
#include "platform/clock.h"
#include "qfnet_exports.h"
#include "session/packet_dispatcher.h"
#include "session/peer_packet.h"
#include "session/peer_session.h"
#include "session/player_identity.h"
#include "session/send_packet.h"
#include "session/session_services.h"
#include "session/session_start.h"
#include "world/fixed_text.h"
#include "world/world_state.h"

namespace {

constexpr int kPhaseAfterHello = 2;

int& PumpLines() {
    static int lines = 0;
    return lines;
}

bool NumberKnown() {
    SessionLink& link = TheSessionLink();
    // Without a network nobody hands out numbers, so there is nothing to wait for.
    if (link.networkType == kNetworkNone) return true;
    // A server that asks for its password first numbers nobody until it has welcomed us.
    if (link.passwordPending) return false;
    // Fills index, number and host flag straight into the link; a zero result leaves the state
    // alone, and the next step asks again.
    return QFNGetMyNetworkInfo(&link.myIndex, &link.myNumber, &link.isHost, std::int32_t(PlayerSerial()),
                               kNetworkInfoWaitMs) != 0;
}

bool HelloWaitOver() {
    const SessionStartFields& start = TheSessionStart();
    // 0 means no hello has been built yet; the builder of packet '1' sets the stamp.
    if (start.helloWaitStart == 0) return false;
    // Unsigned, so a tick wrap does no harm. The wait must be exceeded: 2,000 ms is still too
    // early when playing alone, 2,001 is enough.
    std::uint32_t waited = platform::clock::TickCount() - start.helloWaitStart;
    if (TheSessionLink().networkType == kNetworkNone) return waited > kSoloHelloWaitMs;
    return waited > kHelloWaitMs + start.helloWaitExtra;
}

void EnterBetweenVessas() {
    Hero* me = LocalHero();
    if (!me) return;
    me->state = kHeroBetweenVessas;
    me->serial = PlayerSerial();
    me->partyLeaderSerial = 0;
    MarkHeroHeard(*me);
    CopyFixedText(me->skinName, kWaitingSkin);
}

}  // namespace

bool StepNameState() {
    CMainFrame* frame = MainFrame();
    if (!frame) return false;
    switch (frame->nameState) {
        case kNameWaitingForNumber:
            if (!NumberKnown()) return false;
            ClearLocalPlayerAfk();
            // Set before the send, so code run by the send already sees the new state.
            frame->nameState = kNameHelloSent;
            SendPacket('1');
            return true;
        case kNameHelloSent:
            if (!HelloWaitOver()) return false;
            // The builder of packet '3' reads state, party leader and skin from the local hero,
            // and the header carries the session phase, so both are set before the send.
            EnterBetweenVessas();
            SetSessionPhase(kPhaseAfterHello);
            SendPacket('3');
            RefreshRosterRow(PlayerSerial());
            // The hello builder clears mayChooseWorld when the server rules name a world. It sets
            // the current world name as well, so the next step can then leave the waiting state at
            // once.
            frame->nameState = TheSessionStart().mayChooseWorld ? kNameWorldKnown : kNameWaitingForWorld;
            // Nothing shows this wait, yet a peer choosing the world must know we are past our hello.
            if (frame->nameState == kNameWaitingForWorld)
                TraceLog(kTraceDispatch, "Waiting for the world to be chosen");
            return true;
        case kNameWaitingForWorld:
            if (CurrentWorldName().empty()) return false;
            frame->nameState = kNameWorldKnown;
            return true;
        case kNameWorldKnown:
            // The state moves on even when there is no view window to switch.
            if (CVessasView* view = frame->View(); view && view->IsWindow())
                view->SetGameMode(kModeWorldChoice);
            frame->nameState = kNameWorldChoice;
            return true;
        default:
            return false;
    }
}

int LastPumpLineCount() {
    return PumpLines();
}

void PumpNetwork() {
    CMainFrame* frame = MainFrame();
    // The posted pump message can arrive after the session closed.
    if (!frame || !frame->sessionOpen) return;
    SessionLink& link = TheSessionLink();
    std::int32_t remembered = frame->nameState;
    link.pumpStamp = platform::clock::TickCount();
    std::vector<char> buffer(kPumpBufferBytes);
    int lines = 0;
    bool changed = false;
    for (;;) {
        QFNStepper();
        std::int32_t player = 0;
        std::int32_t n = QFNReadChannel(1, &player, buffer.data(), kPumpBufferBytes);
        if (n > 0) {
            ++lines;
            // Only a positive verified length reaches the dispatcher, but a refused line still
            // counts towards the limit.
            std::int32_t length = VerifyPacket(buffer.data(), n);
            if (length > 0) analyzePacket(buffer.data(), length, player);
        }
        // A change made by the machine in one round is noted in the next, which still takes a line.
        if (frame->nameState != remembered) {
            remembered = frame->nameState;
            changed = true;
        }
        StepNameState();
        // An empty channel still gets one step of the machine. The line limit keeps a steady
        // stream of packets from holding up the frame.
        if (n <= 0 || lines >= kPumpMaxLines || changed) break;
    }
    PumpLines() = lines;
    // After the drain, so it sees what the lines just handled have changed.
    KeepAliveAndTimeouts();
    frame->pumpIdle = 1;
}
