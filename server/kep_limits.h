#pragma once
// The game server's sizes, limits, timeouts and window-message numbers in one place.

#include <cstdint>

namespace kep {

inline constexpr int kSlotCount = 128;
inline constexpr int kLineBufferSize = 4096;
inline constexpr int kLineCountClamp = 4094;  // bytes past this position overwrite the last one
inline constexpr int kPoolBlockCount = 2048;
inline constexpr int kPoolBlockSize = 4096;
inline constexpr int kPoolHeaderSize = 16;

// Posted to the main window (the framework's first user message + 100 to + 102).
inline constexpr std::uint32_t kMsgClientAccept = 0x464;
inline constexpr std::uint32_t kMsgClientClosed = 0x465;
inline constexpr std::uint32_t kMsgClientLine = 0x466;
inline constexpr std::uint32_t kMsgSettingsFetched = 0x467;
// Ours: the fetch worker has log lines waiting.
inline constexpr std::uint32_t kMsgPostedLogLine = 0x470;
// Ours: sends what the relay queued, once the lines waiting in the queue before it are relayed.
inline constexpr std::uint32_t kMsgFlushOutput = 0x46F;
// Ours: something the window shows has changed.
inline constexpr std::uint32_t kMsgShowChanges = 0x471;

inline constexpr int kFloodLineLimit = 100;
inline constexpr std::uint32_t kFloodWindowMs = 2000;
inline constexpr std::uint32_t kSlowSendMs = 100;
inline constexpr std::uint32_t kIdleDisconnectMs = 600000;
inline constexpr int kPreDataDuplicateLimit = 4;
inline constexpr int kKepValueMinLength = 15;  // ":KEP" + code + 2 hex + 8 hex
inline constexpr int kKepTextMinLength = 18;   // room for a text before checksum and terminator
inline constexpr int kKepCommentMaxLength = 1000;
inline constexpr int kKepVariableMaxLength = 2000;
inline constexpr std::uint32_t kCommentIntervalMs = 2000;  // '5' and '6' per slot
inline constexpr int kInfoTextMax = 800;
inline constexpr int kServerMessageTextMax = 992;
// A slot whose queued output passes this is too slow to keep up and is disconnected.
inline constexpr std::size_t kSlotOutputLimit = 256 * 1024;
// Output queued for a slot is sent at once when it reaches this, not only at the flush.
inline constexpr std::size_t kSlotBatchBytes = 8 * 1024;
inline constexpr int kReceiveChunk = 4096;

// Remote administration: refusals before the refused one is banished, and how long an address is
// refused unchecked when banishing is off.
inline constexpr int kAdminFailureLimit = 5;
inline constexpr std::uint32_t kAdminLockoutMs = 3600000;
inline constexpr std::int64_t kAutoBanishSeconds = 2592000;
inline constexpr int kAdminSourceTableSize = 256;
// Serials whose ban ran out at a ping, waiting for the connect that tells the player.
inline constexpr int kForgivenPendingMax = 256;

inline constexpr const char kNoInfoText[] = "no info - be suspicious";

// Timer duties.
inline constexpr std::uint32_t kTimerId = 2;
// The timer only checks what is due; sockets report by themselves, so it need not spin at 1 ms.
// It is set for the next duty, never sooner than this.
inline constexpr std::uint32_t kTimerPeriodMs = 20;
inline constexpr std::uint32_t kRefreshPeriodMs = 1000;
inline constexpr std::uint32_t kCheckInIntervalMs = 300000;
inline constexpr std::uint32_t kCheckInAfterChangeMs = 5000;
// How long the first check-in waits for the settings fetch, which may name another master.
inline constexpr std::uint32_t kCheckInAwaitsFetchMs = 20000;
inline constexpr std::uint32_t kMinCheckInIntervalMs = 60000;
inline constexpr std::uint32_t kMasterAnswerWaitMs = 20000;
inline constexpr std::uint32_t kServerSilenceMs = 1200000;
inline constexpr std::uint32_t kRateWindowMs = 5000;
inline constexpr int kDefaultListenPort = 24000;
inline constexpr int kDefaultMasterPort = 23999;

// Master role and queries.
inline constexpr int kServerEntryCount = 100;
inline constexpr int kMaxServersPerAddress = 20;
inline constexpr int kCheckInTextMax = 260;
inline constexpr int kCheckInDatagramMax = 259;  // without its zero byte
inline constexpr int kEntryInfoMax = 100;
inline constexpr int kMasterReadSize = 1000;
inline constexpr int kOwnReadSize = 1000;
inline constexpr int kPlayerInfoCacheCount = 32;
inline constexpr int kPlayerInfoMax = 1000;
inline constexpr int kGameInfoMax = 256;
inline constexpr int kServerNameMax = 40;
inline constexpr int kQueryListEntries = 64;
inline constexpr int kQueryListTextMax = 800;
inline constexpr int kOffensiveScanMax = 900;
inline constexpr int kMinQueryLength = 10;  // '?' texts of 9 characters or fewer carry no id
// Server lists per IPv4 source in each window: players behind one address (a home, a carrier's
// NAT, a LAN party) all get theirs; a flood of small requests for the larger list does not.
inline constexpr std::uint32_t kListRequestIntervalMs = 5000;
inline constexpr int kListRequestsPerInterval = 64;
inline constexpr int kPingsPerSecond = 10;
inline constexpr std::uint32_t kPingIntervalMs = 1000;
inline constexpr std::uint16_t kProgramVersion = 0xA124;
inline constexpr std::uint16_t kListReplyKind = 0x0202;
inline constexpr std::uint16_t kListRefusalKind = 0x0303;
inline constexpr int kListHeaderSize = 12;
inline constexpr int kListRecordSize = 12;
inline constexpr int kRefusalSize = 24;
inline constexpr int kMasterAnswerSize = 16;
inline constexpr double kInitialTrendMs = 80.0;
inline constexpr std::uint32_t kPortChangePercent = 60;

}  // namespace kep
