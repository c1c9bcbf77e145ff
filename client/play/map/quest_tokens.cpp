/*
 * Sets, clears and queries the local hero's quest token bits, with the sign of the argument
 * choosing the action or the expected answer.
 */
#include "play/map/quest_tokens.h"

#include <cstdlib>

#include "hero/hero_table.h"
#include "play/map/token_bits.h"
#include "session/peer_session.h"

void SetToken(int n, int value) {
    Hero* hero = LocalHero();
    if (hero == nullptr) return;
    BitArrayOp(hero->questTokens, n, kHeroTokenBits, value >= 0 ? kBitSet : kBitClear);
}

int HasToken(int n) {
    // Widened before taking the absolute value, since negating the lowest int would overflow.
    const long long k = std::llabs(static_cast<long long>(n));
    const Hero* hero = LocalHero();
    if (!IsPlayingOnline() || hero == nullptr || k == 0 || k >= kHeroTokenBits) return n >= 0 ? 1 : 0;
    const bool held = TestBit(hero->questTokens, k, kHeroTokenBits) != 0;
    return (n >= 0) == held ? 1 : 0;
}
