/*
 * Formats each printf-style message, sends it to the debug log and then to the sink, if one is
 * set.
 */
#include "world/quest_log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "core/debug_log.h"

namespace {

QuestLogSink& Sink() {
    static QuestLogSink sink;
    return sink;
}

}  // namespace

void SetQuestLogSink(QuestLogSink sink) {
    Sink() = std::move(sink);
}

void QuestLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // Measuring the length uses up an argument list, so it works on a copy and args stays fresh
    // for the real pass.
    va_copy(copy, args);
    int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    if (needed > 0) {
        std::vector<char> buffer(std::size_t(needed) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        line.assign(buffer.data(), std::size_t(needed));
    }
    va_end(args);
    PrintToLog(line);
    if (Sink()) Sink()(line);
}
