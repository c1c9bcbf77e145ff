// QFNStepper: reads the link, assembles lobby lines and hands each to its handler; QFNGetBinding.
#include <algorithm>
#include <string>
#include <string_view>

#include "dialogs/terminal.h"
#include "library_state.h"
#include "lobby_line.h"
#include "numbering.h"
#include "platform/clock.h"
#include "server_lines.h"
#include "trace.h"

using qfnet::Lib;

namespace {
constexpr int kMaxReadsPerStep = 11;
constexpr std::int32_t kReadSize = 4096;
constexpr std::size_t kSumDigits = 2;
constexpr std::size_t kTracedLineMax = 256;
// "QF", the channel character and the sum.
constexpr std::size_t kShortestDataLine = 5;
constexpr char kUpperHex[] = "0123456789ABCDEF";

void HandleDataLine(std::string_view line, std::int32_t unexamined) {
    auto& lib = Lib();
    lib.counters.linesReceived++;
    lib.counters.bytesReceived += unexamined;
    bool good = false;
    if (line.size() >= kShortestDataLine) {
        const unsigned sum = qfnet::LineSum(line.substr(0, line.size() - kSumDigits));
        const char* digits = line.data() + line.size() - kSumDigits;
        good = digits[0] == kUpperHex[sum >> 4] && digits[1] == kUpperHex[sum & 15];
    }
    if (!good) {
        lib.counters.checksumErrors++;
        std::string shown(line.substr(0, kTracedLineMax));
        qfnet::Trace("CRC error on incoming packet. (%s)", shown.c_str());
        return;
    }
    std::string_view body = line.substr(2, line.size() - 2 - kSumDigits);
    if (QFNQueueChannelData(body.data(), std::int32_t(body.size())) < 0)
        qfnet::Trace("Error queuing packet.");
}

void HandleLine(std::string_view line, std::int32_t unexamined) {
    char kind = line.size() > 2 ? line[2] : 0;
    switch (kind) {
        case '!':
            qfnet::HandleNumberingAnswer(line);
            break;
        case '?':
            qfnet::HandleNumberingRequest(line);
            break;
        case '$':
            qfnet::HandleRulesLine(line);
            break;
        case '@':
            qfnet::HandleServerLine(line);
            break;
        default:
            HandleDataLine(line, unexamined);
            break;
    }
}
}  // namespace

extern "C" std::int32_t QFNStepper() {
    auto& lib = Lib();
    if (!qfnet::IsLinkType(lib.networkType)) return 0;
    lib.stepTick = platform::clock::TickCount();
    // The open terminal window reads the link itself.
    if (qfnet::IsTerminalOpen()) return 0;
    std::int32_t lines = 0;
    char buffer[kReadSize];
    std::string copy;
    for (int round = 0; round < kMaxReadsPerStep; ++round) {
        std::int32_t got = std::min(ReadNetwork(buffer, kReadSize), kReadSize);
        std::size_t at = 0;
        while (at < std::size_t(got)) {
            bool completed = false;
            at += lib.assembler.FeedUntilLine(buffer + at, std::size_t(got) - at, completed);
            if (!completed) break;
            ++lines;
            // A server line reaches the session callback, which may call back into the library:
            // one split across reads lives in the assembler, so it gets a copy that nothing the
            // callback does can change. Whole lines point into this frame's own buffer.
            std::string_view line = lib.assembler.Line();
            if (lib.assembler.LineIsBuffered() && line.size() > 2 && (line[2] == '$' || line[2] == '@'))
                line = copy.assign(line);
            HandleLine(line, got - std::int32_t(at));
        }
        qfnet::NumberingStep();
        if (got <= 0) break;
    }
    return lines;
}

extern "C" std::int32_t QFNGetBinding(std::int32_t serial) {
    return Lib().bindings.Lookup(serial);
}
