// The session life cycle (QFNInit, QFNOpenNetwork, QFNCloseNetwork, QFNReOpenTerminal) and the small
// exports that carry the caller's values.
#include <cstring>
#include <string>
#include <string_view>

#include "dialogs/net_chooser.h"
#include "dialogs/terminal.h"
#include "library_state.h"
#include "services/chosen_server.h"
#include "services/file_transfer.h"
#include "trace.h"
#include "transport.h"

using qfnet::Lib;

namespace {
constexpr std::int32_t kDialogOk = 1;
constexpr std::int32_t kDialogCancel = 2;
constexpr std::int32_t kFriendLevel = 20;

// Folds ASCII letters only, so comparisons do not depend on the locale.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// The mode words of the client's command line.
void ReadModeWords(std::string_view mode) {
    auto& lib = Lib();
    auto given = [&](std::int32_t type, std::int32_t connectMode) {
        lib.modeGiven = true;
        lib.modeNetworkType = type;
        // kConnectNone keeps the connect mode that was set before.
        if (connectMode != qfnet::kConnectNone) lib.connectMode = connectMode;
    };
    if (EqualsNoCase(mode, "/mplayer")) {
        given(kNetworkMplayer, qfnet::kConnectNone);
    } else if (EqualsNoCase(mode, "/ipx")) {
        given(kNetworkIpx, qfnet::kConnectNone);
    } else if (EqualsNoCase(mode, "/kep")) {
        given(kNetworkNone, qfnet::kConnectBrowser);
    } else if (StartsWithNoCase(mode, "/listen ")) {
        given(kNetworkTcp, qfnet::kConnectListen);
        lib.listenFlag = true;
        // 8 is the length of "/listen ", so "/listen 5000" stores "5000". The prefix match has
        // already shown the text to be that long, so substr cannot throw.
        lib.modeAddress.assign(mode.substr(8, qfnet::kModeAddressMax));
    } else if (StartsWithNoCase(mode, "/connect ")) {
        given(kNetworkTcp, qfnet::kConnectDial);
        lib.modeAddress.assign(mode.substr(9, qfnet::kModeAddressMax));
    }
}

// Does nothing for a type without a transport. The line is hung up before the transport is closed.
void CloseTransport(std::int32_t type) {
    const qfnet::TransportOps* ops = qfnet::TransportFor(type);
    if (!ops) return;
    ops->hangup();
    ops->close();
}
}  // namespace

// Keeps the caller's table pointer without copying the players, so the table must outlive its use
// here: QFNOpenNetwork later zeroes it in place. A null table or a negative count gives a player
// count of 0.
extern "C" std::int32_t QFNInit(platform::WindowHandle window, NetPlayer* table, std::int32_t count) {
    auto& lib = Lib();
    lib.window = window;
    lib.players = table;
    lib.playerCount = table && count > 0 ? count : 0;
    lib.wire = qfnet::LoadWireSettings();
    GetTelnetSettings();
    qfnet::ResetFileTransfers();
    return 0;
}

// Clears what the last session left, reads the mode words and then runs the network chooser, whose
// result it returns. After a cancel or a solo choice the network type stays kNetworkNone.
extern "C" std::int32_t QFNOpenNetwork(platform::WindowHandle window, const char* mode,
                                       SessionCallback callback) {
    auto& lib = Lib();
    // ReadModeWords only ever sets these flags, so they must be cleared before it runs or an
    // earlier session's mode would linger.
    lib.modeGiven = false;
    lib.listenFlag = false;
    lib.terminalBanner.clear();
    lib.storedRules.clear();
    lib.heldLobbyBytes.clear();
    ReadModeWords(mode ? std::string_view(mode) : std::string_view());

    lib.counters = {};
    lib.numbering.numbered = false;
    lib.numbering.inProgress = false;
    lib.assembler.Reset();
    lib.queues.Clear();
    lib.serverLineSeen = false;

    lib.sessionCallback = callback;
    if (lib.players) std::memset(lib.players, 0, sizeof(NetPlayer) * std::size_t(lib.playerCount));
    lib.channelOpen.fill(false);
    lib.networkType = kNetworkNone;
    qfnet::ForgetTerminal();

    qfnet::ChooserResult chosen = qfnet::RunNetworkChooser(window);
    if (chosen.result == kDialogOk && !chosen.solo) {
        // The public-servers and null-modem entries are choices of the dialog, not network types,
        // and need translating; other entries are used as the type directly.
        if (chosen.entry == qfnet::kEntryPublicServers) {
            lib.networkType = kNetworkTcp;
        } else if (chosen.entry == qfnet::kEntryNullModem) {
            lib.networkType = kNetworkSerial;
            lib.nullModem = true;
        } else {
            lib.networkType = chosen.entry;
        }
        lib.counters.networkType = lib.networkType;
    }
    lib.networkState = 1;
    return chosen.result;
}

// The session callback is dropped before the channels and the transport close, so nothing can
// reach the caller through it during the teardown. The network type is not cleared, so
// CloseTransport can use it and QFNGetNetworkType still reports it afterwards.
extern "C" std::int32_t QFNCloseNetwork(std::int32_t) {
    auto& lib = Lib();
    qfnet::ForgetTerminal();
    lib.sessionCallback = nullptr;
    lib.numbering.numbered = false;
    lib.browserConnected = false;
    qfnet::CloseGameInfoSocket();
    qfnet::CloseLibraryUdp();
    for (int channel = 0; channel < qfnet::kChannelCount; ++channel) QFNCloseChannel(channel);
    CloseTransport(lib.networkType);
    lib.networkState = 0;
    return 0;
}

// Networks other than serial, IPX and TCP, and the browser mode, have no terminal to show and
// answer as if cancelled. Leaving the window with anything but OK closes the transport.
extern "C" std::int32_t QFNReOpenTerminal(platform::WindowHandle window) {
    auto& lib = Lib();
    bool hasTerminal =
        lib.networkType == kNetworkSerial || lib.networkType == kNetworkIpx || lib.networkType == kNetworkTcp;
    if (!hasTerminal || lib.connectMode == qfnet::kConnectBrowser) return kDialogCancel;
    std::int32_t result = qfnet::RunTerminalWindow(window, lib.terminalName, false);
    if (result != kDialogOk) CloseTransport(lib.networkType);
    return result;
}

extern "C" std::int32_t QFNGetNetworkType() {
    return Lib().networkType;
}
extern "C" std::int32_t QFNGetNetworkState() {
    return Lib().networkState;
}

// Hands out a copy, so the caller's numbers do not change as traffic goes on.
extern "C" std::int32_t QFNGetNetCounters(NetCounters* out) {
    if (out) *out = Lib().counters;
    return 0;
}

extern "C" std::int32_t QFNRegisterLoggingCallback(LoggingCallback callback) {
    Lib().loggingCallback = callback;
    return 0;
}

// Returns the level just set, not the one before it.
extern "C" std::int32_t QFNSetTraceLevel(std::int32_t level) {
    return Lib().traceLevel = level;
}
extern "C" std::int32_t QFNSetVeritas(std::int32_t value) {
    return Lib().veritas = value;
}
extern "C" std::int32_t QFNSetVeritas2(std::int32_t value) {
    return Lib().veritas2 = value;
}

extern "C" std::int32_t QFNSetProductID(const char* productId, const char*) {
    auto& lib = Lib();
    std::string_view id = productId ? std::string_view(productId) : std::string_view();
    lib.productId.assign(id.substr(0, qfnet::kProductIdMax));
    // The comparison uses the shortened id. The flag is only ever switched on here, so a later
    // call with a different id leaves it on.
    if (EqualsNoCase(lib.productId, "Mvn") || EqualsNoCase(lib.productId, "PLU")) lib.unscrambledTrace = true;
    return 0;
}

extern "C" std::int32_t QFNFriendLevel() {
    return kFriendLevel;
}

// The proxy settings are set in the network options' own dialog.
extern "C" std::int32_t QFNProxySettings(platform::WindowHandle) {
    return 0;
}

// Sound and voice hooks: accepted and ignored.
extern "C" std::int32_t QFNRegisterSoundCallback(void*) {
    return 0;
}
extern "C" std::int32_t QFNAttachSpeech() {
    return 0;
}
extern "C" std::int32_t QFNDetachSpeech() {
    return 0;
}
extern "C" std::int32_t QFNPushToTalk(std::int32_t) {
    return 0;
}
extern "C" std::int32_t QFNSetWhisperList(const std::int32_t*, std::int32_t) {
    return 0;
}
