/*
 * Sends battle lines to the log window, the trace log and an optional daily file, and death
 * sentences to a file per world.
 */
#include "play/combat/battle_logs.h"

#include <cstdio>

#include "chat/daily_log.h"
#include "core/main_frame.h"
#include "core/trace_log.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "session/session_services.h"
#include "world/options.h"
#include "world/world_state.h"

namespace {

constexpr std::size_t kDateBytes = 16;
constexpr int kBareLine = 1;

}  // namespace

std::string BattleLogPath() {
    const auto now = platform::clock::ToLocalTime(DailyLogNow());
    // A four-digit year makes 14 characters plus the terminator, well within these 24 bytes.
    char name[kDateBytes + 8];
    std::snprintf(name, sizeof name, "%04d-%02d-%02d.txt", now.year, now.month, now.day);
    return ProgramFolder() + "\\" + kBattleLogFolder + "\\" + name;
}

std::string DeathSentencePath() {
    return ProgramFolder() + "\\save\\" + CurrentWorldName() + "\\" + kDeathSentenceFile;
}

void PrintBattleLog(std::string_view text) {
    // Without a main frame the line is dropped everywhere, file included.
    if (MainFrame() == nullptr) return;
    AddBattleLogWindowLine(text);
    if (GetOption(kOptionBattleLogFile)) AppendDailyLog(text, kBareLine, kBattleLogFolder);
    const std::string line(text);
    TraceLog(kTraceDebugLog, line.c_str());
}

void AppendDeathSentence(std::string_view text) {
    if (!GetOption(kOptionDeathSentences)) return;
    // The folder must exist before a file in it can be opened for appending.
    platform::fs::CreateFolderChain(ProgramFolder() + "\\save\\" + CurrentWorldName());
    AppendLogLine(text, DeathSentencePath());
}
