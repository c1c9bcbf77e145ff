/*
 * Turns written lines and received payloads into short trace text. DumpWrite and DumpRead check
 * their switches first, so nothing is formatted while tracing is off. Payloads are unscrambled on
 * a copy, leaving the caller's bytes alone; written lines that are not unscrambled go through the
 * password mask instead.
 */
#include "trace_dumps.h"

#include <algorithm>
#include <vector>

#include "library_state.h"
#include "lobby_line.h"
#include "qfnet_exports.h"
#include "trace.h"

namespace qfnet {

namespace {

constexpr std::size_t kLinePrefix = 6;        // ":QF", the channel and two TLADDR digits
constexpr std::size_t kLineSuffix = 3;        // the sum's two digits and CR
constexpr std::size_t kControlValueEnd = 15;  // ":KEP", sub-code, TLADDR and the 8-digit value
constexpr char kMask[] = "****";

// The channel is written as '0' + channel: channels 10 to 15 are ':' to '?'.
bool IsDataLine(std::string_view line) {
    return line.size() > kLinePrefix && line.substr(0, 3) == ":QF" && line[3] >= '0' &&
           line[3] < '0' + kChannelCount;
}

std::string Unscrambled(std::string_view payload) {
    // QFNDistortString works in place up to a zero byte, hence the copy and the added terminator.
    // The seed is the full payload length even when only the first 900 bytes are copied, since a
    // shorter seed would give a different key.
    std::vector<char> copy(payload.begin(), payload.begin() + std::min(payload.size(), kUnscrambleBytes));
    copy.push_back('\0');
    QFNDistortString(copy.data(), std::int32_t(payload.size()));
    return std::string(copy.data(), copy.size() - 1);
}

// Server answers carry passwords: sub-code 5's after its first ':', sub-code 6's first word.
std::string Masked(std::string_view line, std::string shown) {
    // The kind of line is judged from the whole line, but the mask is applied to the shown part,
    // which starts six bytes later.
    if (line.size() < 5 || line.substr(0, 4) != ":KEP") return shown;
    if (line[4] == '5') {
        const std::size_t colon = shown.find(':');
        // "12:abc" becomes "12:****". Without a colon, which may also have been cut off, the whole
        // text is masked.
        return colon == std::string::npos ? std::string(kMask) : shown.substr(0, colon + 1) + kMask;
    }
    if (line[4] == '6') {
        // Offset 15 of the line is offset 9 of the shown text, so "1000000FFpass bob" becomes
        // "1000000FF**** bob".
        const std::size_t textAt = kControlValueEnd - kLinePrefix;
        if (shown.size() <= textAt) return shown;
        const std::size_t wordEnd = shown.find(' ', textAt);
        return shown.substr(0, textAt) + kMask + (wordEnd == std::string::npos ? "" : shown.substr(wordEnd));
    }
    return shown;
}

std::string Cut(std::string_view text) {
    text = text.substr(0, std::min(text.size(), kDumpChars));
    const std::size_t zero = text.find('\0');
    return std::string(zero == std::string_view::npos ? text : text.substr(0, zero));
}

}  // namespace

std::string WriteDumpText(std::string_view line) {
    if (line.size() <= kLinePrefix) return {};
    // At least nine bytes are needed, or the unsigned length below would wrap round. A 20-byte
    // line leaves 11 payload bytes.
    if (Lib().unscrambledTrace && IsDataLine(line) && line.size() >= kLinePrefix + kLineSuffix)
        return Cut(Unscrambled(line.substr(kLinePrefix, line.size() - kLinePrefix - kLineSuffix)));
    return Masked(line, Cut(line.substr(kLinePrefix)));
}

std::string ReadDumpText(std::string_view payload) {
    return Cut(Lib().unscrambledTrace ? Unscrambled(payload) : std::string(payload));
}

void DumpWrite(std::int32_t networkType, std::int32_t result, std::string_view line) {
    if (!Lib().traceOutgoing) return;
    Trace("Write(net:%d, err:%d, len:%d) = %s", int(networkType), int(result), int(line.size()),
          WriteDumpText(line).c_str());
}

void DumpRead(std::int32_t channel, std::int32_t playerIndex, std::string_view payload) {
    if (!Lib().traceIncoming || payload.empty()) return;
    Trace("GetPktFmQ(ch:%d, fm:%d, len:%d) = %s", int(channel), int(playerIndex), int(payload.size()),
          ReadDumpText(payload).c_str());
}

}  // namespace qfnet
