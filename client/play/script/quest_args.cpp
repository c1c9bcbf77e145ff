#include "play/script/quest_args.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/game_random.h"

namespace {

constexpr std::size_t kDottedTextLimit = 999;
constexpr int kPathFieldMax = 63;
constexpr int kPathSecondFieldMax = 199;
constexpr int kPathWildcard = 255;
constexpr int kRandomMotions = 8;
constexpr int kRandomSpeedBits = 48;
constexpr int kRandomSpeedShift = 4;

constexpr std::size_t kArgChars = kQuestArgSize - 1;

constexpr std::size_t kScanStep = 16;

#if defined(__SSE2__)
// The high bit of each of sixteen bytes as one bit each.
inline unsigned Flags(__m128i matches) {
    return unsigned(_mm_movemask_epi8(matches));
}
#endif

constexpr std::size_t kMaskBits = 64;

// The marks of one step of bytes, one bit a byte: in plain those that end an unquoted run (a
// blank or control byte, the terminator too, a comma or a quote), in quoted those that end a
// quoted run (its quote or the terminator). Reading them back has no load waiting on another:
// each argument's end is one bit search away.
struct StepMarks {
    unsigned plain = 0, quoted = 0;
};

#if defined(__SSE2__)
// Copies a step of the line to the same place in the copy and marks it from the register: the
// copy's bytes are never loaded back before its stores are done.
[[gnu::always_inline]] inline StepMarks CopyAndMark(const char* line, char* copy, std::size_t at) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + at));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(copy + at), b);
    const __m128i quote = _mm_cmpeq_epi8(b, _mm_set1_epi8('"'));
    const __m128i blankOrControl = _mm_cmpeq_epi8(_mm_min_epu8(b, _mm_set1_epi8(' ')), b);
    const __m128i comma = _mm_cmpeq_epi8(b, _mm_set1_epi8(','));
    const __m128i nul = _mm_cmpeq_epi8(b, _mm_setzero_si128());
    return {Flags(_mm_or_si128(_mm_or_si128(blankOrControl, comma), quote)), Flags(_mm_or_si128(nul, quote))};
}
#endif

// Adds a step's marks for the bytes from at; a step may reach into the next word.
void AddMarks(std::uint64_t* plain, std::uint64_t* quoted, std::size_t at, StepMarks m) {
    const std::size_t word = at / kMaskBits, shift = at % kMaskBits;
    plain[word] |= std::uint64_t(m.plain) << shift;
    quoted[word] |= std::uint64_t(m.quoted) << shift;
    if (shift + kScanStep > kMaskBits) {
        plain[word + 1] |= std::uint64_t(m.plain) >> (kMaskBits - shift);
        quoted[word + 1] |= std::uint64_t(m.quoted) >> (kMaskBits - shift);
    }
}

// The line and its terminator (size bytes) into the copy, with the marks of every word the size
// reaches (the copy and the marks have room for them). Only the line's own bytes are read.
void CopyAndMarkLine(const char* line, std::size_t size, char* copy, std::uint64_t* plain,
                     std::uint64_t* quoted) {
    std::size_t at = 0;
#if defined(__SSE2__)
    for (; at + kMaskBits <= size; at += kMaskBits) {
        std::uint64_t p = 0, q = 0;
        for (std::size_t i = 0; i < kMaskBits; i += kScanStep) {
            const StepMarks m = CopyAndMark(line, copy, at + i);
            p |= std::uint64_t(m.plain) << i;
            q |= std::uint64_t(m.quoted) << i;
        }
        plain[at / kMaskBits] = p;
        quoted[at / kMaskBits] = q;
    }
    if (at == size) return;
    plain[at / kMaskBits] = quoted[at / kMaskBits] = 0;
    if (size >= kScanStep) {
        for (; at + kScanStep <= size; at += kScanStep)
            AddMarks(plain, quoted, at, CopyAndMark(line, copy, at));
        // The last step ends at the terminator, over bytes already done: same bytes, same marks.
        if (at < size) AddMarks(plain, quoted, size - kScanStep, CopyAndMark(line, copy, size - kScanStep));
        return;
    }
#else
    std::fill_n(plain, (size - 1) / kMaskBits + 1, 0);
    std::fill_n(quoted, (size - 1) / kMaskBits + 1, 0);
#endif
    // A line shorter than a step: a byte at a time.
    std::memcpy(copy + at, line + at, size - at);
    for (; at < size; at += kScanStep) {
        StepMarks m;
        for (std::size_t j = 0; j < kScanStep && at + j < size; ++j) {
            const auto c = static_cast<unsigned char>(line[at + j]);
            if (c <= ' ' || c == ',' || c == '"') m.plain |= 1u << j;
            if (c == 0 || c == '"') m.quoted |= 1u << j;
        }
        AddMarks(plain, quoted, at, m);
    }
}

// The first marked place at or after i; the terminator is marked in both, so one is found.
std::size_t NextMark(const std::vector<std::uint64_t>& marks, std::size_t i) {
    std::size_t word = i / kMaskBits;
    std::uint64_t bits = marks[word] >> (i % kMaskBits) << (i % kMaskBits);
    while (bits == 0) bits = marks[++word];
    return word * kMaskBits + std::size_t(std::countr_zero(bits));
}

}  // namespace

int QuestArgSplit::Split(const char* line, int n) {
    filled_ = 0;
    if (n > kMaxQuestArgs) n = kMaxQuestArgs;
    if (line == nullptr || n <= 0) return 0;
    const std::size_t length = std::strlen(line);
    // Whole mask words cover the terminator: the copy has room for the last one's bytes.
    const std::size_t words = length / kMaskBits + 1;
    if (copy_.size() < words * kMaskBits) copy_.resize(words * kMaskBits);
    if (plainEnds_.size() < words) {
        plainEnds_.resize(words);
        quotedEnds_.resize(words);
    }
    CopyAndMarkLine(line, length + 1, copy_.data(), plainEnds_.data(), quotedEnds_.data());

    int count = 0;
    char* start = nullptr;       // where the current argument's kept characters begin
    std::size_t kept = 0;        // characters kept in the current argument
    std::size_t lastLength = 0;  // characters the most recently started argument received
    // Every write lands behind the scan: an argument's end is cut once it has been passed, and the
    // quoted part of a partly quoted argument moves back over its opening quote.
    auto take = [&](char* run, char* end) {
        const std::size_t runLength = std::size_t(end - run);
        const std::size_t taken = std::min(runLength, kArgChars - kept);
        if (kept == 0)
            start = run;
        else if (taken > 0)
            std::memmove(start + kept, run, taken);
        kept += taken;
        lastLength += runLength;
    };
    auto finish = [&] {
        start[kept] = '\0';
        text_[count++] = start;
        kept = 0;
    };
    auto blank = [](char c) { return c != '\0' && static_cast<unsigned char>(c) <= 32; };
    // One argument a turn: blanks, its unquoted run, a quoted run when a quote ends that, then the
    // blanks and the one comma after it.
    bool inArgument = false;
    char* const base = copy_.data();
    char* p = base;
    while (*p != '\0') {
        if (count >= n) {
            filled_ = count;
            return count;
        }
        while (blank(*p)) ++p;
        if (*p == '\0') break;
        // An unquoted run always opens its argument.
        char* end = base + NextMark(plainEnds_, std::size_t(p - base));
        start = p;
        lastLength = std::size_t(end - p);
        kept = std::min(lastLength, kArgChars);
        const char stop = *end;
        if (stop == '\0') {
            inArgument = true;
            break;
        }
        p = end + 1;
        if (stop == ',') {
            finish();
            continue;
        }
        if (stop == '"') {
            end = base + NextMark(quotedEnds_, std::size_t(p - base));
            take(p, end);
            if (*end == '\0') {
                inArgument = true;
                break;
            }
            p = end + 1;
        }
        finish();
        while (blank(*p)) ++p;
        if (*p == ',') ++p;
    }
    // The text's end counts the most recently started argument once more when it received anything.
    if (lastLength > 0 && count < n) {
        if (inArgument) {
            start[kept] = '\0';
            text_[count] = start;
        } else {
            text_[count] = "";
        }
        ++count;
    }
    filled_ = count;
    return count == 0 ? 1 : count;
}

int SplitQuestArgs(const char* line, QuestArgs& args, int n) {
    // Emptying an entry needs only its first byte: every stored argument is terminated.
    for (auto& entry : args.arg) entry[0] = '\0';
    thread_local QuestArgSplit split;
    const int count = split.Split(line, n);
    for (int i = 0; i < split.Filled(); ++i) {
        const char* text = split.Text(i);
        std::memcpy(args.arg[i], text, std::strlen(text) + 1);
    }
    return count;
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
    // Nine digits cannot overflow: only longer numbers need the check.
    for (int digits = 0; digits < 9 && more(p) && *p >= '0' && *p <= '9'; ++digits, ++p)
        value = value * 10 + (*p - '0');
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
    // Most arguments are a few bare digits, and nine digits cannot overflow: no blanks, sign or
    // saturation to look after.
    constexpr int kSafeDigits = 9;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    std::uint32_t value = 0;
    int digits = 0;
    while (digits < kSafeDigits && digit(text[digits]))
        value = value * 10 + std::uint32_t(text[digits++] - '0');
    if (digits > 0 && !digit(text[digits])) return int(value);
    // The terminator is neither blank, sign nor digit, so it ends the number without a length.
    const char* p = text;
    return ReadNumberWhile(p, [](const char*) { return true; });
}

int ParseDottedInts(const char* text, int* out, int n) {
    for (int i = 0; i < n; ++i) out[i] = 0;
    if (text == nullptr || n <= 0) return 0;
    // Bounded by the terminator as the scan meets it: no pass to measure the text first.
    auto more = [text](const char* q) { return *q != '\0' && std::size_t(q - text) < kDottedTextLimit; };
    const char* p = text;
    int count = 0;
    while (count < n && more(p)) {
        // Most parts are a few bare digits that end at a dot or the terminator: read straight.
        constexpr int kSafeDigits = 9;  // cannot overflow
        int digits = 0;
        int value = 0;
        while (digits < kSafeDigits && p[digits] >= '0' && p[digits] <= '9')
            value = value * 10 + (p[digits++] - '0');
        if (digits > 0 && (p[digits] == '.' || p[digits] == '\0') &&
            std::size_t(p + digits - text) < kDottedTextLimit) {
            out[count++] = value;
            p += digits;
            if (*p == '.') ++p;
            continue;
        }
        // A number never takes in a dot, so it ends inside its part; the part ends at the next dot.
        out[count++] = ReadNumberWhile(p, more);
        while (more(p) && *p != '.') ++p;
        if (more(p)) ++p;  // the dot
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
