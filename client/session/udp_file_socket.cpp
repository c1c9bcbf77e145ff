#include "session/udp_file_socket.h"

#include <atomic>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "core/game_messages.h"
#include "core/trace_log.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/socket_blocking.h"
#include "qfnet_exports.h"
#include "session/skin_transfer.h"

namespace {

constexpr int kIdleWaitMs = 100;
constexpr std::uint32_t kBurstSleepMs = 50;
// More blocks than this waiting for the frame is a flood: the reader then slows down.
constexpr int kBurstBeforeSleeping = 5;
constexpr std::uint32_t kStopStepMs = 100;
constexpr std::uint32_t kStopLimitMs = 30000;
constexpr std::size_t kHeaderChars = 8 + 2 + 8 + 2 + 8;
// As the library's own UDP socket: the port counter counts on, so two clients on one computer
// with the same "UDP Port" each find one.
constexpr int kPortTries = 11;
constexpr std::uint32_t kTraceTransfer = 2;

enum ThreadState : int { kStopped = 0, kRunning = 1, kStopAsked = 2 };

struct FileSocket {
    // The GUI thread sends while the receive thread reads: every call that leaves an error on the
    // socket is under the lock, and the reader only polls inside it.
    std::mutex lock;
    std::unique_ptr<platform::BlockingSocket> socket;
    bool open = false;
    int ownPort = 0;
    std::atomic<int> state{kStopped};
    std::thread reader;
    // Blocks posted and not yet handed to the transfer code. A count of datagrams in a row would
    // never fall in a request/answer exchange (after each pause the answer is already waiting), and
    // every further block would cost a pause.
    std::atomic<int> unhandled{0};
};

// Never destroyed: a reader still running when the program ends must not find it gone.
FileSocket& Socket() {
    static FileSocket& s = *new FileSocket;
    return s;
}

void PostBlock(platform::WindowHandle frame, const platform::SocketAddress& from, const char* data, int n) {
    auto* block = static_cast<DatagramBlock*>(std::calloc(1, std::size_t(n) + kDatagramBlockSpare));
    if (block) {
        std::snprintf(block->address, sizeof block->address, "%s", platform::DottedIp(from.ip).c_str());
        block->port = from.port;
        block->length = n;
        std::memcpy(block->data, data, std::size_t(n));
    }
    Socket().unhandled.fetch_add(1);
    platform::EventLoop::Instance().Post(
        platform::Message{frame, kMsgReceiveXfer, 0, reinterpret_cast<std::intptr_t>(block), 0});
}

void UdpReceiveThread(platform::WindowHandle frame) {
    FileSocket& s = Socket();
    std::unique_ptr<char[]> buffer(new char[kMaxFileDatagramBytes]);
    while (s.state.load() == kRunning) {
        platform::SocketAddress from;
        int n;
        platform::SocketError error;
        {
            std::lock_guard<std::mutex> hold(s.lock);
            if (!s.open || !s.socket) break;
            n = s.socket->ReceiveFrom(buffer.get(), kMaxFileDatagramBytes, from);
            error = s.socket->LastError();
        }
        if (n < 0) {
            if (error != platform::SocketError::kWouldBlock && error != platform::SocketError::kTimedOut)
                break;
            // Outside the lock, so sends go on; the socket is closed only after this thread ends.
            s.socket->WaitReadable(kIdleWaitMs);
            continue;
        }
        // An empty datagram carries no message; anyone may send one, so it must not stop the reader.
        if (n == 0) continue;
        PostBlock(frame, from, buffer.get(), n);
        if (s.unhandled.load() > kBurstBeforeSleeping) platform::clock::Sleep(kBurstSleepMs);
    }
    s.state.store(kStopped);
}

template <typename T>
bool HexField(std::string_view text, std::size_t at, std::size_t width, T& out) {
    std::uint32_t v = 0;
    const char* first = text.data() + at;
    auto [end, ec] = std::from_chars(first, first + width, v, 16);
    if (ec != std::errc() || end != first + width) return false;
    out = T(v);
    return true;
}

std::string BoundAddressOf(std::uint32_t serial) {
    const std::uint32_t v = std::uint32_t(QFNGetBinding(std::int32_t(serial)));
    if (v == 0) return {};
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF, v >> 24);
    return text;
}

void TraceTransfer(const std::string& text) {
    TraceLog(kTraceTransfer, text.c_str());
}

std::unique_ptr<platform::BlockingSocket> BindFileSocket() {
    for (int attempt = 0; attempt < kPortTries; ++attempt) {
        const std::int32_t port = QFNGetNextUDPPort();
        auto socket = std::make_unique<platform::BlockingSocket>();
        if (port >= 0 && port <= 0xFFFF && socket->Create(platform::SocketKind::kDatagram, std::uint16_t(port)))
            return socket;
        TraceTransfer("Unable to open UDP file socket on port " + std::to_string(port));
        if (port == 0) break;  // any port failed: another try finds none either
    }
    TraceTransfer("No UDP file socket: files come through the server");
    return nullptr;
}

}  // namespace

int OpenUdpFileSocket(platform::WindowHandle frame) {
    FileSocket& s = Socket();
    if (s.open) return 0;
    std::unique_ptr<platform::BlockingSocket> socket = BindFileSocket();
    // Without one the session goes on, and answers come through the server.
    if (!socket) return 0;
    socket->SetTimeouts(platform::kDefaultSocketTimeoutMs, 0);
    platform::SocketAddress own;
    socket->GetSockName(own);
    {
        std::lock_guard<std::mutex> hold(s.lock);
        s.socket = std::move(socket);
        s.open = true;
        s.ownPort = own.port;
    }
    s.unhandled.store(0);
    s.state.store(kRunning);
    try {
        s.reader = std::thread(UdpReceiveThread, frame);
    } catch (...) {
        s.state.store(kStopped);
        return 3;
    }
    return 0;
}

int CloseUdpFileSocket() {
    FileSocket& s = Socket();
    if (s.state.load() != kStopped) {
        s.state.store(kStopAsked);
        for (std::uint32_t waited = 0; s.state.load() != kStopped && waited < kStopLimitMs;
             waited += kStopStepMs)
            platform::clock::Sleep(kStopStepMs);
        s.state.store(kStopped);
    }
    // The reader polls, so it is past its last socket call once it has seen the flag.
    if (s.reader.joinable()) s.reader.join();
    std::lock_guard<std::mutex> hold(s.lock);
    if (s.socket) s.socket->Close();
    s.socket.reset();
    s.open = false;
    s.ownPort = 0;
    return 0;
}

bool IsFileSocketOpen() {
    return Socket().open;
}

std::string FileSocketAddress() {
    if (!Socket().open) return {};
    // Asked each time: where the server sees this client is known only once its list arrived.
    char address[kSocAddressTextSize] = {};
    std::int32_t tcpPort = 0;
    if (QFNGetMySocInfo(address, &tcpPort) != 1) return {};
    return address;
}

int FileSocketPort() {
    return Socket().ownPort;
}

int UdpSendTo(std::string_view address, int port, std::string_view bytes) {
    FileSocket& s = Socket();
    std::uint32_t ip = 0;
    if (port <= 0 || port > 0xFFFF || !platform::ParseDottedIp(std::string(address), ip)) return 0;
    std::lock_guard<std::mutex> hold(s.lock);
    if (!s.open || !s.socket) return 0;
    const int sent =
        s.socket->SendTo(bytes.data(), int(bytes.size()), platform::SocketAddress{ip, std::uint16_t(port)});
    return sent > 0 ? sent : 0;
}

std::uint32_t& FileTransferBytes() {
    static std::uint32_t bytes = 0;
    return bytes;
}

bool IsBoundAddressOf(std::uint32_t serial, std::string_view address) {
    const std::string bound = BoundAddressOf(serial);
    return !bound.empty() && bound == address;
}

void TakeFileDatagram(const DatagramBlock* block) {
    if (!block || block->length <= 0 || block->length > kMaxFileDatagramBytes) return;
    const std::string_view text(block->data, std::size_t(block->length));
    if (text.size() < kHeaderChars) return;
    std::uint32_t sender = 0, b = 0, d = 0;
    int code = 0, c = 0;
    if (!HexField(text, 0, 8, sender) || !HexField(text, 8, 2, code) || !HexField(text, 10, 8, b) ||
        !HexField(text, 18, 2, c) || !HexField(text, 20, 8, d))
        return;
    const std::string_view address(block->address, strnlen(block->address, sizeof block->address));
    // Datagrams carry no check: only one from where the server says that player is counts.
    if (!IsBoundAddressOf(sender, address)) return;
    OnFileTransferPacket(sender, code, std::int32_t(b), c, std::int32_t(d), text.substr(kHeaderChars),
                         address, block->port);
}

void ReceiveFileDatagram(std::intptr_t block) {
    if (Socket().unhandled.load() > 0) Socket().unhandled.fetch_sub(1);
    TakeFileDatagram(reinterpret_cast<const DatagramBlock*>(block));
    std::free(reinterpret_cast<void*>(block));
}
