// The library UDP socket: opened beside the file service, read by its receiver thread, which hands
// every datagram to the serving callback; QFNSendUDP sends from it.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "library_state.h"
#include "platform/clock.h"
#include "platform/socket_blocking.h"
#include "qfnet_exports.h"
#include "services/file_transfer.h"
#include "trace.h"

namespace {
// A fixed port is tried with offsets 0 to 10: port 6000 covers 6000 to 6010.
constexpr int kUdpTries = 11;
constexpr std::uint32_t kReceiverStartDelayMs = 5000;
constexpr int kDatagramMax = 9999;
constexpr int kReceivePollMs = 100;
constexpr std::uint32_t kStopWaitMs = 30000;
constexpr std::uint32_t kStopStepMs = 100;

// The receiver tests only for kRunning, so either other value ends it.
enum ReceiverState : int { kStopped = 0, kRunning = 1, kAskedToStop = 2 };

// state carries the request to the receiver, and ended carries its reply. ended begins as true so
// that closing a socket that was never opened does not wait. sendMutex keeps sending and closing
// apart; the receiver does not take it.
struct LibraryUdp {
    std::mutex sendMutex;
    platform::BlockingSocket socket;
    std::atomic<int> state{kStopped};
    std::atomic<bool> ended{true};
    std::thread receiver;
};
LibraryUdp& Udp() {
    // Never deleted, so a detached receiver still finds it valid while the process exits.
    static LibraryUdp* udp = new LibraryUdp;
    return *udp;
}

void Receive() {
    LibraryUdp& udp = Udp();
    std::uint32_t start = platform::clock::TickCount();
    // The delay is slept in short steps so that a stop request cuts it short.
    while (udp.state.load() == kRunning && platform::clock::TickCount() - start < kReceiverStartDelayMs)
        platform::clock::Sleep(kStopStepMs);
    std::string buffer(kDatagramMax, '\0');
    while (udp.state.load() == kRunning) {
        platform::SocketAddress from;
        int n = udp.socket.ReceiveFrom(buffer.data(), kDatagramMax, from);
        // A timeout is the normal idle case: it brings the loop back to look at state. Other
        // errors end the thread.
        if (n < 0) {
            if (udp.socket.LastError() == platform::SocketError::kTimedOut ||
                udp.socket.LastError() == platform::SocketError::kWouldBlock)
                continue;
            break;
        }
        // Asked for anew with each datagram, so a changed callback takes effect at once; with none
        // set the datagram is dropped. The address text and the buffer hold good only during the
        // call, so the callback must copy what it keeps.
        XferCallback callback = qfnet::ServeCallback();
        if (callback) callback(1, platform::DottedIp(from.ip).c_str(), from.port, buffer.data(), n);
    }
    udp.ended = true;
}
}  // namespace

namespace qfnet {

// An open socket is kept and answers true, whatever port is asked for.
bool OpenLibraryUdp(std::int32_t port) {
    LibraryUdp& udp = Udp();
    if (udp.socket.IsCreated()) return true;
    for (int attempt = 0; attempt < kUdpTries; ++attempt) {
        std::int32_t tried = port == -1 ? QFNGetNextUDPPort() : port + attempt;
        platform::BlockingSocket socket;
        // The range is checked before the cast, or 65536 would wrap to port 0.
        if (tried < 0 || tried > 0xFFFF ||
            !socket.Create(platform::SocketKind::kDatagram, std::uint16_t(tried))) {
            Log(1, "Unable to open UDP socket on port " + std::to_string(tried));
            continue;
        }
        socket.SetTimeouts(kReceivePollMs, kReceivePollMs);
        platform::SocketAddress bound;
        socket.GetSockName(bound);
        char own[kSocAddressTextSize] = "";
        std::int32_t ownPort = 0;
        QFNGetMySocInfo(own, &ownPort);
        Log(1, std::string("UDP socket open on ") + own + ":" + std::to_string(bound.port));
        udp.socket = std::move(socket);
        udp.state = kRunning;
        // The socket and both flags are set before the thread starts. Set later, state could make
        // the receiver quit at once, and ended could wipe out the reply of one that had already
        // finished.
        udp.ended = false;
        udp.receiver = std::thread(Receive);
        return true;
    }
    return false;
}

void CloseLibraryUdp() {
    LibraryUdp& udp = Udp();
    if (udp.state.load() == kRunning) udp.state = kAskedToStop;
    std::uint32_t start = platform::clock::TickCount();
    // An idle receiver notices within about one receive timeout; the long limit is for a callback
    // still at work.
    while (!udp.ended.load() && platform::clock::TickCount() - start < kStopWaitMs)
        platform::clock::Sleep(kStopStepMs);
    if (udp.receiver.joinable()) {
        if (udp.ended.load()) {
            udp.receiver.join();
        } else {
            // A thread object that is still joinable would end the program when the next open
            // assigns to it.
            udp.receiver.detach();
        }
    }
    udp.state = kStopped;
    std::lock_guard<std::mutex> lock(udp.sendMutex);
    udp.socket.Close();
}

}  // namespace qfnet

// Answers the bytes sent, or 0 on bad arguments, an unknown host or a failed send. The host lookup
// runs under the lock, so a slow one holds up other senders and the closing.
extern "C" std::int32_t QFNSendUDP(const char* address, std::int32_t port, const char* data,
                                   std::int32_t length) {
    LibraryUdp& udp = Udp();
    std::lock_guard<std::mutex> lock(udp.sendMutex);
    if (!udp.socket.IsCreated() || !address || !data || length <= 0 || port <= 0 || port > 0xFFFF) return 0;
    std::uint32_t ip = 0;
    if (!platform::ParseDottedIp(address, ip)) {
        auto found = platform::LookupHostAddresses(address);
        if (found.empty()) return 0;
        ip = found.front();
    }
    platform::SocketAddress to;
    to.ip = ip;
    to.port = std::uint16_t(port);
    int sent = udp.socket.SendTo(data, length, to);
    return sent > 0 ? sent : 0;
}
