#pragma once
// Windows-1252 to UTF-8 for the font renderer.
// Local until the shared text conversion of the system area is in; then this goes.

#include <string>
#include <string_view>

namespace platform::gdi_text {

std::string Cp1252ToUtf8(std::string_view text);

}  // namespace platform::gdi_text
