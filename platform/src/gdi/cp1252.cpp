/*
 * Re-encodes Windows-1252 bytes as UTF-8: a byte becomes a code point, through the table for 0x80
 * to 0x9F and by its own value elsewhere, and is then written as one, two or three bytes.
 */
#include "gdi/cp1252.h"

#include <array>
#include <cstdint>

namespace platform::gdi_text {

namespace {

// 0x80..0x9F; the five unassigned bytes keep their C1 code points, as Windows does.
constexpr std::array<std::uint16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

std::string Cp1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Without the cast, a signed char would make bytes from 0x80 up negative.
        auto b = static_cast<unsigned char>(ch);
        std::uint32_t cp = (b >= 0x80 && b < 0xA0) ? kHighControls[b - 0x80] : b;
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            // Byte 0x80 maps to 0x20AC and is written as E2 82 AC.
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

}  // namespace platform::gdi_text
