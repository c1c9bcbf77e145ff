#pragma once
// The slash-command interpreter: help questions in plain words, the away state, and the words of
// the two command tables, tried in order; the first that matches wins, else the alias lookup.

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::size_t kSlashLineChars = 9000;  // the caller's line buffer
inline constexpr int kMaxCheaterMark = 255;
inline constexpr int kGimmeCheaterMark = 52;

// 1 when the line was handled and must not be sent; 0 when the caller sends the (possibly
// rewritten) line as chat.
int DoSlashCommand(std::string& line);
// A command the program issues; the rewritten line is dropped.
int DoSlashCommand(std::string_view line);
// The second-level words; 1 when one matched.
int DoMoreSlashCommands(std::string& line);
// "/dice" and "/pdice": the roll's text into out.
void RollDice(std::string& out, std::string_view wanted, int isPublic);
bool IsLocalPlayerAfk();
