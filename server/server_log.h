#pragma once
// The server's log lines and text log files in the program folder. Each line goes to the log
// window when one is attached and to standard output, where an administrator without a display
// (and the tests) read it.

#include <functional>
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

    // The log window's line adder (on the window's thread); empty until the window exists.
    void SetWindowSink(std::function<void(const std::string&)> sink) { sink_ = std::move(sink); }

private:
    std::string FileName(std::string_view name) const;

    std::string folder_;
    bool verbose_ = false;
    std::function<void(const std::string&)> sink_;
};

// printf-style formatting into a std::string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace kep
