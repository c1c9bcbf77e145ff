// measures: qfnet
// QFNStepper assembling 100,000 channel lines from a byte stream and the game reading them from
// their channels, against a minimal correct reader of the same bytes in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "library_state.h"
#include "lobby_line.h"
#include "qfnet_exports.h"
#include "transport.h"

namespace {

constexpr int kLines = 100000;
constexpr std::size_t kPayloadLength = 90;
// Spread over channels the loop drains, so that one step's lines never overflow a queue and the
// figure is the stepper's, not the drop trace's.
constexpr int kFirstChannel = 1;
constexpr int kChannels = 8;

struct Stream {
    std::string bytes;
    std::size_t next = 0;
};

Stream& TheStream() {
    static Stream stream;
    return stream;
}

const std::string& StreamBytes() {
    static const std::string bytes = [] {
        std::string all;
        for (int i = 0; i < kLines; ++i) {
            std::string payload = ";o" + std::to_string(i);
            payload.resize(kPayloadLength, 'A' + char(i % 26));
            all += qfnet::BuildDataLine(kFirstChannel + i % kChannels, 2 + i % 8, payload);
        }
        return all;
    }();
    return bytes;
}

std::int32_t StreamRead(char* buffer, std::int32_t size) {
    Stream& s = TheStream();
    std::size_t n = std::min(std::size_t(size), s.bytes.size() - s.next);
    std::memcpy(buffer, s.bytes.data() + s.next, n);
    s.next += n;
    return std::int32_t(n);
}
std::int32_t Zero() {
    return 0;
}
std::int32_t NoWrite(const char*, std::int32_t length) {
    return length;
}
std::int32_t NoDial(const char*, std::int32_t) {
    return 0;
}
const qfnet::TransportOps kStreamOps = {Zero,       Zero,    Zero,   Zero, Zero,
                                        StreamRead, NoWrite, NoDial, Zero, Zero};

void BM_StepperLines(benchmark::State& state) {
    std::vector<NetPlayer> players(64);
    QFNInit(1, players.data(), 64);
    qfnet::SetTransport(kNetworkTcp, &kStreamOps);
    qfnet::Lib().networkType = kNetworkTcp;
    TheStream().bytes = StreamBytes();
    char line[4096];
    std::int64_t lines = 0;
    bench_ratio::CpuRoundTimer timer("stepper");
    for (auto _ : state) {
        TheStream().next = 0;
        std::int32_t index = 0;
        while (TheStream().next < TheStream().bytes.size()) {
            lines += QFNStepper();
            for (int c = kFirstChannel; c < kFirstChannel + kChannels; ++c)
                while (QFNReadChannel(c, &index, line, sizeof line) > 0) {
                }
        }
    }
    timer.Stop(std::int64_t(state.iterations()));
    state.counters["lines/s"] = benchmark::Counter(double(lines), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(StreamBytes().size()));
}

// The least a correct reader does: 4 KB reads, memchr for the line end, the byte sum (the
// library's own vector sum, so the floor is as tight as the stepper's) checked against the line's
// digits, the payload copied out. A line split across reads is carried in a fixed buffer.
void BM_MinimalReader(benchmark::State& state) {
    const std::string& bytes = StreamBytes();
    std::int64_t lines = 0;
    char line[4096];
    char chunk[4096];
    char carry[4096];
    std::size_t carried = 0;
    bench_ratio::CpuRoundTimer timer("reader");
    for (auto _ : state) {
        std::int64_t good = 0;
        for (std::size_t at = 0; at < bytes.size();) {
            const std::size_t n = std::min(sizeof chunk, bytes.size() - at);
            std::memcpy(chunk, bytes.data() + at, n);
            at += n;
            const char* p = chunk;
            const char* end = chunk + n;
            while (p < end) {
                const char* cr = static_cast<const char*>(std::memchr(p, '\r', std::size_t(end - p)));
                if (!cr) {
                    const std::size_t rest = std::min(std::size_t(end - p), sizeof carry - carried);
                    std::memcpy(carry + carried, p, rest);
                    carried += rest;
                    break;
                }
                std::string_view whole(p, std::size_t(cr - p));
                if (carried) {
                    const std::size_t rest = std::min(std::size_t(cr - p), sizeof carry - carried);
                    std::memcpy(carry + carried, p, rest);
                    whole = std::string_view(carry, carried + rest);
                    carried = 0;
                }
                p = cr + 1;
                // ":QF", the channel, two address digits and two sum digits.
                if (whole.size() < 8) continue;
                const unsigned sum = qfnet::LineSum(whole.substr(1, whole.size() - 3));
                const char* digits = whole.data() + whole.size() - 2;
                if (digits[0] != "0123456789ABCDEF"[sum >> 4] || digits[1] != "0123456789ABCDEF"[sum & 15])
                    continue;
                std::memcpy(line, whole.data() + 6, whole.size() - 8);
                benchmark::DoNotOptimize(line);
                ++good;
            }
        }
        lines += good;
    }
    timer.Stop(std::int64_t(state.iterations()));
    if (lines != std::int64_t(state.iterations()) * kLines) state.SkipWithError("the reader lost lines");
    state.counters["lines/s"] = benchmark::Counter(double(lines), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}
// Alternating rounds of about 0.1 s, each side's figure the median of its rounds.
constexpr int kRounds = 7;
const bool kRegistered = [] {
    for (int round = 0; round < kRounds; ++round) {
        benchmark::RegisterBenchmark("BM_StepperLines", BM_StepperLines)
            ->Iterations(20)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_MinimalReader", BM_MinimalReader)
            ->Iterations(60)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

// Time against the minimal reader's, as a ratio of times.
const bench_ratio::Closing kClosing("stepper time against a minimal correct reader", "stepper", "reader");

}  // namespace
