#pragma once
// The scene's actors as the vessa code adds them. Stand-in until the scene is built: the serials
// added are recorded.

#include <cstdint>
#include <vector>

struct Hero;

// stand-in: the actor slot of that serial in the scene, or -1 (no scene is kept yet).
int FindActorBySerial(std::uint32_t serial);
// stand-in: adds the vessa to the scene window as an actor.
void AddHeroActor(const Hero& hero);
// stand-in: serials added so far; cleared by tests.
std::vector<std::uint32_t>& RecordedHeroActors();
