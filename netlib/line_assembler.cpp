#include "line_assembler.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qfnet {

namespace {
constexpr std::uint8_t kFirstPrintable = 0x20;

// The high bit of each byte of the word below the first printable one. Only a byte that is itself
// below it starts a borrow, and borrows run toward later bytes, so the lowest bit set is exact.
constexpr std::uint64_t kEachByte = 0x0101010101010101ull;
inline std::uint64_t ControlBits(std::uint64_t word) {
    return (word - kEachByte * kFirstPrintable) & ~word & (kEachByte * 0x80);
}

// Eight bytes as read from memory on a little-endian machine: the first byte lowest.
inline std::uint64_t Word(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    return word;
}

inline const char* FirstFlagged(const char* p, std::uint64_t bits) {
    return p + std::countr_zero(bits) / 8;
}

// The first control byte in [from, to), or to. The line end is itself a control byte, so one pass
// finds both.
const char* FindControl(const char* from, const char* to) {
    const char* p = from;
#if defined(__SSE2__)
    // Sixteen bytes at a time: a byte below the first printable one is its own minimum with the
    // last control byte.
    const __m128i lastControl = _mm_set1_epi8(char(kFirstPrintable - 1));
    for (; to - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int hits = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(bytes, lastControl), bytes));
        if (hits) return p + std::countr_zero(unsigned(hits));
    }
#endif
    for (; to - p >= 16; p += 16) {
        const std::uint64_t first = ControlBits(Word(p)), second = ControlBits(Word(p + 8));
        if (first | second) return first ? FirstFlagged(p, first) : FirstFlagged(p + 8, second);
    }
    if (to - p >= 8) {
        if (const std::uint64_t bits = ControlBits(Word(p))) return FirstFlagged(p, bits);
        p += 8;
    }
    for (; p < to; ++p)
        if (std::uint8_t(*p) < kFirstPrintable) return p;
    return to;
}
}  // namespace

bool LineAssembler::Feed(std::uint8_t byte) {
    switch (state_) {
        case 0:
            if (byte == ':') {
                length_ = 0;
                state_ = 1;
            }
            return false;
        case 1:
            // A second colon restarts the prefix.
            state_ = byte == 'Q' ? 2 : byte == ':' ? 1 : 0;
            return false;
        case 2:
            if (byte == 'F') {
                buffer_[0] = 'Q';
                buffer_[1] = 'F';
                length_ = 2;
                state_ = 3;
            } else {
                state_ = byte == ':' ? 1 : 0;
            }
            return false;
        default:
            if (byte >= kFirstPrintable) {
                if (length_ < kMaxLineChars) {
                    buffer_[length_++] = char(byte);
                } else {
                    buffer_[kMaxLineChars - 1] = char(byte);
                }
                return false;
            }
            state_ = 0;
            line_ = {buffer_, length_};
            return true;
    }
}

std::size_t LineAssembler::ContinueLine(const char* data, std::size_t size, bool& completed) {
    const char* end = FindControl(data, data + size);
    const std::size_t run = std::size_t(end - data);
    const std::size_t take = std::min(run, kMaxLineChars - length_);
    std::memcpy(buffer_ + length_, data, take);
    length_ += take;
    if (take < run) buffer_[kMaxLineChars - 1] = data[run - 1];
    if (run == size) return run;
    completed = Feed(std::uint8_t(data[run]));
    return run + 1;
}

std::size_t LineAssembler::FeedUntilLine(const char* data, std::size_t size, bool& completed) {
    completed = false;
    std::size_t i = 0;
    while (i < size && !completed) {
        if (state_ == 3) {
            i += ContinueLine(data + i, size - i, completed);
            continue;
        }
        if (state_ != 0) {
            completed = Feed(std::uint8_t(data[i++]));
            continue;
        }
        // Waiting for ':': every byte before the next colon leaves the state as it is.
        const char* colon = static_cast<const char*>(std::memchr(data + i, ':', size - i));
        if (!colon) return size;
        const std::size_t at = std::size_t(colon - data);
        if (size - at < 3) {
            completed = Feed(std::uint8_t(data[at]));
            i = at + 1;
            continue;
        }
        if (colon[1] != 'Q' || colon[2] != 'F') {
            // The state machine would fall back to waiting for the next colon at the latest.
            i = at + 1;
            continue;
        }
        const char* end = FindControl(colon + 3, data + size);
        const std::size_t length = std::size_t(end - colon) - 1;
        if (end == data + size || length > kMaxLineChars) {
            // Split or overlong: the buffered path keeps its rules.
            Feed(':');
            Feed('Q');
            Feed('F');
            i = at + 3;
            continue;
        }
        line_ = {colon + 1, length};
        length_ = 0;
        completed = true;
        i = std::size_t(end - data) + 1;
    }
    return i;
}

}  // namespace qfnet
