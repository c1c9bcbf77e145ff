/*
 * Builds log lines and appends them to files, opening and closing the file for each write so that
 * no handle is kept between calls. Times come through DailyLogNow, which prefers a clock set by
 * SetDailyLogClock over the system's. Chat lines go through AppendDailyLog, where the local date
 * picks the file.
 */
#include "chat/daily_log.h"

#include <cstdio>
#include <string>

#include "platform/clock.h"
#include "platform/files.h"
#include "world/world_state.h"

namespace {
std::function<std::int64_t()>& ClockSlot() {
    static std::function<std::int64_t()> clock;
    return clock;
}

// The hour is padded with a space and not a zero: five past nine gives " 9:05:00".
std::string Stamp(const platform::clock::LocalTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%2d:%02d:%02d", t.hour, t.minute, t.second);
    return text;
}

std::string Date(const platform::clock::LocalTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.year, t.month, t.day);
    return text;
}

// Binary mode keeps the callers' CR LF as written. A failed open gives 0, the same result as
// writing nothing.
int WriteAppending(std::string_view path, std::string_view bytes) {
    std::FILE* f = platform::fs::Open(path, "a+b");
    if (!f) return 0;
    std::size_t n = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return int(n);
}
}  // namespace

void SetDailyLogClock(std::function<std::int64_t()> clock) {
    ClockSlot() = std::move(clock);
}

std::int64_t DailyLogNow() {
    return ClockSlot() ? ClockSlot()() : platform::clock::SecondsSince1970();
}

int AppendDailyLog(std::string_view text, int raw, std::string_view folder) {
    // One clock reading serves both stamp and file name, so a line written at midnight cannot
    // carry one day's time in another day's file.
    const platform::clock::LocalTime t = platform::clock::ToLocalTime(DailyLogNow());
    std::string dir = ProgramFolder() + "\\" + std::string(folder);
    if (!platform::fs::IsFolder(dir)) platform::fs::CreateFolderChain(dir);
    std::string line;
    if (!text.empty()) line = raw ? std::string(text) : "[" + Stamp(t) + "]: " + std::string(text);
    // A stamped piece gets no line end, which lets a following raw text finish the same line.
    if (raw) line += "\r\n";
    return WriteAppending(dir + "\\" + Date(t) + ".txt", line);
}

int AppendChatLog(std::string_view text, int raw) {
    return AppendDailyLog(text, raw, kChatLogFolder);
}

int AppendLogLine(std::string_view text, std::string_view path) {
    if (text.empty()) return 0;
    const platform::clock::LocalTime t = platform::clock::ToLocalTime(DailyLogNow());
    return WriteAppending(path, "[" + Date(t) + " " + Stamp(t) + "]: " + std::string(text) + "\r\n");
}

void WriteChatLogDateLine() {
    AppendChatLog(platform::clock::CalendarText(DailyLogNow()), 1);
}
