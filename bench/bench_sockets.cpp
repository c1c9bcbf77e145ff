// measures: platform
// Loopback TCP: throughput of 64-byte lines through the asynchronous sockets (notifications through
// the message queue, one thread) against a plain blocking writer and reader pair, and the latency of
// one notification round trip.

#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <thread>

#include "bench_ratio.h"
#include "platform/event_loop.h"
#include "platform/socket_async.h"
#include "platform/socket_blocking.h"

using namespace platform;

namespace {

constexpr int kLineBytes = 64;
constexpr int kLinesPerRound = 20000;
constexpr int kReadChunk = 4096;
constexpr int kWaitMs = 100;

// Forwards the protected notification handlers to assignable functions, so each benchmark can
// supply its own lambdas. An unset function means the notification is ignored, and the error
// argument is not passed on.
class BenchSocket : public AsyncSocket {
public:
    std::function<void()> onReceive, onSend, onAccept;

protected:
    void OnReceive(SocketError) override {
        if (onReceive) onReceive();
    }
    void OnSend(SocketError) override {
        if (onSend) onSend();
    }
    void OnAccept(SocketError) override {
        if (onAccept) onAccept();
    }
};

// The condition is tested only after the queue has been emptied, so messages behind the decisive
// one are dispatched too. Something dispatched here must eventually make it true, since nothing
// else ends the loop.
void Pump(const std::function<bool()>& done) {
    auto& loop = EventLoop::Instance();
    while (!done()) {
        loop.Wait(kWaitMs);
        Message m;
        while (loop.Peek(m, true)) DispatchSocketMessage(m);
    }
}

// A connected pair on loopback: `client` dialled, `server` accepted.
bool ConnectPair(BenchSocket& listener, BenchSocket& client, BenchSocket& server) {
    if (!listener.Create(0, SocketKind::kStream, kFdAllEvents, "127.0.0.1") || !listener.Listen())
        return false;
    // Port 0 in Create lets the system pick a free port, so the number to dial has to be read
    // back.
    SocketAddress local;
    listener.GetSockName(local);
    // Installed before Pump runs, because the accept happens inside a dispatched message. The
    // captures refer to the caller's sockets and so outlive this function.
    listener.onAccept = [&] { listener.Accept(server); };
    if (!client.Create()) return false;
    client.Connect(SocketAddress{kLoopbackIp, local.port});
    Pump([&] { return server.IsCreated(); });
    return true;
}

void BM_AsyncSocketLines(benchmark::State& state) {
    BenchSocket listener, client, server;
    if (!ConnectPair(listener, client, server)) {
        state.SkipWithError("no loopback connection");
        return;
    }
    char line[kLineBytes];
    std::memset(line, 'x', sizeof line);
    line[kLineBytes - 1] = '\r';
    char buffer[kReadChunk];
    long long received = 0;
    long long target = 0;
    int linesLeft = 0;
    int partial = 0;  // bytes of the current line already taken
    // Resumes where the last call stopped: if Send takes 40 of 64 bytes, partial becomes 40 and
    // the next call offers the remaining 24. With no lines left it does nothing, so a late write
    // notification is harmless.
    auto send = [&] {
        while (linesLeft > 0) {
            int n = client.Send(line + partial, kLineBytes - partial);
            if (n < 0) return;  // kFdWrite follows
            partial += n;
            if (partial < kLineBytes) return;
            partial = 0;
            --linesLeft;
        }
    };
    client.onSend = send;
    // One read per notification, at most 4,096 bytes, so a round of 1,280,000 bytes takes at least
    // 313 of them.
    server.onReceive = [&] {
        int n = server.Receive(buffer, sizeof buffer);
        if (n > 0) received += n;
    };
    bench_ratio::LoopTimer timer("async");
    for (auto _ : state) {
        linesLeft = kLinesPerRound;
        // Both totals run across rounds: received is never reset, so the target grows to 2,560,000
        // in the second round.
        target += static_cast<long long>(kLinesPerRound) * kLineBytes;
        send();
        Pump([&] { return received >= target; });
    }
    timer.Stop(std::int64_t(state.iterations()));
    state.SetBytesProcessed(received);
    state.SetItemsProcessed(state.iterations() * kLinesPerRound);
}
BENCHMARK(BM_AsyncSocketLines)->Unit(benchmark::kMillisecond);

void BM_BlockingSocketLines(benchmark::State& state) {
    BlockingSocket listener;
    if (!listener.Create(SocketKind::kStream, 0, "127.0.0.1") || !listener.Listen()) {
        state.SkipWithError("no listener");
        return;
    }
    SocketAddress local;
    listener.GetSockName(local);
    BlockingSocket writer;
    // Connecting before Accept works on one thread because the system completes the connection
    // from the listen queue.
    if (!writer.Connect(SocketAddress{kLoopbackIp, local.port})) {
        state.SkipWithError("no connection");
        return;
    }
    BlockingSocket reader;
    listener.Accept(reader);
    char line[kLineBytes];
    std::memset(line, 'x', sizeof line);
    char buffer[kReadChunk];
    long long received = 0;
    bench_ratio::LoopTimer timer("blocking");
    for (auto _ : state) {
        // Writing and reading a whole round on one thread could block forever once the socket
        // buffers filled. Starting the thread is part of the measured round.
        std::thread sender([&] {
            for (int i = 0; i < kLinesPerRound; ++i) writer.Send(line, kLineBytes);
        });
        long long want = static_cast<long long>(kLinesPerRound) * kLineBytes;
        for (long long got = 0; got < want;) {
            int n = reader.Receive(buffer, sizeof buffer);
            if (n <= 0) break;
            got += n;
            received += n;
        }
        sender.join();
    }
    timer.Stop(std::int64_t(state.iterations()));
    state.SetBytesProcessed(received);
    state.SetItemsProcessed(state.iterations() * kLinesPerRound);
}
BENCHMARK(BM_BlockingSocketLines)->Unit(benchmark::kMillisecond);

// One byte out and back: two kFdRead notifications, each through the queue and a dispatch.
void BM_NotificationRoundTrip(benchmark::State& state) {
    BenchSocket listener, client, server;
    if (!ConnectPair(listener, client, server)) {
        state.SkipWithError("no loopback connection");
        return;
    }
    // Turns off the coalescing of small segments, so a lone byte is not held back.
    client.SetNoDelay(true);
    server.SetNoDelay(true);
    bool answered = false;
    server.onReceive = [&] {
        char byte;
        if (server.Receive(&byte, 1) == 1) server.Send(&byte, 1);
    };
    client.onReceive = [&] {
        char byte;
        if (client.Receive(&byte, 1) == 1) answered = true;
    };
    for (auto _ : state) {
        // Cleared before sending, otherwise the previous answer would end Pump at once.
        answered = false;
        client.Send("p", 1);
        Pump([&] { return answered; });
    }
}
BENCHMARK(BM_NotificationRoundTrip)->Unit(benchmark::kMicrosecond);

// The asynchronous sockets' time per round over the blocking pair's.
const bench_ratio::Closing kClosing("asynchronous socket lines against a blocking pair", "async", "blocking");

}  // namespace
