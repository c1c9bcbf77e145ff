/*
 * Builds the text lines that peers exchange and reads hex fields back out of such lines. Each
 * builder joins a fixed lead, hex fields and any free text; data and control lines then pass
 * through Sealed, which adds the sum and the line end, while the numbering lines are closed
 * without a sum. No state is kept between calls, so they may come in any order.
 */
#include "lobby_line.h"

#include <cstdio>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qfnet {

namespace {
constexpr char kHexDigits[] = "0123456789ABCDEF";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The sum covers everything after the leading colon.
std::string Sealed(std::string line) {
    // Hex2 returns a string of its own, so the sum is finished before the line grows and the view
    // into it goes stale.
    line += Hex2(LineSum(std::string_view(line).substr(1)));
    line += kLineEnd;
    return line;
}
}  // namespace

std::uint8_t LineSum(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
#if defined(__SSE2__)
    // Every received line is summed: sixteen bytes at a time, the last sixteen read again with the
    // bytes already summed masked out.
    if (n >= 16) {
        const __m128i zero = _mm_setzero_si128();
        __m128i total = zero;
        std::size_t i = 0;
        // Against zero, _mm_sad_epu8 adds eight bytes into each 64-bit half, so the byte sums have
        // ample room.
        for (; i + 16 <= n; i += 16)
            total = _mm_add_epi64(
                total, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), zero));
        if (i < n) {
            static constexpr unsigned char kKeepFrom[32] = {0,    0,    0,    0,    0,    0,    0,    0,
                                                            0,    0,    0,    0,    0,    0,    0,    0,
                                                            0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                            0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
            // With n = 20, i is 16 and 4 bytes are left: this load covers bytes 4 to 19, and the
            // mask taken from offset 4 is 12 zero bytes, then 4 of 0xFF, keeping bytes 16 to 19.
            const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16));
            const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kKeepFrom + (n - i)));
            total = _mm_add_epi64(total, _mm_sad_epu8(_mm_and_si128(last, keep), zero));
        }
        return std::uint8_t(_mm_cvtsi128_si32(total) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(total, total)));
    }
#endif
    unsigned sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += p[i];
    return std::uint8_t(sum);
}

std::string Hex2(unsigned value) {
    return {kHexDigits[(value >> 4) & 15], kHexDigits[value & 15]};
}

std::string Hex8(std::uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08X", unsigned(value));
    return text;
}

std::optional<std::uint32_t> ParseHex(std::string_view text, std::size_t digits) {
    if (text.size() < digits) return std::nullopt;
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        int d = HexValue(text[i]);
        if (d < 0) return std::nullopt;
        // "1A" gives 1, then 16 + 10 = 26.
        value = (value << 4) | std::uint32_t(d);
    }
    return value;
}

std::string BuildDataLine(int channel, int ownTladdr, std::string_view payload) {
    std::string line = ":QF";
    // This is one ASCII character, not a hex digit: channel 10 gives ':' and channel 15 gives '?',
    // which is also the lead of a numbering request.
    line += char('0' + (channel & 15));
    line += Hex2(unsigned(ownTladdr) & 0xFF);
    line += payload;
    return Sealed(std::move(line));
}

std::string BuildControlLine(int subCode, int ownTladdr, std::uint32_t value, std::string_view text) {
    std::string line = ":KEP";
    line += char('0' + subCode);
    line += Hex2(unsigned(ownTladdr) & 0xFF);
    line += Hex8(value);
    line += text;
    return Sealed(std::move(line));
}

std::string BuildNumberingRequest(std::int32_t serial) {
    // The unsigned cast keeps a negative serial at eight digits: -1 is sent as FFFFFFFF.
    return ":QF?" + Hex8(std::uint32_t(serial)) + kLineEnd;
}

std::string BuildNumberingAnswer(std::int32_t requester, int tladdr, std::int32_t host) {
    return ":QF!" + Hex8(std::uint32_t(requester)) + Hex2(unsigned(tladdr) & 0xFF) +
           Hex8(std::uint32_t(host)) + kLineEnd;
}

}  // namespace qfnet
