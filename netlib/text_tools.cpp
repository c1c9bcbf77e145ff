// QFNDistortString (the reversible line scramble) and QFNMakeIniSafe.
#include "library_state.h"

extern "C" char* QFNDistortString(char* text, std::int32_t seed) {
    if (!text) return nullptr;
    const qfnet::WireSettings& wire = qfnet::Lib().wire;
    constexpr std::uint32_t kByte = 0xFF;
    // Only the low five bits change, so no byte leaves its block of 32 codes: printable text stays
    // printable and never gains a control byte or a terminator.
    constexpr std::uint8_t kLowBits = 0x1F;
    std::uint32_t key = (std::uint32_t(seed) * wire.seedMultiplier - wire.seedOffset) & kByte;
    char* p = text;
    for (; *p; ++p) {
        *p = char(std::uint8_t(*p) ^ (key & kLowBits));
        key = ((key * wire.stepMultiplier) ^ wire.stepXor) & kByte;
    }
    return p;
}

extern "C" std::int32_t QFNMakeIniSafe(char* out, const char* in) {
    if (!out) return 0;
    if (!in) {
        *out = 0;
        return 0;
    }
    for (; *in; ++in, ++out) {
        char c = *in;
        *out = (c == ',' || c == '=' || c == '[' || c == ']') ? '_' : c;
    }
    *out = 0;
    return 0;
}
