// The TCP transport (network type 4): the listening socket and the link, the transport exports,
// the own and peer names, and the link's send queue so that no part of a line is lost when the
// kernel takes only part of it.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dialogs/terminal.h"
#include "library_settings.h"
#include "library_state.h"
#include "services/player_bio.h"
#include "services/server_introduction.h"
#include "trace.h"
#include "transports/dial_address.h"
#include "transports/link_box.h"
#include "transports/sock_telnet.h"
#include "transports/telnet_stream.h"

using qfnet::Lib;

namespace {

constexpr std::int32_t kDefaultPort = 8000;
constexpr std::size_t kMaxLocalAddresses = 4;
constexpr std::size_t kLocalAddressMax = 80;
constexpr std::size_t kConnectFailedTextSize = 320;
// More than this waiting to be sent means the peer stopped reading: the link is given up.
constexpr std::size_t kMaxQueuedSendBytes = 256 * 1024;

// Holds one listener and one link. The open flag belongs to the transport as a whole and can be
// true with neither socket usable. Bytes in unsent were already reported to the caller as written
// and must go out in order.
struct TcpTransport {
    bool open = false;
    CSockTelnet listener;
    CSockTelnet link;
    std::vector<std::string> localAddresses;
    std::string listenAddress;
    qfnet::TelnetStream stream;
    std::string unsent;
};

TcpTransport& Tcp() {
    // Never destroyed: the sockets must not outlive the event loop they are registered with.
    static TcpTransport* transport = new TcpTransport;
    return *transport;
}

// Runs when the link becomes writable. With 1000 bytes queued and 600 taken, 400 stay at the front
// and the loop tries again; 0 ends it until the next notification. An error empties the queue,
// since the link can't carry it any more.
void FlushUnsent() {
    TcpTransport& tcp = Tcp();
    while (!tcp.unsent.empty()) {
        int sent = tcp.link.SendBytes(tcp.unsent.data(), int(tcp.unsent.size()));
        if (sent <= 0) {
            if (sent < 0) tcp.unsent.clear();
            return;
        }
        tcp.unsent.erase(0, std::size_t(sent));
    }
}

// Clears everything tied to one connection, so nothing queued or half parsed reaches the next
// peer. The listener and the open flag are left alone.
void DropLink() {
    TcpTransport& tcp = Tcp();
    tcp.link.CloseSocket();
    tcp.unsent.clear();
    tcp.stream.Reset();
    // A line the last peer left unfinished must not swallow the first line of the next one.
    Lib().assembler.Reset();
}

// Allows one link at a time: a call that comes in during a dial or a connection is refused.
void AcceptCall(CSockTelnet& listener) {
    TcpTransport& tcp = Tcp();
    if (tcp.link.state == CSockTelnet::kConnecting || tcp.link.state == CSockTelnet::kConnected) {
        ShowOnTerminal("\r\nRejecting incoming call\r\n");
        // Take the call off the queue and hang it up, so the caller hears a closed line and the
        // listener does not keep reporting it.
        CSockTelnet refused;
        if (listener.Accept(refused)) refused.CloseSocket();
        return;
    }
    // After a failed dial or a close by the peer the link may still hold a socket; it must be free
    // before the accept fills it.
    DropLink();
    if (!listener.Accept(tcp.link)) {
        ShowOnTerminal("\r\nUnable to accept incoming call.\r\n");
        return;
    }
    if (Lib().noDelay) tcp.link.SetNoDelay(true);
    // This path does not pass through OnConnect, so the state and names are set here.
    tcp.link.state = CSockTelnet::kConnected;
    tcp.link.RecordNames();
    ShowOnTerminal("\r\nIncoming connection accepted.\r\n");
    ShowOnTerminal(kReadyToPlayText);
}

void PrepareSockets() {
    TcpTransport& tcp = Tcp();
    tcp.listener.onIncomingCall = AcceptCall;
    tcp.link.onWritable = FlushUnsent;
    // A close by the far end reaches the session as a lost link on channel 0. DropLink does not
    // trigger it, so hanging up here is not reported as a loss.
    tcp.link.onPeerClosed = [] {
        if (Lib().sessionCallback) Lib().sessionCallback(kSessionLinkLost, 0, 0, nullptr, 0);
    };
}

void RecordLocalAddresses() {
    TcpTransport& tcp = Tcp();
    tcp.localAddresses.clear();
    // A friend cannot reach the loopback address: it is listed only when there is nothing else.
    for (const platform::InterfaceAddress& a : platform::LocalInterfaceAddresses()) {
        if (tcp.localAddresses.size() >= kMaxLocalAddresses) break;
        if (a.loopback && !tcp.localAddresses.empty()) break;
        tcp.localAddresses.push_back(platform::DottedIp(a.ip).substr(0, kLocalAddressMax));
    }
}

// The output needs room for kSocAddressTextSize bytes; longer text is cut and always gets its
// closing zero. A null output is skipped.
void CopyAddress(char* out, const std::string& text) {
    if (!out) return;
    std::size_t n = std::min(text.size(), std::size_t(kSocAddressTextSize - 1));
    std::memcpy(out, text.data(), n);
    out[n] = 0;
}

// A bound address is the IPv4 address as stored on the wire: network byte order read as a
// little-endian number.
std::string BoundAddressText(std::int32_t bound) {
    // The lowest byte is the first part of the address: 0x0100007F gives 127.0.0.1. The longest
    // result, 15 characters, just fits with its closing zero.
    std::uint32_t v = std::uint32_t(bound);
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF, v >> 24);
    return text;
}

bool EqualsNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

extern "C" std::int32_t GetTelnetSettings() {
    auto& lib = Lib();
    lib.telnetPort = qfnet::ReadNetSetting("Telnet Port", kDefaultPort);
    lib.udpPort = qfnet::ReadNetSetting("UDP Port", kDefaultPort);
    // Reading the settings also sets the next ports back to the stored ones.
    lib.nextTcpPort = lib.telnetPort;
    lib.nextUdpPort = lib.udpPort;
    // Read once per run, so opening the transport again does not overwrite a value changed since.
    if (!lib.streamSettingRead) {
        lib.refuseStream = qfnet::ReadNetSetting("Stream", 0) != 0;
        lib.streamSettingRead = true;
    }
    Tcp().listenAddress = qfnet::ReadNetSettingText("listenIP", "");
    return 0;
}

extern "C" std::int32_t SaveTelnetSettings() {
    qfnet::WriteNetSetting("Telnet Port", Lib().telnetPort);
    qfnet::WriteNetSetting("UDP Port", Lib().udpPort);
    return 0;
}

extern "C" std::int32_t OpenTelnet() {
    GetTelnetSettings();
    TcpTransport& tcp = Tcp();
    // The callbacks are in place before any socket exists, so no notification finds them empty.
    PrepareSockets();
    tcp.listener.CloseSocket();
    DropLink();
    std::int32_t port = QFNGetNextTCPPort();
    // A failed listener is only traced: the transport still opens and can dial out, while
    // ListenTelnet returns -1 because the listener stays closed.
    if (int error = tcp.listener.CreateOn(port, tcp.listenAddress, Lib().noDelay); error != 0)
        qfnet::Trace("TCP listening socket on port %d not created (error %d).", int(port), error);
    tcp.open = true;
    RecordLocalAddresses();
    return 0;
}

extern "C" std::int32_t CloseTelnet() {
    TcpTransport& tcp = Tcp();
    if (tcp.open) {
        tcp.open = false;
        tcp.listener.CloseSocket();
        DropLink();
    }
    return 0;
}

extern "C" std::int32_t IsTelnetOpen() {
    return Tcp().open ? 1 : 0;
}

// Returns 0 once the connection is under way, not when it stands; OnConnect tells the outcome
// later. -1 means the transport is not open, -2 that the attempt could not start.
extern "C" std::int32_t DialTelnet(const char* address, std::int32_t) {
    TcpTransport& tcp = Tcp();
    if (!tcp.open) return -1;
    HangupTelnet();
    // HangupTelnet skips a link that is neither connecting nor connected; this also clears a
    // socket left by an earlier attempt.
    DropLink();
    qfnet::DialAddress dial = qfnet::ParseDialAddress(address ? address : "");
    qfnet::IntroduceToServer(dial.host, std::uint16_t(dial.port), qfnet::CurrentPlayerInfo());
    // Port 0 keeps the link from listening.
    int error = tcp.link.CreateOn(0, tcp.listenAddress, Lib().noDelay);
    bool started = false;
    if (error == 0) {
        // Set before Connect, so it can't overwrite a state set by the connect notification.
        tcp.link.state = CSockTelnet::kConnecting;
        // A non-blocking connect normally reports would-block while it goes on, so that counts as
        // started.
        started = tcp.link.Connect(dial.host, std::uint16_t(dial.port)) ||
                  tcp.link.LastError() == platform::SocketError::kWouldBlock;
        if (!started) error = int(tcp.link.LastError());
    }
    if (started) return 0;
    char text[kConnectFailedTextSize];
    std::snprintf(text, sizeof text, "Connect(%s/%d) returned err:%d, ok:0", dial.host.c_str(), dial.port,
                  error);
    qfnet::ShowLinkBox(text, "Connect() failed");
    // Leaves the connecting state, else the next incoming call would be refused as busy.
    tcp.link.state = CSockTelnet::kCreated;
    ShowOnTerminal("Connection aborted.\r\n");
    return -2;
}

extern "C" std::int32_t HangupTelnet() {
    TcpTransport& tcp = Tcp();
    if (tcp.link.state == CSockTelnet::kConnecting || tcp.link.state == CSockTelnet::kConnected) {
        ShowOnTerminal("\r\nDisconnecting...\r\n");
        DropLink();
    }
    return 0;
}

// Opens nothing: OpenTelnet already made the listener. This only prepares the banner with the
// addresses a friend can dial, each with the listener's actual port.
extern "C" std::int32_t ListenTelnet() {
    TcpTransport& tcp = Tcp();
    if (tcp.listener.state != CSockTelnet::kCreated) return -1;
    std::string banner =
        "\r\nWaiting for an incoming tcp/ip connection.\r\nYour friend should try connecting to:\r\n";
    for (std::size_t i = 0; i < tcp.localAddresses.size(); ++i) {
        // Both prefixes are two characters wide, so the addresses line up.
        banner += i == 0 ? "  " : "or";
        banner += "     " + tcp.localAddresses[i] + "/" + std::to_string(tcp.listener.ownPort) + "\r\n";
    }
    Lib().terminalBanner = banner;
    return 0;
}

// Returns the full length once the bytes are sent or queued: if the kernel takes 600 of 1000, the
// other 400 go to unsent and the result is 1000. 0 means none were accepted.
extern "C" std::int32_t WriteTelnet(const char* data, std::int32_t length) {
    TcpTransport& tcp = Tcp();
    if (!data || length <= 0 || tcp.link.state != CSockTelnet::kConnected) return 0;
    // The limit is 262144 bytes: with 262000 waiting, a write of 200 drops the link.
    if (tcp.unsent.size() + std::size_t(length) > kMaxQueuedSendBytes) {
        qfnet::Trace("TCP peer stopped reading: link dropped.");
        DropLink();
        return 0;
    }
    // Sends directly only when nothing waits; otherwise the new bytes would overtake the queued
    // ones.
    if (tcp.unsent.empty()) {
        int sent = tcp.link.SendBytes(data, length);
        if (sent < 0) return 0;
        tcp.unsent.assign(data + sent, std::size_t(length - sent));
    } else {
        tcp.unsent.append(data, std::size_t(length));
    }
    return length;
}

extern "C" std::int32_t ReadTelnet(char* buffer, std::int32_t size) {
    TcpTransport& tcp = Tcp();
    // The stream parser does the reading and reaches the socket and terminal only through these
    // hooks. They are built at each call, so the terminal and trace settings are current.
    qfnet::TelnetStream::Hooks hooks;
    hooks.receive = [&tcp](char* into, std::int32_t room) { return tcp.link.ReceiveBytes(into, room); };
    hooks.reply = [&tcp](const std::string& bytes) {
        if (tcp.link.SendBytes(bytes.data(), int(bytes.size())) < 0) qfnet::Trace("Telnet reply not sent.");
    };
    hooks.note = [](const std::string& text) { SendToTerminal(text.data(), std::int32_t(text.size())); };
    hooks.terminalOpen = qfnet::IsTerminalOpen();
    hooks.showNotes = Lib().traceLevel > 0;
    return tcp.stream.Read(buffer, size, hooks);
}

extern "C" std::int32_t QFNGetMySocInfo(char* addressOut, std::int32_t* portOut) {
    TcpTransport& tcp = Tcp();
    if (!tcp.open) return 0;
    // Starts from the link socket's own address. If a binding is known for the own serial and
    // "BehindRouter" is not 0 (it defaults to 1), the bound address replaces it. The port is still
    // the socket's.
    std::string address = tcp.link.ownAddress;
    const qfnet::NumberingState& n = Lib().numbering;
    if (n.ownSerial != 0 && Lib().bindings.Contains(n.ownSerial) &&
        qfnet::ReadNetSetting("BehindRouter", 1) != 0) {
        std::string bound = BoundAddressText(Lib().bindings.Lookup(n.ownSerial));
        if (!EqualsNoCase(bound, address)) address = bound;
    }
    CopyAddress(addressOut, address);
    if (portOut) *portOut = tcp.link.ownPort;
    return 1;
}

extern "C" std::int32_t QFNGetPeerSocInfo(char* addressOut, std::int32_t* portOut) {
    TcpTransport& tcp = Tcp();
    if (!tcp.open) return 0;
    // These are the last recorded values; dropping the link does not clear them.
    CopyAddress(addressOut, tcp.link.peerAddress);
    if (portOut) *portOut = tcp.link.peerPort;
    return 1;
}

// Applies to sockets created or accepted from now on; a standing link keeps its setting. Returns
// the flag as given, not the earlier one.
extern "C" std::int32_t QFNSetTCPNoDelay(std::int32_t flag) {
    Lib().noDelay = flag != 0;
    return flag;
}
