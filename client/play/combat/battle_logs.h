#pragma once
// The battle log (window, daily file) and the world's death-sentence log.

#include <string>
#include <string_view>

inline constexpr int kOptionBattleLogFile = 27;
inline constexpr int kOptionDeathSentences = 28;
inline constexpr char kBattleLogFolder[] = "battleLog";
inline constexpr char kDeathSentenceFile[] = "deathsentences.txt";
inline constexpr char kBattleOverLine[] = "The battle is over";

// "<program folder>\battleLog\YYYY-MM-DD.txt" of the local date now.
std::string BattleLogPath();
std::string DeathSentencePath();
void PrintBattleLog(std::string_view text);
void AppendDeathSentence(std::string_view text);
