#pragma once
// One frame of a sprite sheet (a skin or a monster) drawn with its shadow, as the map, the scene,
// the pets, the character card and the skin dialog draw figures.

#include "platform/types.h"

class CDIB;

// Frame numbers from this one up select the strip layout (frame - 16); below it the 3 x 3 grid.
inline constexpr int kStripFrameBase = 16;
// Shadow styles: 1 a dark red ground ellipse (grid), 2 no shadow (strip), 3 a silhouette shadow.
inline constexpr int kShadowRed = 1;
inline constexpr int kShadowNone = 2;
inline constexpr int kShadowSilhouette = 3;
// The current map's flag that turns every sprite shadow off.
inline constexpr unsigned kMapFlagNoShadows = 0x40;

// (x, y) is the ground under the figure's centre. out (may be null) receives the figure's area in
// the strip layout. Returns 0.
int DrawActorSprite(CDIB& dst, int x, int y, const CDIB& sheet, int frame, int shadowStyle, int lift,
                    platform::Rect* out, int mode, int mirror);
// 1 when the sheet's second top-row pixel is transparent too: the sheet carries no shadow.
int SheetHasNoShadow(const CDIB& sheet);
