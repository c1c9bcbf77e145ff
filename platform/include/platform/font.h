#pragma once
// The font table: which installed font draws a face name, and font files added by the program for
// its own use (never system-wide).

#include <string>
#include <string_view>

namespace platform {

// Adds a font file for this process. Its own family names become known faces, and so does
// faceName when given. False when the file is not a font.
bool AddFontFile(const std::string& path, std::string_view faceName = {});
// Forgets every added font file (a new world brings its own).
void ClearAddedFonts();
// True for faces that are installed, added, or in the substitution table.
bool IsFaceKnown(std::string_view faceName);
// The installed family that draws a face name ("Arial" -> "Liberation Sans"); a trailing " Bold" or
// " Italic" in the name is a style, not part of the family.
std::string SubstituteFamily(std::string_view faceName);

}  // namespace platform
