#pragma once
// What a spell of negative power does to its target once it took hold (summons and conditions),
// and the consumables used on a vessa.

#include <string>

struct Actor;
struct Hero;

inline constexpr int kSummonOwnerSerial = 12345678;
inline constexpr int kSummonFullStateCountdown = 10;

void ApplySpellCondition(Actor& target, int spell, bool isHost, const Actor& attacker);
// kind receives 1 for a gain or neutral change, 2 for a loss; text a short label. Returns 1 when
// the item did something.
int UseItemOnHero(Hero& hero, int item, int& kind, std::string& text);
void AbilityChangeMessage(const Hero& hero, int code, int amount);
