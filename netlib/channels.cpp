// The channel writers and readers: QFNWriteChannel, QFNSendKEP, QFNQueueChannelData, QFNReadChannel
// and the channel-open flags.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "library_state.h"
#include "lobby_line.h"
#include "platform/clock.h"
#include "trace.h"
#include "trace_dumps.h"

using qfnet::Lib;

namespace {
constexpr int kMaxSubCode = 9;
constexpr int kNumberingChannel = 15;

// Inline for every received line; the same digits as ParseHex.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

int ChannelIndex(std::int32_t channel) {
    // The unsigned cast keeps a negative channel in range: -1 becomes 4294967295, which gives 15.
    return int(std::uint32_t(channel) % qfnet::kChannelCount);
}

bool TooLongForServer(const std::string& line) {
    // The limit applies only once a game server's line has been seen; until then a line of any
    // length passes.
    if (!Lib().serverLineSeen || line.size() <= qfnet::kLongestRelayedLine) return false;
    qfnet::Trace("Line of %d bytes too long for the game server; not sent.", int(line.size()));
    return true;
}

std::int32_t SendControl(int subCode, std::uint32_t value, std::string_view text) {
    std::string line = qfnet::BuildControlLine(subCode, Lib().numbering.ownTladdr, value, text);
    if (TooLongForServer(line)) return 0;
    return WriteNetwork(line.data(), std::int32_t(line.size()), 0);
}
}  // namespace

extern "C" std::int32_t QFNWriteChannel(std::int32_t channel, std::int32_t targetSerial, const char* text,
                                        std::int32_t length) {
    auto& lib = Lib();
    // A null text is accepted with length 0, which sends an empty line.
    if (length < 0 || (!text && length > 0)) return 0;
    // Counted before the checks below, so lines that are not sent are included.
    lib.counters.linesWritten++;
    lib.counters.bytesWritten += length;
    // Without a link the full length is returned, so the caller sees the same result as for a line
    // that was sent.
    if (!qfnet::IsLinkType(lib.networkType)) return length;
    // Only the low four bits count, so channel 31 is refused as well.
    if ((channel & 15) == kNumberingChannel) {
        // Its channel character is '?': every receiver would read the line as a numbering request.
        qfnet::Trace("Channel 15 cannot carry data; line not sent.");
        return 0;
    }
    if (std::size_t(length) > qfnet::kMaxPayload) {
        // A receiver could only take it as a line that fails its sum.
        qfnet::Trace("Line of %d bytes too long for channel %d; not sent.", int(length), int(channel));
        return 0;
    }
    std::string line = qfnet::BuildDataLine(int(channel & 15), lib.numbering.ownTladdr,
                                            std::string_view(text, std::size_t(length)));
    // Checked before the target is announced, so a line that cannot go leaves no lone control line
    // behind.
    if (TooLongForServer(line)) return 0;
    // The target's serial must go out ahead of the data line it belongs to.
    if (targetSerial != 0) SendControl(0, std::uint32_t(targetSerial), {});
    // The result is the length of the caller's text, not of the longer line built from it.
    return WriteNetwork(line.data(), std::int32_t(line.size()), 1) > 0 ? length : 0;
}

// Returns passThrough on every path, so the result does not show whether the line was sent;
// refusals for sub-code or length appear only in the trace.
extern "C" std::int32_t QFNSendKEP(std::int32_t subCode, std::int32_t value, const char* text,
                                   std::int32_t passThrough) {
    if (!qfnet::IsLinkType(Lib().networkType)) return passThrough;
    if (subCode < 0 || subCode > kMaxSubCode) {
        qfnet::Trace("Control line with sub-code %d not sent.", int(subCode));
        return passThrough;
    }
    // A string_view must not be built from a null pointer, so null becomes an empty body.
    std::string_view body = text ? std::string_view(text) : std::string_view();
    if (body.size() > qfnet::kMaxPayload) {
        qfnet::Trace("Control line text too long; not sent.");
        return passThrough;
    }
    SendControl(int(subCode), std::uint32_t(value), body);
    return passThrough;
}

extern "C" std::int32_t QFNQueueChannelData(const char* line, std::int32_t length) {
    constexpr std::int32_t kHeaderLength = 3;  // channel character and two TLADDR digits
    // A line with nothing after its header is refused, so no empty payload is queued here.
    if (!line || length <= kHeaderLength) return -1;
    std::string_view text(line, std::size_t(length));
    const int high = HexDigit(text[1]), low = HexDigit(text[2]);
    if (high < 0 || low < 0) return -1;
    // "21Ahello" goes to channel 2, since '2' is hex 32 and its low four bits are 2. Its TLADDR is
    // 1 * 16 + 10 = 26 and its payload "hello".
    int channel = std::uint8_t(text[0]) & 15;
    Lib().queues.Append(channel, high * 16 + low, text.substr(kHeaderLength));
    return channel;
}

extern "C" std::int32_t QFNReadChannel(std::int32_t channel, std::int32_t* outPlayerIndex, char* buffer,
                                       std::int32_t size) {
    auto& lib = Lib();
    if (!qfnet::IsLinkType(lib.networkType) || !buffer || size <= 0) return 0;
    const int at = ChannelIndex(channel);
    const qfnet::QueuedLine* entry = lib.queues.Front(at);
    if (!entry) return 0;
    // Copied out now because entry is no longer valid after PopFront.
    const std::int32_t tladdr = entry->tladdr;
    // One byte is kept for the closing null: a size of 10 takes 9 characters. The rest of a longer
    // line goes with PopFront.
    std::size_t copied = std::min(entry->payload.size(), std::size_t(size - 1));
    std::memcpy(buffer, entry->payload.data(), copied);
    buffer[copied] = 0;
    lib.queues.PopFront(at);
    std::int32_t index = GetPlayerFromTLADDR(tladdr);
    // The tick of the current step is preferred, and the clock is read only when that is 0. A
    // negative index means no player matched; it is still passed to the caller.
    if (index >= 0) lib.players[index].lastHeard = lib.stepTick ? lib.stepTick : platform::clock::TickCount();
    if (outPlayerIndex) *outPlayerIndex = index;
    if (lib.traceIncoming) qfnet::DumpRead(channel, index, std::string_view(buffer, copied));
    return std::int32_t(copied);
}

extern "C" std::int32_t QFNOpenChannel(std::int32_t channel, std::int32_t) {
    Lib().channelOpen[ChannelIndex(channel)] = true;
    return 0;
}

extern "C" std::int32_t QFNCloseChannel(std::int32_t channel) {
    int index = ChannelIndex(channel);
    // The queue is drained only if the channel was open, so closing one that is already closed
    // leaves its waiting lines alone.
    if (Lib().channelOpen[index]) {
        Lib().queues.Drain(index);
        Lib().channelOpen[index] = false;
    }
    return 0;
}
