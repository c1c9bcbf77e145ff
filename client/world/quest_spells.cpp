// The SPELLS section: one spell a line, costs and damage defaulted from the spell's level.
#include <algorithm>
#include <cstring>

#include "platform/game_random.h"
#include "world/game_tables.h"
#include "world/quest_log.h"
#include "world/quest_parse_util.h"
#include "world/quest_parsers.h"
#include "world/quest_reader.h"

namespace {

constexpr int kSpellArgsRequired = 7;
constexpr int kSpellLevelSpan = 100;
constexpr int kFxRowMax = 199;
constexpr int kFxColumnsMax = 31;
constexpr int kSparkleMax = 1023;
constexpr int kDefaultFxColumns = 16;
constexpr int kDefaultSparkles = 32;
constexpr int kDefaultFrameMs = 100;
constexpr int kSummonSounds = 8;
constexpr int kTravelSounds = 12;
constexpr int kStrikeSounds = 11;

// Signed 32-bit arithmetic that wraps, as every client computes it.
std::int32_t WrapScale(std::int32_t value, std::int32_t percent) {
    // The product is taken unsigned because signed overflow is undefined in C++. Casting back
    // before the division keeps the division signed, so it drops the fraction toward zero: 290 at
    // 145 percent is 42050, then 420.
    return std::int32_t(std::uint32_t(value) * std::uint32_t(percent)) / 100;
}

// Expects a zeroed record and a line already checked for seven arguments. Fields whose optional
// argument is absent and that have no default here stay zero, and a zero cost or damage is what
// ApplySpellDefaults later takes as "work it out from the level".
void ReadSpellLine(const QuestLineArgs& a, SpellRecord& s, int id) {
    int d[kMaxDottedInts];
    CopyQuestField(s.name, a.Text(1));
    s.ppCost = a.Number(2);
    s.element = a.Number(3);
    a.Dotted(4, d);
    s.damage = d[0];
    s.summonMonster = d[1];
    s.mpCost = a.Number(5);
    a.Dotted(6, d);
    // One number carries both the level and the high-level mark: 103 gives highLevel 1 and level
    // 3, while 42 gives highLevel 0 and level 42.
    s.highLevel = d[0] >= kSpellLevelSpan ? 1 : 0;
    s.level = d[0] % kSpellLevelSpan;
    s.flags = d[1];
    s.levelRequired = d[2];
    s.tokenRequired = d[3];
    s.trophyConsumed = d[4];
    s.trophyMade = d[5];
    // A count below 2, negative ones included, is stored as 1.
    s.trophyConsumedCount = d[6] < 2 ? 1 : d[6];
    s.trophyMadeCount = d[7] < 2 ? 1 : d[7];
    if (a.count >= 8) s.pathStyle = a.Number(7);
    if (a.count >= 9) {
        s.fxRow = a.Number(8);
        if (s.fxRow < 0 || s.fxRow > kFxRowMax)
            QuestLog("*** Spell #%d has 'row' out of range (0-%d)", id, kFxRowMax);
    }
    s.fxColumns = a.count >= 10 ? a.Number(9) : kDefaultFxColumns;
    if (s.fxColumns < 0 || s.fxColumns > kFxColumnsMax)
        QuestLog("*** Spell #%d has 'maxCols' out of range (0-31)", id);
    s.sparkleCount = a.count >= 11 ? a.Number(10) : kDefaultSparkles;
    if (s.sparkleCount < 0 || s.sparkleCount > kSparkleMax) {
        QuestLog("*** Spell #%d has 'maxFx' out of range (0-%d)", id, kSparkleMax);
        // Both ends of the range land here, so a negative count becomes 1023 just as 5000 does.
        s.sparkleCount = kSparkleMax;
    }
    s.frameMs = a.count >= 12 ? a.Number(11) : kDefaultFrameMs;
    if (a.count >= 13) {
        // Three values are packed in groups of three decimal digits, gravity lowest: 2015030 gives
        // gravity 30, fx 15 and weather 2.
        int n = a.Number(12);
        s.gravity = n % 1000;
        s.fx = (n % 1000000) / 1000;
        s.weather = (n % 1000000000) / 1000000;
        // The same argument is read again in its dotted form. Its second and third parts replace
        // the packed fx and weather only when above zero, so a zero part leaves the packed value
        // standing.
        a.Dotted(12, d);
        if (d[1] > 0) s.fx = d[1];
        if (d[2] > 0) s.weather = d[2];
    }
    if (a.count >= 14) s.loopStyle = a.Number(13);
    // An empty argument gets a name built from the prefix and the number of choices; otherwise the
    // line's own text is used, cut to leave room for the terminator.
    auto sound = [&](char* field, int arg, const char* prefix, int choices) {
        if (a.Empty(arg))
            MadeUpSoundName(field, kSoundNameSize, prefix, choices);
        else
            CopyQuestText(field, kSoundNameSize, a.Text(arg), kSoundNameSize - 1);
    };
    sound(s.summonSound, 14, "summon", kSummonSounds);
    sound(s.travelSound, 15, "travel", kTravelSounds);
    sound(s.strikeSound, 16, "magic", kStrikeSounds);
    if (a.count >= 18) {
        a.Dotted(17, d);
        s.imageVariant = d[0];
        s.imageIndex = d[1];
    }
    // ID 0 is no spell: its costs and damage serve as the global percentages in
    // ApplySpellDefaults, which passes over records not in use.
    s.inUse = id > 0 ? 1 : 0;
}

// Must run after the whole section is read, because the line for ID 0 may stand anywhere in it and
// its figures affect every default worked out here.
void ApplySpellDefaults(SpellRecord* spells) {
    const SpellRecord& global = spells[0];
    for (int id = 1; id < kSpellCount; ++id) {
        SpellRecord& s = spells[id];
        if (s.inUse == 0) continue;
        // Scaled starting values: a for ppCost, b for damage, c for mpCost. Each level multiplies
        // them and drops the fraction, so the steps can't be folded into one power without
        // changing results. Level 2 gives a 11250, b 5070 and c 420, hence 562, 50 and 4 before
        // the global percentages.
        std::int32_t a = 5000, b = 3000, c = 200;
        for (int i = 0; i < s.level; ++i) {
            c = WrapScale(c, 145);
            a = WrapScale(a, 150);
            b = WrapScale(b, 130);
        }
        // High level doubles the ppCost base and adds a fifth to the mpCost base, but leaves
        // damage alone: at level 2, a becomes 22500 and c 504.
        if (s.highLevel != 0) {
            a = WrapScale(a, 200);
            c = WrapScale(c, 120);
        }
        // Zero means the line set no cost. The floor of 1 keeps a small percentage from turning a
        // default back into zero.
        if (s.mpCost == 0) s.mpCost = std::max(ApplyGlobalPercent(global.mpCost, c / 100), 1);
        if (s.ppCost == 0) s.ppCost = std::max(ApplyGlobalPercent(global.ppCost, a / 20), 1);
        // A spell with element 0 may keep zero damage, so none is made up for it.
        if (s.damage == 0 && s.element != 0)
            s.damage = std::max(ApplyGlobalPercent(global.damage, b / 100), 1);
        // Each spell in use takes one draw in ID order; another draw inside this loop would shift
        // the seeds of the spells after it.
        s.randomSeed = platform::GameRand().Next();
    }
}

}  // namespace

int ParseSpells() {
    SpellRecord* spells = SpellTable();
    if (spells == nullptr) return 0;
    std::memset(spells, 0, sizeof(SpellRecord) * kSpellCount);
    static QuestLineArgs a;
    int stored = 0;
    for (const char* line : SectionLines(kSectionSpells)) {
        a.Split(line);
        if (a.count < kSpellArgsRequired) {
            QuestLog("*** Not enough arguments in Spell (7 required) (%s)", line);
            continue;
        }
        int id = a.Number(0);
        if (id < 0 || id >= kSpellCount) {
            QuestLog("*** Spell has ID out of range (1-%d) (%s)", kSpellCount - 1, line);
            continue;
        }
        SpellRecord& s = spells[id];
        if (s.inUse != 0) QuestLog("*** Duplicate use of spell ID %d (%s)", id, line);
        // The table was cleared above: only a record an earlier line wrote needs clearing (ID 0 is
        // written but never marked in use).
        if (s.inUse != 0 || id == 0) std::memset(&s, 0, sizeof s);
        ReadSpellLine(a, s, id);
        // Counts lines stored, not distinct spells: a repeated ID counts again, and so does the
        // line for ID 0.
        ++stored;
    }
    ApplySpellDefaults(spells);
    return stored;
}
