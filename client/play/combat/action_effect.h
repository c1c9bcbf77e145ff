#pragma once
// One action of one actor on another turned into a signed result: a loss or gain of hit points or
// one of the result codes; and the rules it leans on (variance, success, abilities, the PK rule).

#include <cstdint>
#include <string>

struct Actor;
struct Hero;

// Results beside hit-point changes.
inline constexpr int kResultTrophiesGiven = 32759;
inline constexpr int kResultSummon = 32760;
inline constexpr int kResultSpellFailed = 32761;
inline constexpr int kResultCured = 32762;
inline constexpr int kResultInfected = 32763;
inline constexpr int kResultGoldGiven = 32764;
inline constexpr int kResultItemUsedOnSelf = 32765;
inline constexpr int kResultItemGiven = 32766;
inline constexpr int kResultMiss = 32767;
inline constexpr bool IsResultCode(int value) {
    return value >= kResultTrophiesGiven && value <= kResultMiss;
}
inline constexpr int kEffectLowest = -32760;
inline constexpr int kEffectCapped = 32000;
inline constexpr int kHealCap = 32000;

// Actions beside spell ids.
inline constexpr int kActionHand = 0;
inline constexpr int kActionItem = -3;
inline constexpr int kActionGold = -4;
inline constexpr int kActionTrophies = -5;

// Ability codes.
inline constexpr int kAbilityStrength = 100;
inline constexpr int kAbilityWisdom = 101;
inline constexpr int kAbilityStamina = 102;
inline constexpr int kAbilityAgility = 103;
inline constexpr int kAbilityDexterity = 104;

// Spell powers.
inline constexpr int kPowerResurrect = -1;
inline constexpr int kPowerSummonSame = -200;
inline constexpr int kPowerSummonSameElement = -201;
inline constexpr int kPowerSummonRandom = -202;
inline constexpr int kPowerSummonMonster = -203;
inline constexpr int kPowerSummonItem = -300;

// Map flags the rules read.
inline constexpr std::uint32_t kMapFlagPkAnyone = 4;
inline constexpr std::uint32_t kMapFlagNoPk = 8;
inline constexpr std::uint32_t kMapFlagWeakHeals = 4096;
inline constexpr std::uint32_t kMapFlagNoConditions = 32768;
inline constexpr std::uint32_t kMapFlagNoDebuffs = 65536;
inline constexpr std::uint32_t kMapFlagNoPkResurrect = 131072;

inline constexpr int kCriticalDivisor = 50;
inline constexpr int kOwnerScriptPlayers = 2147483647;

int ComputeActionEffect(int action, int attackerSlot, int targetSlot, int count, int& spellOut,
                        std::string& text);
int ComputeActionEffectClamped(int action, int attackerSlot, int targetSlot, int count, int& spellOut,
                               std::string& text);
void ClampEffect(int& value);
void ApplyDamageVariance(int& value, bool& critical, bool attackerIsMonster, int criticalDivisor);
int SuccessChancePercent(int base, int skillPoints);
int Ability(const Actor& actor, int code);
int EquipmentElementResist(const Actor& actor, int element);
bool CanAttack(const Actor& target, const Actor& attacker);
// The part of the player-versus-player rule every client knows alike (the map's flags and both
// players' player-killer flags): true when it keeps the target player out of the attacker's reach.
bool PkRuleShieldsPlayer(const Actor& target, const Actor& attacker);
// The result: 1 for a revival, -1 for a death, 0 otherwise.
int AddClamped(int& value, int delta, int max, bool force);
int AddClampedCell(std::int32_t& cell, int delta, int max, bool force);
const char* CriticalText(int kind);
void AnnounceCritical(int value, int kind);
bool IsSummonPower(int power);
int WeaponSpell(const Actor& actor);
int DescribeSpellPower(std::string& text, int power, bool group);
int RandomMonsterUpToLevel(int element, int levelA, int levelB);
