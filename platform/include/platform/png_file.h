#pragma once
// PNG files of surfaces, for screenshots and golden pictures: 8-bit surfaces are written as palette
// pictures (indexes kept), 32-bit ones as RGB.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/surface.h"

namespace platform {

std::vector<std::uint8_t> EncodePng(const Surface& surface);
bool WritePng(const Surface& surface, const std::string& path);

// The most pixels a picture may claim unless the caller allows fewer.
inline constexpr std::int64_t kPngMaxPixels = std::int64_t{4096} * 4096;

// Palette pictures of 8 bits or fewer become 8-bit surfaces; everything else 32-bit (alpha
// dropped). False, with a reason in error when given, for anything malformed or unsupported, and
// for a header that claims more than maxPixels, before any pixel memory is taken.
bool DecodePng(const std::vector<std::uint8_t>& bytes, Surface& out, std::string* error = nullptr,
               std::int64_t maxPixels = kPngMaxPixels);
bool ReadPng(const std::string& path, Surface& out, std::string* error = nullptr,
             std::int64_t maxPixels = kPngMaxPixels);

}  // namespace platform
