/*
 * Appends time-stamped lines to a trace file for the categories whose bits are set in one
 * process-wide mask. The mask starts at 0, so nothing is written until SetTraceMask turns a bit
 * on. The file is opened and closed for each line, so no handle stays open between calls.
 */
#include "core/trace_log.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/clock.h"
#include "platform/files.h"

namespace {

constexpr const char* kTraceFileName = "trace.txt";
// The calendar form without its year.
constexpr std::size_t kTimePrefixLength = 19;

std::int32_t& Mask() {
    static std::int32_t mask = 0;
    return mask;
}

}  // namespace

std::int32_t TraceMask() {
    return Mask();
}
void SetTraceMask(std::int32_t mask) {
    Mask() = mask;
}

int TraceLog(std::uint32_t category, const char* text) {
    if ((category & std::uint32_t(Mask())) == 0 || !text) return 0;
    std::FILE* file = platform::fs::Open(kTraceFileName, "ab");
    if (!file) return 0;
    std::string stamp =
        platform::clock::CalendarText(platform::clock::SecondsSince1970()).substr(0, kTimePrefixLength) +
        ": ";
    std::size_t written = std::fwrite(stamp.data(), 1, stamp.size(), file);
    written += std::fwrite(text, 1, std::strlen(text), file);
    written += std::fwrite("\r\n", 1, 2, file);
    std::fclose(file);
    return int(written);
}
