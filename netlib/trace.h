#pragma once
// The library's diagnostics: lines for its trace window (also kept here, bounded, for the library's
// own checks) and the client's logging callback.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace qfnet {

// printf-style; the text is cut at kTraceLineMax characters.
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Through the client's logging callback when one is registered; also traced.
void Log(std::int32_t level, const std::string& text);

// The most recent trace lines, oldest first; and as the trace window shows them.
std::vector<std::string> RecentTraceLines();
std::vector<std::string> RecentStampedTraceLines();
// "%06d.%03d: %s" with the seconds and milliseconds of the tick count.
std::string StampTraceLine(std::string_view text);
void ClearTraceLines();

// The trace window: lines traced on its own (GUI) thread go to it at once; other threads queue them
// and post it kTraceLinesWaitingMessage, on which it takes them. No window: kNoWindow.
void SetTraceWindow(platform::WindowHandle window);
std::vector<std::string> TakeWaitingTraceLines();

inline constexpr std::size_t kTraceLineMax = 1024;
inline constexpr std::size_t kTraceLinesKept = 512;
inline constexpr std::uint32_t kTraceLinesWaitingMessage = 0x0400 + 0x140;

}  // namespace qfnet
