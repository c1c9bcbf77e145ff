#pragma once
// Steps of a fight together: a sweep dense enough that a click lands on every monster of the
// scene's ground, and the vessa as its saved file holds it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "hero/hero.h"
#include "scenario_clients.h"
#include "test_support.h"

namespace scenario {

// The ground band of the scene pane where actors stand, and a step below a monster's smallest
// sprite, so one pass of clicks covers every place a monster can stand or walk to.
constexpr int kGroundLeft = 25, kGroundRight = 490, kGroundTop = 200, kGroundBottom = 335;
constexpr int kGroundStep = 18;
constexpr int kDenseClickMs = 40;

// Clicks every point of the ground band until `until`, with whatever panel is open (a spell
// chosen in the spell book casts it on the monster a click lands on).
inline std::string SweepGroundOnly(int from, int until) {
    std::string s;
    int t = from;
    while (t < until)
        for (int x = kGroundLeft; x <= kGroundRight && t < until; x += kGroundStep)
            for (int y = kGroundTop; y <= kGroundBottom && t < until; y += kGroundStep, t += kDenseClickMs)
                s += At(t, "click " + std::to_string(x) + " " + std::to_string(y));
    return s;
}

// Clicks every point of the ground band until `until` with the equipment open, so that a click on a
// monster while the own actor is asked for its action is an attack with the weapon in hand
// (elsewhere the actor walks). Column by column from the left, where the monsters enter and stand,
// so a pass meets them before the players.
inline std::string SweepGround(int from, int until) {
    return At(from - 500, std::string("click ") + kEquipButton) + SweepGroundOnly(from, until);
}

// Clicks over the vessa's own side of the ground, from the right where it stands, so that the first
// that lands on it, with an item chosen in the items window, uses the item on its own turn.
inline std::string ClickOwnSide(int from, int until) {
    std::string s;
    int t = from;
    while (t < until)
        for (int x = kGroundRight; x >= (kGroundLeft + kGroundRight) / 2 && t < until; x -= kGroundStep)
            for (int y = kGroundTop; y <= kGroundBottom && t < until; y += kGroundStep, t += kDenseClickMs)
                s += At(t, "click " + std::to_string(x) + " " + std::to_string(y));
    return s;
}

// The hit points the battle log says an actor lost and gained, from where it started.
inline int HitPointsAfter(const std::string& battleLog, const std::string& name, int start) {
    int hp = start, n = 0;
    std::size_t from = 0;
    while (from < battleLog.size()) {
        std::size_t end = battleLog.find_first_of("\r\n", from);
        if (end == std::string::npos) end = battleLog.size();
        const std::string line = battleLog.substr(from, end - from);
        if (std::sscanf(line.c_str(), (" " + name + " loses %d hit points").c_str(), &n) == 1) hp -= n;
        if (std::sscanf(line.c_str(), (" " + name + " gains %d hit points").c_str(), &n) == 1) hp += n;
        from = end + 1;
    }
    return hp;
}

// A camp made while the vessa still walks is made where the walk has got to.
constexpr int kWalkEndsMs = 9000;

// The vessa's record as it was last saved; nullopt when the file is not one whole record.
inline std::optional<Hero> SavedHero(const Client& c, const std::string& name,
                                     const std::string& world = "evergreen") {
    const std::string bytes =
        test_support::ReadWholeFile(c.programFolder / SavedHeroFile(name, ".her", world));
    if (bytes.size() != sizeof(Hero)) return std::nullopt;
    Hero hero;
    std::memcpy(static_cast<void*>(&hero), bytes.data(), sizeof hero);
    return hero;
}

// The kills a vessa's profile counts, over every monster or (`monster` 0 or above) of one.
inline int MonstersKilledIn(const std::string& profile, int monster = -1) {
    std::size_t at = profile.find("[monsters killed]");
    if (at == std::string::npos) return 0;
    const std::size_t end = profile.find('[', at + 1);
    int total = 0;
    for (at = profile.find('=', at); at < end && at != std::string::npos; at = profile.find('=', at + 1)) {
        const std::size_t key = profile.find_last_of("\r\n", at) + 1;
        if (monster < 0 || profile.compare(key, at - key, std::to_string(monster)) == 0)
            total += std::atoi(profile.c_str() + at + 1);
    }
    return total;
}

}  // namespace scenario
