#pragma once
// The library's diagnostics: lines for its trace window (kept here, bounded, until the window
// itself exists) and the client's logging callback.

#include <cstdint>
#include <string>
#include <vector>

namespace qfnet {

// printf-style; the text is cut at kTraceLineMax characters.
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Through the client's logging callback when one is registered; also traced.
void Log(std::int32_t level, const std::string& text);

// The most recent trace lines, oldest first.
std::vector<std::string> RecentTraceLines();
void ClearTraceLines();

inline constexpr std::size_t kTraceLineMax = 1024;
inline constexpr std::size_t kTraceLinesKept = 512;

}  // namespace qfnet
