/*
 * Works out balance figures from the loaded world tables and prints them to the chat and scene
 * lines. The monster reports share one table of totals: DistReport clears it, MapMonsterReport
 * adds to it map by map, and the summaries read it afterwards. The class duel borrows two actor
 * slots of the scene and a global variance switch, searches each side's best weapon and spell
 * against the other, and then puts both back. ClassBattles repeats that duel for each pair of
 * titled classes.
 */
#include "chat/world_reports.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "chat/chat_print.h"
#include "chat/slash_match.h"
#include "platform/path.h"
#include "play/combat/action_effect.h"
#include "play/items/skill_training.h"
#include "play/items/spell_book.h"
#include "play/map/map_records.h"
#include "play/play_rules.h"
#include "session/packet_scene.h"
#include "world/fixed_text.h"
#include "world/quest_parsers.h"
#include "world/world_state.h"

namespace {
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kYellow = 0x00FFFF;
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kMagenta = 0xFF00FF;
constexpr std::uint32_t kGrey = 0x808080;

constexpr int kReportLevels = 256;
constexpr int kNamesPerLevel = 10;
constexpr int kEffectNumbers = 200;
constexpr std::size_t kSpellListMax = 10000;
constexpr std::size_t kImageListMax = 800;
constexpr int kDoldrumTopLevel = 99;
constexpr int kDuelLevel = 99;
constexpr int kDuelSerialA = 44;
constexpr int kDuelSerialB = 45;
constexpr int kDuelPoints = 10000;
constexpr int kDuelAttack = 1000;
constexpr int kDuelDefense = 780;
constexpr int kDuelHeldItemOffset = 181;
constexpr int kDuelSkillLevel = 99;
constexpr int kDuelSkillScale = 100;
constexpr int kSpellSkillScale = 10;
constexpr int kSpellNotForDuels = 2;

// Report lines grow as long as the world makes them.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The first pass measures the text and the second writes it. The first uses up its argument list,
// so the second needs the copy. The terminator lands on the string's own closing null, and a
// formatting error gives an empty string.
std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(n > 0 ? std::size_t(n) : 0, '\0');
    if (n > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}

void Print(const std::string& text, std::uint32_t colour) {
    PrintChatAndSceneLine(text, colour);
}

const MonsterRecord* MonsterInUse(int id) {
    // Id 0 counts as no monster, so callers can pass unchecked ids and test for null.
    if (id < 1 || id >= kMonsterCount) return nullptr;
    const MonsterRecord& m = MonsterTable()[id];
    return m.inUse ? &m : nullptr;
}
int ReportElement(const MonsterRecord& m) {
    // Elements outside the report's range count in its first or last row, which keeps the array
    // indexes valid.
    return std::clamp(m.element, 0, kReportElements - 1);
}
std::string MonsterLine(int id, const MonsterRecord& m) {
    return Format("%3d:  %s,   level %d,   element %d: %s", id, GetMonsterName(id), m.level, m.element,
                  GetElementName(m.element).c_str());
}
std::string Stars(long long n) {
    // A negative count becomes an empty bar; cast directly, it would ask for a huge string.
    return std::string(std::size_t(std::max(0LL, n)), '*');
}
std::string ClassName(const ClassRecord& cls) {
    return std::string(FixedText(cls.titles[0][0]));
}
const ClassRecord* NamedClass(int index) {
    if (index < 0 || index >= kClassCount || ClassTable() == nullptr) return nullptr;
    return &ClassTable()[index];
}
}  // namespace

MonsterReportTables& TheMonsterReportTables() {
    static MonsterReportTables tables{};
    return tables;
}

void DistReport(std::string_view text) {
    // -1 asks for the whole world, and 0 or more for that one map.
    const std::optional<int> n = NumberIn(text, -1, kMapCount - 1);
    if (!n || MonsterTable() == nullptr) return;
    MonsterReportTables& t = TheMonsterReportTables();
    // MapMonsterReport only adds, so without this reset a second report would count the first
    // one's monsters again.
    t = MonsterReportTables{};
    if (*n >= 0) {
        MapMonsterReport(*n);
        return;
    }
    for (int map = 0; map < kMapCount; ++map) MapMonsterReport(map);

    Print("--------------\r\nMONSTERS NOT PLACED ON MAP:", kWhite);
    std::vector<int> used;
    for (int id = 1; id < kMonsterCount; ++id) {
        const MonsterRecord* m = MonsterInUse(id);
        if (m == nullptr) continue;
        // Monsters that are never placed are collected too, so they also end the frequency list as
        // used 0 times.
        used.push_back(id);
        if (t.usage[id] == 0) Print(MonsterLine(id, *m), kYellow);
    }

    Print("--------------\r\nMONSTER USAGE FREQUENCY (All Maps):", kWhite);
    // The stable sort keeps equally used monsters in id order.
    std::stable_sort(used.begin(), used.end(), [&t](int a, int b) { return t.usage[a] > t.usage[b]; });
    for (int id : used) {
        const MonsterRecord& m = MonsterTable()[id];
        Print(Format("Used %d times,  Monster %3d: %s,   level %d,   element %d: %s", t.usage[id], id,
                     GetMonsterName(id), m.level, m.element, GetElementName(m.element).c_str()),
              kYellow);
    }

    Print("--------------\r\nELEMENT DISTRIBUTION (ALL PLACED MONSTERS):", kWhite);
    for (int e = 0; e < kReportElements; ++e) {
        const int c = t.elements[e];
        if (c <= 0) continue;
        // World totals are drawn at half length, but a single monster still gets its star: 9 gives
        // four stars and "(9)".
        Print(Format("E%1d:", e) + Stars(c == 1 ? 1 : c / 2) + "         " + GetElementName(e) +
                  Format(" (%d)", c),
              kYellow);
    }
}

void MapMonsterReport(int map) {
    if (map < 0 || map >= kMapCount || MonsterTable() == nullptr) return;
    const MapRecord& record = SmallTables().maps[map];
    const std::string root(FixedText(record.rootName));
    // The root name becomes part of a file path, so it must be a plain single component.
    if (!record.inUse || !platform::path::IsSafeComponent(root)) return;
    std::vector<MonsterPlacement> placements(kMonsterPlacements);
    // The loader counts into the current map's figures; a report must leave them as they were.
    const int inUseBefore = PlacementsInUse();
    const int loaded = LoadMonsterPlacements(TheWorldState().mapsFolder + "\\" + root + ".mon", placements);
    PlacementsInUse() = inUseBefore;
    if (!loaded) return;

    const std::string name(FixedText(record.mapName));
    Print("---------------", kWhite);
    Print(Format("MONSTER DISTRIBUTION ON MAP #%d (%s)", map, name.c_str()), kWhite);
    MonsterReportTables& t = TheMonsterReportTables();
    std::vector<int> levelCount(kReportLevels), elementCount(kReportElements);
    std::vector<std::vector<int>> levelIds(kReportLevels);
    for (const MonsterPlacement& p : placements) {
        // This also guards the usage index below: ids out of range or not in use never reach it.
        const MonsterRecord* m = MonsterInUse(p.monsterId);
        if (m == nullptr) continue;
        ++t.usage[p.monsterId];
        // Levels above 255 are counted in the last row.
        const int level = std::clamp(m->level, 0, kReportLevels - 1);
        ++levelCount[level];
        // The bar counts each placement, but the row names no more than ten. A monster placed
        // three times takes three of those places.
        if (levelIds[level].size() < std::size_t(kNamesPerLevel)) levelIds[level].push_back(p.monsterId);
        const int e = ReportElement(*m);
        ++elementCount[e];
        ++t.elements[e];
    }
    Print(Format("By Monster Levels (%s)", name.c_str()), kWhite);
    for (int level = 0; level < kReportLevels; ++level) {
        if (levelCount[level] == 0) continue;
        std::string line = Format("L%03d: ", level) + Stars(levelCount[level]) + "    ";
        for (int id : levelIds[level]) line += std::string(GetMonsterName(id)) + ",";
        Print(line, kYellow);
    }
    Print(Format("By Monster Elements (%s)", name.c_str()), kWhite);
    for (int e = 0; e < kReportElements; ++e) {
        if (elementCount[e] == 0) continue;
        Print(Format("E%1d: ", e) + Stars(elementCount[e]) + "         " + GetElementName(e), kYellow);
    }
}

void CoverageReport() {
    if (SpellTable() == nullptr || ItemTable() == nullptr) return;
    Print("---------------", kWhite);
    Print("SPELL EFFECT COVERAGE", kWhite);
    for (int fx = 0; fx < kEffectNumbers; ++fx) {
        std::string list;
        for (int s = 1; s < kSpellCount; ++s) {
            const SpellRecord& spell = SpellTable()[s];
            if (!spell.inUse || spell.fxRow != fx) continue;
            const std::string entry = std::string(GetSpellName(s)) + ", ";
            // The length is tested before adding, so a spell list never passes its limit; the
            // remaining spells of that row are left out.
            if (list.size() + entry.size() > kSpellListMax) break;  // the list is full
            list += entry;
        }
        if (!list.empty()) Print(Format("fx %d used in %s", fx, list.c_str()), kWhite);
    }
    Print("-", kWhite);
    Print("ATTACK PATH IMAGES COVERAGE", kWhite);
    for (int image = 0; image < kEffectNumbers; ++image) {
        std::string list;
        // Here the length is tested before the name is known, so the last name may carry the list
        // past its limit.
        for (int i = 0; i < kItemCount && list.size() < kImageListMax; ++i) {
            const ItemRecord& item = ItemTable()[i];
            const std::uint32_t path = item.attackPath;
            // The top six bits of the path must be at least 30, and the eight bits below them are
            // the image. 2015100928 is 30 << 26 plus 7 << 18, so it counts for image 7.
            if (!item.inUse || path == 0 || (path >> 26) < 30 || int((path >> 18) & 0xFF) != image) continue;
            list += std::string(GetItemName(i)) + ", ";
        }
        if (!list.empty()) Print(Format("* image %d used in %s", image, list.c_str()), kWhite);
    }
}

int DoldrumReport(int classIndex) {
    const ClassRecord* cls = NamedClass(classIndex);
    if (cls == nullptr || MonsterTable() == nullptr) return 0;
    Print(Format("----------------\r\nDOLDRUM REPORT FOR CLASS %d (%s)", classIndex + 1,
                 ClassName(*cls).c_str()),
          kWhite);
    // The first two values are starting divisors for the percentages, so level 2 is compared with
    // them and not with a real level: 50 XP prints as 250% of 20.
    long long previousTnl = 20, previousWorth = 1, totalXp = 0, totalKills = 0;
    int peer = 1;
    int peerLevel = 1;
    const std::int32_t* xp = cls->levelColumns[kColXpNeeded];
    for (int level = 2; level <= kDoldrumTopLevel; ++level) {
        // Finds the strongest monster not above this level. The peer carries over from level to
        // level, so a level without monsters of its own keeps the last one. The strict comparison
        // lets the lowest id win among equals: with ids 4 and 9 both at level 2, id 4 stays.
        for (int id = 1; id < kMonsterCount; ++id) {
            const MonsterRecord* m = MonsterInUse(id);
            if (m != nullptr && m->level > peerLevel && m->level <= level) {
                peer = id;
                peerLevel = m->level;
            }
        }
        const long long tnl = (long long)xp[level] - xp[level - 1];
        // Worth is at least 1 because it divides here and, as previousWorth, in the next round.
        const long long worth = std::max(1, GetMonsterValue(peer));
        // This is the whole quotient plus one: 100 XP at 30 each is 130 / 30, so 4 kills.
        const long long kills = (worth + tnl) / worth;
        Print(Format("L%3d TNL is %lld XP (%lld%% prev.), killing %lld level %d %s (%lld XP each, %lld%%)",
                     level, tnl, tnl * 100 / previousTnl, kills, MonsterTable()[peer].level,
                     GetMonsterName(peer), worth, worth * 100 / previousWorth),
              kGreen);
        // Over the loop these differences add up to xp[99] - xp[1].
        totalXp += tnl;
        totalKills += kills;
        // The next level divides by this, so a zero or negative step is stored as 1.
        previousTnl = tnl < 2 ? 1 : tnl;
        previousWorth = worth;
    }
    Print(Format("Level 99 requires %lld XP total, and %lld kills of peer-monsters", totalXp, totalKills),
          kWhite);
    return 0;
}

void MakeTestActor(Actor& actor, int classIndex, const ClassRecord& cls, int level, int serial, int attack,
                   int defense, int heldItem) {
    // Starting from a blank actor drops whatever the slot held before.
    actor = Actor{};
    actor.state = 1;
    actor.serial = serial;
    CopyFixedText(actor.name, "Bob");
    CopyFixedText(actor.skinName, "hero3");
    actor.classId = classIndex;
    // The clamp protects the table columns only; actor.level keeps the level as given.
    const int column = std::clamp(level, 0, kMaxLevel);
    actor.magicRatio = cls.levelColumns[kColMagicRatio][column];
    actor.handRatio = cls.levelColumns[kColHandRatio][column];
    actor.level = level;
    // These points are the same for both fighters. The class's own maximum is kept in Duelist::hp,
    // which the verdict uses.
    actor.hitPoints = actor.maxHitPoints = kDuelPoints;
    actor.magicPoints = actor.maxMagicPoints = kDuelPoints;
    actor.attack = attack;
    actor.defence = defense;
    std::fill(std::begin(actor.abilities), std::end(actor.abilities), kAbilityMax);
    actor.actionStatus = kActorNoAction;
    actor.skillPoints = PointsForSkillLevel(kDuelSkillLevel, kDuelSkillScale);
    actor.weapon = heldItem;
    // Two players' actors fight each other only as player-killers.
    actor.playerKiller = 1;
}

namespace {
// One side of the duel. hp must be at least 1 because Verdict divides by it, and chance is a
// percentage that is filled in only after the side's actor is built.
struct Duelist {
    const ClassRecord* cls;
    int slot;
    std::string label;
    long long hp;
    int chance;
    long long weapon = 0;  // best damage found, as a positive number
    long long spell = 0;
};

// The most damaging of the candidates (negative effects are damage); prints as it improves.
template <typename Try>
long long BestAttack(int from, int mode, Try tryOne, int& bestId, std::string& bestText,
                     const char* (*name)(int)) {
    // Starting at 0 means only negative effects can win. If none does, the id stays 0 and the
    // result is 0.
    int best = 0;
    bestId = 0;
    bestText.clear();
    // Ids run downwards and a tie does not replace the best, so the highest id wins. Effects -40,
    // -65, -65 keep the first -65 and return 65.
    for (int id = from; id >= 1; --id) {
        std::string text;
        int effect = 0;
        if (!tryOne(id, effect, text) || effect >= best) continue;
        best = effect;
        bestId = id;
        bestText = text;
        if (mode >= 2) Print(Format("   Best so far, %d:%s hits for %d", id, name(id), effect), kGrey);
    }
    // Widening before the sign change keeps even the smallest int from overflowing.
    return -(long long)best;
}

void WeaponSearch(Duelist& a, const Duelist& b, int mode) {
    Actor& actor = PacketScene()->actors[a.slot];
    // The search swaps each candidate into the real actor, so the held item is kept to be put back
    // afterwards.
    const int held = actor.weapon;
    int id = 0;
    std::string text;
    auto tryItem = [&](int item, int& effect, std::string& out) {
        const ItemRecord& rec = ItemTable()[item];
        // The kinds from sword to last hand are treated as one unbroken range, so a kind numbered
        // between them would be tried as a weapon too.
        if (!rec.inUse || rec.kind < kItemKindSword || rec.kind > kItemKindLastHand) return false;
        actor.weapon = item;
        int spellOut = 0;
        effect = ComputeActionEffect(kActionHand, a.slot, b.slot, 1, spellOut, out);
        return true;
    };
    a.weapon = BestAttack(kItemCount - 1, mode, tryItem, id, text, GetItemName);
    // Without this, the searches that follow would run with the last item tried in this hand.
    actor.weapon = held;
    if (mode >= 1)
        Print(Format("%s uses %s on %s with damage: %lld (%s)", a.label.c_str(), GetItemName(id),
                     b.label.c_str(), -a.weapon, text.c_str()),
              kWhite);
}

void SpellSearch(Duelist& a, const Duelist& b, int mode) {
    int id = 0;
    std::string text;
    auto trySpell = [&](int s, int& effect, std::string& out) {
        const SpellRecord& rec = SpellTable()[s];
        if (!rec.inUse || rec.element < 0 || rec.element >= kElementCount) return false;
        // The class's highest points in the element are turned into a skill level, and spells
        // above that level are out of its reach.
        if (rec.level > SkillLevelFromPoints(a.cls->maxElementPP[rec.element], kSpellSkillScale))
            return false;
        if (rec.damage < 1 || (rec.flags & kSpellNotForDuels) != 0) return false;
        int spellOut = 0;
        effect = ComputeActionEffect(s, a.slot, b.slot, 1, spellOut, out);
        return true;
    };
    a.spell = BestAttack(kSpellCount - 1, mode, trySpell, id, text, GetSpellName);
    // Both the full damage and its share after the success chance are printed: 200 at 75% reads
    // -200/-150.
    if (mode >= 1)
        Print(Format("%s casts %s on %s with damage: %lld/%lld (%s)", a.label.c_str(), GetSpellName(id),
                     b.label.c_str(), -a.spell, -a.spell * a.chance / 100, text.c_str()),
              kWhite);
}

// "... has a net advantage over ... (P%)(~H.T hits)" for the damage each side deals per hit.
std::string Verdict(const Duelist& a, const Duelist& b, long long hitA, long long hitB) {
    // Compares how many hits each side survives. With a at 500 HP hitting for 50 and b at 400 HP
    // hitting for 40, this is 2500000 / 16000 = 156%. Callers pass hits of at least 1, which keeps
    // the divisions valid.
    const long long percent = hitA * a.hp * 100 / (hitB * b.hp);
    // The gap between both hit counts in tenths: in the same example |80 - 125| = 45, printed as
    // 4.5.
    const long long tenths = std::llabs(b.hp * 10 / hitA - a.hp * 10 / hitB);
    return Format("%s has %s %s (%lld%%)(~%lld.%lld hits)", a.label.c_str(),
                  percent > 99 ? "a net advantage over" : "a net disadvantage against", b.label.c_str(),
                  percent, tenths / 10, tenths % 10);
}
}  // namespace

int ClassBattleReport(int classA, int classB, int mode) {
    const ClassRecord* ca = NamedClass(classA);
    const ClassRecord* cb = NamedClass(classB);
    SceneBlock* scene = PacketScene();
    if (ca == nullptr || cb == nullptr || scene == nullptr || ItemTable() == nullptr ||
        SpellTable() == nullptr)
        return 0;
    // The first two slots are scratch for the report; whatever stood there comes back afterwards.
    Actor saved[2];
    // From here to the restore at the end there must be no early return, or the test fighters
    // would stay in the scene and variance would stay off.
    std::memcpy(static_cast<void*>(saved), scene->actors, sizeof saved);
    const std::int32_t variance = DamageVarianceOn();
    // With variance off, candidates are compared without its random spread.
    DamageVarianceOn() = 0;

    Duelist a{ca, 0, Format("%s:%d", ClassName(*ca).c_str(), kDuelLevel),
              std::max(1, ca->levelColumns[kColMaxHp][kDuelLevel]), 0};
    Duelist b{cb, 1, Format("%s:%d", ClassName(*cb).c_str(), kDuelLevel),
              std::max(1, cb->levelColumns[kColMaxHp][kDuelLevel]), 0};
    // Both actors must be ready before a search starts, since each effect is computed from one
    // slot against the other.
    for (Duelist* d : {&a, &b}) {
        // The starting weapon is an item number: the class's hand value from column 0 plus a fixed
        // offset.
        const int held = d->cls->levelColumns[kColHandClass][0] + kDuelHeldItemOffset;
        Actor& actor = scene->actors[d->slot];
        MakeTestActor(actor, d == &a ? classA : classB, *d->cls, kDuelLevel,
                      d == &a ? kDuelSerialA : kDuelSerialB, kDuelAttack, kDuelDefense, held);
        d->chance = SuccessChancePercent(actor.magicRatio, actor.skillPoints);
    }
    if (mode >= 1)
        Print(
            Format(
                "--------------------\r\nPitting %s (%lld HP, %d%% hand, %d%% magic)\r\nversus %s (%lld HP, "
                "%d%% hand, %d%% magic)",
                a.label.c_str(), a.hp, scene->actors[0].handRatio, scene->actors[0].magicRatio,
                b.label.c_str(), b.hp, scene->actors[1].handRatio, scene->actors[1].magicRatio),
            kMagenta);
    WeaponSearch(a, b, mode);
    WeaponSearch(b, a, mode);
    SpellSearch(a, b, mode);
    SpellSearch(b, a, mode);

    // The damage a side can count on: its weapon, or its spell scaled by the success chance,
    // whichever is higher. A spell of 300 at 50% gives 150, so a weapon of 180 wins. The floor of
    // 1 keeps the later divisions valid.
    auto effective = [](const Duelist& d) {
        const long long w = std::max(1LL, d.weapon), s = std::max(1LL, d.spell);
        return std::max(1LL, std::max(s * d.chance / 100, w));
    };
    // The same choice without the success chance, so the spell of 300 would win here.
    auto best = [](const Duelist& d) { return std::max(std::max(1LL, d.weapon), std::max(1LL, d.spell)); };
    const long long ea = effective(a), eb = effective(b);
    if (mode >= 1) {
        Print(Format("%s is %s than %s (%lld/%lld = %lld%%)", a.label.c_str(),
                     eb < ea ? "stronger" : "weaker", b.label.c_str(), ea, eb, ea * 100 / eb),
              kGreen);
        Print(Format("%s has %s HP than %s (%lld%%)", a.label.c_str(), b.hp > a.hp ? "less" : "more",
                     b.label.c_str(), a.hp * 100 / b.hp),
              kGreen);
        Print(Verdict(a, b, best(a), best(b)), kGreen);
        Print(Format("Including spell-fail probabilities (%d%% vs %d%%),", 100 - a.chance, 100 - b.chance),
              kGreen);
    }
    // This line appears in every mode; in mode 0 it is the duel's only output.
    Print("** " + Verdict(a, b, ea, eb), kGreen);

    DamageVarianceOn() = variance;
    std::memcpy(static_cast<void*>(scene->actors), saved, sizeof saved);
    return 0;
}

void ClassBattles(std::string_view word) {
    // battle2 prints just the verdicts, battle3 adds each improvement found in the searches, and
    // other words give the normal detail.
    const int mode = word == "battle2" ? 0 : word == "battle3" ? 2 : 1;
    for (int a = 0; a < kClassCount; ++a) {
        const ClassRecord* ca = NamedClass(a);
        // A class without a first title is treated as an empty slot and skipped.
        if (ca == nullptr || ca->titles[0][0][0] == '\0') continue;
        if (mode != 1) Print("--------------", kWhite);
        // Starting at a meets each pair once and includes a class against itself. NamedClass(b)
        // cannot be null here, because the table exists and b is in range.
        for (int b = a; b < kClassCount; ++b)
            if (NamedClass(b)->titles[0][0][0] != '\0') ClassBattleReport(a, b, mode);
    }
}
