#pragma once
// The art-strip cache: named picture strips of the world's art folder, loaded once and drawn
// frame by frame (trophies, the trophy-bag icon, missions, battle effects).

#include <string_view>

class CDIB;
namespace platform {
class DeviceContext;
}

inline constexpr int kArtStripSlots = 256;
inline constexpr int kArtStripNameBytes = 36;  // 35 characters and the terminator

// Empties the cache without freeing (start-up).
void ClearArtStrips();
// Deletes every cached image and empties every entry; the number of images deleted.
int FreeArtStrips();
// The cache slot (0..255) of the strip "art\<name>.bmp", loading it when new; -1 when full.
int LoadArtStrip(std::string_view name, int frameWidth);
// The strip's image, or null when it did not load.
CDIB* FindArtStripImage(std::string_view name, int frameWidth);
// The number of frames of a slot (0 for a free slot or a failed load).
int ArtStripFrames(int slot);
// Copies frame of a slot to (x + 1, y + 1) of the canvas, the strip's top-left pixel transparent.
void DrawArtStripFrame(CDIB& canvas, int slot, int frame, int x, int y);
// Copies a rectangle of a strip into a canvas with one index transparent (-1: the top-left pixel).
void BlitStripFrame(CDIB& canvas, int x, int y, const CDIB& strip, int left, int top, int right, int bottom,
                    int transparentIndex);
// The items window's "misc32" slot, forgotten when the cache is freed.
int& Misc32StripSlot();
