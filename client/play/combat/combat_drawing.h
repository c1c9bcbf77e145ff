#pragma once
// The battle's drawing over the scene image: particle pools, the action's effect, the flying gift
// and the condition icons over each actor.

class CDIB;
struct Actor;
struct ParticlePool;

// The number of particles drawn.
int DrawParticlePool(CDIB& image, ParticlePool& pool);
// The cursor trail of that click mode (1 to 3).
int DrawCursorPool(CDIB& image, int clickMode);
void DrawActionEffect(CDIB& image);
void DrawThrownGift(CDIB& image);
void DrawConditionIcons(CDIB& image, const Actor& actor);
