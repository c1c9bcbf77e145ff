// The game server's UDP handlers: pings, player queries, game info and master answers on its own
// socket; check-ins, check-outs and list requests on the master socket. The first byte chooses the
// socket and the sender, the next four its address; then come datagrams, each after two length bytes (high
// first).
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>

#include "server_fixture.h"

namespace {
constexpr std::uint32_t kDatagramMs = 13;
constexpr std::size_t kLengthBytes = 2;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::unique_ptr<kep::KepServer> server = server_fixture::FreshServer();
    fuzz_support::Choices choices(data, size);
    const std::uint8_t setting = choices.Byte();
    platform::SocketAddress from;
    // A zero sender is the master address a server that never checked in expects answers from.
    if (setting & 2) {
        from.ip = choices.Word();
        from.port = std::uint16_t(choices.Word());
    }
    std::string_view rest = choices.Rest();
    while (rest.size() >= kLengthBytes) {
        const std::size_t declared =
            (std::size_t(static_cast<std::uint8_t>(rest[0])) << 8 | static_cast<std::uint8_t>(rest[1])) %
            (kep::kOwnReadSize + 1);
        const std::size_t length = std::min(declared, rest.size() - kLengthBytes);
        const char* datagram = rest.data() + kLengthBytes;
        if (setting & 1)
            server->TakeMasterDatagram(datagram, int(length), from);
        else
            server->TakeOwnDatagram(datagram, int(length), from);
        rest.remove_prefix(kLengthBytes + length);
        server_fixture::Now() += kDatagramMs;
    }
    return 0;
}
