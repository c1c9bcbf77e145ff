// The pseudo-variables of the scene script, read in a fixed order (first match wins).
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "chat/calendar.h"
#include "frontend/view_panels.h"
#include "hero/hero.h"
#include "hero/hero_file.h"
#include "hero/hero_table.h"
#include "platform/clock.h"
#include "play/combat/fight_deaths.h"
#include "play/combat/kill_records.h"
#include "play/combat/progression.h"
#include "play/gender_words.h"
#include "play/items/possessions.h"
#include "play/items/trophy_bag.h"
#include "play/map/map_links.h"
#include "play/map/map_records.h"
#include "play/pets/pet_pen.h"
#include "play/play_rules.h"
#include "play/scene/scene_session.h"
#include "play/scene_block.h"
#include "play/script/class_change.h"
#include "play/script/dev_tables.h"
#include "play/script/script_state.h"
#include "play/script/script_variables.h"
#include "play/script/text_expansion.h"
#include "qfnet_exports.h"
#include "session/packet_scene.h"
#include "session/server_rules.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/world_state.h"

namespace {

constexpr int kSecondsPerMinute = 60;
constexpr int kPercent = 100;
constexpr int kVerticalScale = 256;
// A serial with this bit set is shown by str.vessa as hexadecimal instead of as a plain number.
constexpr int kSerialHexBit = 30;
constexpr int kEquipHandSlots = 14;
constexpr int kSkillModulo = 8;
// Both scales are handed to SkillLevelFromPoints: the fine one for the names ending in K, the
// coarse one for those without it.
constexpr int kSkillScaleFine = 10000;
constexpr int kSkillScaleCoarse = 10;
constexpr int kDefaultBirthDay = 1;
constexpr int kDefaultBirthYear = 2000;
constexpr int kPoolsOfTwo = 2;

std::string Num(long long n) {
    return std::to_string(n);
}

// Reads the number that follows a prefix, so "num.item12" with the prefix length of "num.item"
// gives 12. The copy is needed because QuestNumber takes a terminated string and a string_view
// need not end in one. Callers test the prefix first, since substr throws when the start lies past
// the end.
int Suffix(std::string_view name, std::size_t prefix) {
    return QuestNumber(std::string(name.substr(prefix)).c_str());
}

bool Is(std::string_view a, std::string_view b) {
    return EqualsIgnoreCase(a, b);
}

// Rounds toward zero to a multiple of level + 3: at level 7 the step is 10, so 1234 becomes 1230.
// Levels below 1 skip the rounding, which also keeps the step from reaching zero.
int RoundedXP(const Hero& h, int value) {
    if (h.level < 1) return value;
    const int step = h.level + 3;
    return value / step * step;
}

// Serves both the local and the server clock; callers cut the name so that the suffix still starts
// with "time". The match ignores case, so "TimeHour" cut from "num.serverTimeHour" fits as well.
bool ReadClock(std::string_view suffix, std::int64_t seconds, std::string& out) {
    const platform::clock::LocalTime t = platform::clock::ToLocalTime(seconds);
    // The weekday is moved up by one, so a weekday of 0 reads as 1. A suffix that fits nothing
    // gives empty text, yet the name still counts as handled.
    if (Is(suffix, "timeHour"))
        out = Num(t.hour);
    else if (Is(suffix, "timeMinute"))
        out = Num(t.minute);
    else if (Is(suffix, "timeMonth"))
        out = Num(t.month);
    else if (Is(suffix, "timeDay"))
        out = Num(t.day);
    else if (Is(suffix, "timeYear"))
        out = Num(t.year);
    else if (Is(suffix, "timeDoW"))
        out = Num(t.weekday + 1);
    else if (Is(suffix, "timeNow"))
        out = Num(seconds);
    else
        out.clear();
    return true;
}

// Unspent points and every point spent on a hand or an element.
long long TotalPoints(const Hero& h) {
    // The sum is kept in a long long, so adding many 32-bit point values cannot overflow.
    long long total = h.unspentPP;
    for (const std::int32_t points : h.handPP) total += points;
    for (const std::int32_t points : h.elementPP) total += points;
    return total;
}

// Answers the "num.host" names for the hero that ScriptHostHero returns. It returns true on every
// path: without a hero, or with an unknown name, the variable exists but reads as empty text.
bool ReadHost(std::string_view name, std::string& out) {
    const Hero* hp = ScriptHostHero();
    out.clear();
    if (!hp) return true;
    const Hero& h = *hp;
    const std::string_view s = name.substr(std::strlen("num.host"));
    // Prefixed families first, in their fixed order.
    struct Skill {
        const char* prefix;
        bool hand;
        int scale;  // 0: points
    };
    // Order matters here: "HandSkillK3" also begins with "HandSkill", so the K names must come
    // first or their suffix would be read as "K3" instead of "3".
    static constexpr Skill kSkills[] = {{"HandSkillK", true, kSkillScaleFine},
                                        {"ElementSkillK", false, kSkillScaleFine},
                                        {"HandSkill", true, kSkillScaleCoarse},
                                        {"ElementSkill", false, kSkillScaleCoarse},
                                        {"HandPP", true, 0},
                                        {"ElementPP", false, 0}};
    for (const Skill& k : kSkills) {
        if (!HasPrefixNoCase(s, k.prefix)) continue;
        int n = Suffix(s, std::strlen(k.prefix)) % kSkillModulo;
        // The remainder of a negative number is negative in C++, so it is lifted into 0 to 7: 9
        // reads entry 1 and -1 reads entry 7.
        if (n < 0) n += kSkillModulo;
        const int points = k.hand ? h.handPP[n] : h.elementPP[n];
        // Scale 0 marks the PP names, which give the points themselves, rounded by the hero's
        // level like experience. The others turn the points into a skill level.
        out = k.scale == 0 ? Num(RoundedXP(h, points)) : Num(SkillLevelFromPoints(points, k.scale));
        return true;
    }
    if (const PetPen* pen = ThePetPen(); pen && (HasPrefixNoCase(s, "Pet") || HasPrefixNoCase(s, "HasPet"))) {
        // One pass over the pen gathers what all the pet names need: the number of pets, the
        // highest level, the monster of the summoned pet and the pets of one wanted monster.
        // Should several be summoned, the last in pen order is reported.
        int count = 0, best = 0, summoned = 0, ofMonster = 0;
        // "HasPet7" counts the pets whose monster is 7. The -1 marks a plain "Pet" name, for which
        // that count is not used.
        const int wanted = HasPrefixNoCase(s, "HasPet") ? Suffix(s, std::strlen("HasPet")) : -1;
        for (const PetRecord& pet : pen->pets) {
            if (pet.state == kPetEmpty) continue;
            ++count;
            best = std::max(best, pet.level);
            if (pet.state == kPetSummoned) summoned = pet.monster;
            if (pet.monster == wanted) ++ofMonster;
        }
        if (Is(s, "Pets"))
            out = Num(count);
        else if (Is(s, "PetLevel"))
            out = Num(best);
        else if (Is(s, "PetID"))
            out = Num(summoned);
        else if (wanted >= 0)
            out = Num(ofMonster);
        // An unknown pet name leaves the text empty and goes on to the later tests, where nothing
        // matches it, so it still reads as empty.
        if (!out.empty()) return true;
    }
    if (HasPrefixNoCase(s, "EquipID")) {
        const int n = Suffix(s, std::strlen("EquipID"));
        // Slots 0 to 13 give the equipped item; any other number gives the hand in use, so
        // "EquipID14" and "EquipID-1" read the same value.
        out = Num(n >= 0 && n < kEquipHandSlots ? h.equipped[n] : h.handInUse);
        return true;
    }
    const SceneBlock* scene = PacketScene();
    const int slot = FindSceneActor(h.serial);
    // Stays null when there is no scene or the hero has no actor in it; X and Y then read 0.
    const Actor* actor = scene && slot >= 0 ? &scene->actors[slot] : nullptr;
    const int span = GetPanoramaSpan();
    platform::clock::LocalTime birth;
    // A birth time of 0 means none is recorded, and the date then reads as 1 January 2000.
    if (h.birthTime != 0)
        birth = platform::clock::ToLocalTime(h.birthTime);
    else
        birth.day = kDefaultBirthDay, birth.month = 1, birth.year = kDefaultBirthYear;
    struct Field {
        const char* name;
        long long value;
    };
    // The whole table is built on each call, so every expression in it runs whichever name was
    // asked for, and each must be valid for any hero. Positions are percentages: a destX of 320 in
    // a span of 640 gives 50, and a destY of 64 gives 25. They are widened before multiplying to
    // avoid overflow, and the span is tested to avoid dividing by zero.
    const Field fields[] = {
        {"Class", h.classNumber},
        {"Level", h.level},
        {"X", actor && span > 0 ? (long long)actor->destX * kPercent / span : 0},
        {"Y", actor ? (long long)actor->destY * kPercent / kVerticalScale : 0},
        {"Age", h.secondsPlayed / kSecondsPerMinute},
        {"TotalAge", h.minutesPlayed},
        {"BirthDay", birth.day},
        {"BirthMonth", birth.month},
        {"BirthYear", birth.year},
        {"HP", h.hitPoints},
        {"MP", h.magicPoints},
        {"MaxHP", h.maxHitPoints},
        {"MaxMP", h.maxMagicPoints},
        {"STR", h.abilities[0]},
        {"WIS", h.abilities[1]},
        {"STA", h.abilities[2]},
        {"AGI", h.abilities[3]},
        {"DEX", h.abilities[4]},
        {"Attack", h.attackTotal},
        {"Defense", h.defenceTotal},
        {"XP", RoundedXP(h, h.experience)},
        {"MaxXP", RoundedXP(h, h.highestExperience)},
        {"TotalXP", RoundedXP(h, h.totalExperience)},
        {"GP", h.gold},
        {"PP", h.unspentPP},
        {"TNL", XPToNextLevel(ClassIndexOf(h), h.level, h.experience)},
        {"HaloPoints", h.haloPoints},
        {"HandRatio", h.handRatio},
        {"MagicRatio", h.magicRatio},
        {"PKs", h.playerKills},
        {"Deaths", h.deaths},
        {"Kills", h.kills},
        {"Rating", GetRating(h) / kRatingThousandths},
        {"TotalPP", TotalPoints(h)},
        {"Bravery", (long long)h.fleeScore + 1},
        {"Aggressiveness", (long long)h.word668 + 1},
        {"HuntSkill", GetPetHuntingLevel(h)},
    };
    // Names must match in full here, unlike the prefixed families above.
    for (const Field& f : fields)
        if (Is(s, f.name)) {
            out = Num(f.value);
            return true;
        }
    return true;
}

bool ReadRule(std::string_view name, std::string& out) {
    // What follows the prefix is the rule's name, so "num.ruleNoPK" looks up "NoPK". Unknown rules
    // read as empty text.
    const std::string_view r = name.substr(std::strlen("num.rule"));
    const ServerRules& rules = TheServerRules();
    struct Rule {
        const char* name;
        std::int32_t value;
    };
    const Rule list[] = {{"maxPlayers", rules.maxPlayers},
                         {"maxAFK", rules.maxAFK},
                         {"minVersion", rules.minVersion},
                         {"Ladder", rules.ladder},
                         {"NoMod", rules.noMod},
                         {"NoMigrate", rules.noMigrate},
                         {"NoPK", rules.noPK},
                         {"AllPK", rules.allPK},
                         {"NoBleep", rules.noBleep},
                         {"NoEavesdrop", rules.noEavesdrop},
                         {"NoPets", rules.noPets},
                         {"ArenaPK", rules.arenaPK}};
    out.clear();
    for (const Rule& rule : list)
        if (Is(r, rule.name)) out = Num(rule.value);
    return true;
}

bool ReadTrophy(std::string_view name, std::string& out) {
    const int id = TheScriptSelections().trophy;
    const TrophyRecord* table = TrophyTable();
    // Null when nothing valid is selected: id 0, a negative id, one past the table, or no table at
    // all. The details of the trophy then read as 0 and its name as empty, while num.TrophyId
    // still gives the stored number.
    const TrophyRecord* t = table && id > 0 && id < kTrophyCount ? &table[id] : nullptr;
    out.clear();
    if (Is(name, "num.TrophyId"))
        out = Num(id);
    else if (Is(name, "str.TrophyName"))
        out = t ? std::string(FixedText(t->name)) : "";
    else if (Is(name, "num.TrophyStackSize"))
        out = Num(t ? t->stackSize : 0);
    else if (Is(name, "num.TrophyStackCost"))
        out = Num(t ? t->stackGold : 0);
    else if (Is(name, "num.TrophyProbability"))
        out = Num(t ? t->dropChance : 0);
    else if (Is(name, "num.TrophyToken"))
        out = Num(t ? t->tokenRequired : 0);
    else if (Is(name, "num.TrophyFlags"))
        out = Num(t ? t->flags : 0);
    else if (Is(name, "num.TrophyBagOpen"))
        out = Num(ThePanelState().trophyBagOpen);
    else if (Is(name, "num.TrophyBagSlotsInUse"))
        out = Num(CountFilledCells());
    else if (Is(name, "num.TrophyBagEmptySlots"))
        out = Num(CountEmptyCells());
    else if (HasPrefixNoCase(name, "num.TrophyBagRoom")) {
        // Trophy numbers start at 1, so 0 and numbers outside the table read as no room without
        // asking the bag.
        const int n = Suffix(name, std::strlen("num.TrophyBagRoom"));
        out = Num(n > 0 && n < kTrophyCount ? GetRoomFor(n) : 0);
    } else if (HasPrefixNoCase(name, "num.TrophyIdInSlot") ||
               HasPrefixNoCase(name, "num.TrophyCountInSlot")) {
        // Both slot names share this branch; the flag, which hides the outer id, picks the prefix
        // to cut and the half of the cell to report.
        const bool id = HasPrefixNoCase(name, "num.TrophyIdInSlot");
        // These start at zero because the result of GetTrophySlot is not tested: if the call
        // leaves them alone, the script reads 0.
        int trophy = 0, count = 0;
        GetTrophySlot(Suffix(name, std::strlen(id ? "num.TrophyIdInSlot" : "num.TrophyCountInSlot")), trophy,
                      count);
        out = Num(id ? trophy : count);
    } else if (Is(name, "num.TrophyBagWidth") || Is(name, "num.TrophyBagHeight") ||
               Is(name, "num.TrophyBagSlots")) {
        int columns = 0, rows = 0;
        // One call delivers all three measures: columns and rows through the arguments, the number
        // of cells as its result.
        const int cells = GetTrophyBagSize(columns, rows);
        out = Num(Is(name, "num.TrophyBagWidth") ? columns : Is(name, "num.TrophyBagHeight") ? rows : cells);
    } else if (HasPrefixNoCase(name, "num.Trophy") && !HasPrefixNoCase(name, "num.TrophyBag") &&
               !HasPrefixNoCase(name, "num.TrophyIdInSlot") &&
               !HasPrefixNoCase(name, "num.TrophyCountInSlot")) {
        // The catch-all of the family: "num.Trophy12" counts trophy 12. It has to come after the
        // longer names, which share its prefix. The condition also keeps out unknown bag names, so
        // these read as empty text instead of as a trophy number.
        const int n = Suffix(name, std::strlen("num.Trophy"));
        out = Num(n > 0 && n < kTrophyCount ? CountTrophies(n) : 0);
    }
    return true;
}

bool ReadItem(std::string_view name, std::string& out) {
    const int id = TheScriptSelections().item;
    const ItemRecord* table = ItemTable();
    // Leaves the text as it was, which is empty because ReadPseudoVariable clears it before
    // calling.
    if (!table) return true;
    // A selection outside the table falls back to record 0, so the lookup stays in bounds. The
    // "id" field still reports the number as selected.
    const ItemRecord& r = table[id >= 0 && id < kItemCount ? id : 0];
    const std::string_view s = name.substr(std::strlen("item."));
    struct Field {
        const char* name;
        int value;
    };
    const Field fields[] = {{"id", id},
                            {"class", r.kind},
                            {"price", r.price},
                            {"level", r.level},
                            {"element", r.element},
                            {"attack", r.attack},
                            {"defense", r.defense},
                            {"hp", r.hpRestored},
                            {"mp", r.mpRestored},
                            {"fp", r.findChance},
                            {"ap", r.abilityPoints}};
    if (Is(s, "name"))
        out = FixedText(r.name);
    else if (Is(s, "desc"))
        out = FixedText(r.description);
    else {
        for (const Field& f : fields)
            if (Is(s, f.name)) {
                out = Num(f.value);
                return true;
            }
        // A name that is no field of the record is read as a cookie under its full name, "item."
        // included.
        out = ReadCookie(name, kRecordCookieMax);
    }
    return true;
}

bool ReadSpell(std::string_view name, std::string& out) {
    const int id = TheScriptSelections().spell;
    const SpellRecord* table = SpellTable();
    if (!table) return true;
    // Unlike items, spells count from 1, though record 0 again stands in for a selection out of
    // range.
    const SpellRecord& r = table[id >= 1 && id < kSpellCount ? id : 0];
    const std::string_view s = name.substr(std::strlen("spell."));
    constexpr int kAllTargetsFlag = 1;
    // The names here are the script's own: "price" reads the magic point cost and "all" gives 1 or
    // 0 from a flag bit. Anything not listed is read as a cookie under the full name.
    if (Is(s, "id"))
        out = Num(id);
    else if (Is(s, "name"))
        out = FixedText(r.name);
    else if (Is(s, "pp"))
        out = Num(r.ppCost);
    else if (Is(s, "element"))
        out = Num(r.element);
    else if (Is(s, "damage"))
        out = Num(r.damage);
    else if (Is(s, "price"))
        out = Num(r.mpCost);
    else if (Is(s, "level"))
        out = Num(r.level);
    else if (Is(s, "all"))
        out = (r.flags & kAllTargetsFlag) ? "1" : "0";
    else
        out = ReadCookie(name, kRecordCookieMax);
    return true;
}

bool ReadMonster(std::string_view name, std::string& out) {
    const int id = TheScriptSelections().monster;
    const MonsterRecord* table = MonsterTable();
    out.clear();
    if (!table) return true;
    // Record 0 stands in when no valid monster is selected, as with spells.
    const MonsterRecord& r = table[id >= 1 && id < kMonsterCount ? id : 0];
    // There is no cookie fallback in this family: a field that is not listed reads as empty text.
    const std::string_view s = name.substr(std::strlen("monster."));
    const FightMonsterListState& fought = FightMonsterList();
    struct Field {
        const char* name;
        int value;
    };
    const Field fields[] = {{"id", id},         {"dex", r.dexterity},       {"agi", r.agility},
                            {"sta", r.stamina}, {"str", r.strength},        {"wis", r.wisdom},
                            {"level", r.level}, {"element", r.element},     {"hp", r.maxHP},
                            {"mp", r.maxMP},    {"attack", r.attackPoints}, {"defense", r.defensePoints},
                            {"expPts", r.xp},   {"gold", r.gold},           {"lastFightCount", fought.count}};
    if (Is(s, "name"))
        out = FixedText(r.name);
    else if (Is(s, "alignment"))
        out = FixedText(r.alignment);
    else if (Is(s, "skin"))
        out = FixedText(r.skin);
    else if (HasPrefixNoCase(s, "lastFightId")) {
        // Scripts count the monsters of the last fight from 1 and the array counts from 0. After a
        // fight with 3 monsters, "lastFightId1" reads entry 0, "lastFightId3" reads entry 2 and
        // "lastFightId4" reads 0.
        const int n = Suffix(s, std::strlen("lastFightId"));
        out = Num(n >= 1 && n <= fought.count ? fought.ids[std::size_t(n - 1)] : 0);
    } else {
        for (const Field& f : fields)
            if (Is(s, f.name)) out = Num(f.value);
    }
    return true;
}

bool ReadScene(std::string_view name, std::string& out) {
    const SceneBlock* scene = PacketScene();
    out.clear();
    // With no scene in progress every "scene." name is empty, but still counts as handled.
    if (!scene) return true;
    const std::string_view s = name.substr(std::strlen("scene."));
    if (Is(s, "id"))
        out = Num(scene->scriptScene);
    else if (Is(s, "bkgnd"))
        out = FixedText(scene->scenePicture);
    else if (Is(s, "fx"))
        out = Num(scene->fxCode);
    else if (Is(s, "weather"))
        out = Num(scene->weatherCode);
    return true;
}

int PeopleInScene(bool partyOnly) {
    const SceneBlock* scene = PacketScene();
    const Hero* local = LocalHero();
    // The party count starts at 1, so it reads 1 even without a scene; the count of all people
    // starts at 0.
    int n = partyOnly ? 1 : 0;
    if (!scene) return n;
    for (const Actor& a : scene->actors) {
        // Actor slots without a positive state and a positive serial are passed over in both
        // counts.
        if (a.state <= 0 || a.serial <= 0) continue;
        if (!partyOnly) {
            ++n;
            continue;
        }
        const int slot = FindHeroBySerNum(std::uint32_t(a.serial));
        // Only heroes whose party leader is the local hero add to the count. Actors that are not
        // in the hero table are skipped, and the slot must be tested before it is used as an
        // index.
        if (slot >= 0 && local && HeroTable()[slot].partyLeaderSerial == local->serial) ++n;
    }
    return n;
}

}  // namespace

// Sends a name to the family that owns it. True means the name was recognised, even when its value
// is empty; false means that it is no pseudo-variable, and the text is then empty too. Since many
// tests look only at a prefix, a longer or more specific name must be tested before a shorter one
// that it begins with.
bool ReadPseudoVariable(std::string_view name, std::string& out) {
    out.clear();
    const Hero* local = LocalHero();
    SceneBlock* scene = PacketScene();
    // A digit must follow the dot: "KM.12" asks for the text of code K with number 12, while
    // "KM.x" matches nothing below and ends as unrecognised.
    if (HasPrefixNoCase(name, "KM.") && name.size() > 3 && name[3] >= '0' && name[3] <= '9') {
        out = PercentCodeText('K', Suffix(name, 3));
        return true;
    }
    // Runs once for the length names and once for the time left. This has to come before the clock
    // test, because "num.timerLeft0" also begins with "num.time" and would be taken for an unknown
    // clock name.
    for (const bool length : {true, false}) {
        const char* prefix = length ? "num.timerLength" : "num.timerLeft";
        if (!HasPrefixNoCase(name, prefix)) continue;
        const int n = Suffix(name, std::strlen(prefix));
        // A timer number out of range is still a recognised name, with empty text as its value.
        if (n < 0 || n >= kSceneTimers) return true;
        int duration = 0, remaining = 0;
        GetSceneTimer(n, duration, remaining);
        out = Num(length ? duration : remaining);
        return true;
    }
    // In this form, used down the whole function, the comma operator stores the text first and
    // then returns true.
    if (Is(name, "num.peopleInScene")) return out = Num(PeopleInScene(false)), true;
    if (Is(name, "num.peopleInParty")) return out = Num(PeopleInScene(true)), true;
    if (HasPrefixNoCase(name, "g.")) {
        const int gender = local ? local->titleVariant : 0;
        if (Is(name, "g.num")) return out = Num(gender), true;
        char word[kGenderWordSize];
        // The gender is limited to a valid key for the word lookup only; "g.num" above reports it
        // unchanged.
        const int key = gender >= 0 && gender < kGenderKeys ? gender : 0;
        // The text after "g." is the word to be adapted. The result is copied into the string, so
        // it outlives the local buffer.
        out = GenderizeWord(key, name.substr(2), word, sizeof word);
        return true;
    }
    if (Is(name, "num.cookieFailures")) return out = Num(GetCookieFailures(local)), true;
    if (HasPrefixNoCase(name, "num.host")) return ReadHost(name, out);
    if (HasPrefixNoCase(name, "num.rule")) return ReadRule(name, out);
    // The trophy's name begins with "str." and so misses the prefix test; it is let in separately.
    if (HasPrefixNoCase(name, "num.trophy") || Is(name, "str.TrophyName")) return ReadTrophy(name, out);
    if (HasPrefixNoCase(name, "num.time"))
        return ReadClock(name.substr(4), platform::clock::SecondsSince1970(), out);
    // Only "num.server" is cut, leaving "TimeHour" or the like for ReadClock.
    if (HasPrefixNoCase(name, "num.serverTime"))
        return ReadClock(name.substr(std::strlen("num.server")), QFNGetServerTime(), out);
    if (HasPrefixNoCase(name, "item.")) return ReadItem(name, out);
    if (HasPrefixNoCase(name, "spell.")) return ReadSpell(name, out);
    if (HasPrefixNoCase(name, "monster.")) return ReadMonster(name, out);
    if (HasPrefixNoCase(name, "scene.")) return ReadScene(name, out);
    if (Is(name, "num.countDown")) return out = Num(CountdownSecondsLeft(platform::clock::TickCount())), true;
    if (Is(name, "num.isPKAttack")) return out = Num(TheBattleDuel().kind), true;
    if (Is(name, "num.isTactics")) return out = TheSceneSession().tacticsBattle ? "1" : "0", true;
    if (Is(name, "num.closestLink") || Is(name, "num.closestLinkStyle")) {
        const int link = local ? local->lastLink : -1;
        // The link number itself is reported even when out of range, and is -1 without a local
        // hero. Only the style needs a valid index; otherwise it reads 0.
        const bool valid = link >= 0 && link < kMapLinks;
        out = Is(name, "num.closestLink") ? Num(link)
                                          : Num(valid ? TheMapLinks()[std::size_t(link)].campStyle : 0);
        return true;
    }
    if (Is(name, "num.mapNum")) return out = Num(TheWorldState().mapNumber), true;
    if (Is(name, "num.mvnVersion")) return out = Num(kProgramBuild), true;
    if (Is(name, "str.worldName")) return out = CurrentWorldName(), true;
    if (HasPrefixNoCase(name, "str.actorName")) {
        const int n = Suffix(name, std::strlen("str.actorName"));
        if (scene && n >= 0 && n < kSceneScriptActors) {
            // The lookup takes two steps: the script's actor number gives a slot in the scene, and
            // that slot holds the name. Both indexes are tested, and an actor without a positive
            // state has no name.
            const int slot = scene->scriptActors[n];
            if (slot >= 0 && slot < kSceneActors && scene->actors[slot].state > 0)
                out = FixedText(scene->actors[slot].name);
        }
        return true;
    }
    if (Is(name, "num.mapFlags")) return out = Num(GetCurrentMapFlags(0xFFFFFFFFu)), true;
    if (Is(name, "num.sceneMapFlags")) return out = Num(SceneMapFlags()), true;
    if (Is(name, "str.mapName")) {
        const int map = TheWorldState().mapNumber;
        const char* mapName = map >= 0 && map < kMapCount ? SmallTables().maps[map].mapName : "";
        // Covers a map number out of range as well as a map whose name is null or empty.
        out = mapName && *mapName ? mapName : "Unknown Map";
        return true;
    }
    if (Is(name, "str.serverName")) return out = TheServerFacts().name, true;
    if (Is(name, "str.uniform")) return out = local ? std::string(FixedText(local->guildName)) : "", true;
    if (Is(name, "str.name")) return out = local ? std::string(FixedText(local->name)) : "", true;
    if (Is(name, "str.vessa")) {
        char text[32];
        const std::uint32_t serial = local ? local->serial : 0;
        // With bit 30 set the serial is written as eight hex digits, so 0x40000001 gives
        // "40000001"; a serial of 1234 gives "Vessa 1234". Without a local hero the text is "Vessa
        // 0".
        if (serial & (1u << kSerialHexBit))
            std::snprintf(text, sizeof text, "%08X", serial);
        else
            std::snprintf(text, sizeof text, "Vessa %d", int(serial));
        out = text;
        return true;
    }
    if (HasPrefixNoCase(name, "num.item")) {
        const int n = Suffix(name, std::strlen("num.item"));
        // Item 0 and numbers past the table read as 0 instead of being looked up.
        out = Num(n >= 1 && n < kItemCount ? GetItemCount(local, n) : 0);
        return true;
    }
    if (Is(name, "num.holidayID") || Is(name, "str.holidayName") || Is(name, "str.holidayGreeting")) {
        // Fetched once, since the number, the name and the greeting all derive from the same
        // holiday state.
        const int holiday = GetTodaysHolidayState();
        out = Is(name, "num.holidayID")     ? Num(holiday)
              : Is(name, "str.holidayName") ? GetHolidayName(holiday)
                                            : GetHolidayGreeting(holiday);
        return true;
    }
    if (Is(name, "num.devTableId")) return out = Num(CurrentDevTable()), true;
    if (Is(name, "str.devTableRowId")) return out = CurrentDevTableRowId(), true;
    if (HasPrefixNoCase(name, "str.devTableCol")) {
        int c = Suffix(name, std::strlen("str.devTableCol")) % kMaxDevTableColumns;
        // Column numbers wrap round instead of failing: the column count itself reads column 0,
        // and -1 reads the last column.
        if (c < 0) c += kMaxDevTableColumns;
        out = GetDevTableColumn(c);
        return true;
    }
    (void)kPoolsOfTwo;
    // Reached only by names that no test above claimed.
    return false;
}

namespace {

// The trophy family's writes; the cells of a record from elsewhere are checked by the bag itself.
void WriteTrophyValue(std::string_view name, int number) {
    int columns = 0, rows = 0;
    // The present size is read first, so that changing the width passes the old height along and
    // changing the height passes the old width. The cell count also bounds the slot writes below.
    const int cells = GetTrophyBagSize(columns, rows);
    if (Is(name, "num.TrophyId")) {
        // An invalid number is ignored and the former selection stays, unlike item, spell and
        // monster, which are stored unchecked.
        if (number >= 1 && number < kTrophyCount) TheScriptSelections().trophy = number;
    } else if (Is(name, "num.TrophyBagOpen")) {
        // A bag without cells is neither opened nor closed. Any number other than 0 opens it.
        if (cells > 0) ShowTrophyBag(number != 0 ? 1 : 0);
    } else if (Is(name, "num.TrophyBagWidth")) {
        SetTrophyBagSize(number, rows);
    } else if (Is(name, "num.TrophyBagHeight")) {
        SetTrophyBagSize(columns, number);
    } else if (Is(name, "num.TrophyBagSlotsInUse")) {
        // The value written does not matter: assigning to this name compacts the bag.
        CompactTrophyBag();
    } else if (HasPrefixNoCase(name, "num.TrophyIdInSlot")) {
        const int cell = Suffix(name, std::strlen("num.TrophyIdInSlot"));
        // Putting a trophy in a cell sets its count to 1, so a script that wants more must write
        // the id first and the count after it.
        if (cell >= 0 && cell < cells && IsTrophyDefined(number)) SetTrophySlot(cell, number, 1);
    } else if (HasPrefixNoCase(name, "num.TrophyCountInSlot")) {
        const int cell = Suffix(name, std::strlen("num.TrophyCountInSlot"));
        int trophy = 0, count = 0;
        // A count can be changed only in a cell that already holds a trophy; writes to empty cells
        // or to cells outside the bag are ignored.
        if (cell >= 0 && cell < cells && GetTrophySlot(cell, trophy, count) && trophy > 0)
            SetTrophySlot(cell, trophy, number);
    }
}

}  // namespace

// The counterpart of ReadPseudoVariable, for far fewer names. True means that the name was
// claimed, even if the write had no effect, as with an invalid trophy id. Names that can only be
// read, such as "num.hostLevel", return false here.
bool WritePseudoVariable(std::string_view name, std::string_view value) {
    const int number = QuestNumber(std::string(value).c_str());
    ScriptSelections& sel = TheScriptSelections();
    if (Is(name, "g.num")) {
        if (Hero* local = LocalHero()) local->titleVariant = number % kGenderKeys;
        return true;
    }
    // Selecting a record only stores its number; later "item." reads use it. No range test is
    // needed at this point because the readers fall back to record 0.
    if (Is(name, "item.id")) return sel.item = number, true;
    if (Is(name, "spell.id")) return sel.spell = number, true;
    if (Is(name, "monster.id")) return sel.monster = number, true;
    if (HasPrefixNoCase(name, "num.trophy")) {
        WriteTrophyValue(name, number);
        return true;
    }
    if (Is(name, "num.devTableId")) return SelectDevTable(number), true;
    // A row is chosen by its text, so the value is passed on as written and not as the number.
    if (Is(name, "str.devTableRowId")) return SelectDevTableRow(value), true;
    // The only "num.host" name that can be written; it goes through ChangeHeroClass instead of
    // setting the hero's field directly.
    if (Is(name, "num.hostClass")) return ChangeHeroClass(number), true;
    return false;
}
