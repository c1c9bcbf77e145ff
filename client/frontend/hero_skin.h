#pragma once
// A vessa's skin sheet: loaded from "skins\<name>.bmp" on first need (the class's default skin when
// that fails), held by the record through a handle, and released before every change of name.

#include <cstdint>
#include <string>
#include <string_view>

class CDIB;
struct Hero;

// The smallest sheet height a skin may have (three map cells of 12 pixels).
inline constexpr int kSkinMinHeight = 36;

// Loads the skin sheet the record names unless one is loaded; returns the skin-loaded value
// (non-zero when a sheet is loaded).
int LoadHeroSkin(Hero& hero);
// Releases the record's skin sheet and clears the skin-loaded value; returns 0.
int FreeHeroSkin(Hero& hero);
// The record's loaded sheet, or null.
CDIB* HeroSkinImage(const Hero& hero);
// Sets the file's last-write time to now; nothing when it cannot be opened.
void TouchFileTime(std::string_view path);
// Draws a frame of the hero's loaded skin with (x, y) the ground under it, lifted by effect pixels
// over a plain shadow; nothing without a skin.
void DrawActorSprite(CDIB& target, const Hero& hero, int x, int y, int frame, int effect, int mirror);
// "<program>\skins\<name>.bmp".
std::string SkinFilePath(std::string_view skinName);
// The map's figure of a Hero: the grid cell of its facing code from its loaded skin, feet at (x, y),
// raised by bob pixels, in an effect mode (0 plain, 1 silhouette, 3 ghostly); a dimmed Hero stands
// on a dark red shadow. Nothing without a skin.
void DrawActorSprite(CDIB& target, const Hero& hero, int x, int y, int facing, int bob, int effect, bool dim);
