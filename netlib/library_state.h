#pragma once
// The library's module-wide state: one instance per process, touched only from the caller's GUI
// thread.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "binding_table.h"
#include "channel_queue.h"
#include "line_assembler.h"
#include "platform/socket_async.h"
#include "qfnet_exports.h"
#include "wire_settings.h"

namespace qfnet {

inline constexpr std::size_t kModeAddressMax = 260;
inline constexpr std::size_t kProductIdMax = 260;

enum ConnectMode : std::int32_t {
    kConnectNone = 0,
    kConnectListen = 1,
    kConnectDial = 2,
    kConnectBrowser = 3
};

struct NumberingState {
    bool numbered = false;
    bool inProgress = false;
    bool isHost = false;
    std::int32_t ownTladdr = 0;
    std::int32_t ownIndex = 0;
    std::int32_t ownSerial = 0;
    std::int32_t lowestSerialSeen = 0;
    std::uint32_t waitMs = 0;
    std::uint32_t startTick = 0;
    std::uint32_t lastRequestTick = 0;
    bool requestSent = false;
};

struct LibraryState {
    platform::WindowHandle window = platform::kNoWindow;
    NetPlayer* players = nullptr;
    std::int32_t playerCount = 0;
    bool nullModem = false;
    std::int32_t traceLevel = 0;
    SessionCallback sessionCallback = nullptr;
    LoggingCallback loggingCallback = nullptr;

    NumberingState numbering;
    LineAssembler assembler;
    ChannelQueues queues;
    BindingTable bindings;
    std::array<bool, kChannelCount> channelOpen{};
    // Set by the first server line of a session: numbering then trusts only hosts the server listed.
    bool serverLineSeen = false;

    std::int32_t networkType = kNetworkNone;
    std::int32_t networkState = 0;
    // Tells a server picked in the browser what is played: open from the first game-information
    // line until the network closes.
    std::unique_ptr<platform::AsyncSocket> gameInfoSocket;
    bool modeGiven = false;
    bool listenFlag = false;
    std::int32_t modeNetworkType = kNetworkNone;  // the network a mode word chose
    std::int32_t connectMode = kConnectNone;
    std::string modeAddress;
    std::string storedRules;
    std::string terminalBanner;
    std::string terminalName;
    // Lobby lines the terminal read before play (a server's greeting, its password prompt, its
    // address list): the session reads them first once the terminal is closed.
    std::string heldLobbyBytes;
    bool browserConnected = false;
    NetCounters counters{};
    // The clock as the latest step read it: lines read between steps are heard at their step's
    // time, so reading a channel costs no clock read per line. 0 before the first step.
    std::uint32_t stepTick = 0;

    std::int32_t veritas = 0;
    std::int32_t veritas2 = 0;
    std::string productId;
    bool unscrambledTrace = false;  // the trace window's "Decrypt"
    bool traceIncoming = false;     // "Log Incoming"
    bool traceOutgoing = false;     // "Log Outgoing"
    bool traceScroll = false;       // "Scroll"
    WireSettings wire;

    // TCP transport settings (read by GetTelnetSettings).
    std::int32_t telnetPort = 0;
    std::int32_t udpPort = 0;
    std::int32_t nextTcpPort = 0;
    std::int32_t nextUdpPort = 0;
    bool streamSettingRead = false;
    bool refuseStream = false;  // the "Stream" setting, for the server browser
    bool noDelay = false;
};

// Inline: every received line asks for it several times.
inline LibraryState& Lib() {
    static LibraryState state;
    return state;
}

inline bool IsLinkType(std::int32_t type) {
    return type >= kNetworkMplayer && type <= kNetworkTcp;
}

}  // namespace qfnet
