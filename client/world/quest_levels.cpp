// The LEVELS section: character classes, their keywords and their level tables.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "world/cold_zero.h"
#include "world/game_tables.h"
#include "world/quest_log.h"
#include "world/quest_parse_util.h"
#include "world/quest_parsers.h"
#include "world/quest_reader.h"

namespace {

// Rebuilds the class table from the LEVELS text. ParseLevels clears the table, then hands each
// line either to ApplyKeyword, for the class opened last, or to StoreLevelLine as a numbered
// level. LevelState carries what one line leaves for later ones: the open class, its AUTO_MAX
// numbers and how far titles were written. A level 0 line opens a class, and the next line with a
// higher level triggers AutoMaxFill. Once the last line is in, FinishClass turns per-level gains
// into running totals and fills in missing titles.
constexpr int kLevelArgsRequired = 5;
constexpr int kKeyClassStep = 100;
constexpr int kPercentMax = 100;
constexpr int kHiddenClassValueMax = 100;
constexpr int kAutoMaxSpread = 99;
constexpr int kAutoMaxCapStep = 5000;
constexpr int kFirstXpStep = 20;
constexpr int kXpStepGrowth = 150;
constexpr double kXpCurveScale = 450000.0;
constexpr double kXpCurvePower = 2.5;
constexpr int kXpCurveOffset = 10;
constexpr char kDefaultDescription[] = "...";
constexpr char kTitleSeparator = '|';
constexpr int kTitlePrefetchLevels = 8;

struct LevelState {
    // Stays -1 until a level 0 line is accepted; before that no line is tried as a keyword.
    int current = -1;
    int a = 0, b = 0, c = 0, d = 0, e = 0;  // AUTO_MAX numbers
    // Set by a level 0 line and cleared by the next line above level 0, so the AUTO_MAX numbers
    // are spread once per opened class.
    bool pending = false;
    // Kept per class because FinishClass runs after all the lines, when a to e hold only the
    // numbers of the class opened last.
    bool autoHp[kClassCount] = {};
    bool autoMp[kClassCount] = {};
    // How far into its title fields a line wrote each level this load (its title text and the
    // terminator bound every part); 0: the fields still hold the clearing's zeros.
    std::uint16_t titleExtent[kClassCount][kLevelCount] = {};
};

// The experience curve is the same for every class: worked out once, not per class and level.
const std::array<std::int64_t, kLevelCount>& XpCurve() {
    static const std::array<std::int64_t, kLevelCount> curve = [] {
        std::array<std::int64_t, kLevelCount> c{};
        // Level 0 keeps its 0. Level 1 gives 0.01 to the power 2.5, times 450000, which is 4.5 and
        // is cut to 4.
        for (int level = 1; level < kLevelCount; ++level)
            c[std::size_t(level)] = std::int64_t(std::pow(level * 0.01, kXpCurvePower) * kXpCurveScale);
        return c;
    }();
    return curve;
}

// Totals are summed in 64 bits and held to the int range only when stored, so a huge total stops
// at the limit instead of wrapping.
int Saturate(std::int64_t v) {
    return int(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// Argument 0 is the keyword itself, so out[i] takes argument i + 1.
void ReadValues(const QuestLineArgs& a, int* out, int count, int low, int high) {
    for (int i = 0; i < count; ++i) out[i] = std::clamp(a.Number(1 + i), low, high);
}

void ReadValues(const QuestLineArgs& a, int* out, int count) {
    for (int i = 0; i < count; ++i) out[i] = a.Number(1 + i);
}

// Applies a keyword line to the current class; false when argument 0 is no keyword.
bool ApplyKeyword(const QuestLineArgs& a, ClassRecord& r, LevelState& st) {
    // Most lines are numbered levels: a first letter no keyword has rules out all of them.
    const int first = a.Text(0)[0] & ~0x20;
    // Masking with ~0x20 clears the bit that tells ASCII small letters from capitals: 'd' (0x64)
    // becomes 'D' (0x44), while '1' (0x31) becomes 0x11 and matches nothing. A keyword with a new
    // first letter must be added here too, or its branch below is never reached.
    if (first != 'A' && first != 'D' && first != 'H' && first != 'M' && first != 'N' && first != 'S')
        return false;
    auto is = [&](const char* word) { return IsQuestKeyword(a.Text(0), word); };
    if (is("START_ABILITY")) {
        ReadValues(a, r.startAbility, kAbilityCount, INT32_MIN, kAbilityMax);
        // Tells abilities given as 0 from the zeros StartClass puts there.
        r.startAbilityGiven = 1;
    } else if (is("MAX_ABILITY")) {
        ReadValues(a, r.maxAbility, kAbilityCount, INT32_MIN, kAbilityMax);
    } else if (is("START_ITEMS")) {
        // IDs are held to the table's range, so a number that is too large becomes the last item
        // instead of an index past the end.
        ReadValues(a, r.startItems, kStartListSize, 0, kItemCount - 1);
    } else if (is("START_SPELLS")) {
        ReadValues(a, r.startSpells, kStartListSize, 0, kSpellCount - 1);
    } else if (is("START_TOKENS")) {
        ReadValues(a, r.startTokens, kStartListSize, 0, kTokenCount - 1);
    } else if (is("START_ELEMENT_PP")) {
        ReadValues(a, r.startElementPP, kElementCount);
    } else if (is("MAX_ELEMENT_PP")) {
        ReadValues(a, r.maxElementPP, kElementCount);
    } else if (is("START_HAND_PP")) {
        ReadValues(a, r.startHandPP, kHandCount);
    } else if (is("MAX_HAND_PP")) {
        ReadValues(a, r.maxHandPP, kHandCount);
    } else if (is("DESCRIPTION")) {
        CopyQuestField(r.description, a.Text(1));
    } else if (is("MAGIC_RATIO")) {
        // Goes into level 0's slot only; the other levels take their ratio from their own lines in
        // StoreLevelLine.
        r.levelColumns[kColMagicRatio][0] = std::min(a.Number(1), kPercentMax);
    } else if (is("HAND_RATIO")) {
        r.levelColumns[kColHandRatio][0] = std::min(a.Number(1), kPercentMax);
    } else if (is("START_LOCATION")) {
        ReadValues(a, r.startLocation, kStartLocationSize);
    } else if (is("NO_GIFTS")) {
        r.noGifts = 1;
    } else if (is("DEFAULT_SKIN")) {
        for (int v = 0; v < kTitleVariants; ++v) CopyQuestField(r.defaultSkins[v], a.Text(1 + v));
    } else if (is("HIDDEN_CLASS")) {
        r.hiddenClass = 1;
        r.hiddenClassValue = std::min(a.Number(1), kHiddenClassValueMax);
    } else if (is("MAX_WALLET")) {
        int wallet = std::max(a.Number(1), 0);
        // A limit of 0 or less is stored as -1, which keeps it apart from the 0 a class has when
        // no line gives one.
        r.maxWallet = wallet < 1 ? -1 : wallet;
    } else if (is("AUTO_MAX")) {
        // Only noted here. AutoMaxFill spreads them when the first line above level 0 arrives, so
        // this keyword belongs between the level 0 line and that one.
        st.a = a.Number(1);
        st.b = a.Number(2);
        st.c = a.Number(3);
        st.d = a.Number(4);
        st.e = a.Number(5);
    } else {
        return false;
    }
    return true;
}

// Runs on each level 0 line, so a repeated one brings back these defaults. Fields not set here,
// such as the item and spell lists, keep what earlier lines wrote.
void StartClass(ClassRecord& r) {
    r.startAbilityGiven = 0;
    for (int i = 0; i < kAbilityCount; ++i) {
        r.startAbility[i] = 0;
        r.maxAbility[i] = kAbilityMax;
    }
    for (int i = 0; i < kElementCount; ++i) {
        r.startElementPP[i] = 0;
        r.maxElementPP[i] = kPointsMaxDefault;
    }
    for (int i = 0; i < kHandCount; ++i) {
        r.startHandPP[i] = 0;
        r.maxHandPP[i] = kPointsMaxDefault;
    }
    CopyQuestField(r.description, kDefaultDescription);
}

// Spreads HP from a to b and MP from c to d (MP from level e) over the levels as per-level gains.
void AutoMaxFill(ClassRecord& r, const LevelState& st) {
    if (st.a > 0) {
        // Level 0 holds the starting amount and level 1 adds nothing, so a class has exactly a at
        // level 1. From there the running total aims at a plus (level - 1) / 99 of the spread.
        const std::int64_t spread = std::int64_t(st.b) - st.a;
        std::int64_t sum = 0;
        for (int level = 0; level < kLevelCount; ++level) {
            std::int64_t v;
            if (level == 0) {
                v = st.a;
            } else if (level == 1) {
                v = 0;
            } else {
                // The gain is the target minus what was really handed out, so an amount held back
                // by the cap is made up later. With a = 50 and b = 1040, level 2 wants 10 but gets
                // 2, and level 3 then wants 18 and gets 3.
                v = (level - 1) * spread / kAutoMaxSpread - sum + st.a;
                // The cap grows by one per level for each started 5000 of spread: a spread of
                // 12000 allows 3 * level. When b lies far below a the cap turns negative; the
                // inner max keeps the upper bound at 0, as std::clamp needs low <= high.
                v = std::clamp<std::int64_t>(
                    v, 0, std::max<std::int64_t>(0, (spread / kAutoMaxCapStep + 1) * level));
            }
            r.levelColumns[kColHpGain][level] = Saturate(v);
            sum += v;
        }
    }
    if (st.c > 0) {
        const std::int64_t spread = std::int64_t(st.d) - st.c;
        const int e = st.e;
        std::int64_t sum = 0;
        for (int level = 0; level < kLevelCount; ++level) {
            std::int64_t v;
            // MP begins at level e with the amount c, and the sum is restarted so that nothing
            // before e counts towards the target.
            if (level < e) {
                v = 0;
                sum = 0;
            } else if (level == e) {
                v = st.c;
                sum = 0;
            } else {
                // Aims at d on kMaxLevel. With a spread under 5000 the cap is 2 one level after e,
                // 3 on the next, and so on.
                v = std::int64_t(level - e) * spread / (kMaxLevel - e) - sum + st.c;
                std::int64_t cap = (spread / kAutoMaxCapStep + 1) * (level - e + 1);
                v = std::clamp<std::int64_t>(v, 0, std::max<std::int64_t>(0, cap));
            }
            r.levelColumns[kColMpGain][level] = Saturate(v);
            sum += v;
        }
    }
}

void StoreLevelLine(const QuestLineArgs& a, ClassRecord& r, int level, const LevelState& st) {
    r.levelColumns[kColFirstNumber][level] = a.Number(1);
    // With AUTO_MAX numbers in force the filled column stands and the line's own gain is ignored.
    // A level 0 line comes when a and c were just reset, so its gains are stored first and the
    // fill replaces them later.
    if (st.a == 0) r.levelColumns[kColHpGain][level] = a.Number(2);
    if (st.c == 0) r.levelColumns[kColMpGain][level] = a.Number(3);
    SetLevelTitles(r, level, a.Text(4));
    // One number sets both columns: 30 gives a magic ratio of 30 and a hand ratio of 70. Shorter
    // lines leave both as they were.
    if (a.count >= 6) {
        int ratio = std::clamp(a.Number(5), 0, kPercentMax);
        r.levelColumns[kColMagicRatio][level] = ratio;
        r.levelColumns[kColHandRatio][level] = kPercentMax - ratio;
    }
    if (a.count >= 7) r.levelColumns[kColHandClass][level] = std::clamp(a.Number(6), 0, kHandCount - 1);
}

// Needs every line stored and the gain columns final, since the totals, titles and experience are
// each built up from level to level.
void FinishClass(ClassRecord& r, int index, const LevelState& st) {
    r.index = index;
    std::int64_t hpTotal = r.levelColumns[kColHpGain][0];
    std::int64_t mpTotal = r.levelColumns[kColMpGain][0];
    std::int64_t lastHp = 0, lastMp = 0;
    std::int64_t step = kFirstXpStep, xpTotal = 0;
    int titleLevel = 0;
    const std::array<std::int64_t, kLevelCount>& curve = XpCurve();
    for (int level = 1; level < kLevelCount; ++level) {
        // The title fields were streamed to zeros and are no longer cached: asked for a few levels
        // ahead of the copies, their fetches overlap rather than each stalling its copy.
        if (level + kTitlePrefetchLevels < kLevelCount) {
            for (int v = 0; v < kTitleVariants; ++v)
                __builtin_prefetch(r.titles[v][level + kTitlePrefetchLevels], 1);
        }
        // Written gains of 5, 0, 0 and 8 at levels 1 to 4 add 5, 5, 5 and 8. Level 0's amount
        // starts the total but is not carried on as a gain.
        const int hpGain = r.levelColumns[kColHpGain][level];
        const int mpGain = r.levelColumns[kColMpGain][level];
        // Spread gains count as stored, 0 included; written gains carry on until the next one.
        if (st.autoHp[index] || hpGain > 0) lastHp = hpGain;
        if (st.autoMp[index] || mpGain > 0) lastMp = mpGain;
        // A level no line titled is all zeros: the title it takes on is copied as far as a line
        // wrote it, the rest being zeros on both sides. The table is far larger than the caches,
        // so its untitled fields are neither read nor written past that.
        const std::size_t written = st.titleExtent[index][level];
        // Only the first variant decides whether a level has a title. Until one is found,
        // titleLevel is 0, so the early levels take level 0's titles.
        if (written != 0 && r.titles[0][level][0] != '\0') {
            titleLevel = level;
        } else {
            // A level whose line left the first variant empty, as "|B" does, may still hold text
            // in the others, so its whole fields are overwritten.
            const std::size_t copied = written != 0 ? kLongTextSize : st.titleExtent[index][titleLevel];
            for (int v = 0; v < kTitleVariants; ++v)
                std::memcpy(r.titles[v][level], r.titles[v][titleLevel], copied);
        }
        hpTotal += lastHp;
        mpTotal += lastMp;
        r.levelColumns[kColMaxHp][level] = Saturate(hpTotal);
        r.levelColumns[kColMaxMp][level] = Saturate(mpTotal);
        // Stored before this level's step is added, so level 1 needs 0.
        r.levelColumns[kColXpNeeded][level] = Saturate(xpTotal);
        // The step grows by half each level but never passes the curve plus 10. At level 1 that is
        // the smaller of 30 and 14, then come 21 and 31, so levels 1 to 4 need 0, 14, 35 and 66.
        step = std::min(step * kXpStepGrowth / 100, curve[std::size_t(level)] + kXpCurveOffset);
        xpTotal += step;
    }
    if (r.titles[0][0][0] != '\0') {
        QuestLog("Class %s has maxHP:%d maxMP: %d", r.titles[0][0], Saturate(hpTotal), Saturate(mpTotal));
    }
}

}  // namespace

// Splits the text at '|' into one title per variant. Text past the last variant's part is ignored.
void SetLevelTitles(ClassRecord& r, int level, const char* text) {
    if (level < 0 || level >= kLevelCount) return;
    const char* parts[kTitleVariants] = {};
    std::size_t lengths[kTitleVariants] = {};
    int count = 0;
    const char* p = text;
    while (count < kTitleVariants) {
        const char* bar = std::strchr(p, kTitleSeparator);
        parts[count] = p;
        lengths[count] = bar == nullptr ? std::strlen(p) : std::size_t(bar - p);
        ++count;
        if (bar == nullptr) break;
        p = bar + 1;
    }
    // The first part goes to all variants before the others are laid over it, so a missing or
    // empty part falls back to it: "A||C" leaves variant 1 with A.
    for (int v = 0; v < kTitleVariants; ++v) {
        CopyQuestText(r.titles[v][level], kLongTextSize, parts[0], std::min(lengths[0], kLongTextSize - 1));
    }
    for (int v = 1; v < count; ++v) {
        if (lengths[v] == 0) continue;
        CopyQuestText(r.titles[v][level], kLongTextSize, parts[v], std::min(lengths[v], kLongTextSize - 1));
    }
}

// Returns the number of lines stored, keyword lines included, or 0 when there is no class table.
int ParseLevels() {
    ClassRecord* classes = ClassTable();
    if (classes == nullptr) return 0;
    ZeroColdBlock(classes, sizeof(ClassRecord) * kClassCount);
    static QuestLineArgs a;
    static LevelState st;
    // The state is static and outlives the call, so it must be reset or the last load's open class
    // and title extents would leak into this one.
    st = LevelState{};
    int stored = 0;
    for (const char* line : SectionLines(kSectionLevels)) {
        a.Split(line);
        if (a.count < 1) {
            QuestLog("*** Not enough arguments in LEVEL entry (1 or 5 required) (%s)", line);
            continue;
        }
        // Tried before the argument count is checked, because a keyword line such as NO_GIFTS may
        // be shorter than a level line.
        if (st.current >= 0 && ApplyKeyword(a, classes[st.current], st)) {
            ++stored;
            continue;
        }
        if (a.count < kLevelArgsRequired) {
            QuestLog("*** Not enough arguments in LEVEL entry (5 required) (%s)", line);
            continue;
        }
        // The key joins class and level: 305 is index 2, level 5. Keys below 100, negative ones
        // too, give an index below 0 and are rejected.
        const int key = a.Number(0);
        const int index = key / kKeyClassStep - 1;
        const int level = key % kKeyClassStep;
        if (index < 0 || index >= kClassCount) {
            QuestLog("*** LEVEL entry has Character Class out of range (100-%d00) (%s)", kClassCount, line);
            continue;
        }
        if (level < 0 || level > kMaxLevel) {
            QuestLog("*** LEVEL Entry has character level out of range (0-%d) (%s)", kMaxLevel, line);
            continue;
        }
        ClassRecord& r = classes[index];
        if (level == 0) {
            StartClass(r);
            st.current = index;
            st.a = st.b = st.c = st.d = st.e = 0;
            st.pending = true;
        } else if (st.pending) {
            // The fill must come before StoreLevelLine, which leaves the gain columns alone when a
            // or c is set.
            st.pending = false;
            AutoMaxFill(r, st);
            st.autoHp[index] = st.a > 0;
            st.autoMp[index] = st.c > 0;
        }
        StoreLevelLine(a, r, level, st);
        std::uint16_t& extent = st.titleExtent[index][level];
        // The length of the whole text bounds each part: "A|BC" gives 5 with its terminator. The
        // larger value is kept on a repeated level, since bytes of an earlier, longer title may
        // remain.
        extent =
            std::uint16_t(std::max<std::size_t>(extent, std::min(std::strlen(a.Text(4)) + 1, kLongTextSize)));
        ++stored;
    }
    // Classes without a line are finished too, and get their index and experience column.
    for (int i = 0; i < kClassCount; ++i) FinishClass(classes[i], i, st);
    return stored;
}
