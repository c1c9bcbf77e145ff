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
// Lines no argument can outgrow are split from their marks alone; they fill this many words.
constexpr std::size_t kShortLineWords = kArgChars / kMaskBits + 1;
// Below this many bytes a line's few marks are walked sooner than all its arguments are found.
constexpr std::size_t kWholeLineMin = 12;

// The marks of one step of bytes, one bit a byte: in plain those that end an unquoted run (a
// blank or control byte, the terminator too, a comma or a quote), in quoted those that end a
// quoted run (its quote or the terminator), and the commas.
struct StepMarks {
    unsigned plain = 0, quoted = 0, comma = 0;
};

#if defined(__SSE2__)
[[gnu::always_inline]] inline StepMarks Mark(__m128i b) {
    const __m128i quote = _mm_cmpeq_epi8(b, _mm_set1_epi8('"'));
    const __m128i blankOrControl = _mm_cmpeq_epi8(_mm_min_epu8(b, _mm_set1_epi8(' ')), b);
    const __m128i comma = _mm_cmpeq_epi8(b, _mm_set1_epi8(','));
    const __m128i nul = _mm_cmpeq_epi8(b, _mm_setzero_si128());
    return {unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(blankOrControl, comma), quote))),
            unsigned(_mm_movemask_epi8(_mm_or_si128(nul, quote))), unsigned(_mm_movemask_epi8(comma))};
}

[[gnu::always_inline]] inline __m128i LoadStep(const char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

[[gnu::always_inline]] inline void StoreStep(char* p, __m128i b) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), b);
}

// Sixteen bits as sixteen bytes, each all ones where its bit is set.
[[gnu::always_inline]] inline __m128i BytesOfBits(unsigned bits) {
    __m128i v = _mm_cvtsi32_si128(int(bits));
    v = _mm_unpacklo_epi8(v, v);
    v = _mm_unpacklo_epi16(v, v);
    v = _mm_unpacklo_epi32(v, v);
    const __m128i bit = _mm_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
    return _mm_cmpeq_epi8(_mm_and_si128(v, bit), bit);
}

// The size bytes (fewer than a step) at line as the low bytes of a step, zeros above. Gathered in
// general registers from a few overlapping loads: a step stored in pieces and loaded whole would
// wait for the pieces to drain.
[[gnu::always_inline]] inline __m128i LoadShort(const char* line, std::size_t size) {
    std::uint64_t low = 0, high = 0;
    if (size >= 8) {
        std::memcpy(&low, line, 8);
        if (size > 8) {
            std::memcpy(&high, line + size - 8, 8);
            high >>= 8 * (2 * 8 - size);
        }
    } else if (size >= 4) {
        std::uint32_t first, last;
        std::memcpy(&first, line, 4);
        std::memcpy(&last, line + size - 4, 4);
        low = first | std::uint64_t(last) << 8 * (size - 4);
    } else {
        for (std::size_t i = 0; i < size; ++i) low |= std::uint64_t(static_cast<unsigned char>(line[i])) << 8 * i;
    }
    return _mm_set_epi64x(std::int64_t(high), std::int64_t(low));
}
#endif

// Where the marks of a line go, one word of each kind for every 64 bytes.
struct MarkWords {
    std::uint64_t* plain;
    std::uint64_t* quoted;
    std::uint64_t* comma;
};

// Marks the line and its terminator (size bytes), and copies them when copy is set (the copy and
// the marks have room for every word the size reaches). Only the line's own bytes are read. Each
// word's marks are gathered in registers and stored once: read back and added to step by step,
// every step would wait on the store before it.
void MarkLine(const char* line, std::size_t size, const MarkWords& w, char* copy) {
    for (std::size_t word = 0; word * kMaskBits < size; ++word) {
        const std::size_t first = word * kMaskBits;
        const std::size_t end = std::min(size, first + kMaskBits);
        std::uint64_t plain = 0, quoted = 0, comma = 0;
        [[maybe_unused]] auto add = [&](StepMarks m, std::size_t at) {
            plain |= std::uint64_t(m.plain) << (at - first);
            quoted |= std::uint64_t(m.quoted) << (at - first);
            comma |= std::uint64_t(m.comma) << (at - first);
        };
        std::size_t at = first;
#if defined(__SSE2__)
        if (size < kScanStep) {
            // A line shorter than a step is marked in a step of its own bytes and zeros: the
            // marks of the zeros lie past the terminator, where nothing looks.
            const __m128i b = LoadShort(line, size);
            if (copy != nullptr) StoreStep(copy, b);
            add(Mark(b), at);
            at = end;
        }
        for (; at + kScanStep <= end; at += kScanStep) {
            const __m128i b = LoadStep(line + at);
            if (copy != nullptr) StoreStep(copy + at, b);
            add(Mark(b), at);
        }
        if (at < end && size >= kScanStep) {
            // Only the last word ends inside a step: the step that ends at the terminator, over
            // bytes already done (same bytes, same marks), of which the new ones are kept.
            const __m128i b = LoadStep(line + size - kScanStep);
            if (copy != nullptr) StoreStep(copy + size - kScanStep, b);
            StepMarks m = Mark(b);
            const unsigned done = unsigned(kScanStep - (end - at));
            m.plain >>= done;
            m.quoted >>= done;
            m.comma >>= done;
            add(m, at);
            at = end;
        }
#endif
        // A line shorter than a step: a byte at a time.
        if (copy != nullptr && at < end) std::memcpy(copy + at, line + at, end - at);
        for (; at < end; ++at) {
            const auto c = static_cast<unsigned char>(line[at]);
            const std::uint64_t bit = std::uint64_t(1) << (at - first);
            if (c <= ' ' || c == ',' || c == '"') plain |= bit;
            if (c == 0 || c == '"') quoted |= bit;
            if (c == ',') comma |= bit;
        }
        w.plain[word] = plain;
        w.quoted[word] = quoted;
        w.comma[word] = comma;
    }
}

// Each bit the parity of the bits up to and including it: inside a quoted run from its opening
// quote on, outside from its closing one.
std::uint64_t PrefixParity(std::uint64_t x) {
    for (unsigned shift = 1; shift < kMaskBits; shift *= 2) x ^= x << shift;
    return x;
}

// The arguments of a short line, one bit a byte: where each begins (its opening quote when it is
// quoted) and the byte its terminator goes in.
struct WholeArgs {
    std::uint64_t starts[kShortLineWords];
    std::uint64_t opens[kShortLineWords];
    std::uint64_t cuts[kShortLineWords + 1];  // and a last empty word for a step that reaches past
};

// Finds every argument of a line of length bytes at once, so none waits on the one before. False
// when a quote opens after a text or closes before one, which joins the two into one argument, or
// a quote is left open: such lines are walked mark by mark.
bool FindWholeArgs(const MarkWords& w, std::size_t length, WholeArgs& a) {
    const std::size_t words = length / kMaskBits + 1;
    std::uint64_t insideCarry = 0, memberCarry = 0, closeCarry = 0, blankCarry = 0, joined = 0;
    for (std::size_t i = 0; i < words; ++i) {
        const std::uint64_t valid =
            i + 1 < words ? ~std::uint64_t(0) : (std::uint64_t(1) << (length % kMaskBits)) - 1;
        const std::uint64_t quote = w.quoted[i] & valid;
        const std::uint64_t inside = PrefixParity(quote) ^ (std::uint64_t(0) - insideCarry);
        insideCarry = inside >> (kMaskBits - 1);
        const std::uint64_t open = quote & inside, close = quote & ~inside;
        // Blanks, control bytes and commas outside quotes part the arguments; all else belongs to one.
        const std::uint64_t parting = w.plain[i] & ~quote & ~inside & valid;
        const std::uint64_t comma = w.comma[i] & ~inside;
        const std::uint64_t blank = parting & ~comma;
        const std::uint64_t member = valid & ~parting;
        const std::uint64_t afterMember = (member << 1) | memberCarry;
        memberCarry = member >> (kMaskBits - 1);
        joined |= (open & afterMember) | (((close << 1) | closeCarry) & member);
        closeCarry = close >> (kMaskBits - 1);
        // The byte after each run of blanks that follows an argument: adding the run's first bit
        // carries over the whole run. A comma there, or straight after an argument, is that
        // argument's; any other comma is an empty argument of its own.
        const unsigned __int128 sum = static_cast<unsigned __int128>(blank) + (afterMember & blank) + blankCarry;
        blankCarry = std::uint64_t(sum >> kMaskBits);
        const std::uint64_t empty = comma & ~(afterMember | (std::uint64_t(sum) & ~blank));
        a.starts[i] = (member & ~afterMember) | empty;
        a.opens[i] = open;
        a.cuts[i] = (parting & afterMember) | close | empty;
    }
    a.cuts[words] = 0;
    return joined == 0 && insideCarry == 0;
}

#if defined(__SSE2__)
// The sixteen cut bits of the bytes from at.
unsigned CutBits(const WholeArgs& a, std::size_t at) {
    const std::size_t word = at / kMaskBits, shift = at % kMaskBits;
    std::uint64_t bits = a.cuts[word] >> shift;
    if (shift + kScanStep > kMaskBits) bits |= a.cuts[word + 1] << (kMaskBits - shift);
    return unsigned(bits & 0xFFFF);
}
#endif

// The line and its terminator (size bytes) into the copy with every cut made as it is stored.
void CopyCut(const char* line, std::size_t size, char* copy, const WholeArgs& a) {
    std::size_t at = 0;
#if defined(__SSE2__)
    if (size >= kScanStep) {
        for (; at + kScanStep <= size; at += kScanStep)
            StoreStep(copy + at, _mm_andnot_si128(BytesOfBits(CutBits(a, at)), LoadStep(line + at)));
        // The last step ends at the terminator, over bytes already done: the same cuts again.
        if (at < size) {
            at = size - kScanStep;
            StoreStep(copy + at, _mm_andnot_si128(BytesOfBits(CutBits(a, at)), LoadStep(line + at)));
        }
        return;
    }
#endif
#if defined(__SSE2__)
    // The copy has room for a whole step.
    StoreStep(copy, _mm_andnot_si128(BytesOfBits(CutBits(a, 0)), LoadShort(line, size)));
#else
    for (; at < size; ++at) copy[at] = (a.cuts[at / kMaskBits] >> (at % kMaskBits) & 1) != 0 ? '\0' : line[at];
#endif
}

// The first marked place at or after i; the terminator is marked in both, so one is found.
std::size_t NextMark(const std::vector<std::uint64_t>& marks, std::size_t i) {
    std::size_t word = i / kMaskBits;
    std::uint64_t bits = marks[word] >> (i % kMaskBits) << (i % kMaskBits);
    while (bits == 0) bits = marks[++word];
    return word * kMaskBits + std::size_t(std::countr_zero(bits));
}

}  // namespace

int QuestArgSplit::SplitShort(const char* line, std::size_t length, int n) {
    std::uint64_t plain[kShortLineWords], quoted[kShortLineWords], comma[kShortLineWords];
    const MarkWords marks{plain, quoted, comma};
    MarkLine(line, length + 1, marks, nullptr);
    WholeArgs a;
    if (!FindWholeArgs(marks, length, a)) return -1;
    char* const base = copy_.data();
    CopyCut(line, length + 1, base, a);
    // A whole word's arguments are taken before the count is looked at: the table has room for
    // one word more than the most a line may keep.
    int count = 0;
    std::size_t last = 0;
    std::uint64_t openCarry = 0;
    for (std::size_t i = 0; i * kMaskBits <= length && count < n; ++i) {
        // A quoted argument's text begins after its quote.
        std::uint64_t bits = (a.starts[i] & ~a.opens[i]) | (a.opens[i] << 1) | openCarry;
        openCarry = a.opens[i] >> (kMaskBits - 1);
        for (; bits != 0; bits &= bits - 1) {
            last = i * kMaskBits + std::size_t(std::countr_zero(bits));
            text_[count++] = base + last;
        }
    }
    if (count >= n) return n;
    // The text's end counts the last argument once more when it received anything and something
    // other than the terminator ended it.
    if (count > 0) {
        bool again;
        if (last > 0 && line[last - 1] == '"')
            again = line[last] != '"';
        else {
            const auto end = static_cast<unsigned char>(line[length - 1]);
            again = line[last] != ',' && (end <= ' ' || end == ',');
        }
        if (again) text_[count++] = "";
    }
    return count;
}

int QuestArgSplit::Split(const char* line, int n) {
    filled_ = 0;
    if (n > kMaxQuestArgs) n = kMaxQuestArgs;
    if (line == nullptr || n <= 0) return 0;
    const std::size_t length = std::strlen(line);
    // Whole mask words cover the terminator: the copy has room for the last one's bytes.
    const std::size_t words = length / kMaskBits + 1;
    if (copy_.size() < std::max(words, kShortLineWords) * kMaskBits)
        copy_.resize(std::max(words, kShortLineWords) * kMaskBits);
    if (length >= kWholeLineMin && length <= kArgChars) {
        if (const int count = SplitShort(line, length, n); count >= 0) {
            filled_ = count;
            return count == 0 ? 1 : count;
        }
    }
    if (plainEnds_.size() < words) {
        plainEnds_.resize(words);
        quotedEnds_.resize(words);
        commas_.resize(words);
    }
    MarkLine(line, length + 1, {plainEnds_.data(), quotedEnds_.data(), commas_.data()}, copy_.data());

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
