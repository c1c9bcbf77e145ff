/*
 * Keeps the local vessa's guild standing: it sorts the other heroes in the table into own guild,
 * ally, enemy or neutral, counts ladder scores, and posts results and scores to the guild script.
 * ResetGuildRelations clears the counters, starts the results clock and sorts the heroes.
 * AddGuildScore then fills the shared counters, which UploadGuildResults posts and clears. An
 * upload must come before a change of guild number, because the form's address carries the number
 * worn at that moment. Ally and enemy lists are kept per uniform in the vessa's settings file and
 * read again at each recomputation.
 */
#include "community/guild_results.h"

#include <cstdio>

#include "chat/chat_colours.h"
#include "chat/chat_print.h"
#include "community/guild_script.h"
#include "community/roster.h"
#include "core/main_frame.h"
#include "frontend/level_titles.h"
#include "hero/hero.h"
#include "hero/hero_table.h"
#include "hero/saved_heroes_path.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "play/combat/kill_records.h"
#include "play/play_rules.h"
#include "session/chat_rules.h"
#include "session/player_identity.h"
#include "session/send_packet.h"
#include "session/server_rules.h"
#include "session/session_start.h"
#include "world/fixed_text.h"
#include "world/game_tables.h"
#include "world/game_text.h"
#include "world/world_state.h"

namespace {

constexpr std::int32_t kModderFlag = 1 << 1;
constexpr std::uint32_t kGuildScoringMapFlag = 16;
constexpr int kReportingScoreMessage = 90;
constexpr int kHaloUnit = 1000;
constexpr int kRatingUnit = 1000;
constexpr int kHourSeconds = 3600;
constexpr int kMinuteSeconds = 60;

// Cuts the result at 2,047 characters. The values go through C varargs, so strings must be passed
// as c_str().
std::string Format(const char* format, auto... values) {
    char text[2048];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// Without a local vessa the path is empty, and the two list functions below then read or store
// nothing.
std::string SettingsFile() {
    const Hero* me = LocalHero();
    if (me == nullptr) return {};
    return GetSavedHeroesPath(FixedText(me->name), "ini");
}

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

std::string NameField(const Hero& me) {
    return Format("&name=%08X.", PlayerSerial()) + GuildEncode(FixedText(me.name));
}

}  // namespace

std::string GuildListOfUniform(std::string_view section, std::string_view uniform) {
    std::string file = SettingsFile();
    if (file.empty() || uniform.empty()) return {};
    // Room for 999 characters and the terminator, the same limit IsNameInCommaList applies to the
    // list it searches.
    char list[kGuildListChars + 1];
    platform::profile::GetString(section, uniform, "", list, sizeof list, file);
    return list;
}

void StoreGuildListOfUniform(std::string_view section, std::string_view uniform, std::string_view list) {
    std::string file = SettingsFile();
    if (file.empty() || uniform.empty()) return;
    platform::profile::WriteString(section, uniform, list, file);
}

// Compares whole entries, ignoring ASCII case and blanks before an entry. For "blue" in "Red,
// Blue", the first pass compares "Red", drops it with its comma, then strips the blank from "
// Blue" and matches. Blanks after an entry count as part of it.
bool IsNameInCommaList(std::string_view name, std::string_view list) {
    if (name.empty() || list.empty()) return false;
    list = list.substr(0, kGuildListChars);
    while (true) {
        std::size_t comma = list.find(',');
        std::string_view entry = list.substr(0, comma);
        while (!entry.empty() && entry.front() == ' ') entry.remove_prefix(1);
        if (EqualsNoCase(entry, name)) return true;
        // No comma means the entry just compared was the last one. This test has to stand before
        // the cut below, which would otherwise add 1 to npos.
        if (comma == std::string_view::npos) return false;
        list.remove_prefix(comma + 1);
    }
}

// Recomputes from scratch, so it must run again after the worn uniform or the stored lists change.
// With no uniform worn both lists are empty, and a hero in any guild comes out neutral.
void UpdateGuildRelations() {
    Hero* me = LocalHero();
    if (me == nullptr) return;
    std::string uniform(FixedText(me->guildName));
    std::string enemies = GuildListOfUniform("enemies", uniform);
    std::string allies = GuildListOfUniform("allies", uniform);
    me->guildRelation = kRelationSameGuild;
    Hero* slots = HeroTable();
    // Slot 0 is left out; the local vessa's own relation was set directly above.
    for (int i = 1; slots != nullptr && i < kHeroSlots; ++i) {
        Hero& h = slots[i];
        if (h.state == kHeroFree) continue;
        int relation = kRelationNeutral;
        std::string_view theirs = FixedText(h.guildName);
        // A hero with no guild number stays neutral, whatever its guild name says. Otherwise the
        // first match wins: the same number, then the ally list, then the enemy list, so a guild
        // named in both lists counts as an ally.
        if (h.guildNumber > 0) {
            if (h.guildNumber == me->guildNumber)
                relation = kRelationSameGuild;
            else if (IsNameInCommaList(theirs, allies))
                relation = kRelationAlly;
            else if (IsNameInCommaList(theirs, enemies))
                relation = kRelationEnemy;
        }
        // Roster rows are redrawn just for heroes whose relation changed.
        if (relation != h.guildRelation) {
            h.guildRelation = relation;
            RefreshRosterRow(h.serial);
        }
    }
}

void TakeOffUniform(std::int32_t guildId) {
    Hero* me = LocalHero();
    if (me == nullptr || me->guildNumber != guildId) return;
    // Goes first, while guildNumber still names the guild the results and scores belong to.
    // Relations are not recomputed here; the uniforms dialog does that when it closes.
    UploadGuildResults();
    me->guildNumber = 0;
    CopyFixedText(me->guildName, "");
    SendPacket('U');
    RefreshRosterRow(me->serial);
}

bool IsGuildScoringActive(const Hero& hero) {
    if (hero.cheaterMark != 0 || (hero.flags & kModderFlag) != 0) return false;
    if (GetCurrentMapFlags(kGuildScoringMapFlag) == 0) return false;
    return TheServerRules().ladder != 0;
}

void ResetGuildScoreCounters() {
    TheGuildScoreCounters() = {};
}

// Points gained while scoring is inactive are dropped, not saved for later.
void AddGuildScore(const Hero& me, int points, int kills, int deaths) {
    if (!IsGuildScoringActive(me)) return;
    GuildScoreCounters& c = TheGuildScoreCounters();
    c.points += points;
    c.kills += kills;
    c.deaths += deaths;
}

// One tick shared by this code and the uniforms dialog, handed out by reference so that both can
// restart it. The value 0 switches UploadGuildResults off until a new tick is set.
std::uint32_t& GuildResultsDueTick() {
    static std::uint32_t tick = 0;
    return tick;
}

// Can post two forms: the timed results for a vessa in a guild, and the ladder scores whenever a
// counter is not 0. Both start with the same head, so it is built once before either test.
void UploadGuildResults() {
    std::uint32_t& due = GuildResultsDueTick();
    const Hero* me = LocalHero();
    // Results go up only from sessions over a LAN or a game server.
    if (due == 0 || !IsServerSession() || me == nullptr) return;
    std::string head = "desc=" + GuildEncode(DescribeHeroForGuild(*me)) +
                       "&stat=" + GuildEncode(DescribeKillStats(*me)) + NameField(*me);
    platform::WindowHandle frame = MainFrame() ? MainFrame()->Handle() : platform::kNoWindow;
    // The unsigned 32-bit difference stays right when the tick counter wraps: from 0xFFFFFFF0 to
    // 0x10 it gives 32 ms. Results go up after more than 1,200,000 ms, which is 20 minutes.
    if (std::uint32_t(platform::clock::TickCount() - due) > kGuildResultsDueMs) {
        if (me->guildNumber != 0) {
            std::string url;
            MakeMyGuildCgiUrl(url, "results", me->guildNumber, 0);
            PostGuildFormTo(url, head, frame, kMsgFormPostDone, kGuildFormReply);
        }
        due = 0;
    }
    GuildScoreCounters& c = TheGuildScoreCounters();
    if (TheServerRules().ladder != 0 && (c.points != 0 || c.kills != 0 || c.deaths != 0)) {
        std::string url;
        MakeMyGuildCgiUrl(url, "score", me->guildNumber, 0);
        std::string body =
            head + Format("&l=%d&m=%d&k=%d&d=%d", TheServerRules().ladder, c.points, c.kills, c.deaths);
        PrintChat(GameText(kReportingScoreMessage), ChatColour(kSystemChatColourSlot));
        PostGuildFormTo(url, body, frame, kMsgFormPostDone, kGuildScoreReply);
        // The reference is to the shared counters, so this empties them and the same score is not
        // posted twice. It happens as soon as the post is handed over, without waiting for the
        // reply.
        c = {};
    }
}

std::string DescribeHeroForGuild(const Hero& hero) {
    // A negative play time is shown as 0:00. For 7,384 seconds the age reads 2:03: two whole
    // hours, then 184 remaining seconds make three whole minutes.
    int seconds = hero.secondsPlayed < 0 ? 0 : hero.secondsPlayed;
    std::string text =
        Format("Level %d %s (%s) age %d:%02d (%s)", hero.level, GetHeroLevelTitle(hero, hero.level).c_str(),
               GetHeroLevelTitle(hero, 0).c_str(), seconds / kHourSeconds,
               (seconds % kHourSeconds) / kMinuteSeconds, CurrentWorldName().c_str());
    if (hero.playerKiller) text += " (PKer)";
    if (hero.cheaterMark != 0) text += " (cheater)";
    if (hero.flags & kModderFlag) text += " (modder)";
    // Needs more than 1,000 points, so exactly 1,000 shows nothing, while 2,500 shows "(2 Halos)".
    if (hero.cheaterMark == 0 && hero.haloPoints > kHaloUnit)
        text += Format(" (%d Halos)", hero.haloPoints / kHaloUnit);
    return text;
}

// The rating is filled in for player killers; for others the line ends after "PKed:" with its
// number, a comma and a blank.
std::string DescribeKillStats(const Hero& hero) {
    std::string rating =
        hero.playerKiller ? Format("Rating: %d", GetRating(hero) / kRatingUnit) : std::string();
    return Format("Kills:%d, PKs:%d, Deaths:%d, PKed:%d, %s", hero.kills, hero.playerKills, hero.deaths,
                  hero.deathsByPlayers, rating.c_str());
}

void ResetGuildRelations() {
    ResetGuildScoreCounters();
    GuildResultsDueTick() = platform::clock::TickCount();
    UpdateGuildRelations();
}
