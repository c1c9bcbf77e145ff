#include "trace.h"

#include <cstdarg>
#include <cstdio>
#include <deque>

#include "library_state.h"

namespace qfnet {

namespace {
std::deque<std::string>& Lines() {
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
    auto& lines = Lines();
    lines.emplace_back(text);
    if (lines.size() > kTraceLinesKept) lines.pop_front();
}

void Log(std::int32_t level, const std::string& text) {
    Trace("%s", text.c_str());
    if (Lib().loggingCallback) Lib().loggingCallback(level, text.c_str());
}

std::vector<std::string> RecentTraceLines() {
    return {Lines().begin(), Lines().end()};
}
void ClearTraceLines() {
    Lines().clear();
}

}  // namespace qfnet
