#include "play/combat/battle_logs.h"

#include <cstdio>

#include "core/main_frame.h"
#include "core/trace_log.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "session/session_services.h"
#include "world/options.h"
#include "world/world_state.h"

namespace {

constexpr std::size_t kDateBytes = 16;
constexpr std::size_t kTimeBytes = 16;

// Lost lines are accepted: a log that cannot be opened is skipped.
void AppendLine(const std::string& path, std::string_view line) {
    std::FILE* file = platform::fs::Open(path, "ab");
    if (file == nullptr) return;
    std::fwrite(line.data(), 1, line.size(), file);
    std::fwrite("\r\n", 1, 2, file);
    std::fclose(file);
}

}  // namespace

std::string BattleLogPath() {
    const auto now = platform::clock::ToLocalTime(platform::clock::SecondsSince1970());
    char name[kDateBytes + 8];
    std::snprintf(name, sizeof name, "%04d-%02d-%02d.txt", now.year, now.month, now.day);
    return ProgramFolder() + "\\" + kBattleLogFolder + "\\" + name;
}

std::string DeathSentencePath() {
    return ProgramFolder() + "\\save\\" + CurrentWorldName() + "\\" + kDeathSentenceFile;
}

void PrintBattleLog(std::string_view text) {
    if (MainFrame() == nullptr) return;
    AddBattleLogWindowLine(text);
    if (GetOption(kOptionBattleLogFile)) {
        platform::fs::CreateFolderChain(ProgramFolder() + "\\" + kBattleLogFolder);
        AppendLine(BattleLogPath(), text);
    }
    const std::string line(text);
    TraceLog(kTraceDebugLog, line.c_str());
}

void AppendDeathSentence(std::string_view text) {
    if (!GetOption(kOptionDeathSentences)) return;
    const auto now = platform::clock::ToLocalTime(platform::clock::SecondsSince1970());
    char date[kDateBytes];
    char time[kTimeBytes];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", now.year, now.month, now.day);
    std::snprintf(time, sizeof time, "%2d:%02d:%02d", now.hour, now.minute, now.second);
    const std::string path = DeathSentencePath();
    platform::fs::CreateFolderChain(ProgramFolder() + "\\save\\" + CurrentWorldName());
    const std::string line = std::string("[") + date + " " + time + "]: " + std::string(text);
    AppendLine(path, line);
}
