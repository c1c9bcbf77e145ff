#pragma once
// Values that the network library and the game server must agree on byte for byte. Header only:
// the server includes it by path ("netlib/wire_constants.h") and shares nothing else with the
// library. Each value is only the default of a setting of the same name, so an installation can
// change it; every client and its server must then change it alike.

#include <cstdint>

namespace qfwire {

// QFNDistortString: key = (seed * kScrambleSeedMultiplier - kScrambleSeedOffset) & 0xFF, then per
// byte: byte ^= key & 0x1F; key = ((key * kScrambleStepMultiplier) ^ kScrambleStepXor) & 0xFF.
inline constexpr std::uint32_t kScrambleSeedMultiplier = 0x9D;
inline constexpr std::uint32_t kScrambleSeedOffset = 0x3B;
inline constexpr std::uint32_t kScrambleStepMultiplier = 0x2D;
inline constexpr std::uint32_t kScrambleStepXor = 0xA7;

// Addresses in ":QF@I" pairs travel XORed with this mask (the address as stored: network byte order
// read as a little-endian number).
inline constexpr std::uint32_t kAddressMask = 0x6E3A95C1u;

// Setting names that override the defaults above. The library reads them from its "Network Settings"
// section; the server from its own settings.
inline constexpr const char kScrambleSeedMultiplierKey[] = "scrambleSeedMultiplier";
inline constexpr const char kScrambleSeedOffsetKey[] = "scrambleSeedOffset";
inline constexpr const char kScrambleStepMultiplierKey[] = "scrambleStepMultiplier";
inline constexpr const char kScrambleStepXorKey[] = "scrambleStepXor";
inline constexpr const char kAddressMaskKey[] = "addressMask";

}  // namespace qfwire
