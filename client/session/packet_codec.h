#pragma once
// The field encodings every peer packet uses: fixed-width upper-case hexadecimal, letters, small
// codes and comma-ended texts, and a bounded reader that walks a verified line by position.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int kHex8Digits = 8;
inline constexpr int kHex4Digits = 4;
inline constexpr int kHex2Digits = 2;
// Small codes cover 0..89: 'A'..'z' for 0..57, '!'..'@' for 58..89.
inline constexpr int kSmallCodeValues = 90;
inline constexpr int kSmallCodeLetters = 58;
inline constexpr int kSmallCodeLowOffset = 25;
inline constexpr int kCharCodecTestValues = 100;

// Named reads of one field at the start of a NUL-ended text, through PacketReader. At most digits
// characters, stopping at a NUL; any character yields some digit (nothing is validated, the check
// protects the line).
std::uint32_t HexToInt(const char* text, int digits);
std::int32_t HexToInt32(const char* text);
std::int32_t HexToInt16(const char* text);
std::int32_t HexToUInt16(const char* text);
std::int32_t HexToByte(const char* text);
char EncodeSmallChar(int value);
int DecodeSmallChar(char c);
// Copies up to maximum characters (more are consumed but skipped) until ',', a byte below 32 or a
// byte of 128 or more; dest holds maximum + 1 bytes. Returns the position after the ',' when the
// field ended at one, else at the byte that ended it.
const char* ReadCommaField(const char* text, char* dest, std::size_t maximum);
// Passes every value 0..99 through the small code and back; no visible effect.
void TestCharCodec();

// Writers: the fixed widths, two's complement for negatives.
void AppendHex8(std::string& out, std::int32_t value);
void AppendHex4(std::string& out, std::int32_t value);
void AppendHex2(std::string& out, std::int32_t value);
void AppendLetter(std::string& out, int value);
// The text and its ','; a ',' inside a name would end the field early, so it becomes '_'.
void AppendNameField(std::string& out, std::string_view text);

// Reads fields of a verified line at fixed positions; never past its length. A field that starts
// at or beyond the end reads 0 (or empty), one cut by the end reads the digits that are there.
class PacketReader {
public:
    PacketReader(const char* line, std::size_t length, std::size_t position)
        : line_(line), length_(length), pos_(position) {}
    // A text whose end is its NUL: the hex and text reads stop there.
    static PacketReader OverText(const char* text) { return PacketReader(text, SIZE_MAX, 0); }

    // At most digits characters, stopping at the end or a NUL.
    std::uint32_t Hex(int digits);

    std::int32_t Hex8() { return std::int32_t(Hex(kHex8Digits)); }
    std::int32_t Hex4() { return std::int32_t(std::int16_t(std::uint16_t(Hex(kHex4Digits)))); }
    std::int32_t UHex4() { return std::int32_t(Hex(kHex4Digits)); }
    std::int32_t Hex2() { return std::int32_t(Hex(kHex2Digits)); }
    // The character minus 'A'; -'A' past the end is avoided by reading 0.
    int Letter();
    int SmallCode();
    // A comma-ended text of at most maximum characters.
    std::string Text(std::size_t maximum);
    // Everything left, at most maximum characters.
    std::string Rest(std::size_t maximum);
    std::size_t Position() const { return pos_; }
    std::size_t Remaining() const { return pos_ < length_ ? length_ - pos_ : 0; }

private:
    const char* line_;
    std::size_t length_;
    std::size_t pos_;
};
