// measures: vessas_lib
// Seal, verify and dispatch of a mixed stream of peer packets ('C' of 100 characters, 's', 'm' and
// 'V') in packets per second, against zlib's crc32 of the same bytes timed in the same run; the
// counter "x_crc32" is how many times longer the packet path takes.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "core/main_frame.h"
#include "core/trace_log.h"
#include "hero/hero_table.h"
#include "play/scene_block.h"
#include "qfnet_exports.h"
#include "session/packet_dispatcher.h"
#include "session/peer_packet.h"
#include "session/peer_session.h"
#include "session/player_identity.h"
#include "session/send_packet.h"
#include "session/session_services.h"
#include "world/fixed_text.h"

namespace {

constexpr std::uint32_t kSender = 0x00C0C0C0;
constexpr std::uint32_t kMe = 0x00A1B2C3;
constexpr std::size_t kChatChars = 100;
constexpr int kActorSlot = 3;

struct Setup {
    std::unique_ptr<CMainFrame> frame;
    NetPlayer peers[kNetPlayerCount] = {};
    std::vector<std::string> lines;
};

// Builds the receiving side and the packet lines on the first call. The object is never freed, so
// the bound peer table and the lines last until the process ends, however often the benchmark
// function is called.
Setup& TheSetup() {
    static Setup* s = [] {
        // The last argument 0 leaves a PLATFORM_BACKEND from the environment in force.
        setenv("PLATFORM_BACKEND", "null", 0);
        SetTraceMask(0);
        auto* setup = new Setup;
        setup->frame = std::make_unique<CMainFrame>();
        setup->peers[0].inUse = 1;
        setup->peers[0].tladdr = 2;
        // The serial the lines are built under and the one the hero gets as scene host, so all
        // three must stay the same.
        setup->peers[0].serial = std::int32_t(kSender);
        BindPeerTable(setup->peers, kNetPlayerCount);
        OverrideReceiveReadiness(ReceiveReadiness{true, true});
        PacketSendTap() = [](const SentPacketView&) {};
        Hero& me = *LocalHero();
        me.state = kHeroPresent;
        CopyFixedText(me.name, "Bench");
        CopyFixedText(me.skinName, "ranger");
        // The slot that the 'm' packet below carries in its field a.
        reinterpret_cast<SceneBlock*>(SceneBlockMemory())->actors[kActorSlot].state = 1;

        // Built as the sender would, then received as another player.
        SetPlayerSerial(kSender);
        std::string chat(kChatChars, 'w');
        PacketArgs c;
        c.text = chat;
        PacketArgs m;
        m.a = kActorSlot;
        for (auto [type, args] : {std::pair{'C', c}, {'s', PacketArgs{}}, {'m', m}, {'P', PacketArgs{}}}) {
            // A type that BuildPacket refuses is left out, and the stream is then one line
            // shorter.
            BuiltPacket b;
            if (BuildPacket(type, args, b)) setup->lines.push_back(b.line);
        }
        // Has to follow the building, or the lines would be made under the receiver's serial. The
        // hero's own serial is set to match.
        SetPlayerSerial(kMe);
        me.serial = kMe;
        me.sceneHostSerial = kSender;
        // The phase is set in two places, which must agree.
        SetSessionPhase(3);
        ThePeerSession().phase = 3;
        return setup;
    }();
    return *s;
}

void BM_PeerPackets(benchmark::State& state) {
    Setup& s = TheSetup();
    char buffer[kPacketBufferBytes];
    std::size_t bytes = 0;
    std::int64_t packets = 0;
    auto loopStart = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (const std::string& line : s.lines) {
            // Each pass starts from a fresh copy, as sealing works in the buffer and gives a new
            // length. The + 1 takes the terminating zero along, so a line may have at most
            // kPacketBufferBytes - 1 characters.
            std::memcpy(buffer, line.data(), line.size() + 1);
            std::int32_t sealed = SealPacket(buffer, std::int32_t(line.size()));
            std::int32_t length = VerifyPacket(buffer, sealed);
            analyzePacket(buffer, length, 0);
            // Counts the line before sealing, the same bytes crc32 goes over below.
            bytes += line.size();
            ++packets;
        }
    }
    // Covers the whole loop, the copying included.
    double packetSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - loopStart).count();
    state.SetItemsProcessed(packets);
    state.SetBytesProcessed(std::int64_t(bytes));

    // The same bytes through crc32, as often, in this run.
    auto start = std::chrono::steady_clock::now();
    uLong crc = 0;
    // Runs as many passes as the packet loop did, so the two totals compare directly: 2 s against
    // 0.1 s would give 20.
    for (std::int64_t i = 0; i < state.iterations(); ++i)
        for (const std::string& line : s.lines)
            crc = crc32(crc, reinterpret_cast<const Bytef*>(line.data()), uInt(line.size()));
    // Keeps the compiler from dropping the checksum loop, whose result is not used otherwise.
    benchmark::DoNotOptimize(crc);
    double crcSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["x_crc32"] = crcSeconds > 0 ? packetSeconds / crcSeconds : 0;
    bench_ratio::Record("packets", packetSeconds);
    bench_ratio::Record("crc32", crcSeconds);
}
BENCHMARK(BM_PeerPackets);

// Both names must match those recorded at the end of BM_PeerPackets.
const bench_ratio::Closing kClosing("peer packets against crc32 of the same bytes", "packets", "crc32");

}  // namespace
