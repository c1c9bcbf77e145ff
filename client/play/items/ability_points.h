#pragma once
// Ability points: the class's cap of an ability, the copy of a vessa's values into its scene
// actor, and the spending rules of the ability-points dialog.

#include <array>
#include <cstdint>

struct Hero;

inline constexpr int kAbilities = 5;
inline constexpr int kAbilityCeiling = 255;
inline constexpr std::uint32_t kHurryAfterMs = 30001;
inline constexpr std::uint32_t kApplyAfterMs = 60000;
inline constexpr int kRandomSpreadTries = 1000;
inline constexpr int kSyncPoints = 1;     // HP and MP
inline constexpr int kSyncAbilities = 2;  // abilities, totals, ratios, weapon, XP, level

int GetAbilityCap(const Hero* hero, int ability);
void SyncHeroToActor(const Hero& hero, int flags);

// What the dialog spends: points still to spend and the points added per ability.
class AbilitySpending {
public:
    // Limits the offer to the room below the caps; false when nothing can be spent.
    bool Open(const Hero& hero, int offered);
    int Left() const { return left_; }
    int Started() const { return started_; }
    int Added(int ability) const { return added_[std::size_t(ability)]; }
    int ValueOf(int ability) const { return base_[std::size_t(ability)]; }
    int Cap(int ability) const { return caps_[std::size_t(ability)]; }
    // One point more or less; false (the refusal sound) when it cannot.
    bool Add(int ability);
    bool Remove(int ability);
    // Spreads what is left at random (1,000 tries), then writes the abilities into the hero and
    // its actor.
    void Apply(Hero& hero);

private:
    std::array<int, kAbilities> base_{};
    std::array<int, kAbilities> added_{};
    std::array<int, kAbilities> caps_{};
    int left_ = 0;
    int started_ = 0;
};
