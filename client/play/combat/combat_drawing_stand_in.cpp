// stand-in definitions of the battle's drawing until the effects are drawn; each draws nothing.
#include "play/combat/combat_drawing.h"

int DrawParticlePool(CDIB&, ParticlePool&) {
    return 0;
}
int DrawCursorPool(CDIB&, int) {
    return 0;
}
void DrawActionEffect(CDIB&) {}
void DrawThrownGift(CDIB&) {}
void DrawConditionIcons(CDIB&, const Actor&) {}
