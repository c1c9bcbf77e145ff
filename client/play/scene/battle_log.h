#pragma once
// The scene's lines in the battle log: the header of a battle, prefixed lines and the arrival
// announcement of each actor.

#include <string>
#include <string_view>
#include <vector>

struct Actor;

inline constexpr int kLogBattleBegins = -1;
inline constexpr int kLogIndented = 1;
inline constexpr int kLogStarred = 2;
inline constexpr int kLogDashed = 9;
inline constexpr int kLogLast = 10;
inline constexpr int kLogPlayerArrives = 11;
inline constexpr int kLogMonsterArrives = 12;
inline constexpr int kLogPropArrives = 13;

// The lines one call writes; loggingOn is switched as the kind says. serverName and worldName
// and dateText fill the header.
std::vector<std::string> BattleLogLines(int kind, std::string_view text, bool& loggingOn,
                                        std::string_view dateText, std::string_view serverName,
                                        std::string_view worldName);
void WriteBattleLog(int kind, std::string_view text);
// The blanks or stars a line of that kind starts with.
std::string_view BattleLogPrefix(int kind);
// A result or death line with its kind's prefix, logged whether or not a battle header began it:
// scripted fights outside the battle scene are logged too.
void WriteBattleOutcome(int kind, std::string_view text);
// The announcement of an actor and its kind, empty for an empty slot.
std::string AnnouncementLine(const Actor& actor, int& kind);
void AnnounceSceneActors(const Actor& actor);
