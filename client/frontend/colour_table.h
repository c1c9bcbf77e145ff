#pragma once
// The client's 32 named colours (0 to 18 chosen by the player, the first 19 also the chat colours)
// and the colour picker's 32 custom colours, kept under COLORS and CUSTOM_COLORS.

#include <array>

#include "platform/types.h"

namespace platform {
class Settings;
}

inline constexpr int kNamedColourCount = 32;
inline constexpr int kConfigurableColourCount = 19;
// All the picker shows: keys color0..15 are where they always were, 16..31 follow them.
inline constexpr int kCustomColourSlots = 32;

std::array<platform::Colour, kNamedColourCount>& NamedColours();
std::array<platform::Colour, kCustomColourSlots>& CustomColours();
// Entry n of the named colours; white outside 0..31.
platform::Colour NamedColour(int n);
// The chat colour slots are the first 19 named colours.
inline platform::Colour ChatColour(int slot) {
    return slot >= 0 && slot < kConfigurableColourCount ? NamedColour(slot) : NamedColour(0);
}

void ResetCustomColors();
// Reset, then every "r,g,b" value found (each taken modulo 256) replaces its default.
void LoadCustomColors(const platform::Settings& settings);
void SaveCustomColors(platform::Settings& settings);
// The same on the client's own settings store.
void LoadCustomColors();
void SaveCustomColors();
