#include "trace.h"

#include <cstdarg>
#include <cstdio>
#include <deque>

#include "dialogs/scope_dialog.h"
#include "library_state.h"
#include "platform/clock.h"

namespace qfnet {

namespace {
std::deque<std::string>& Lines() {
    static std::deque<std::string> lines;
    return lines;
}
// The same lines with their time stamps, for the trace window when it is first shown.
std::deque<std::string>& StampedLines() {
    static std::deque<std::string> lines;
    return lines;
}
}  // namespace

void Trace(const char* format, ...) {
    char text[kTraceLineMax + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    const std::string stamped = StampTraceLine(text);
    if (CScopeDlg* scope = TheScope()) scope->AddStampedLine(stamped);
    auto& lines = Lines();
    lines.emplace_back(text);
    if (lines.size() > kTraceLinesKept) lines.pop_front();
    auto& stampedLines = StampedLines();
    stampedLines.push_back(stamped);
    if (stampedLines.size() > kTraceLinesKept) stampedLines.pop_front();
}

void Log(std::int32_t level, const std::string& text) {
    Trace("%s", text.c_str());
    if (Lib().loggingCallback) Lib().loggingCallback(level, text.c_str());
}

std::string StampTraceLine(std::string_view text) {
    const std::uint32_t tick = platform::clock::TickCount();
    char stamp[24];
    std::snprintf(stamp, sizeof stamp, "%06u.%03u: ", tick / 1000, tick % 1000);
    return stamp + std::string(text);
}

std::vector<std::string> RecentStampedTraceLines() {
    return {StampedLines().begin(), StampedLines().end()};
}

std::vector<std::string> RecentTraceLines() {
    return {Lines().begin(), Lines().end()};
}
void ClearTraceLines() {
    Lines().clear();
}

}  // namespace qfnet
