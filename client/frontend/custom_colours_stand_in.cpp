// stand-in: the custom colour table with its chat defaults.
#include <array>

#include "frontend/custom_colours.h"

namespace {
constexpr std::uint32_t kWhite = 0xFFFFFF, kGreen = 0x00FF00, kCyan = 0xFFFF00, kYellow = 0x00FFFF,
                        kRed = 0x0000FF, kOlive = 0x008080, kBlack = 0x000000;
// The 13 entries after the listed 19 are zero-initialised, so they start black, not white. Values
// are 0x00BBGGRR, which makes 0x00FFFF yellow and 0xFFFF00 cyan.
constexpr std::array<std::uint32_t, kCustomColourCount> kDefaults{
    kWhite, kWhite, kGreen, kCyan,  kYellow, kRed,   kOlive, kOlive,  kGreen, kGreen,
    kGreen, kGreen, kGreen, kGreen, kGreen,  kGreen, kBlack, kYellow, kYellow};
std::array<std::uint32_t, kCustomColourCount>& Table() {
    // Copied from kDefaults on first use, so changes never reach the defaults and
    // ResetCustomColors can restore them.
    static std::array<std::uint32_t, kCustomColourCount> table = kDefaults;
    return table;
}
}  // namespace

std::uint32_t CustomColour(int index) {
    return index >= 0 && index < kCustomColourCount ? Table()[std::size_t(index)] : kBlack;
}
void ResetCustomColors() {
    Table() = kDefaults;
}
void SetCustomColour(int index, std::uint32_t colour) {
    // An index outside the table is ignored, while CustomColour answers black for it.
    if (index >= 0 && index < kCustomColourCount) Table()[std::size_t(index)] = colour;
}
