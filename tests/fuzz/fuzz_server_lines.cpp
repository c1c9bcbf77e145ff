// The game server's handling of its clients' byte streams: the client sockets' line splitting, the
// guard, ":KEP" commands and the relay to the other client. Two loopback clients join a fresh
// server per input and send the input's lines (the first byte's bits say, line by line, which of
// them sends it); the server's own window messages are pumped until every line was handled.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/event_loop.h"
#include "platform/message_loop.h"
#include "platform/socket_blocking.h"
#include "platform/window.h"
#include "server_fixture.h"
#include "tests/server/server_messages.h"

namespace {

constexpr int kClients = 2;
constexpr const char* kSources[kClients] = {"127.0.0.2", "127.0.0.3"};
// Loopback delivery takes microseconds; a line not handled after this many rounds was dropped.
constexpr int kPumpRounds = 400;
constexpr int kPumpWaitMs = 1;
constexpr std::uint32_t kRoundMs = 3;

kep::KepServer*& Current() {
    static kep::KepServer* server = nullptr;
    return server;
}

// The main window's part: the server's messages go to the server of the input being run.
class RelayWindow : public platform::Window {
public:
    std::intptr_t WindowProc(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
        kep::KepServer* server = Current();
        if (server && kep_test_support::DeliverToServer(*server, message, wParam, lParam)) return 0;
        return Window::WindowProc(message, wParam, lParam);
    }
};

RelayWindow& TheWindow() {
    static RelayWindow* window = [] {
        server_fixture::PrepareProcess();
        auto* w = new RelayWindow;  // lives as long as the process
        w->CreateEx(0, "kep", platform::WS_POPUP, platform::Rect{0, 0, 100, 100}, nullptr);
        return w;
    }();
    return *window;
}

void PumpOnce() {
    platform::EventLoop::Instance().Wait(kPumpWaitMs);
    platform::Message m;
    while (platform::PeekMessage(m)) {
        if (m.id == platform::WM_QUIT) continue;
        platform::TranslateMessage(m);
        platform::DispatchMessage(m);
    }
    server_fixture::Now() += kRoundMs;
}

template <class Done>
void PumpUntil(Done done) {
    for (int i = 0; i < kPumpRounds && !done(); ++i) PumpOnce();
}

int SlotFrom(const kep::KepServer& server, const std::string& source) {
    const std::string prefix = source + ":";
    for (int i = 0; i < kep::kSlotCount; ++i)
        if (server.Slot(i).inUse && server.Slot(i).addressText.compare(0, prefix.size(), prefix) == 0)
            return i;
    return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    RelayWindow& window = TheWindow();
    std::unique_ptr<kep::KepServer> server = server_fixture::FreshServer();
    server->SetWindow(window.Handle());
    Current() = server.get();
    if (server->AcceptCalls(0)) {
        platform::BlockingSocket clients[kClients];
        int slots[kClients] = {-1, -1};
        std::int32_t sent[kClients] = {0, 0};
        for (int c = 0; c < kClients; ++c) {
            if (!clients[c].Create(platform::SocketKind::kStream, 0, kSources[c]) ||
                !clients[c].Connect("127.0.0.1", std::uint16_t(server->ListenPort())))
                continue;
            PumpUntil([&] { return SlotFrom(*server, kSources[c]) >= 0; });
            slots[c] = SlotFrom(*server, kSources[c]);
        }

        fuzz_support::Choices choices(data, size);
        const std::uint8_t senders = choices.Byte();
        std::string_view stream = choices.Rest();
        for (int line = 0; !stream.empty(); ++line) {
            std::size_t end = 0;
            while (end < stream.size() && static_cast<std::uint8_t>(stream[end]) >= 0x20) ++end;
            const std::size_t length = end < stream.size() ? end + 1 : end;
            const int c = (senders >> (line % 8)) & 1;
            if (slots[c] >= 0) {
                clients[c].Send(stream.data(), int(length));
                if (end < stream.size()) ++sent[c];
            }
            stream.remove_prefix(length);
        }
        // Every ended line handled, or its client's slot gone.
        PumpUntil([&] {
            for (int c = 0; c < kClients; ++c) {
                const kep::ClientSlot& s = server->Slot(slots[c] < 0 ? 0 : slots[c]);
                if (slots[c] >= 0 && s.inUse && s.linesIn < sent[c]) return false;
            }
            return true;
        });
    }
    server->Shutdown();
    Current() = nullptr;
    server.reset();
    // What the closed sockets still posted goes nowhere.
    platform::Message m;
    while (platform::PeekMessage(m)) {
    }
    return 0;
}
