#pragma once
// The property editor's preview of the selected record: its image, the frame shown and the values
// that change how it looks: a monster's sprite sheet, an item's art strip, a trophy's art strip.

#include <string>

#include "image/cdib.h"

struct PropertyPreview {
    CDIB image;
    std::string loadedName;  // the image name now in image
    std::string wantedName;  // the image name the record gives
    int frame = 0;
    int cellWidth = 0;
    int colorTable = 0;
    int transparency = 0;
    int artVariant = 0;
    int equipClass = 0;
    int element = 0;

    // Everything back to nothing shown.
    void Reset();
    // The image is loaded again on the next refresh (a colour change).
    void Reload();
    // Frames of the image at its cell width (0 without an image).
    int FrameCount() const;
};

// Loads the record's sprite when the wanted name changed: guides masked, recoloured by the
// transparency and colour table, square cells as high as the sheet. True when an image is held.
bool RefreshMonsterPreview(PropertyPreview& preview);
// The art strip of the item's equipment class and art variant, copied in once while none is held.
bool RefreshItemPreview(PropertyPreview& preview);
// The art strip of the trophy's image name, 32-pixel cells, copied in when the name changed.
bool RefreshTrophyPreview(PropertyPreview& preview);
