#include "play/scene/scene_actors.h"

#include "hero/hero.h"

// stand-in
std::vector<std::uint32_t>& RecordedHeroActors() {
    static std::vector<std::uint32_t> serials;
    return serials;
}

// stand-in
void AddHeroActor(const Hero& hero) {
    RecordedHeroActors().push_back(hero.serial);
}

// stand-in
int FindActorBySerial(std::uint32_t) {
    return -1;
}
