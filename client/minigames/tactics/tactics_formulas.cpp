// Piece statistics at their level and the attack formulas. Single precision where peers must agree
// on the result of a real computation.
#include <algorithm>
#include <cstdio>

#include "chat/chat_print.h"
#include "minigames/tactics/tactics_rules.h"
#include "platform/game_random.h"
#include "platform/types.h"

namespace {

// Works out a piece's statistics from its type and level, and from them the chances, damage and
// experience of an attack. ResolveTacticsAttack joins the formulas with two random rolls and
// returns the outcome without changing either piece; applying it is left to the caller.
// AnalyzePieces runs the same function many times to compare the piece types. An unknown type
// gives zero statistics and chances. The rolls use the shared game random generator, so each call
// advances it.
constexpr float kRandomScale = 3.051851e-5f;
constexpr float kCriticalFactor = 1.75f;
constexpr int kStatCap = 20;
constexpr int kNoWeaponFactor = 2;
constexpr int kBalanceRounds = 100;
constexpr float kBalanceShare = 0.01f;
constexpr float kBalanceFloor = 0.0001f;
constexpr float kBalanceHits = 2.0f;
constexpr int kMaxXp = 15;

const TacticsPieceType* TypeOf(const TacticsPiece& p) {
    return PieceType(p.type);
}

}  // namespace

// Rounds to the nearest whole number and folds n into n - 1, so the result stays below n. With n =
// 100 a scaled draw of 42.6 gives 43, and 99.7 rounds to 100 and becomes 99.
int RandomInt(int n) {
    float v = float(platform::GameRand().Next()) * kRandomScale * float(n) + 0.5f;
    int r = int(v);
    return r >= n ? n - 1 : r;
}

// Level 1 has the table's value and each further level adds one: attack 5 at level 3 gives 7.
int PieceStrength(const TacticsPiece& p) {
    const TacticsPieceType* t = TypeOf(p);
    return t ? t->attack + p.level - 1 : 0;
}
// Grows by two a level, as the hp and mp maxima do: defense 4 at level 3 gives 8.
int PieceDefence(const TacticsPiece& p) {
    const TacticsPieceType* t = TypeOf(p);
    return t ? 2 * p.level - 2 + t->defense : 0;
}
int PieceAgility(const TacticsPiece& p) {
    const TacticsPieceType* t = TypeOf(p);
    return t ? t->agility + p.level - 1 : 0;
}
int PieceMaxHp(const TacticsPiece& p) {
    const TacticsPieceType* t = TypeOf(p);
    return t ? 2 * p.level - 2 + t->hp : 0;
}
int PieceMaxMp(const TacticsPiece& p) {
    const TacticsPieceType* t = TypeOf(p);
    return t ? 2 * p.level - 2 + t->mp : 0;
}
int XpForNextLevel(const TacticsPiece& p) {
    return 2 * p.level + 10;
}

std::string TerrainMaskText(int mask) {
    std::string s = "MOV: ";
    s += (mask & kTerrainEarth) ? "E" : ".";
    s += (mask & kTerrainAir) ? "A" : ".";
    s += (mask & kTerrainFire) ? "F" : ".";
    s += (mask & kTerrainWater) ? "W" : ".";
    return s;
}

// Equal agility gives 10 percent and each point of the defender's lead adds 10. A lead of 9
// reaches 100, and an attacker one point ahead cannot miss.
int MissChance(const TacticsPiece& a, const TacticsPiece& d) {
    if (!TypeOf(a) || !TypeOf(d)) return 0;
    return std::clamp(10 * (PieceAgility(d) - PieceAgility(a) + 1), 0, 100);
}

// Rest counts on both sides. A weaker attacker gets 0, equal sums give 12 (12.5 cut down), and 18
// against 12 gives 18. The zero test must stay before the division.
int CritChance(const TacticsPiece& a, const TacticsPiece& d) {
    if (!TypeOf(a) || !TypeOf(d)) return 0;
    int p = a.rest + PieceAgility(a) + PieceStrength(a);
    int q = PieceDefence(d) + d.rest + PieceAgility(d);
    if (q > p) return 0;
    if (q == 0) return 50;
    return int(double(p) / double(q) * 12.5);
}

float ExpectedDamage(const TacticsPiece& a, const TacticsPiece& d) {
    const TacticsPieceType* at = TypeOf(a);
    const TacticsPieceType* dt = TypeOf(d);
    if (!at || !dt) return 0;
    float s = float(std::clamp(PieceStrength(a), 1, kStatCap));
    // The lower limit of 1 keeps the division below valid for a piece with no defence.
    float f = float(std::clamp(PieceDefence(d), 1, kStatCap));
    const TacticsWeapon* aw = Weapon(at->weapon);
    const TacticsWeapon* dw = Weapon(dt->weapon);
    // A weapon that is strong against the defender's weapon class halves the defence, which
    // doubles the damage before rounding. Class 0 means strong against nothing.
    if (aw && aw->strongAgainst != 0 && dw && aw->strongAgainst == dw->weaponClass) f = f / 2.0f;
    float m = aw ? float(aw->damageFactor) : float(kNoWeaponFactor);
    // The added half makes the caller's cut to int round to nearest: strength 7, defence 4 and
    // factor 3 give 5.25 + 0.5 = 5.75, so 5 points.
    return s / f * m + 0.5f;
}

// Equal levels earn 3. An attacker three levels higher earns nothing, and the limit of 15 is
// reached against a defender twelve levels higher.
int AttackXp(const TacticsPiece& a, const TacticsPiece& d) {
    if (!TypeOf(a) || !TypeOf(d)) return 0;
    return std::clamp(d.level - a.level + 3, 0, kMaxXp);
}

AttackOutcome ResolveTacticsAttack(const TacticsPiece& a, const TacticsPiece& d,
                                   const std::string& attackerOwner, const std::string& defenderOwner,
                                   int mode) {
    AttackOutcome o;
    if (mode != 1) return o;
    const TacticsPieceType* at = TypeOf(a);
    const TacticsPieceType* dt = TypeOf(d);
    float e = ExpectedDamage(a, d);
    int xp = AttackXp(a, d);
    // Both rolls are made for every attack, in this order, even after a miss. Skipping one would
    // shift all later draws of the shared generator.
    bool miss = RandomInt(100) < MissChance(a, d);
    bool critical = RandomInt(100) < CritChance(a, d);
    // The factor is applied after the rounding half was added: 5.75 becomes 10.06, so 10 points.
    if (critical) e = e * kCriticalFactor;
    // A negative weapon factor can make the expected damage negative; the lower limit stops an
    // attack from healing.
    o.damage = miss ? 0 : std::max(int(e), 0);
    // A miss and a critical can be flagged together; the damage and experience are still 0 then.
    o.flags = (critical ? kAttackFlagCritical : 0) + (miss ? kAttackFlagMiss : 0);
    o.xp = miss ? 0 : xp;
    const char* an = at ? at->name : "";
    const char* dn = dt ? dt->name : "";
    char line[400];
    std::snprintf(line, sizeof line, "%s's %s attacks %s's %s", attackerOwner.c_str(), an,
                  defenderOwner.c_str(), dn);
    o.attackLine = line;
    if (miss)
        std::snprintf(line, sizeof line, "   %s misses!", an);
    else
        std::snprintf(line, sizeof line, "   %s's %s loses %d hit point%s", defenderOwner.c_str(), dn,
                      o.damage, o.damage == 1 ? "" : "s");
    o.resultLine = line;
    return o;
}

void LevelUpHeal(TacticsPiece& p) {
    const TacticsPieceType* t = TypeOf(p);
    if (!t) return;
    int m = PieceMaxHp(p);
    // Gives back a quarter of the maximum plus 2, up to the maximum: with a maximum of 20, hp 6
    // becomes 13. The level must be raised before the call, since PieceMaxHp reads it.
    p.hp = std::min(m / 4 + p.hp + 2, m);
    p.mp = PieceMaxMp(p);
    p.rest = kPieceRestMax;
}

void AddRest(TacticsPiece& p, int delta) {
    p.rest = std::clamp(p.rest + delta, 0, kPieceRestMax);
}

// Fights each known type against each known type, itself included, and prints the tallies to the
// chat. It needs a loaded map.
void AnalyzePieces() {
    if (!Tactics().map.loaded) return;
    int kills[kTacticsTableSize] = {}, killedBy[kTacticsTableSize] = {};
    for (int ai = 1; ai < kTacticsTableSize; ++ai) {
        const TacticsPieceType* at = PieceType(ai);
        if (!at) continue;
        for (int di = 1; di < kTacticsTableSize; ++di) {
            const TacticsPieceType* dt = PieceType(di);
            if (!dt) continue;
            TacticsPiece a, d;
            a.type = ai;
            d.type = di;
            int sum = 0;
            for (int i = 0; i < kBalanceRounds; ++i) sum += ResolveTacticsAttack(a, d, "", "", 1).damage;
            // kBalanceShare must stay the inverse of kBalanceRounds for this to be the average.
            float average = float(sum) * kBalanceShare;
            // When every trial did no damage, this small floor avoids dividing by zero and leaves
            // the pair uncounted.
            if (!(average > 0)) average = kBalanceFloor;
            // With hp 10 an average of 5.5 counts (1.8 hits), while exactly 5 does not (2.0).
            if (float(dt->hp) / average < kBalanceHits) {
                ++kills[ai];
                ++killedBy[di];
            }
        }
    }
    char line[200];
    for (int id = 1; id < kTacticsTableSize; ++id) {
        const TacticsPieceType* t = PieceType(id);
        if (!t) continue;
        std::snprintf(line, sizeof line, "Piece%d: %s", id, t->name);
        PrintChat(line, platform::Rgb(255, 204, 0));
        std::snprintf(line, sizeof line, " -- kills %d pieces in less than 2 hits", kills[id]);
        PrintChat(line, platform::Rgb(255, 0, 0));
        std::snprintf(line, sizeof line, " -- killed by %d pieces in less than 2 hits", killedBy[id]);
        PrintChat(line, platform::Rgb(255, 0, 0));
        std::snprintf(line, sizeof line, " -- total range %d (move %d, attack %d)", t->move + t->range,
                      t->move, t->range);
        PrintChat(line, platform::Rgb(0, 255, 0));
    }
}
