#pragma once
// The property editor's preview of the selected record: its image, the frame shown and the values
// that change how it looks: a monster's sprite sheet, an item's art strip, a spell's art with its
// sparkles, a trophy's art strip.

#include <cstdint>
#include <string>
#include <vector>

#include "image/cdib.h"
#include "play/combat/particles.h"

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
    ParticlePool sparkles;  // a spell's, set up from its record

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

// The spell's sparkles from its record's arguments: count, FX row, columns, ms per frame, the
// motion (first part of the gravity) and the loop style.
void SetUpSpellSparkles(PropertyPreview& preview, const std::vector<std::string>& args);
// The spell frame shown: the frame, or the element (at most 8) while the art variant is below 1.
int SpellPreviewFrame(const PropertyPreview& preview);
// Each call draws the spell art sheet afresh into a picture at least the box's size, adds three
// sparkles circling the frame shown (tick in ms) and draws the pool over it.
bool RefreshSpellPreview(PropertyPreview& preview, int boxWidth, int boxHeight, std::uint32_t tick);
