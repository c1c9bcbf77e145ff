#pragma once
// The status conditions: their table, the 35 counters of every actor, and how they are counted,
// ticked, cured and applied.

#include <cstdint>

struct Actor;

inline constexpr int kConditionRows = 46;
inline constexpr int kConditionLabelBytes = 80;
inline constexpr int kConditionVerbBytes = 128;
inline constexpr int kCureOffset = 100;  // a cure or raise row's code is 100 below its condition's

// Condition codes.
inline constexpr int kCondPoison = -2;
inline constexpr int kCondSap = -3;
inline constexpr int kCondStun = -4;
inline constexpr int kCondConfuse = -8;
inline constexpr int kCondCharm = -9;
inline constexpr int kCondTame = -10;
inline constexpr int kCondParalysis = -11;
inline constexpr int kCondLowerFirst = -20;  // strength; -24 dexterity
inline constexpr int kCondLowerLast = -24;

struct ConditionDef {
    std::int32_t code;
    std::int32_t icon;
    std::int32_t duration;  // condition ticks; -1 until cured
    std::int32_t endsOnDamage;
    std::int32_t cannotAct;
    std::int32_t cannotAttack;
    std::int32_t cannotCast;
    std::int32_t poison;
    std::int32_t sap;
    std::int32_t modifier;  // the counter counts applications instead of holding a duration
    std::int32_t element;
    const char* label;
    const char* verb;
    const char* description;
};

const ConditionDef* ConditionTable();
int FindConditionRow(int code);
// Counter -code for codes 0 to -34, else 0.
int HasCondition(const Actor& actor, int code);

struct ConditionCounts {
    int held = 0;
    int cannotAct = 0;
    int cannotAttack = 0;
    int cannotCast = 0;
    int poison = 0;
    int sap = 0;
};
ConditionCounts CountConditionKinds(const Actor& actor);
void TickConditions(Actor& actor, bool damage);
void CureCondition(Actor& actor, int code);
// Applies a condition, cure or raise code (c above 100 counts as the cure of c - 100) to the
// target and shows its line; tame makes the attacker the owner.
void ApplyConditionCode(Actor& target, int c, const Actor* attacker);
