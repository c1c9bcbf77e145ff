/*
 * Builds the fixed header of a peer packet, and seals and opens whole lines. Sealing computes a
 * check over the plain text, appends it as four hex digits and scrambles the result. Opening runs
 * the same steps backwards, so both ends must agree on every constant and on the exact length.
 */
#include "session/peer_packet.h"

#include <cstdio>
#include <cstring>

#include "qfnet_exports.h"

namespace {
constexpr std::uint32_t kSevenBits = 0x7F;
constexpr std::uint32_t kShiftMask = 31;
constexpr std::uint32_t kKeyMask = 15;
constexpr std::uint32_t kSignBitClear = 0x7FFFFFFFu;
}  // namespace

std::string PacketHeader(char type, std::uint32_t serial, int phase) {
    char text[kPacketHeaderLength + 1];
    // Only the low five bits of the phase count, so phase 33 gives 'B', the same as phase 1.
    std::snprintf(text, sizeof text, ":%s%c%08X%c", kPacketTag, type, serial,
                  char('A' + (phase & kStateLetterMask)));
    return text;
}

std::uint32_t PacketCheck(const char* text, std::size_t length) {
    // The protocol fixes 32-bit signed arithmetic that wraps; unsigned words give the same bits
    // without undefined overflow, and the remainder is taken on the signed value.
    std::uint32_t h = kPacketCheckSeed;
    for (std::size_t i = 0; i < length; ++i) {
        // The top bit of a character is ignored: 0xC1 and 0x41 check the same.
        std::uint32_t c = std::uint8_t(text[i]) & kSevenBits;
        std::uint32_t t = c * h;
        std::uint32_t u = (h ^ t) + (c << (i & kShiftMask));
        std::int32_t rem = std::int32_t(u) % kPacketCheckRemainder;
        h = u - (kPacketCheckKeys[i & kKeyMask] + std::uint32_t(rem));
    }
    // The modulus is below 65,536, so the result always fits the four hex digits.
    return (h & kSignBitClear) % kPacketCheckModulus;
}

std::int32_t SealPacket(char* line, std::int32_t length) {
    char check[kPacketCheckLength + 1];
    std::snprintf(check, sizeof check, "%04X", unsigned(PacketCheck(line, std::size_t(length))));
    std::memcpy(line + length, check, sizeof check);
    std::int32_t sealed = length + std::int32_t(kPacketCheckLength);
    QFNDistortString(line, sealed);
    return sealed;
}

std::int32_t VerifyPacket(char* line, std::int32_t length) {
    if (length < 0) return 0;
    // The buffer needs one byte past length. This NUL also ends the copy of the check taken below.
    line[length] = 0;
    QFNDistortString(line, length);
    std::int32_t body = length - std::int32_t(kPacketCheckLength);
    // The shortest line accepted has five characters, one of body and four of check.
    if (body < 1) return 0;
    char got[kPacketCheckLength + 1];
    std::memcpy(got, line + body, sizeof got);
    line[body] = 0;
    char want[kPacketCheckLength + 1];
    std::snprintf(want, sizeof want, "%04X", unsigned(PacketCheck(line, std::size_t(body))));
    return std::memcmp(got, want, kPacketCheckLength) == 0 ? body : 0;
}
