#pragma once
// The scramble constants and the address mask in force: the shared defaults of wire_constants.h,
// overridable in the library's settings so that no key is fixed in the program.

#include <cstdint>

#include "wire_constants.h"

namespace qfnet {

struct WireSettings {
    std::uint32_t seedMultiplier = qfwire::kScrambleSeedMultiplier;
    std::uint32_t seedOffset = qfwire::kScrambleSeedOffset;
    std::uint32_t stepMultiplier = qfwire::kScrambleStepMultiplier;
    std::uint32_t stepXor = qfwire::kScrambleStepXor;
    std::uint32_t addressMask = qfwire::kAddressMask;
};

// Reads the overrides from the library's settings store.
WireSettings LoadWireSettings();

}  // namespace qfnet
