#pragma once
// The battle's drawing over the scene image: the effect sheets, the particle pools, the action's
// effect, the flying gift and the condition icons over each actor.

class CDIB;
struct Actor;
struct ParticlePool;

inline constexpr int kEffectCellPixels = 16;
inline constexpr int kGiftLift = 64;
inline constexpr int kTrophyAbove = 48;
inline constexpr int kPictureAbove = 32;
inline constexpr int kGoldPictureCell = 28;
inline constexpr int kConditionIconStepX = 8;
inline constexpr int kConditionIconStepY = 2;
inline constexpr int kOptionPetIcons = 6;
inline constexpr int kPetIconCode = 10;
inline constexpr int kPetOwnerTextTenths = 90;

// (Re)loads the 20 attack and 20 effects sheets and the condition icon strip, world art first.
void LoadEffectSheets();
// An effects sheet 0..19, or null when it is not loaded.
const CDIB* EffectSheet(int number);
// The world's missile sheets "attack%02d.bmp" (the scene's missiles are drawn from them).
CDIB* AttackSheet(int number);
void FreeAttackSheets();
// The condition icon strip ("disease.bmp"), or null.
const CDIB* ConditionIconStrip();

// The number of particles drawn; ages the drawn ones and retires those past their frames.
int DrawParticlePool(CDIB& image, ParticlePool& pool);
// The cursor trail of click mode 1 (attack), 2 (cast) or 3 (use item); the number drawn.
int DrawCursorPool(CDIB& image, int clickMode);
void DrawActionEffect(CDIB& image);
// The gift of the action being shown, on its arc from the giver to the receiver.
void DrawThrownGift(CDIB& image);
// Cell of an item kind's art strip centred on the point, the strip's bottom-left pixel see-through.
void DrawItemArtCell(CDIB& image, int kind, int variant, int cell, int x, int y);
// The trophy's picture centred on the point.
void DrawTrophyPicture(CDIB& image, int trophy, int x, int y);
void DrawConditionIcons(CDIB& image, const Actor& actor);
