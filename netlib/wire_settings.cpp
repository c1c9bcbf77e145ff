/*
 * Builds the settings in force by starting from the compiled defaults and passing each one along
 * with its key to the settings store.
 */
#include "wire_settings.h"

#include "library_settings.h"

namespace qfnet {

WireSettings LoadWireSettings() {
    WireSettings wire;
    auto read = [](const char* key, std::uint32_t value) {
        // The casts keep all 32 bits, even with the top one set.
        return std::uint32_t(ReadNetSetting(key, std::int32_t(value)));
    };
    wire.seedMultiplier = read(qfwire::kScrambleSeedMultiplierKey, wire.seedMultiplier);
    wire.seedOffset = read(qfwire::kScrambleSeedOffsetKey, wire.seedOffset);
    wire.stepMultiplier = read(qfwire::kScrambleStepMultiplierKey, wire.stepMultiplier);
    wire.stepXor = read(qfwire::kScrambleStepXorKey, wire.stepXor);
    wire.addressMask = read(qfwire::kAddressMaskKey, wire.addressMask);
    return wire;
}

}  // namespace qfnet
