#include "frontend/hero_skin.h"

#include "hero/hero.h"

// stand-in
int LoadHeroSkin(Hero& hero) {
    return int(hero.skinImage);
}

// stand-in
int FreeHeroSkin(Hero& hero) {
    hero.skinImage = 0;
    hero.skinFrames = 0;
    return 0;
}

// stand-in
void DrawActorSprite(CDIB&, const Hero&, int, int, int, int, int) {}
