#pragma once
// The trace file "trace.txt" in the program folder, filtered by the trace mask read at start-up.

#include <cstdint>

inline constexpr std::uint32_t kTraceBanner = 2;
inline constexpr std::uint32_t kTraceDebugLog = 4;

// Appends "<time>: <text>\r\n" when the category shares a bit with the trace mask; returns the sum
// of the element counts the three writes report (0 when nothing was written).
int TraceLog(std::uint32_t category, const char* text);

std::int32_t TraceMask();
void SetTraceMask(std::int32_t mask);
