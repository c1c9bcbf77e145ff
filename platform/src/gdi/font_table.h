#pragma once
// Internal face lookup: which font file draws a face name at a weight and slant.

#include <string>
#include <string_view>

namespace platform {

struct FontFace {
    std::string path;
    int index = 0;
    bool syntheticBold = false;    // the file has no bold of its own
    bool syntheticItalic = false;  // nor an italic
    int widthPercent = 100;        // drawn narrower to take the width of the face asked for
};

// Splits "Arial Bold Italic" into the family and the styles its name asks for.
std::string FaceFamilyPart(std::string_view faceName, bool* bold, bool* italic);
FontFace ResolveFontFace(std::string_view faceName, int weight, bool italic);
// Rises each time the added fonts change, so caches built on old answers can be dropped.
unsigned FontTableGeneration();

}  // namespace platform
