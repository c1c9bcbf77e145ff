/*
 * Sends reads and writes to the current link through a table of function pointers per network
 * type. The table is looked up on each call, so a changed network type or a SetTransport takes
 * effect with the next read or write. Held lobby bytes are handed out before the link is read,
 * unless the terminal is open.
 */
#include "transport.h"

#include <algorithm>
#include <cstring>

#include "dialogs/terminal.h"
#include "library_state.h"
#include "qfnet_exports.h"
#include "trace_dumps.h"
#include "transports/direct_links.h"

namespace qfnet {

namespace {
// The entries follow the member order of TransportOps. Dial, hangup and listen do nothing here and
// return 0.
constexpr TransportOps kMplayer = {
    OpenMplayerLink,     CloseMplayer,    IsMplayerOpen,    GetMplayerSettings,
    SaveMplayerSettings, ReadMplayerLink, WriteMplayerLink, [](const char*, std::int32_t) { return 0; },
    [] { return 0; },    [] { return 0; }};
constexpr TransportOps kSerial = {OpenSerialLink,   CloseComm,       IsCommOpen, GetCommSettings,
                                  SaveCommSettings, ReadComm,        WriteComm,  DialSerialLink,
                                  HangupSerialLink, ListenSerialLink};
constexpr TransportOps kIpx = {OpenIPX, CloseIPX, IsIPXOpen, GetIPXSettings, SaveIPXSettings,
                               ReadIPX, WriteIPX, DialIPX,   HangupIPX,      ListenIPX};
constexpr TransportOps kTelnet = {OpenTelnet,         CloseTelnet, IsTelnetOpen, GetTelnetSettings,
                                  SaveTelnetSettings, ReadTelnet,  WriteTelnet,  DialTelnet,
                                  HangupTelnet,       ListenTelnet};

// Returns a reference so that SetTransport can replace the entry. The index is not checked here;
// callers must test IsLinkType first.
const TransportOps*& Slot(std::int32_t type) {
    static const TransportOps* slots[kNetworkTcp + 1] = {nullptr, &kMplayer, &kSerial, &kIpx, &kTelnet};
    return slots[type];
}
}  // namespace

const TransportOps* TransportFor(std::int32_t networkType) {
    return IsLinkType(networkType) ? Slot(networkType) : nullptr;
}

const TransportOps* SetTransport(std::int32_t networkType, const TransportOps* ops) {
    if (!IsLinkType(networkType)) return nullptr;
    const TransportOps* previous = Slot(networkType);
    // Only the pointer is stored, so the table must outlive its use. A null one makes WriteNetwork
    // and ReadNetwork return 0 for this type.
    Slot(networkType) = ops;
    return previous;
}

}  // namespace qfnet

extern "C" std::int32_t WriteNetwork(const char* data, std::int32_t length, std::int32_t) {
    const qfnet::TransportOps* ops = qfnet::TransportFor(qfnet::Lib().networkType);
    if (!ops || !data || length <= 0) return 0;
    const std::int32_t result = ops->write(data, length);
    qfnet::DumpWrite(qfnet::Lib().networkType, result, std::string_view(data, std::size_t(length)));
    return result;
}

extern "C" std::int32_t ReadNetwork(char* buffer, std::int32_t size) {
    const qfnet::TransportOps* ops = qfnet::TransportFor(qfnet::Lib().networkType);
    if (!ops || !buffer || size <= 0) return 0;
    std::string& held = qfnet::Lib().heldLobbyBytes;
    if (!held.empty() && !qfnet::IsTerminalOpen()) {
        // Held and fresh bytes are not mixed in one read: with 5000 held and room for 4096, this
        // call returns 4096 and the next one the remaining 904.
        const std::size_t n = std::min(held.size(), std::size_t(size));
        std::memcpy(buffer, held.data(), n);
        held.erase(0, n);
        return std::int32_t(n);
    }
    std::int32_t got = ops->read(buffer, size);
    // A negative result becomes 0, so callers cannot tell a failed read from an idle link.
    return got > 0 ? got : 0;
}
