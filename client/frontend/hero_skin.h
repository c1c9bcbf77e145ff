#pragma once
// A vessa's skin sheet. Stand-in until the skin loader is built: no picture is loaded, freeing
// only clears the record's handles, and nothing is drawn.

class CDIB;
struct Hero;

// stand-in: loads the skin sheet the record names; returns non-zero when one is loaded.
int LoadHeroSkin(Hero& hero);
// stand-in: releases the record's skin sheet; returns 0.
int FreeHeroSkin(Hero& hero);
// stand-in: draws frame of the hero's skin at (x, y) into target with an effect, mirrored when set.
void DrawActorSprite(CDIB& target, const Hero& hero, int x, int y, int frame, int effect, int mirror);

class CDIB;
// stand-in: draws a Hero's sprite with its feet at (x, y) in facing code, raised by bob pixels,
// in an effect mode (0 plain, 1 silhouette, 3 ghostly), dimmed when asked. Until skins are drawn
// a plain marker stands where the Hero is.
void DrawActorSprite(CDIB& target, const Hero& hero, int x, int y, int facing, int bob, int effect, bool dim);
