// Local until the platform's program-wide generator links: the same generator, its own state.
#include "core/game_random_source.h"

#include "platform/game_random.h"

int NextGameRandom() {
    static platform::GameRandom random;
    return random.Next();
}
