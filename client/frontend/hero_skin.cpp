#include "frontend/hero_skin.h"

#include "hero/hero.h"
#include "image/cdib.h"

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
void DrawActorSprite(CDIB& target, const Hero&, int x, int y, int, int bob, int effect, bool dim) {
    constexpr int kMarkerHalf = 4;
    constexpr int kMarkerHeight = 12;
    platform::DeviceContext* dc = target.Dc();
    if (dc == nullptr) return;
    const platform::Colour colour = effect == 1 ? platform::Rgb(0, 0, 0)
                                    : dim       ? platform::Rgb(128, 128, 128)
                                                : platform::Rgb(255, 255, 255);
    dc->FillSolidRect({x - kMarkerHalf, y - kMarkerHeight - bob, x + kMarkerHalf, y - bob}, colour);
}
