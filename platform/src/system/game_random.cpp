#include "platform/game_random.h"

namespace platform {

GameRandom& GameRand() {
    static GameRandom generator;
    return generator;
}

}  // namespace platform
