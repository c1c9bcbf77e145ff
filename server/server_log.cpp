/*
 * Sends the server's messages to standard output, to a window callback if one is set, and to text
 * files in one folder. LogLine stamps and prints a line, and LogVerbose reaches it only in verbose
 * mode. File writes meet in AppendLog, which opens and closes the file on each call and drops the
 * text if it can't be opened.
 */
#include "server_log.h"

#include <cstdarg>
#include <cstdio>

#include "key_value.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace kep {

namespace {
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
}

std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // The first pass only measures. It uses up its argument list, so it works on a copy and leaves
    // args for the second pass.
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out;
    if (n > 0) {
        // One extra byte holds the terminator vsnprintf writes; it is cut off again below. An
        // error or an empty result skips this and returns an empty string.
        out.resize(std::size_t(n) + 1);
        std::vsnprintf(out.data(), out.size(), format, args);
        out.resize(std::size_t(n));
    }
    va_end(args);
    return out;
}

ServerLog::ServerLog(std::string folder, bool verbose) : folder_(std::move(folder)), verbose_(verbose) {}

void ServerLog::LogLine(std::string_view text) {
    std::string line =
        platform::clock::CalendarText(platform::clock::SecondsSince1970()) + "  " + std::string(text);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
    if (sink_) sink_(line);
}

void ServerLog::LogVerbose(std::string_view text) {
    if (verbose_) LogLine(text);
}

std::string ServerLog::FileName(std::string_view name) const {
    if (EqualsNoCase(name, kMasterLog)) {
        auto t = platform::clock::ToLocalTime(platform::clock::SecondsSince1970());
        // Month 1 gives 12 % 12 = 0, "Jan", and month 12 gives 23 % 12 = 11, "Dec".
        return Format("KEP_%s_%d.txt", kMonths[(t.month + 11) % 12], t.year);
    }
    std::size_t colon = name.find(':');
    // Skips the colon and the character after it, so "C:\a.txt" becomes "a.txt". The min keeps
    // substr from throwing when the colon comes last.
    if (colon != std::string_view::npos) name = name.substr(std::min(name.size(), colon + 2));
    return std::string(name);
}

void ServerLog::AppendLog(std::string_view name, std::string_view text, bool force) {
    if (text.empty() || (!verbose_ && !force)) return;
    std::string path = folder_ + "/" + FileName(name);
    if (std::FILE* f = platform::fs::Open(path, "ab")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
}

void ServerLog::AppendTimestamped(std::string_view name, std::string_view text) {
    // Longer texts are dropped whole, not shortened. The rest go through AppendLog without force,
    // so they too need verbose mode.
    if (text.size() >= kTimestampedMax) return;
    AppendLog(name,
              platform::clock::CalendarText(platform::clock::SecondsSince1970()) + " > " + std::string(text));
}

void ServerLog::LogIgnored(std::string_view text) {
    LogVerbose(text);
    AppendTimestamped(kIgnoredLog, text);
}

}  // namespace kep
