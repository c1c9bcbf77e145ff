// The local vessa's age, which the stock prices rise with.
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "hero/vessa_state.h"
#include "session/session_services.h"

std::int64_t GetVessaAgeAt(std::int64_t t) {
    const Hero* vessa = LocalHero();
    if (!IsIncarnated() || vessa == nullptr || vessa->birthTime == 0) return 0;
    std::int64_t birth = vessa->birthTime;
    return birth < t ? t - birth : 0;
}
