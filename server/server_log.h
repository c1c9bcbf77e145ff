#pragma once
// The server's log window lines and text log files in the program folder. The log window keeps its
// newest lines for painting and also goes to standard output, where an administrator without a
// display (and the tests) read it.

#include <deque>
#include <string>
#include <string_view>

namespace kep {

inline constexpr const char kMasterLog[] = "KepMasterLog.txt";
inline constexpr const char kBanishLog[] = "KepBanishLog.txt";
inline constexpr const char kCommentsLog[] = "kepComments.txt";
inline constexpr const char kRemoteAdminLog[] = "remoteAdminLog.txt";
inline constexpr const char kUsageLog[] = "kepUsage.txt";
inline constexpr const char kIgnoredLog[] = "ignored.txt";
inline constexpr const char kServerListLog[] = "newServers.txt";
inline constexpr const char kVariablesLog[] = "serverVariables.txt";
inline constexpr const char kDataFile[] = "kepData.ini";

class ServerLog {
public:
    static constexpr std::size_t kWindowLines = 1000;
    static constexpr std::size_t kTimestampedMax = 3000;

    // folder: where the files go (the program folder).
    ServerLog(std::string folder, bool verbose);
    bool Verbose() const { return verbose_; }
    void SetVerbose(bool on) { verbose_ = on; }

    void LogLine(std::string_view text);
    void LogVerbose(std::string_view text);
    // Appends to a file; only in verbose mode unless force is set.
    void AppendLog(std::string_view name, std::string_view text, bool force = false);
    void AppendTimestamped(std::string_view name, std::string_view text);
    void LogIgnored(std::string_view text);

    const std::deque<std::string>& WindowLines() const { return lines_; }

private:
    std::string FileName(std::string_view name) const;

    std::string folder_;
    bool verbose_ = false;
    std::deque<std::string> lines_;
};

// printf-style formatting into a std::string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace kep
