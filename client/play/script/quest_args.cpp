#include "play/script/quest_args.h"

#include <array>
#include <cstring>
#include <limits>

#include "platform/game_random.h"

namespace {

constexpr std::size_t kDottedTextLimit = 999;
constexpr int kPathFieldMax = 63;
constexpr int kPathSecondFieldMax = 199;
constexpr int kPathWildcard = 255;
constexpr int kRandomMotions = 8;
constexpr int kRandomSpeedBits = 48;
constexpr int kRandomSpeedShift = 4;

// What each byte ends: an unquoted argument ends at a blank or control byte, a comma or a quote; a
// quoted run at its closing quote. Both end at the terminator. One look-up a byte on every line.
constexpr unsigned char kEndsPlain = 1;
constexpr unsigned char kEndsQuoted = 2;
constexpr std::array<unsigned char, 256> kRunEnds = [] {
    std::array<unsigned char, 256> ends{};
    for (int b = 0; b <= 32; ++b) ends[std::size_t(b)] = kEndsPlain;
    ends[','] = kEndsPlain;
    ends['"'] = kEndsPlain | kEndsQuoted;
    ends[0] = kEndsPlain | kEndsQuoted;
    return ends;
}();

}  // namespace

int SplitQuestArgs(const char* line, QuestArgs& args, int n) {
    if (n > kMaxQuestArgs) n = kMaxQuestArgs;
    // Emptying an entry needs only its first byte: every stored argument is terminated.
    for (auto& entry : args.arg) entry[0] = '\0';
    if (line == nullptr || n <= 0) return 0;
    enum State { kBetween, kInArg, kInQuotes, kAfter };
    State state = kBetween;
    int count = 0;
    std::size_t length = 0;      // characters kept in the current argument
    std::size_t lastLength = 0;  // characters the most recently started argument received
    // A run of ordinary characters is copied as it is scanned (arguments are short: a copy call
    // each would cost more than the bytes); ends is the test for the run's end.
    auto putRun = [&](const unsigned char*& p, unsigned char endsOf) {
        const unsigned char* run = p;
        char* out = args.arg[count] + length;
        char* const full = args.arg[count] + (kQuestArgSize - 1);
        while (!(kRunEnds[*run] & endsOf) && out < full) *out++ = char(*run++);
        while (!(kRunEnds[*run] & endsOf)) ++run;
        length = std::size_t(out - args.arg[count]);
        lastLength += std::size_t(run - p);
        p = run;
    };
    auto finish = [&](State next) {
        args.arg[count][length] = '\0';
        ++count;
        length = 0;
        state = next;
    };
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(line); *p != '\0';) {
        const unsigned char c = *p;
        switch (state) {
            case kBetween:
                if (count >= n) return count;
                if (c <= 32) {
                    ++p;
                } else {
                    state = kInArg;
                    lastLength = 0;
                }
                break;
            case kInArg: {
                putRun(p, kEndsPlain);
                const unsigned char end = *p;
                if (end == '\0') break;
                ++p;
                if (end <= 32)
                    finish(kAfter);
                else if (end == ',')
                    finish(kBetween);
                else
                    state = kInQuotes;
                break;
            }
            case kInQuotes:
                putRun(p, kEndsQuoted);
                if (*p == '\0') break;
                ++p;
                finish(kAfter);
                break;
            case kAfter:
                if (c <= 32) {
                    ++p;
                } else {
                    if (c == ',') ++p;
                    state = kBetween;
                }
                break;
        }
    }
    // The text's end counts the most recently started argument once more when it received anything.
    if (state == kInArg || state == kInQuotes) args.arg[count][length] = '\0';
    if (lastLength > 0 && count < n) ++count;
    return count == 0 ? 1 : count;
}

namespace {

// Reads a number at p (blanks, sign, digits); advances p past what was read. more(q) tells whether
// q is still inside the text.
template <typename More>
int ReadNumberWhile(const char*& p, More more) {
    while (more(p) && (*p == ' ' || *p == '\t')) ++p;
    bool negative = false;
    if (more(p) && (*p == '-' || *p == '+')) negative = *p++ == '-';
    std::int64_t value = 0;
    while (more(p) && *p >= '0' && *p <= '9') {
        if (value <= std::numeric_limits<std::int32_t>::max()) value = value * 10 + (*p - '0');
        ++p;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return int(value);
}

int ReadNumber(const char*& p, const char* end) {
    return ReadNumberWhile(p, [end](const char* q) { return q < end; });
}

}  // namespace

int QuestNumber(const char* text) {
    if (text == nullptr) return 0;
    // The terminator is neither blank, sign nor digit, so it ends the number without a length.
    const char* p = text;
    return ReadNumberWhile(p, [](const char*) { return true; });
}

int ParseDottedInts(const char* text, int* out, int n) {
    for (int i = 0; i < n; ++i) out[i] = 0;
    if (text == nullptr || n <= 0) return 0;
    const char* end = text + strnlen(text, kDottedTextLimit);
    const char* p = text;
    int count = 0;
    while (count < n && p < end) {
        const char* partEnd = static_cast<const char*>(std::memchr(p, '.', std::size_t(end - p)));
        if (partEnd == nullptr) partEnd = end;
        const char* q = p;
        out[count++] = ReadNumber(q, partEnd);
        p = partEnd;
        if (p < end) ++p;  // the dot
    }
    return count;
}

std::uint32_t ParseAttackPath(const char* text) {
    if (QuestNumber(text) == -1) return kRandomPathMarker;
    constexpr int kParts = 5;
    int values[kParts] = {};
    const char* p = text == nullptr ? "" : text;
    const char* end = p + strnlen(p, kDottedTextLimit);
    for (int i = 0; i < kParts && p < end; ++i) {
        const char* partEnd = static_cast<const char*>(std::memchr(p, '.', std::size_t(end - p)));
        if (partEnd == nullptr) partEnd = end;
        const char* q = p;
        while (q < partEnd && *q == ' ') ++q;
        int v;
        if (q < partEnd && *q == '?') {
            v = kPathWildcard;
        } else {
            v = ReadNumber(q, partEnd);
            int top = i == 1 ? kPathSecondFieldMax : kPathFieldMax;
            if (v < 0) v = 0;
            if (v > top) v = top;
        }
        values[i] = v;
        p = partEnd;
        if (p < end) ++p;
    }
    return (std::uint32_t(values[0] & 0x3F) << 26) | (std::uint32_t(values[1] & 0xFF) << 18) |
           (std::uint32_t(values[2] & 0x3F) << 12) | (std::uint32_t(values[3] & 0x3F) << 6) |
           std::uint32_t(values[4] & 0x3F);
}

std::uint32_t RandomAttackPath() {
    // A motion 0..7 and one of the four speeds; no missile, weather or effect.
    const int r = platform::GameRand().Next();
    const std::uint32_t motion = std::uint32_t((r < 0 ? -(-r % kRandomMotions) : r % kRandomMotions) & 7);
    const std::uint32_t speed =
        std::uint32_t((platform::GameRand().Next() & kRandomSpeedBits) >> kRandomSpeedShift);
    return (motion << 26) | (speed << 12);
}
