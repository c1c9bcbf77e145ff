#pragma once
// The game server's rules as the client holds them, the master policy (version notices, rights)
// and the admin sanctions with their stored end times.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "world/game_tables.h"

inline constexpr std::size_t kServerRulesMaxChars = 999;
inline constexpr std::int32_t kServerInfoFieldChars = 500;
inline constexpr std::int32_t kNewestVersionAllowedByRule = 2712;  // a rule at or above it is newer than me
inline constexpr char kRightsSuffix[] = "G1";
inline constexpr char kSanctionSection[] = "MISC";

// The values of the last rules text; all 0 or empty when a session opens.
struct ServerRules {
    std::string text;
    std::string world;
    std::string url;
    std::int32_t allPK = 0;
    std::int32_t maxPlayers = 0;
    std::int32_t maxAFK = 0;
    std::int32_t minVersion = 0;
    std::int32_t ladder = 0;
    std::int32_t noBleep = 0;
    std::int32_t noCheat = 0;
    std::int32_t noEavesdrop = 0;
    std::int32_t noMigrate = 0;
    std::int32_t noMod = 0;
    std::int32_t noPets = 0;
    std::int32_t noPK = 0;
    std::int32_t arenaPK = 0;
};

// What the library reports of the server besides the rules.
struct ServerFacts {
    std::string address;
    std::string name;
    std::string info;
    std::int32_t population = 0;
    bool throughBrowser = false;
};

ServerRules& TheServerRules();
ServerFacts& TheServerFacts();
// The "NoPK", "ArenaPK" and "AllPK" rules in force, as the map flags read them.
PkRules& ServerPkRules();
// The session gag flag, set by the chat send paths when a line is bleeped under "noBleep".
bool& SessionGagFlag();

// The library calls the rules step makes; tests put a fake library behind them.
struct PolicySource {
    // Fills facts and rules text; returns the browser flag.
    std::function<bool(ServerFacts& facts, std::string& rules)> serverInfo;
    // A master setting: the section suffix ("" the product's own) and the key; empty when absent.
    std::function<std::string(std::string_view suffix, std::string_view key)> masterString;
};
PolicySource& ThePolicySource();

void ClearServerRules();
// Reads the rules and facts from the library and parses them; verbose prints the connection line
// and each recognised entry's explanation. Returns the explanation lines.
std::vector<std::string> ParseServerRules(int verbose);
// Parses a rules text into TheServerRules(); returns the explanation of every recognised entry.
std::vector<std::string> ParseRulesText(std::string_view text);
// The text without blanks at either end.
std::string_view TrimBlanks(std::string_view text);

// --- The master policy --------------------------------------------------------------------------

enum VersionVerdict : int {
    kVerdictMustUpgrade = 0,
    kVerdictWelcome = 1,
    kVerdictOptionalUpgrade = 2,
    kVerdictServerDemandsNewer = 3,
    kVerdictFull = 4,
    kVerdictTimeBanned = 98,
};
int CheckVersionPolicy(std::string& message);
// Forgets that this run has shown an upgrade notice (a new run, for tests).
void ResetUpgradeNotice();
// The rights mask a master setting gives the serial.
std::int32_t GetRights(std::uint32_t serial);
// The own rights, read at session start and cleared when the network closes.
std::int32_t& MyRights();
// The master's "alwaysPrompt" (1 when absent), kept for the fight server.
std::int32_t& AlwaysPromptSetting();
// The world the server's rules name ("world"), empty when none.
std::string ServerRuleWorld();
// The lowest program version of a peer whose packets are taken; 0 takes every version.
std::int32_t MinimumPeerVersion();

// --- Sanctions --------------------------------------------------------------------------------

enum SanctionBit : std::int32_t {
    kSanctionGag = 1,
    kSanctionBoot = 2,
    kSanctionFreeze = 4,
    kSanctionRename = 8,
    kSanctionRemoveModder = 16,
    kSanctionTimeBan = 32,
    kSanctionLosePk = 64,
};
struct StoredSanctions {
    std::int64_t gagEnd = 0;
    std::int64_t banEnd = 0;
    std::int32_t pkOff = 0;
};
StoredSanctions& TheStoredSanctions();
void LoadSanctions();
int IsGagged();
int IsTimeBanned();
bool IsClientFrozen();
// Gagged by a sanction or by the bleeper.
bool IsClientGagged();
// The player-killer switch turned off by a sanction.
bool IsPkFlagOverride();
void ApplySanction(std::uint32_t sender, std::int32_t target, std::int32_t bits, std::int32_t duration,
                   std::int32_t unused, std::string_view text);
// The program run's frozen state back to thawed (tests).
void ThawClient();
