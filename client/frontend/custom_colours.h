#pragma once
// The 32 named custom colours that the colour book edits and the profile section "COLORS" keeps.
// Stand-in until the colour book is built: the defaults of the first 19 (the chat colours).

#include <cstdint>

inline constexpr int kCustomColourCount = 32;

// stand-in: the colour of entry 0..31 (0x00BBGGRR); black outside.
std::uint32_t CustomColour(int index);
// stand-in: back to the defaults.
void ResetCustomColors();
// stand-in: changes one entry (tests and the colour book).
void SetCustomColour(int index, std::uint32_t colour);
