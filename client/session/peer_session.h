#pragma once
// What the peer packets keep of the session: the phase, the last broadcast, the lost-connection
// notice, the keep-alive and silence rule, and whether the client plays online.

#include <cstdint>
#include <optional>

inline constexpr std::uint32_t kKeepAliveMs = 30000;
inline constexpr std::uint32_t kLostNoticeQuietMs = 30000;
inline constexpr int kLostNoticeCap = 60;
inline constexpr int kPhaseKeepAlive = 2;
inline constexpr int kPhaseOnline = 3;
inline constexpr char kLostConnectionText[] = "You seem to have lost your network connection.";

struct PeerSessionState {
    int phase = 0;
    std::uint32_t lastBroadcastTick = 0;
    std::uint32_t lostNoticeTick = 0;
    int lostNoticeCount = 0;
    bool lastWriteFailed = false;  // the link counts as lost until a write gets through again
};
PeerSessionState& ThePeerSession();

// 1 when the frame exists, the phase is 3 or more and slot 0 holds an incarnated vessa.
int IsPlayingOnline();
// Once per pump: the keep-alive after 30 s without a broadcast, then the 120 s silence rule.
void KeepAliveAndTimeouts();
// The lost-connection notice after a channel write that returned result.
void NoteChannelWriteResult(std::int32_t result);
// Whether the last channel write failed: sends keep failing, so attacks on players would lag-kill.
bool LinkReportedLost();

// Whether received packets can be taken: the main view exists, and the world is ready for all.
struct ReceiveReadiness {
    bool viewReady = false;
    bool worldReady = false;
};
ReceiveReadiness CurrentReceiveReadiness();
// Harnesses without a view (tests, the fuzzer) state the readiness they run under.
void OverrideReceiveReadiness(std::optional<ReceiveReadiness> readiness);
