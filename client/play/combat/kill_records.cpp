/*
 * Counts the local player's kills and deaths in a profile file and moves the player's rating after
 * a fight between players. RecordKill does nothing unless the local player is the victim or the
 * killer; it bumps a counter, asks PKRatingDelta for the change and applies that through
 * ChangeLocalRating. ReadKillStats reads the same counters back, so both must build their keys
 * alike: PlayerKillKey for players, the plain decimal id for monsters.
 */
#include "play/combat/kill_records.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "community/guild_results.h"
#include "community/roster.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "hero/saved_heroes_path.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "play/play_rules.h"
#include "qfnet_exports.h"
#include "session/packet_scene.h"
#include "session/player_identity.h"
#include "session/send_packet.h"
#include "session/session_services.h"
#include "world/game_tables.h"
#include "world/world_config.h"

namespace {

constexpr std::size_t kSerialKeyBytes = 16;

// Reads the count, taking a missing key as 0, and writes it back plus one. Without a profile path
// the count is dropped silently.
void BumpKey(std::string_view section, const std::string& key) {
    const std::string path = VessaProfilePath();
    if (path.empty()) return;
    const int count = platform::profile::GetInt(section, key, 0, path);
    platform::profile::WriteInt(section, key, count + 1, path);
}

void ChangeLocalRating(Hero& me, int change) {
    // The sum is made in 64 bits and clamped, so a rating near either end of the int range stops
    // there instead of overflowing.
    SetRating(me, int(std::clamp<std::int64_t>(std::int64_t(GetRating(me)) + change, INT32_MIN, INT32_MAX)));
    // The new rating must be stored before this point, since the roster row and the packet follow
    // from it.
    RefreshRosterRow(me.serial);
    SendPacket('s');
}

void PrintRatingChange(const char* format, int change) {
    char line[96];
    // The division drops the fraction and abs drops the sign, because the wording already says
    // increases or decreases: -9090 prints as 9.
    std::snprintf(line, sizeof line, format, std::abs(change / kRatingThousandths));
    PrintChatLine(line);
}

}  // namespace

std::string PlayerKillKey(std::uint32_t serial, std::string_view name) {
    // Another player's name must not be able to shape the profile file.
    const std::string raw(name);
    // The copy gets one byte more than the name for the terminator. Going through raw first
    // matters because a string_view need not end in a zero byte.
    std::vector<char> safe(raw.size() + 1, '\0');
    QFNMakeIniSafe(safe.data(), raw.c_str());
    for (char& c : safe)
        if (c != '\0' && static_cast<unsigned char>(c) < ' ') c = '_';
    char head[kSerialKeyBytes];
    // Eight hex digits, a dot and the terminator take 10 of the 16 bytes. Serial 255 gives
    // "000000FF.", and the name follows, so the same serial under another name has its own
    // counter.
    std::snprintf(head, sizeof head, "%08X.", unsigned(serial));
    return head + std::string(safe.data());
}

int GetRating(const Hero& hero) {
    return hero.rating;
}

void SetRating(Hero& hero, int rating) {
    hero.rating = rating;
}

// An Elo calculation seen from the first serial, whichever side that player fought on. It returns
// 0 when either hero is not in the table. It is not a pure query: heroes flagged
// kAdmissionChangedWorld have their rating set to 0 here.
int PKRatingDelta(std::uint32_t attackerSerial, std::uint32_t victimSerial, bool won) {
    Hero* table = HeroTable();
    const int a = FindHeroBySerNum(attackerSerial);
    const int b = FindHeroBySerNum(victimSerial);
    if (table == nullptr || a < 0 || b < 0) return 0;
    Hero& attacker = table[a];
    Hero& victim = table[b];
    bool marked = false;
    for (Hero* hero : {&attacker, &victim}) {
        if (hero->flags & kAdmissionChangedWorld) {
            SetRating(*hero, 0);
            marked = true;
        }
    }
    // The resets above come before the map test, so they happen on unrated maps too. A fight with
    // a flagged hero changes no rating.
    if (marked || !GetCurrentMapFlags(kMapFlagRatedPK)) return 0;
    const double ra = GetRating(attacker) * 0.001;
    const double rb = GetRating(victim) * 0.001;
    // A lead of 400 points makes the exponent -1 and the expected score 1 / 1.1, about 0.909.
    // Equal ratings expect 0.5.
    const double expected = 1.0 / (1.0 + std::pow(10.0, (rb - ra) * kRatingStep));
    // Between equals a win gives 0.5 * 100 * 1000 = 50000 thousandths and a loss -50000. The 400
    // point favourite gains just 9090 for a win but loses 90909 in defeat.
    const double change = ((won ? 1.0 : 0.0) - expected) * kRatingSwing * kRatingThousandths;
    return int(std::trunc(change));
}

void RecordKill(int victimSlot, int killerSerial, int monsterId) {
    Actor* victim = SceneActor(victimSlot);
    Hero* me = LocalHero();
    if (victim == nullptr || me == nullptr || victim->noCredit) return;
    const std::uint32_t mine = PlayerSerial();
    const WorldConfig& config = TheWorldConfig();
    char monsterKey[kSerialKeyBytes];
    std::snprintf(monsterKey, sizeof monsterKey, "%d", monsterId);

    // The local player's own death is handled first and returns, so a player who is both victim
    // and killer is counted as a death.
    if (std::uint32_t(victim->serial) == mine && victim->serial > 0) {
        // A killer serial below 1 stands for a monster, which is counted under the monster id
        // passed in.
        if (killerSerial < 1) {
            BumpKey(kSectionKilledByMonster, monsterKey);
            return;
        }
        const int killerSlot = FindHeroBySerNum(std::uint32_t(killerSerial));
        Hero* killer = killerSlot >= 0 ? &HeroTable()[killerSlot] : nullptr;
        // A killer missing from the hero table is still counted, under the serial with an empty
        // name.
        BumpKey(kSectionKilledByPlayer,
                PlayerKillKey(std::uint32_t(killerSerial), killer ? killer->name : ""));
        if (killer) ++killer->playerKills;
        // The local player goes in first with won false, so the change is the local player's own
        // and is zero or negative.
        const int change = PKRatingDelta(mine, std::uint32_t(killerSerial), false);
        ChangeLocalRating(*me, change);
        PrintRatingChange("Your rating decreases by %d points", change);
        AddGuildScore(*me, change, 0, 1);
        return;
    }
    // Kills by others are not counted here. The test for 0 keeps monster kills out even while the
    // local serial is 0.
    if (std::uint32_t(killerSerial) != mine || killerSerial == 0) return;

    if (victim->serial > 0) {
        const std::uint32_t victimSerial = std::uint32_t(victim->serial);
        const int victimSlotInTable = FindHeroBySerNum(victimSerial);
        const Hero* victimHero = victimSlotInTable >= 0 ? &HeroTable()[victimSlotInTable] : nullptr;
        BumpKey(kSectionPlayersKilled,
                PlayerKillKey(victimSerial, victimHero ? victimHero->name : victim->name));
        ++me->playerKills;
        const int change = PKRatingDelta(mine, victimSerial, true);
        if (config.pkTrophy > 0) AddToTrophyBag(config.pkTrophy, 1);
        ChangeLocalRating(*me, change);
        PrintRatingChange("Your rating increases by %d points", change);
        AddGuildScore(*me, change, 1, 0);
        // The test for a positive setting also guards the division. The change is in thousandths,
        // so 50000 with a setting of 1000 gives 50 points.
        if (config.karmaPointsAreAlsoWarPoints > 0 && victimHero && victimHero->guildNumber != 0)
            AddWarPoints(victimHero->guildNumber, change / config.karmaPointsAreAlsoWarPoints);
        me->lastPlayerKillTime = std::uint32_t(platform::clock::SecondsSince1970());
        return;
    }

    // The kill message names the killer's monster id; a monster killed is counted under its own.
    const int killed = victim->monsterId;
    const MonsterRecord* monsters = MonsterTable();
    // An id outside the table still gets its counter below, but has no alignment cookie and yields
    // no war points.
    const MonsterRecord* monster =
        monsters && killed >= 0 && killed < kMonsterCount ? &monsters[killed] : nullptr;
    if (monster && monster->alignment[0] != '\0') {
        // The length is bounded because an alignment that fills its field has no terminator.
        const std::string alignment(monster->alignment, strnlen(monster->alignment, kAlignmentSize));
        AddToCookie("KM." + alignment, 1);
    }
    std::snprintf(monsterKey, sizeof monsterKey, "%d", killed);
    BumpKey(kSectionMonstersKilled, monsterKey);
    if (monster && config.monsterXPAreAlsoWarPoints > 0) {
        // Integer division: 50 XP with a setting of 100 gives 0, and then no points are added.
        const int points = monster->xp / config.monsterXPAreAlsoWarPoints;
        // Every war of the local guild gains them.
        if (points > 0) AddWarPoints(0, points);
    }
}

KillStats ReadKillStats(std::string_view name, std::uint32_t serial, int monsterId) {
    KillStats stats;
    const std::string path = VessaProfilePath();
    if (path.empty()) return stats;
    // The cast makes serials with the top bit set negative, so they are looked up as monsters just
    // like 0.
    if (std::int32_t(serial) < 1) {
        const std::string key = std::to_string(monsterId);
        stats.killed = platform::profile::GetInt(kSectionMonstersKilled, key, 0, path);
        stats.killedBy = platform::profile::GetInt(kSectionKilledByMonster, key, 0, path);
        // The default of -1 keeps a missing entry apart from a stored 0. Players have no such
        // counter, so their seen stays -1.
        stats.seen = platform::profile::GetInt(kSectionMonstersSeen, key, -1, path);
        return stats;
    }
    const std::string key = PlayerKillKey(serial, name);
    stats.killed = platform::profile::GetInt(kSectionPlayersKilled, key, 0, path);
    stats.killedBy = platform::profile::GetInt(kSectionKilledByPlayer, key, 0, path);
    return stats;
}
