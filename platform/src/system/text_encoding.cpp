/*
 * Converts text between UTF-8 and code page 1252 and tests whether bytes are valid UTF-8. Both the
 * test and the conversion from UTF-8 rely on DecodeUtf8, so they agree on what is valid. The
 * conversions do not fail: what cannot be expressed in the code page becomes a question mark.
 */
#include "platform/text_encoding.h"

#include <cstdint>

namespace platform::text {

namespace {

constexpr char kUnmapped = '?';

// Code points of bytes 0x80..0x9F. The five bytes the code page leaves undefined map to the C1
// controls of the same value, so they survive a round trip as the desktop's conversion does.
constexpr char32_t kHighBlock[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Three bytes are enough, since the callers pass only code page characters, all below 0x10000. The
// euro sign 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

int ToCp1252(char32_t cp) {
    // In these ranges the byte equals the code point. The block between them goes through the
    // table, and -1 means the code page has no such character.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return int(cp);
    for (int i = 0; i < 32; ++i)
        if (kHighBlock[i] == cp) return 0x80 + i;
    return -1;
}

// Decodes one UTF-8 sequence at s[i]; returns its length, 0 for an invalid one.
std::size_t DecodeUtf8(std::string_view s, std::size_t i, char32_t& cp) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    std::size_t length;
    char32_t minimum;
    if (b < 0x80) {
        cp = b;
        // Lead bytes C0 and C1 are left out below because they could only start an overlong form
        // of an ASCII character.
        return 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
        length = 2, minimum = 0x80, cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3, minimum = 0x800, cp = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4, minimum = 0x10000, cp = b & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is invalid, and no byte past the end is read.
    if (i + length > s.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        unsigned char c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    // The minimum rejects overlong forms: E0 80 80 decodes to 0, below 0x800. Surrogates and
    // values above 0x10FFFF are refused as well.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

bool IsUtf8(std::string_view text) {
    char32_t cp;
    // The body sets n before the loop adds it to i. An empty text counts as valid.
    for (std::size_t i = 0, n; i < text.size(); i += n)
        if ((n = DecodeUtf8(text, i, cp)) == 0) return false;
    return true;
}

std::string Cp1252ToUtf8(std::string_view cp1252) {
    std::string out;
    out.reserve(cp1252.size());
    for (char c : cp1252) {
        unsigned char b = static_cast<unsigned char>(c);
        if (b < 0x80)
            out += c;
        else if (b < 0xA0)
            AppendUtf8(out, kHighBlock[b - 0x80]);
        else
            AppendUtf8(out, b);
    }
    return out;
}

std::string Utf8ToCp1252(std::string_view utf8) {
    std::string out;
    // Enough for any input, since each sequence or bad byte yields one output byte.
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp;
        std::size_t length = DecodeUtf8(utf8, i, cp);
        if (length == 0) {
            out += kUnmapped;
            // Only one byte is skipped, so a good character after a broken start survives: E2
            // followed by "A" gives "?A".
            ++i;
            continue;
        }
        int b = ToCp1252(cp);
        // A valid character without a code page byte gives one question mark, however many bytes
        // it took.
        out += b < 0 ? kUnmapped : char(b);
        i += length;
    }
    return out;
}

}  // namespace platform::text
