#pragma once
// The art-strip cache of the world's pictures.
// Stand-in until the art-strip cache is built.

// The cache slot (0..255) of the strip "art\<name>.bmp", loading it when new; -1 when it cannot.
int LoadArtStrip(const char* name, int frameWidth);
