#pragma once
// Bit arrays in the raw records: bit n is bit n mod 8 of byte n / 8.

#include <cstddef>
#include <cstdint>

template <std::size_t N>
bool TestBit(const std::uint8_t (&bits)[N], int n) {
    return n >= 0 && std::size_t(n) < N * 8 && (bits[n / 8] >> (n % 8)) & 1;
}
template <std::size_t N>
void SetBit(std::uint8_t (&bits)[N], int n, bool on) {
    if (n < 0 || std::size_t(n) >= N * 8) return;
    std::uint8_t mask = std::uint8_t(1u << (n % 8));
    bits[n / 8] = on ? std::uint8_t(bits[n / 8] | mask) : std::uint8_t(bits[n / 8] & ~mask);
}
