#pragma once
// The checksums that guard the vessa files and the other data files the client writes.

#include <cstddef>
#include <cstdint>

struct Hero;

// Shared by every program that reads or writes these files; changing it orphans every saved file.
inline constexpr std::uint32_t kChecksumSeed = 0x6D76B3A5u;

// Over the record's first 5,832 bytes, in the variant that its checksumVariant word names.
std::uint32_t HeroChecksum(const Hero& hero);
std::uint32_t BufferChecksum(const void* buffer, std::ptrdiff_t length);
