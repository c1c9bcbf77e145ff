#pragma once
// The local vessa's guild standing: the relation of every player present to its guild, the
// uniform it takes off, the guild scoring switch with its counters, and the guild results and
// ladder scores it uploads, with the two description lines guild forms carry.

#include <cstdint>
#include <string>
#include <string_view>

struct Hero;

inline constexpr int kRelationSameGuild = 0;
inline constexpr int kRelationAlly = 1;
inline constexpr int kRelationEnemy = 2;
inline constexpr int kRelationNeutral = 3;
inline constexpr std::uint32_t kGuildResultsDueMs = 1200000;
inline constexpr std::size_t kGuildListChars = 999;

// The allies or enemies list of a uniform in the vessa's own settings file.
std::string GuildListOfUniform(std::string_view section, std::string_view uniform);
void StoreGuildListOfUniform(std::string_view section, std::string_view uniform, std::string_view list);
bool IsNameInCommaList(std::string_view name, std::string_view list);
void UpdateGuildRelations();
// Only while the local vessa wears that guild's uniform.
void TakeOffUniform(std::int32_t guildId);
bool IsGuildScoringActive(const Hero& hero);
void ResetGuildScoreCounters();
// A player kill or death of the local vessa, for the ladder while guild scoring holds.
void AddGuildScore(const Hero& me, int points, int kills, int deaths);
// The tick from which guild results are due (0 none).
std::uint32_t& GuildResultsDueTick();
void UploadGuildResults();
std::string DescribeHeroForGuild(const Hero& hero);
std::string DescribeKillStats(const Hero& hero);
// At incarnation: counters to 0, results due from now, relations recomputed.
void ResetGuildRelations();
