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
constexpr std::size_t kMaskBits = 64;

// The marks of a step of bytes, one bit a byte: blanks and control bytes (the terminator too),
// commas and quotes.
struct StepMarks {
    unsigned blank = 0, comma = 0, quote = 0;
};

#if defined(__SSE2__)
// Copies a step of the line to the same place in the copy and marks it from the register: the
// copy's bytes are never loaded back before its stores are done.
[[gnu::always_inline]] inline StepMarks CopyAndMark(const char* line, char* copy, std::size_t at) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + at));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(copy + at), b);
    return {unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(b, _mm_set1_epi8(' ')), b))),
            unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(b, _mm_set1_epi8(',')))),
            unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(b, _mm_set1_epi8('"'))))};
}
#endif

using Word = QuestArgSplit::Word;

// Adds a step's marks for the bytes from at; a step may reach into the next word.
void AddMarks(Word* words, std::size_t at, StepMarks m) {
    const std::size_t word = at / kMaskBits, shift = at % kMaskBits;
    words[word].blank |= std::uint64_t(m.blank) << shift;
    words[word].comma |= std::uint64_t(m.comma) << shift;
    words[word].quote |= std::uint64_t(m.quote) << shift;
    if (shift + kScanStep > kMaskBits) {
        words[word + 1].blank |= std::uint64_t(m.blank) >> (kMaskBits - shift);
        words[word + 1].comma |= std::uint64_t(m.comma) >> (kMaskBits - shift);
        words[word + 1].quote |= std::uint64_t(m.quote) >> (kMaskBits - shift);
    }
}

// The line and its terminator (size bytes) into the copy, with the marks of every word the size
// reaches (the copy and the marks have room for them) and none past it. Only the line's own bytes
// are read.
void CopyAndMarkLine(const char* line, std::size_t size, char* copy, Word* words) {
    std::size_t at = 0;
#if defined(__SSE2__)
    for (; at + kMaskBits <= size; at += kMaskBits) {
        Word& w = words[at / kMaskBits];
        w.blank = w.comma = w.quote = 0;
        for (std::size_t i = 0; i < kMaskBits; i += kScanStep) {
            const StepMarks m = CopyAndMark(line, copy, at + i);
            w.blank |= std::uint64_t(m.blank) << i;
            w.comma |= std::uint64_t(m.comma) << i;
            w.quote |= std::uint64_t(m.quote) << i;
        }
    }
    if (at == size) return;
    Word& tail = words[at / kMaskBits];
    tail.blank = tail.comma = tail.quote = 0;
    if (size >= kScanStep) {
        for (; at + kScanStep <= size; at += kScanStep) AddMarks(words, at, CopyAndMark(line, copy, at));
        // The last step ends at the terminator, over bytes already done: same bytes, same marks.
        if (at < size) AddMarks(words, size - kScanStep, CopyAndMark(line, copy, size - kScanStep));
        return;
    }
#else
    for (std::size_t w = 0; w <= (size - 1) / kMaskBits; ++w) words[w].blank = words[w].comma = words[w].quote = 0;
#endif
    // A line shorter than a step: a byte at a time.
    std::memcpy(copy + at, line + at, size - at);
    for (; at < size; at += kScanStep) {
        StepMarks m;
        for (std::size_t j = 0; j < kScanStep && at + j < size; ++j) {
            const auto c = static_cast<unsigned char>(line[at + j]);
            m.blank |= unsigned(c <= ' ') << j;
            m.comma |= unsigned(c == ',') << j;
            m.quote |= unsigned(c == '"') << j;
        }
        AddMarks(words, at, m);
    }
}

// Each bit the parity of the marked bits up to and including it.
std::uint64_t PrefixParity(std::uint64_t x) {
    for (unsigned shift = 1; shift < kMaskBits; shift *= 2) x ^= x << shift;
    return x;
}

// From the byte marks, where arguments start and end, for a line of length bytes. An argument is
// an unquoted run and, when a quote ends that, the quoted run up to the next quote; the closing
// quote ends the argument. Blanks and one comma after an argument belong to it; any other comma
// outside quotes is an empty argument of its own. Carries take each rule across words.
void FindArguments(Word* words, std::size_t length) {
    std::uint64_t quoted = 0, afterBody = 0, afterMember = 0, blankCarry = 0;
    const std::size_t last = length / kMaskBits;
    for (std::size_t i = 0; i <= last; ++i) {
        Word& w = words[i];
        const std::uint64_t valid = i < last ? ~std::uint64_t(0) : (std::uint64_t(1) << (length % kMaskBits)) - 1;
        // A quote opens a run when an even number come before it; an open run ends at the terminator.
        const std::uint64_t inside = (PrefixParity(w.quote) ^ (std::uint64_t(0) - quoted)) & valid;
        quoted = inside >> (kMaskBits - 1);
        const std::uint64_t close = w.quote & ~inside;
        const std::uint64_t blank = w.blank & ~inside & valid;
        const std::uint64_t comma = w.comma & ~inside;
        const std::uint64_t plain = valid & ~(w.blank | w.comma | w.quote | inside);
        // Members of arguments; the body is what may go on after a member.
        const std::uint64_t member = plain | inside | close;
        const std::uint64_t body = member & ~close;
        const std::uint64_t afterB = (body << 1) | afterBody;
        const std::uint64_t afterM = (member << 1) | afterMember;
        afterBody = body >> (kMaskBits - 1);
        afterMember = member >> (kMaskBits - 1);
        w.starts = member & ~afterB;
        w.ends = close | (~member & afterB);
        w.opens = w.quote & inside;
        // The byte after each run of blanks that follows a member: adding the run's first bit
        // carries over the whole run.
        const unsigned __int128 sum = static_cast<unsigned __int128>(blank) + (afterM & blank) + blankCarry;
        blankCarry = std::uint64_t(sum >> kMaskBits);
        const std::uint64_t reached = afterM | (std::uint64_t(sum) & ~blank);
        w.empties = comma & ~reached;
    }
    // Every search for an opening quote stops at the terminator.
    words[last].opens |= std::uint64_t(1) << (length % kMaskBits);
}

// The first place at or after i marked in field; the caller knows one lies ahead.
template <std::uint64_t Word::*Field>
std::size_t NextMark(const Word* words, std::size_t i) {
    std::size_t word = i / kMaskBits;
    std::uint64_t bits = words[word].*Field >> (i % kMaskBits) << (i % kMaskBits);
    while (bits == 0) bits = words[++word].*Field;
    return word * kMaskBits + std::size_t(std::countr_zero(bits));
}

}  // namespace

int QuestArgSplit::Split(const char* line, int n) {
    filled_ = 0;
    if (n > kMaxQuestArgs) n = kMaxQuestArgs;
    if (line == nullptr || n <= 0) return 0;
    const std::size_t length = std::strlen(line);
    // Whole mask words cover the terminator: the copy has room for the last one's bytes.
    const std::size_t wordCount = length / kMaskBits + 1;
    if (copy_.size() < wordCount * kMaskBits) copy_.resize(wordCount * kMaskBits);
    if (words_.size() < wordCount) words_.resize(wordCount);
    char* const base = copy_.data();
    Word* const words = words_.data();
    CopyAndMarkLine(line, length + 1, base, words);
    FindArguments(words, length);

    // Every argument is cut in its own bytes and the one that ends it, so none waits on another.
    int count = 0;
    std::size_t lastLength = 0;        // characters the most recently started argument received
    const char* unfinished = nullptr;  // an argument the terminator ended
    for (std::size_t i = 0; i < wordCount && count < n; ++i) {
        for (std::uint64_t bits = words[i].starts | words[i].empties; bits != 0 && count < n; bits &= bits - 1) {
            const std::size_t at = i * kMaskBits + std::size_t(std::countr_zero(bits));
            char* start = base + at;
            if ((words[i].empties >> (at % kMaskBits) & 1) != 0) {
                *start = '\0';
                text_[count++] = start;
                lastLength = 0;
                continue;
            }
            const std::size_t end = NextMark<&Word::ends>(words, at);
            const std::size_t open = NextMark<&Word::opens>(words, at);
            std::size_t size = end - at;
            if (open < end) {
                // The quoted part moves back over its quote.
                --size;
                const std::size_t unquoted = open - at;
                if (unquoted == 0)
                    ++start;
                else if (unquoted < kArgChars)
                    std::memmove(base + open, base + open + 1, std::min(size - unquoted, kArgChars - unquoted));
            }
            start[std::min(size, kArgChars)] = '\0';
            lastLength = size;
            if (end == length)
                unfinished = start;
            else
                text_[count++] = start;
        }
    }
    // The text's end counts the most recently started argument once more when it received anything.
    if (lastLength > 0 && count < n) text_[count++] = unfinished != nullptr ? unfinished : "";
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
