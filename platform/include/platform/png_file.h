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

// Palette pictures of 8 bits or fewer become 8-bit surfaces; everything else 32-bit (alpha
// dropped). False, with a reason in error when given, for anything malformed or unsupported.
bool DecodePng(const std::vector<std::uint8_t>& bytes, Surface& out, std::string* error = nullptr);
bool ReadPng(const std::string& path, Surface& out, std::string* error = nullptr);

}  // namespace platform
