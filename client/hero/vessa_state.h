#pragma once
// Program-wide values of the local player's vessa: whether it is incarnated in the world, whom the
// local ghost haunts.

#include <cstdint>

bool IsIncarnated();
void SetIncarnated(bool incarnated);
std::uint32_t HauntedSerial();
void SetHauntedSerial(std::uint32_t serial);
