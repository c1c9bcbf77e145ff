/*
 * Holds the one session state that the packet code shares and applies the timing rules to it. The
 * pump sends a keep-alive when broadcasts have stopped and drops players who fell silent, while
 * each channel write reports its result here to drive the lost-connection notice. Receive
 * readiness is worked out fresh on each call unless an override is set.
 */
#include "session/peer_session.h"

#include "core/main_frame.h"
#include "core/vessas_view.h"
#include "hero/hero_table.h"
#include "platform/clock.h"
#include "session/player_identity.h"
#include "session/send_packet.h"
#include "session/session_services.h"
#include "world/world_crc.h"

namespace {
std::optional<ReceiveReadiness>& ReadinessOverride() {
    static std::optional<ReceiveReadiness> readiness;
    return readiness;
}
}  // namespace

PeerSessionState& ThePeerSession() {
    static PeerSessionState state;
    return state;
}

int IsPlayingOnline() {
    const Hero* local = LocalHero();
    return MainFrame() != nullptr && ThePeerSession().phase >= kPhaseOnline && local &&
                   local->state == kHeroPresent
               ? 1
               : 0;
}

void KeepAliveAndTimeouts() {
    PeerSessionState& s = ThePeerSession();
    std::uint32_t now = platform::clock::TickCount();
    // The tick is not touched here: SendPacket moves it when the line goes out. If the send is
    // refused earlier, the next call tries again.
    if (s.phase >= kPhaseKeepAlive && std::uint32_t(now - s.lastBroadcastTick) > kKeepAliveMs)
        SendPacket('0');
    for (std::uint32_t serial : FindSilentHeroes(PlayerSerial())) PlayerLeft(serial, 1);
}

void NoteChannelWriteResult(std::int32_t result) {
    PeerSessionState& s = ThePeerSession();
    s.lastWriteFailed = result < 1;
    if (result >= 1) {
        // Clearing the tick ends the quiet time, so a later loss need not wait for it to run out.
        s.lostNoticeTick = 0;
        return;
    }
    std::uint32_t now = platform::clock::TickCount();
    if (std::uint32_t(now - s.lostNoticeTick) > kLostNoticeQuietMs) {
        if (s.lostNoticeCount < kLostNoticeCap) {
            PrintChat(kLostConnectionText, ChatColour(kSystemChatColourSlot));
            ++s.lostNoticeCount;
        }
        s.lostNoticeTick = now;
    } else {
        s.lostNoticeCount = 0;
    }
}

bool LinkReportedLost() {
    return ThePeerSession().lastWriteFailed;
}

ReceiveReadiness CurrentReceiveReadiness() {
    // A set override replaces both flags; passing an empty optional brings back the real view's
    // state.
    if (ReadinessOverride()) return *ReadinessOverride();
    ReceiveReadiness r;
    CMainFrame* frame = MainFrame();
    CVessasView* view = frame ? frame->View() : nullptr;
    r.viewReady = view != nullptr && view->IsWindow();
    // viewReady is tested first because view may be null, so the world never counts as ready
    // without a view.
    r.worldReady = r.viewReady && WorldCrc() != 0 && view->WorldReady();
    return r;
}

void OverrideReceiveReadiness(std::optional<ReceiveReadiness> readiness) {
    ReadinessOverride() = readiness;
}
