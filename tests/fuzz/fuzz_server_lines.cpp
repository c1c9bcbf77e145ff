// The game server's handling of its clients' lines: splitting the byte stream as a client socket
// does, the guard, ":KEP" commands and the relay to the other connected clients. Two loopback
// clients are connected to a fresh server per input; the first byte's bits say, line by line,
// which of them sends it.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/socket_blocking.h"
#include "server_fixture.h"

namespace {

constexpr int kClients = 2;
constexpr const char* kSources[kClients] = {"127.0.0.2", "127.0.0.3"};
constexpr std::uint32_t kLineMs = 7;

// The slot of the newest connection, or -1.
int NewestSlot(const kep::KepServer& server) {
    int newest = -1;
    for (int i = 0; i < kep::kSlotCount; ++i)
        if (server.Slot(i).inUse &&
            (newest < 0 || server.Slot(i).connection > server.Slot(newest).connection))
            newest = i;
    return newest;
}

void Deliver(kep::KepServer& server, int slot, const std::uint8_t* line, int length) {
    if (slot < 0 || !server.Slot(slot).inUse) return;
    std::uint8_t* block = server.Pool().AllocPacketBlock(length + kep::kPoolHeaderSize);
    if (block == nullptr) return;
    const std::uint32_t tick = server_fixture::Now();
    const std::uint32_t connection = server.Slot(slot).connection;
    std::memcpy(block, &tick, sizeof tick);
    std::memcpy(block + 4, &connection, sizeof connection);
    std::memcpy(block + kep::kPoolHeaderSize, line, std::size_t(length));
    server.OnClientLine((std::uintptr_t(slot) << 16) | (std::uintptr_t(length) & 0xFFFF),
                        reinterpret_cast<std::intptr_t>(block));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::unique_ptr<kep::KepServer> server = server_fixture::FreshServer();
    if (!server->AcceptCalls(0)) return 0;
    platform::BlockingSocket clients[kClients];
    int slots[kClients];
    for (int c = 0; c < kClients; ++c) {
        slots[c] = -1;
        if (!clients[c].Create(platform::SocketKind::kStream, 0, kSources[c]) ||
            !clients[c].Connect("127.0.0.1", std::uint16_t(server->ListenPort())))
            continue;
        server->OnClientAccept();
        slots[c] = NewestSlot(*server);
    }

    fuzz_support::Choices choices(data, size);
    const std::uint8_t senders = choices.Byte();
    const std::string_view stream = choices.Rest();
    std::uint8_t line[kep::kLineBufferSize];
    int count = 0;
    int lineNumber = 0;
    for (char ch : stream) {
        const auto byte = static_cast<std::uint8_t>(ch);
        if (count > kep::kLineCountClamp) count = kep::kLineCountClamp;
        line[count++] = byte;
        if (byte >= 0x20) continue;
        Deliver(*server, slots[(senders >> (lineNumber % 8)) & 1], line, count);
        server->OnFlushOutput();
        server_fixture::Now() += kLineMs;
        ++lineNumber;
        count = 0;
    }
    server->Shutdown();
    return 0;
}
