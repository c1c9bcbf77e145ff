#pragma once
// The daily text logs of the program folder ("chatLog", "battleLog": one file per local day) and
// the single-file log lines with a date and time.

#include <cstdint>
#include <functional>
#include <string_view>

inline constexpr char kChatLogFolder[] = "chatLog";

// Appends the text to today's file in the folder: bare when raw (followed by CR LF), else after
// the "[h:mm:ss]: " stamp. The bytes written.
int AppendDailyLog(std::string_view text, int raw, std::string_view folder);
int AppendChatLog(std::string_view text, int raw);
// Appends "[date time]: text" CR LF to the file; 0 when it cannot be opened or the text is empty.
int AppendLogLine(std::string_view text, std::string_view path);

// The date and time line that world loading writes into the chat log.
void WriteChatLogDateLine();

// The clock the logs read, seconds since 1970; tests fix it (an empty function restores the real one).
void SetDailyLogClock(std::function<std::int64_t()> clock);
std::int64_t DailyLogNow();
