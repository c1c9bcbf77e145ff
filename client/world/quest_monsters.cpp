// The MONSTERS section and the monster rules the battle code shares: per-level defaults and worth.
#include <algorithm>
#include <cstring>

#include "world/cold_zero.h"
#include "world/game_tables.h"
#include "world/quest_log.h"
#include "world/quest_parse_util.h"
#include "world/quest_parsers.h"
#include "world/quest_reader.h"

namespace {

// Rebuilds the monster table from the MONSTERS text, fills in the numbers its lines left open and
// works out what a monster is worth. ParseMonsters clears the table, stores each accepted line
// through ReadMonsterLine and calls ApplyMonsterDefaults once all are in. Record 0 is no monster:
// its fields are the percentages applied to the others' defaults. The defaults build on each
// other, as experience comes from the finished fighting numbers through GetMonsterValue, and gold
// from experience.
constexpr int kMonsterArgsRequired = 12;
constexpr int kGrowlSounds = 23;
constexpr int kPainSounds = 14;
// Written as experience or gold, this asks for a true 0; other numbers below 1 ask for the
// default.
constexpr int kNoReward = -2;
constexpr int kLeastDefaultGold = 5;
constexpr std::int64_t kGoldLevelOffset = 50;
constexpr std::int64_t kValueStepLimit = std::int64_t(1) << 32;
// A factor's own number is held to this, so that its product with a step's value fits 64 bits.
constexpr std::int64_t kValueFactorLimit = std::int64_t(1) << 30;

// The factor is the amount per 100 levels: level 10 at 1162 gives 11620 / 100, cut to 116. The
// product is taken in 64 bits and held to the int range.
int ScaleLevel(int level, int perHundred) {
    std::int64_t v = std::int64_t(level) * perHundred / 100;
    return int(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

void ReadMonsterLine(const QuestLineArgs& a, MonsterRecord& m, int id) {
    int d[kMaxDottedInts];
    CopyQuestField(m.name, a.Text(1));
    ReplaceCommas(m.name, ' ');
    CopyQuestField(m.skin, a.Text(2));
    ReplaceCommas(m.skin, ' ');
    a.Dotted(3, d);
    m.scale = d[0];
    m.flags = d[1];
    m.colorTable = d[2];
    m.transparency = d[3];
    const char* elementText = a.Text(4);
    m.element = QuestNumber(elementText);
    // The text after the first dot is the alignment; without a dot the field keeps the zeros of
    // the cleared record.
    if (const char* dot = std::strchr(elementText, '.')) CopyQuestField(m.alignment, dot + 1);
    m.maxHP = a.Number(5);
    m.maxMP = a.Number(6);
    m.defensePoints = a.Number(7);
    m.attackPoints = a.Number(8);
    m.xp = a.Number(9);
    m.gold = a.Number(10);
    m.level = a.Number(11);
    // The order is that of arguments 12 onwards, and kAbilityCount must not exceed the pointers
    // listed here.
    int* abilities[] = {&m.strength, &m.stamina, &m.agility, &m.dexterity, &m.wisdom};
    for (int i = 0; i < kAbilityCount; ++i) {
        *abilities[i] = a.Number(12 + i);
        AtMost(*abilities[i], kAbilityMax);
    }
    if (a.Empty(17))
        MadeUpSoundName(m.growlSound, sizeof m.growlSound, "growl", kGrowlSounds);
    else
        CopyQuestField(m.growlSound, a.Text(17));
    if (a.Empty(18))
        MadeUpSoundName(m.painSound, sizeof m.painSound, "pain", kPainSounds);
    else
        CopyQuestField(m.painSound, a.Text(18));
    m.attackPath = QuestAttackPath(a.Text(19));
    if (a.count > 20) CopyQuestField(m.aiCommand, a.Text(20));
    // Record 0 is never marked in use, so GetMonsterValue gives 0 for it.
    m.inUse = id > 0 ? 1 : 0;
}

int DefaultAbility(int percent, int level, int perHundred) {
    return std::min(ApplyGlobalPercent(percent, ScaleLevel(level, perHundred)), kAbilityMax);
}

// Must run after the last line, as record 0 may stand anywhere in the section.
void ApplyMonsterDefaults(MonsterRecord* monsters) {
    const MonsterRecord& g = monsters[0];
    for (int id = 1; id < kMonsterCount; ++id) {
        MonsterRecord& m = monsters[id];
        if (m.inUse == 0) continue;
        const int level = m.level;
        if (m.maxHP < 1) m.maxHP = ApplyGlobalPercent(g.maxHP, DefaultMonsterHP(level));
        if (m.maxMP < 1) m.maxMP = ApplyGlobalPercent(g.maxMP, DefaultMonsterMP(level));
        if (m.attackPoints < 1)
            m.attackPoints = ApplyGlobalPercent(g.attackPoints, DefaultMonsterAttack(level));
        if (m.defensePoints < 1)
            m.defensePoints = ApplyGlobalPercent(g.defensePoints, DefaultMonsterDefense(level));
        if (m.strength < 1) m.strength = DefaultAbility(g.strength, level, 197);
        if (m.stamina < 1) m.stamina = DefaultAbility(g.stamina, level, 212);
        // A wisdom of 0 stands as written; only a negative one takes the default, unlike the other
        // four abilities.
        if (m.wisdom < 0) m.wisdom = DefaultAbility(g.wisdom, level, 231);
        if (m.agility < 1) m.agility = DefaultAbility(g.agility, level, 189);
        if (m.dexterity < 1) m.dexterity = DefaultAbility(g.dexterity, level, 175);
        // GetMonsterValue reads this same record back from the table, so HP, stamina, attack and
        // defense must already have their defaults here.
        if (m.xp == kNoReward)
            m.xp = 0;
        else if (m.xp < 1)
            m.xp = ApplyGlobalPercent(g.xp, GetMonsterValue(id));
        if (m.gold == kNoReward) {
            m.gold = 0;
        } else if (m.gold < 1) {
            // A level of -50 or below has no default gold (the rule divides by level + 50); the sum
            // is taken in 64 bits, a level near the largest number would overflow it.
            const std::int64_t divisor = std::int64_t(level) + kGoldLevelOffset;
            if (divisor < 1) {
                m.gold = 0;
            } else {
                // Uses the experience settled just above. With 300 experience at level 10 this is
                // 400 * 50 / 60, cut to 333, before record 0's percentage and the floor of 5.
                std::int64_t gold = std::int64_t(m.xp) * 4 / 3 * 50 / divisor;
                gold = std::clamp<std::int64_t>(gold, INT32_MIN, INT32_MAX);
                m.gold = std::max(ApplyGlobalPercent(g.gold, int(gold)), kLeastDefaultGold);
            }
        }
    }
}

}  // namespace

int DefaultMonsterHP(int level) {
    return ScaleLevel(level, 1162);
}
int DefaultMonsterMP(int level) {
    return ScaleLevel(level, 513);
}
int DefaultMonsterAttack(int level) {
    return ScaleLevel(level, 567);
}
int DefaultMonsterDefense(int level) {
    return ScaleLevel(level, 834);
}

void ReplaceCommas(char* text, char replacement) {
    for (; *text != '\0'; ++text) {
        if (*text == ',') *text = replacement;
    }
}

// Starts from 40% of the HP and raises it by one factor per strength. With 1000 HP, stamina 30,
// attack 50, defense 60 and level 35 it goes 400, 440, 550, 660, 990. An ID out of range or not in
// use gives 0.
int GetMonsterValue(int id) {
    const MonsterRecord* monsters = MonsterTable();
    if (monsters == nullptr || id < 1 || id >= kMonsterCount || monsters[id].inUse == 0) return 0;
    const MonsterRecord& m = monsters[id];
    // Each step and each factor are held to ranges whose product fits 64 bits; values that big end
    // at the same clamp below.
    auto step = [](std::int64_t v, std::int64_t add, std::int64_t divisor) {
        add = std::clamp<std::int64_t>(add, -kValueFactorLimit, kValueFactorLimit);
        // At the limits this is about 2^32 times 2^30, which stays below the 2^63 of a signed
        // 64-bit number. Multiplying before dividing keeps the fraction a small factor adds.
        v = v * (add + divisor) / divisor;
        return std::clamp<std::int64_t>(v, -kValueStepLimit, kValueStepLimit);
    };
    std::int64_t v = std::int64_t(m.maxHP) * 40 / 100;
    v = step(v, m.stamina, 300);
    v = step(v, m.attackPoints, 200);
    v = step(v, m.defensePoints, 300);
    v = step(v, m.level, 70);
    return int(std::clamp<std::int64_t>(v, 1, kMonsterValueMax));
}

// Scales the table's experience by level: 200 at table level 10 is worth 300 for an actor of level
// 15. A record not in use needs no test of its own, since its cleared experience gives 0.
int MonsterValueAtLevel(int id, int actorLevel) {
    const MonsterRecord* monsters = MonsterTable();
    if (monsters == nullptr || id < 1 || id >= kMonsterCount) return 0;
    const MonsterRecord& m = monsters[id];
    std::int64_t v = m.xp;
    // A table level below 1 cannot scale: the worth stays the table's.
    if (actorLevel != m.level && m.level > 0) v = v * actorLevel / m.level;
    return int(std::clamp<std::int64_t>(v, 0, kMonsterValueMax));
}

// Returns the number of lines stored, where a repeated ID counts each time and the last line wins.
int ParseMonsters() {
    MonsterRecord* monsters = MonsterTable();
    if (monsters == nullptr) return 0;
    ZeroColdBlock(monsters, sizeof(MonsterRecord) * kMonsterCount);
    static QuestLineArgs a;
    int stored = 0;
    for (const char* line : SectionLines(kSectionMonsters)) {
        a.Split(line);
        if (a.count < kMonsterArgsRequired) {
            QuestLog("*** Not enough arguments in Monster (12 required) (%s)", line);
            continue;
        }
        int id = a.Number(0);
        if (id < 0 || id >= kMonsterCount) {
            QuestLog("*** Demon has ID out of range (0-%d) (%s)", kMonsterCount - 1, line);
            continue;
        }
        MonsterRecord& m = monsters[id];
        if (m.inUse != 0) QuestLog("*** Duplicate use of Demon ID %d (%s)", id, line);
        // The table was cleared above: only a record an earlier line wrote needs clearing (ID 0 is
        // written but never marked in use).
        if (m.inUse != 0 || id == 0) std::memset(&m, 0, sizeof m);
        ReadMonsterLine(a, m, id);
        ++stored;
    }
    // Waits for the whole section, so that each default sees the final record 0 and the final
    // version of a repeated ID.
    ApplyMonsterDefaults(monsters);
    return stored;
}
