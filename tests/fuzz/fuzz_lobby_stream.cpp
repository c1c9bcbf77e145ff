// The receive side of a TCP link: bytes through the telnet stream (negotiation answered while the
// terminal is open), the stepper's line assembler and line handling, and the channel queues read
// empty. The first byte chooses the terminal state and the read size; the rest is the stream.
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "library_state.h"
#include "lobby_line.h"
#include "platform/clock.h"
#include "qfnet_exports.h"
#include "transport.h"
#include "transports/telnet_stream.h"

namespace {

// Plays a network peer from memory. FeedRead is installed as the TCP transport's read, and it
// pulls through the telnet stream, whose receive hook hands out slices of the input held in the
// one static Feed. The entry point resets the stream, library state and player table, opens the
// channels, then steps the library under a clock of its own until the input is used up, and
// finally empties the queues.
constexpr std::int32_t kPlayerSlots = 64;
constexpr int kExtraSteps = 4;
constexpr std::uint32_t kStepMs = 50;

struct Feed {
    std::string_view rest;
    std::size_t chunk = 1;
    qfnet::TelnetStream stream;
    qfnet::TelnetStream::Hooks hooks;
};

Feed& TheFeed() {
    static Feed feed;
    return feed;
}

// The clock behind the tick source. It moves only when the step loop adds to it and is not reset
// between inputs, so a later input starts at a later time.
std::uint32_t& Now() {
    static std::uint32_t now = 1000000;
    return now;
}

std::int32_t FeedRead(char* buffer, std::int32_t size) {
    return TheFeed().stream.Read(buffer, size, TheFeed().hooks);
}
// Reports the full length as sent, so outgoing data is dropped without looking like a short write.
std::int32_t FeedWrite(const char*, std::int32_t length) {
    return length;
}
std::int32_t Zero() {
    return 0;
}
std::int32_t NoDial(const char*, std::int32_t) {
    return 0;
}
std::int32_t SessionAnswer(std::int32_t, std::int32_t, std::int32_t, char*, std::int32_t) {
    return 0;
}

const qfnet::TransportOps kFeedOps = {Zero, Zero, Zero, Zero, Zero, FeedRead, FeedWrite, NoDial, Zero, Zero};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::vector<NetPlayer> players(kPlayerSlots);
    static const bool ready = [] {
        // A private settings store whose ports keep the library off fixed ones.
        setenv("XDG_CONFIG_HOME", fuzz_support::ScratchDir().c_str(), 1);
        fuzz_support::WriteScratchFile("Quill Fen/QFNET.ini",
                                       "[Network Settings]\r\nTelnet Port=0\r\nUDP Port=0\r\n");
        platform::clock::SetTickSource([] { return Now(); });
        qfnet::SetTransport(kNetworkTcp, &kFeedOps);
        return true;
    }();
    (void)ready;

    fuzz_support::Choices choices(data, size);
    const std::uint8_t setting = choices.Byte();
    Feed& feed = TheFeed();
    feed.rest = choices.Rest();
    // The low two bits are the hook flags below; the upper six give 0 to 63, so a read yields 1 to
    // 4222 bytes at most. A setting of 8 gives 1 + 2 * 67 = 135.
    feed.chunk = 1 + (setting >> 2) * 67;
    feed.stream.Reset();
    feed.hooks = {};
    feed.hooks.receive = [](char* buffer, std::int32_t room) -> std::int32_t {
        Feed& f = TheFeed();
        // Once the input is used up this is 0, and the hook reports that nothing was received.
        std::size_t n = std::min({f.rest.size(), f.chunk, std::size_t(room)});
        std::memcpy(buffer, f.rest.data(), n);
        f.rest.remove_prefix(n);
        return std::int32_t(n);
    };
    feed.hooks.reply = [](const std::string&) {};
    feed.hooks.note = [](const std::string&) {};
    feed.hooks.terminalOpen = (setting & 1) != 0;
    feed.hooks.showNotes = (setting & 2) != 0;

    auto& lib = qfnet::Lib();
    lib = qfnet::LibraryState{};
    std::fill(players.begin(), players.end(), NetPlayer{});
    QFNInit(1, players.data(), kPlayerSlots);
    lib.networkType = kNetworkTcp;
    lib.sessionCallback = SessionAnswer;
    for (int c = 0; c < qfnet::kChannelCount; ++c) QFNOpenChannel(c, 0);

    // Steps begun with input still waiting are not counted, so the loop ends only after the
    // stepper has drained it. The four counted steps then move the clock on by 200 ms.
    for (int idle = 0; idle < kExtraSteps;) {
        if (feed.rest.empty()) ++idle;
        QFNStepper();
        Now() += kStepMs;
    }
    char line[qfnet::kMaxPayload + 1];
    std::int32_t from = 0;
    for (int c = 0; c < qfnet::kChannelCount; ++c) {
        while (QFNReadChannel(c, &from, line, sizeof line) > 0) {
        }
    }
    return 0;
}
