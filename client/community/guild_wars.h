#pragma once
// The guild wars as the guild script reports them: the local vessa's guild identity, the table of
// wars and the table of guilds war may be declared on (both read from the script's reply files),
// the war points credited locally until they are sent, and the once-a-minute flush.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kMaxGuildWars = 100;
inline constexpr int kMaxWarTargets = 100;
inline constexpr int kMaxCommaFields = 100;
inline constexpr int kCommaFieldChars = 100;
inline constexpr int kWarNameChars = 100;
inline constexpr int kTargetGuildNameChars = 1000;
inline constexpr int kWarLineChars = 499;
inline constexpr std::uint32_t kWarPointsFlushMs = 60000;
inline constexpr char kWarTargetsReply[] = "targets.ini";
inline constexpr char kWarListReply[] = "warlist.ini";
inline constexpr char kWarPointsReply[] = "futz.ini";

struct GuildIdentity {
    std::string world;    // lower case
    std::string uniform;  // lower case
    std::int32_t guildId = 0;
    bool excluded = false;  // a cheater or modder takes no part in wars
};
// False when no vessa is incarnated or the local hero is a ghost.
bool GetGuildIdentity(GuildIdentity& out);

struct GuildWar {
    std::int32_t firstGuild = 0;
    std::int32_t secondGuild = 0;
    std::int32_t enemyGuild = 0;
    std::int32_t iAmFirst = 0;
    std::int32_t firstScore = 0;
    std::int32_t secondScore = 0;
    std::string firstName;
    std::string secondName;
    std::int64_t endTime = 0;  // seconds since 1970
    std::int32_t pendingPoints = 0;
};

struct WarTarget {
    std::int32_t guildId = 0;
    std::uint32_t leaderSerial = 0;
    std::string uniform;
    std::string guildName;
    std::string leaderName;
};

struct GuildWarTables {
    std::vector<GuildWar> wars;
    std::vector<WarTarget> targets;
    std::int32_t loadedGuildId = 0;
    std::uint32_t lastFlushTick = 0;  // when war points last went out
};
GuildWarTables& TheGuildWarTables();

// Cuts a line at commas into at most 100 fields of at most 99 characters.
std::vector<std::string> SplitCommaFields(std::string_view line);
// One line of the targets reply; one line of the war list (false: the line is skipped).
WarTarget ParseWarTargetLine(std::string_view line);
bool ParseWarLine(std::string_view line, std::int32_t myGuild, std::int64_t now, GuildWar& out);
// Fill the tables from the reply files (a missing file reads as no rows).
void LoadWarList();
void LoadWarTargets();
// The war row against that guild, or -1.
int FindWar(std::int32_t enemyGuild);
bool IsAtWarWith(std::int32_t enemyGuild);
// Credits the points to the wars with that guild (0: every war); the number of wars credited.
int AddWarPoints(int enemyGuild, int points);
// "%d days left" ... "%d seconds left".
std::string FormatTimeLeft(std::int64_t seconds);
// Refreshes the war dialog when it exists, a vessa is incarnated and the session is on a server.
void RefreshGuildWarDialog();
// From the game tick: flushes the pending points once a minute.
void GuildWarTick();
// Whether GuildWarTick at that instant would flush: the war dialog is open in a game server's
// session and the minute since the last flush has passed.
bool IsGuildWarDueAt(std::uint32_t at);
void AdvanceGuildWarPoints();
void RefreshGuildWarWindow();
