#pragma once
// Game text is bytes in Windows-1252; these convert at the platform's edges (fonts, text input,
// clipboard, file names shown to the desktop).

#include <string>
#include <string_view>

namespace platform::text {

std::string Cp1252ToUtf8(std::string_view cp1252);
// Characters with no Windows-1252 form become '?'; invalid UTF-8 bytes too.
std::string Utf8ToCp1252(std::string_view utf8);
// True when every byte belongs to a well-formed UTF-8 sequence.
bool IsUtf8(std::string_view text);

}  // namespace platform::text
