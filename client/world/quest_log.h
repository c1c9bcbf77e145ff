#pragma once
// The quest loader's log lines ("*** " lines mark rejected input). They go to the debug log; a sink
// can watch them too (tests, the world editor).

#include <functional>
#include <string>

using QuestLogSink = std::function<void(const std::string&)>;

// Replaces the watcher (an empty function removes it).
void SetQuestLogSink(QuestLogSink sink);

void QuestLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
