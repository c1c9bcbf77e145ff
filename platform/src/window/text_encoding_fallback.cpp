// Windows-1252 conversion for text input until the system area's converter is linked in; its strong
// definitions replace these weak ones.
#include <cstdint>

#include "platform/text_encoding.h"

namespace platform::text {

namespace {
// Code points of 0x80..0x9F; 0 where the code page has no character.
constexpr std::uint16_t kHigh[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                     0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                     0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

// Writes one to three bytes, enough for the code points used here, the highest of which is 0x2122.
// The euro sign 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, std::uint32_t cp) {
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
}  // namespace

__attribute__((weak)) std::string Cp1252ToUtf8(std::string_view in) {
    std::string out;
    for (unsigned char c : in) {
        std::uint32_t cp = c;
        // Bytes outside 0x80..0x9F equal their code points, so 0xE9 passes through as U+00E9; a
        // hole such as 0x81 becomes a question mark.
        if (c >= 0x80 && c < 0xA0) cp = kHigh[c - 0x80] ? kHigh[c - 0x80] : '?';
        AppendUtf8(out, cp);
    }
    return out;
}

__attribute__((weak)) std::string Utf8ToCp1252(std::string_view in) {
    std::string out;
    std::size_t i = 0;
    while (i < in.size()) {
        unsigned char c = in[i];
        std::uint32_t cp;
        int extra;
        // The lead byte's high bits give the number of continuation bytes, and its low bits start
        // the code point.
        if (c < 0x80) { cp = c; extra = 0; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
        else { out += '?'; ++i; continue; }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= in.size() || (static_cast<unsigned char>(in[i + k]) & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (static_cast<unsigned char>(in[i + k]) & 0x3F);
        }
        // Just the lead byte is passed over, so the bytes after it are tried afresh: a text ending
        // in E2 82 gives two question marks.
        if (!ok) { out += '?'; ++i; continue; }
        i += extra + 1;
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) { out += char(cp); continue; }
        char mapped = '?';
        // Code points left over are looked up in reverse: 0x20AC sits at index 0 and gives byte
        // 0x80. No match keeps the question mark.
        for (int k = 0; k < 32; ++k)
            if (kHigh[k] && kHigh[k] == cp) mapped = char(0x80 + k);
        out += mapped;
    }
    return out;
}

}  // namespace platform::text
