#pragma once
// Actor sprite sheets: where a sheet is found, loading with its fallbacks, the blank test, the
// authoring guides, monster scaling and the death effects on a fallen frame.

#include <cstdint>
#include <string>
#include <string_view>

class CDIB;
struct Actor;

// The image any actor but a player falls back to when its own cannot be used.
inline constexpr std::string_view kFallbackMonsterImage = "lostsoul";
// MaskSpriteGuides mode for sheets of 48-pixel frames.
inline constexpr int kGuideMode48 = -4;
inline constexpr int kGuideFrame48 = 48;
inline constexpr int kMinSkinHeight = 36;
inline constexpr int kBlankPixelLimit = 1000;
inline constexpr int kMinScale = -8;
inline constexpr int kMaxScale = 8;
inline constexpr int kFallenFrame = 3;

// The path of a monster or prop image and whether the sheet is the mirrored local skin; empty
// when the name may not be used.
std::string GetSpritePath(std::string_view name, int& mirror);
// 1 when the actor has a sprite afterwards.
int LoadActorSprite(Actor& actor, int colourCode);
void FreeActorSprite(Actor& actor);
// The sheet to use: a new scaled one (the old is deleted) or the same one.
CDIB* ScaleMonsterSprite(CDIB* sheet, int factor);
void MaskSpriteGuides(CDIB& sheet, int mode);
// 1 when the sheet cannot be used as a player's skin.
int IsSkinBlank(const CDIB& sheet, int serial);
// Deforms frame 3 of a dead monster by the last spell's death effect; the draw mode.
int ApplyDeathEffect(CDIB& image, Actor& actor);
// Death effect 0..7 on the actor's sheet; 2 (plain) for a negative one or a sheet without room.
int DeformFallenFrame(Actor& actor, int effect);
// The spell whose death effect applies (the last spell shown), 0 none.
int& LastSpellShown();
