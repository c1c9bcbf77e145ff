/*
 * Turns packet fields into characters and back. The Append functions add one field to the end of a
 * string; PacketReader takes fields off a line and moves its position past each, so a caller must
 * read them in the order they were written. The free HexTo functions and ReadCommaField run on a
 * PacketReader over a NUL-ended text. No read reports an error, so range checks are left to the
 * caller.
 */
#include "session/packet_codec.h"

#include <cstdio>

namespace {

constexpr int kSevenBits = 0x7F;
constexpr int kLowNibble = 0xF;
constexpr char kFieldEnd = ',';
constexpr signed char kFirstText = 32;
constexpr int kHexLetterGap = 7;  // '9' + 1 .. 'A'

// Lower case is raised to upper case, then the gap between '9' and 'A' is taken out: 'f' is 102,
// becomes 70, then 63, and its low four bits are 15.
int HexDigit(char c) {
    int v = std::uint8_t(c) & kSevenBits;
    if (v >= 'a' && v <= 'z') v -= 'a' - 'A';
    if (v > '9') v -= kHexLetterGap;
    return v & kLowNibble;
}

// The signed compare makes bytes of 128 and above negative, so they end a text just as a NUL does.
bool EndsText(char c) {
    return c == kFieldEnd || static_cast<signed char>(c) < kFirstText;
}

}  // namespace

std::uint32_t HexToInt(const char* text, int digits) {
    return PacketReader::OverText(text).Hex(digits);
}
std::int32_t HexToInt32(const char* text) {
    return PacketReader::OverText(text).Hex8();
}
std::int32_t HexToInt16(const char* text) {
    return PacketReader::OverText(text).Hex4();
}
std::int32_t HexToUInt16(const char* text) {
    return PacketReader::OverText(text).UHex4();
}
std::int32_t HexToByte(const char* text) {
    return PacketReader::OverText(text).Hex2();
}

char EncodeSmallChar(int value) {
    // A value outside the range is written as 0, the letter 'A'. Inside it, 60 becomes 35, which
    // is '#', and DecodeSmallChar adds the 25 back.
    if (value < 0 || value >= kSmallCodeValues) value = 0;
    return value < kSmallCodeLetters ? char(value + 'A') : char(value - kSmallCodeLowOffset);
}

int DecodeSmallChar(char c) {
    int v = std::uint8_t(c) & kSevenBits;
    return v < 'A' ? v + kSmallCodeLowOffset : v - 'A';
}

const char* ReadCommaField(const char* text, char* dest, std::size_t maximum) {
    PacketReader reader = PacketReader::OverText(text);
    const std::string field = reader.Text(maximum);
    field.copy(dest, field.size());
    dest[field.size()] = 0;
    return text + reader.Position();
}

void TestCharCodec() {
    volatile int sink = 0;
    for (int v = 0; v < kCharCodecTestValues; ++v) sink = DecodeSmallChar(EncodeSmallChar(v));
    (void)sink;
}

void AppendHex8(std::string& out, std::int32_t value) {
    char text[kHex8Digits + 1];
    std::snprintf(text, sizeof text, "%08X", unsigned(value));
    out += text;
}
void AppendHex4(std::string& out, std::int32_t value) {
    char text[kHex4Digits + 1];
    // The mask keeps negatives right: -2 gives FFFE, while the unmasked FFFFFFFE would be cut by
    // the buffer to FFFF.
    std::snprintf(text, sizeof text, "%04X", unsigned(value) & 0xFFFFu);
    out += text;
}
void AppendHex2(std::string& out, std::int32_t value) {
    char text[kHex2Digits + 1];
    std::snprintf(text, sizeof text, "%02X", unsigned(value) & 0xFFu);
    out += text;
}
void AppendLetter(std::string& out, int value) {
    out += char('A' + value);
}
void AppendNameField(std::string& out, std::string_view text) {
    for (char c : text) out += c == kFieldEnd ? '_' : c;
    out += kFieldEnd;
}

std::uint32_t PacketReader::Hex(int digits) {
    std::uint32_t value = 0;
    for (int i = 0; i < digits && pos_ < length_ && line_[pos_] != 0; ++i, ++pos_)
        value = value * 16u + std::uint32_t(HexDigit(line_[pos_]));
    return value;
}

int PacketReader::Letter() {
    if (pos_ >= length_) return 0;
    // Bytes of 128 and above come out negative, so a caller's test for values below 0 catches
    // them.
    return int(static_cast<signed char>(line_[pos_++])) - 'A';
}

int PacketReader::SmallCode() {
    if (pos_ >= length_) return 0;
    return DecodeSmallChar(line_[pos_++]);
}

std::string PacketReader::Text(std::size_t maximum) {
    std::string out;
    while (pos_ < length_ && !EndsText(line_[pos_])) {
        // Characters beyond the maximum are dropped but still passed over, so the next read starts
        // at the next field.
        if (out.size() < maximum) out += line_[pos_];
        ++pos_;
    }
    if (pos_ < length_ && line_[pos_] == kFieldEnd) ++pos_;
    return out;
}

std::string PacketReader::Rest(std::size_t maximum) {
    std::string out;
    while (pos_ < length_ && line_[pos_] != 0) {
        if (out.size() < maximum) out += line_[pos_];
        ++pos_;
    }
    return out;
}
