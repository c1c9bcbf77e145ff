/*
 * Turns the guild script's reply files into the shared GuildWarTables and answers questions about
 * the local guild's wars from them. LoadWarList and LoadWarTargets each replace one table, and the
 * parsers beneath them take a line apart without touching shared state. AddWarPoints credits
 * points to loaded rows, which needs a LoadWarList run for the guild the hero belongs to now.
 * GuildWarTick then has the war dialog flush once more than a minute has passed. Most entry points
 * start with GetGuildIdentity and back out when there is no hero or the hero is excluded.
 */
#include "community/guild_wars.h"

#include <cstdio>
#include <cstdlib>

#include "chat/chat_options.h"
#include "community/guild_script.h"
#include "community/guild_war_dlg.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "hero/vessa_state.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "session/chat_rules.h"
#include "world/fixed_text.h"
#include "world/world_state.h"

namespace {

constexpr int kNetworkGameServer = 4;
constexpr std::int32_t kModderFlag = 1 << 1;
constexpr int kWarLineFields = 6;
constexpr int kTargetHeadFields = 3;
constexpr std::int64_t kTwoDays = 172800;
constexpr std::int64_t kTwoHours = 7200;
constexpr std::int64_t kTwoMinutes = 120;
constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kMinute = 60;

// Changes only the ASCII letters A to Z, whatever the locale, so other bytes, such as those of
// accented letters, come through as they are.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// Keeps one byte less than the limit given, so 100 leaves at most 99. The limit must be at least
// 1: a 0 would wrap round to the largest size and keep the whole text.
std::string Cut(std::string_view text, int bytes) {
    return std::string(text.substr(0, std::size_t(bytes - 1)));
}

std::string ReadLine(std::string_view section, int i, const std::string& file) {
    char key[16];
    std::snprintf(key, sizeof key, "%d", i);
    char line[kWarLineChars + 1];
    platform::profile::GetString(section, key, "", line, sizeof line, file);
    return line;
}

// Clamping the count to 0..most bounds the loops of both loaders, whatever number the reply file
// holds.
int ReadCount(std::string_view section, const std::string& file, int most) {
    int n = platform::profile::GetInt(section, "num", 0, file);
    if (n < 0) return 0;
    return n > most ? most : n;
}

}  // namespace

bool GetGuildIdentity(GuildIdentity& out) {
    // Reset first, so a caller that gets false is left with defaults and not with an earlier
    // identity.
    out = GuildIdentity{};
    const Hero* me = LocalHero();
    if (!IsIncarnated() || me == nullptr || me->state == kHeroGhost) return false;
    out.world = Lower(CurrentWorldName());
    out.uniform = Lower(FixedText(me->guildName));
    out.guildId = me->guildNumber;
    // An excluded hero still yields true with the identity filled in, so callers have to test
    // excluded as well as the result.
    out.excluded = IsMarkedCheater() != 0 || (me->flags & kModderFlag) != 0;
    return true;
}

GuildWarTables& TheGuildWarTables() {
    static GuildWarTables tables;
    return tables;
}

std::vector<std::string> SplitCommaFields(std::string_view line) {
    std::vector<std::string> fields;
    // An empty line gives one empty field and a trailing comma adds an empty last one. Text after
    // the hundredth field is dropped.
    while (int(fields.size()) < kMaxCommaFields) {
        std::size_t comma = line.find(',');
        fields.push_back(Cut(line.substr(0, comma), kCommaFieldChars));
        if (comma == std::string_view::npos) break;
        line.remove_prefix(comma + 1);
    }
    return fields;
}

// Expects "first.second,seconds,score,score,name,name". With "12.34,3600,5,7,A,B" guild 34 gets
// enemy 12, while guild 12 gets enemy 34 and iAmFirst set; both see scores 5 and 7 in the file's
// order. Both checks come before the row is reset, so a rejected line leaves the caller's row
// untouched.
bool ParseWarLine(std::string_view line, std::int32_t myGuild, std::int64_t now, GuildWar& w) {
    std::vector<std::string> f = SplitCommaFields(line);
    if (int(f.size()) < kWarLineFields) return false;
    std::size_t dot = f[0].find('.');
    if (dot == std::string::npos) return false;
    w = GuildWar{};
    w.firstGuild = std::atoi(f[0].c_str());
    w.secondGuild = std::atoi(f[0].c_str() + dot + 1);
    if (w.firstGuild != myGuild) {
        w.enemyGuild = w.firstGuild;
    } else {
        w.enemyGuild = w.secondGuild;
        w.iAmFirst = 1;
    }
    // The file gives the time remaining, which is turned into an absolute end so that the row
    // stays right as time goes by.
    w.endTime = now + std::atoll(f[1].c_str());
    w.firstScore = std::atoi(f[2].c_str());
    w.secondScore = std::atoi(f[3].c_str());
    w.firstName = Cut(f[4], kWarNameChars);
    w.secondName = Cut(f[5], kWarNameChars);
    return true;
}

// Only the first three commas split the line, so a leader name may itself contain commas.
// "12,red,Wolves,1A.Bob" gives guild 12, uniform red, name Wolves, serial 26 (hexadecimal 1A) and
// leader Bob. Fields absent from a short line come out empty or 0.
WarTarget ParseWarTargetLine(std::string_view rest) {
    std::string parts[kTargetHeadFields];
    for (std::string& part : parts) {
        std::size_t comma = rest.find(',');
        part = std::string(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    WarTarget target;
    target.guildId = std::atoi(parts[0].c_str());
    target.uniform = Cut(parts[1], kWarNameChars);
    target.guildName = Cut(parts[2], kTargetGuildNameChars);
    std::size_t dot = rest.find('.');
    if (dot != std::string_view::npos) {
        target.leaderSerial =
            std::uint32_t(std::strtoul(std::string(rest.substr(0, dot)).c_str(), nullptr, 16));
        target.leaderName = Cut(rest.substr(dot + 1), kWarNameChars);
    }
    return target;
}

void LoadWarList() {
    GuildWarTables& t = TheGuildWarTables();
    // Emptied before the identity check, so a hero who is excluded or not incarnated ends up with
    // no wars.
    t.wars.clear();
    GuildIdentity me;
    if (!GetGuildIdentity(me) || me.excluded) return;
    // Each row's enemyGuild is worked out from this guild's side; AddWarPoints compares the number
    // to refuse rows loaded for another guild.
    t.loadedGuildId = me.guildId;
    std::string file = GuildReplyFile(kWarListReply);
    platform::profile::ForgetCache();
    int n = ReadCount("warNames", file, kMaxGuildWars);
    std::int64_t now = platform::clock::SecondsSince1970();
    for (int i = 0; i < n && int(t.wars.size()) < kMaxGuildWars; ++i) {
        GuildWar w;
        if (ParseWarLine(ReadLine("warNames", i, file), me.guildId, now, w)) t.wars.push_back(std::move(w));
    }
}

void LoadWarTargets() {
    GuildWarTables& t = TheGuildWarTables();
    t.targets.clear();
    GuildIdentity me;
    if (!GetGuildIdentity(me) || me.excluded) return;
    std::string file = GuildReplyFile(kWarTargetsReply);
    platform::profile::ForgetCache();
    int n = ReadCount("targets", file, kMaxWarTargets);
    // Unlike the war list, no line is skipped here: a malformed one still makes a row, with guild
    // 0 if its number can't be read.
    for (int i = 0; i < n; ++i) t.targets.push_back(ParseWarTargetLine(ReadLine("targets", i, file)));
}

int FindWar(std::int32_t enemyGuild) {
    GuildIdentity me;
    if (!GetGuildIdentity(me) || me.excluded || me.guildId == 0) return -1;
    const auto& wars = TheGuildWarTables().wars;
    for (std::size_t i = 0; i < wars.size(); ++i)
        if (wars[i].enemyGuild == enemyGuild) return int(i);
    return -1;
}

bool IsAtWarWith(std::int32_t enemyGuild) {
    return FindWar(enemyGuild) != -1;
}

// Each matching war gets the full points, not a share: 5 points for enemy 0 with three wars loaded
// adds 5 to each and returns 3. Points add up in pendingPoints, and the scores read from the file
// stay as they were.
int AddWarPoints(int enemyGuild, int points) {
    GuildIdentity me;
    GuildWarTables& t = TheGuildWarTables();
    if (!GetGuildIdentity(me) || me.excluded || me.guildId == 0 || me.guildId != t.loadedGuildId) return 0;
    int credited = 0;
    for (GuildWar& w : t.wars) {
        if (enemyGuild != 0 && w.enemyGuild != enemyGuild) continue;
        w.pendingPoints += points;
        ++credited;
    }
    return credited;
}

// Each unit starts at two of itself, so days, hours and minutes never need a singular. Divisions
// round down: 172800 gives "2 days left", one second less gives "47 hours left", and 119 stays
// "119 seconds left".
std::string FormatTimeLeft(std::int64_t s) {
    char text[64];
    if (s >= kTwoDays) {
        std::snprintf(text, sizeof text, "%lld days left", static_cast<long long>(s / kDay));
    } else if (s >= kTwoHours) {
        std::snprintf(text, sizeof text, "%lld hours left", static_cast<long long>(s / kHour));
    } else if (s >= kTwoMinutes) {
        std::snprintf(text, sizeof text, "%lld minutes left", static_cast<long long>(s / kMinute));
    } else {
        std::snprintf(text, sizeof text, "%lld seconds left", static_cast<long long>(s));
    }
    return text;
}

void RefreshGuildWarDialog() {
    CGuildWarDlg* dialog = GuildWarDialog();
    if (dialog == nullptr || !IsIncarnated() || SessionNetworkType() != kNetworkGameServer) return;
    dialog->RefreshWarInfo();
}

// The unsigned difference stays right when the tick count wraps: a last flush at 4294967000 and a
// tick of 60000 are 60296 ms apart, which is due. Exactly 60000 ms is not yet due.
bool IsGuildWarDueAt(std::uint32_t at) {
    return GuildWarDialog() != nullptr && IsIncarnated() && SessionNetworkType() == kNetworkGameServer &&
           std::uint32_t(at - TheGuildWarTables().lastFlushTick) > kWarPointsFlushMs;
}

void GuildWarTick() {
    const std::uint32_t now = platform::clock::TickCount();
    if (!IsGuildWarDueAt(now)) return;
    GuildWarDialog()->FlushWarPoints();
    // Stored after the flush but from the tick read at the start, so the test and the next
    // interval use the same instant. While the window is missing the value stands still, so a
    // flush may follow soon after it appears.
    TheGuildWarTables().lastFlushTick = now;
}

void AdvanceGuildWarPoints() {
    GuildWarTick();
}

void RefreshGuildWarWindow() {
    RefreshGuildWarDialog();
}
