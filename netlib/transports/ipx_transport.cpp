// The IPX transport's exports, and the "UDP Port" setting that sits beside its own.
#include "library_settings.h"
#include "library_state.h"
#include "qfnet_exports.h"
#include "transports/link_box.h"
#include "transports/sock_ipx.h"

namespace qfnet {

// Closes a socket left from an earlier call, so it can be used to reopen on another port. After a
// failure the socket is closed again and false is returned.
bool CSockIPX::Open(std::int32_t portSetting) {
    Close();
    socketNumber_ = IpxWireSocket(portSetting);
    if (!socket_.Open(std::uint16_t(socketNumber_))) {
        socket_.Close();
        return false;
    }
    // Read needs this address to recognise packets from this machine, so it is fetched anew with
    // each successful open.
    own_ = socket_.OwnAddress();
    return true;
}

void CSockIPX::Close() {
    socket_.Close();
}

int CSockIPX::Broadcast(const char* data, int length) {
    if (!IsOpen() || !data || length <= 0) return 0;
    int sent = socket_.SendBroadcast(data, length);
    return sent > 0 ? sent : 0;
}

int CSockIPX::Read(char* buffer, int size) {
    if (!IsOpen() || !buffer || size <= 0) return 0;
    platform::IpxAddress from;
    int got = socket_.Receive(buffer, size, &from);
    // A broadcast can come back to its sender. Only the node is compared, so a packet from another
    // program on the same node is dropped too, and the caller sees 0 as if nothing had arrived.
    if (got <= 0 || from.node == own_.node) return 0;
    return got;
}

}  // namespace qfnet

namespace {
constexpr std::int32_t kDefaultUdpPort = 8000;
constexpr char kIpxOpenError[] =
    "Unable to access IPX protocol.  Are you\r\nsure you have it installed?  You will also\r\nget this "
    "error if it the game's IPX socket\r\nis already in use.";

struct IpxState {
    qfnet::CSockIPX socket;
    // The default holds until GetIPXSettings runs; saving before that writes the default.
    std::int32_t portSetting = qfnet::kDefaultIpxPort;
    bool open = false;
};
IpxState& Ipx() {
    static IpxState state;
    return state;
}
}  // namespace

extern "C" std::int32_t GetIPXSettings() {
    Ipx().portSetting = qfnet::ReadNetSetting("IPX Port", qfnet::kDefaultIpxPort);
    return 0;
}

extern "C" std::int32_t SaveIPXSettings() {
    qfnet::WriteNetSetting("IPX Port", Ipx().portSetting);
    return 0;
}

extern "C" std::int32_t GetUDPSettings() {
    // This port is kept in the library state, not in IpxState, and opening IPX does not read it.
    qfnet::Lib().udpPort = qfnet::ReadNetSetting("UDP Port", kDefaultUdpPort);
    return 0;
}

extern "C" std::int32_t SaveUDPSettings() {
    qfnet::WriteNetSetting("UDP Port", qfnet::Lib().udpPort);
    return 0;
}

extern "C" std::int32_t OpenIPX() {
    IpxState& ipx = Ipx();
    // The setting is read again on each open, so a port changed in memory but not saved is lost
    // here.
    GetIPXSettings();
    // Cleared first so that a failed reopen leaves the link marked closed; reads and writes then
    // return 0 without touching the socket. Success is 1 and failure 0, not -1.
    ipx.open = false;
    if (!ipx.socket.Open(ipx.portSetting)) {
        qfnet::ShowLinkBox(kIpxOpenError, "OpenIPX Error");
        return 0;
    }
    ipx.open = true;
    return 1;
}

extern "C" std::int32_t CloseIPX() {
    IpxState& ipx = Ipx();
    if (ipx.open) {
        ipx.open = false;
        ipx.socket.Close();
    }
    return 0;
}

extern "C" std::int32_t IsIPXOpen() {
    return Ipx().open ? 1 : 0;
}

extern "C" std::int32_t WriteIPX(const char* data, std::int32_t length) {
    return Ipx().open ? Ipx().socket.Broadcast(data, length) : 0;
}

extern "C" std::int32_t ReadIPX(char* buffer, std::int32_t size) {
    return Ipx().open ? Ipx().socket.Read(buffer, size) : 0;
}

extern "C" std::int32_t DialIPX(const char*, std::int32_t) {
    // Packets are broadcast, so there is no peer to call: the address is ignored and the result
    // only tells whether the link is open.
    return Ipx().open ? 0 : -1;
}

extern "C" std::int32_t HangupIPX() {
    return 0;
}

extern "C" std::int32_t ListenIPX() {
    return 0;
}
