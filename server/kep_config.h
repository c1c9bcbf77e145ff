#pragma once
// The program-wide values the command line sets, read once at start.

#include <string>
#include <string_view>

namespace kep {

// Where servers check in unless told otherwise; a setting ("masterAddress" in the settings store).
inline constexpr const char kDefaultMasterAddress[] = "master.quillfen.example:23999";
inline constexpr const char kDefaultServerName[] = "KEP Server";
// The name the window's name edit keeps for the next start, under the settings' "Settings".
inline constexpr const char kServerNameKey[] = "Server Name";
inline constexpr std::size_t kCommandLineMax = 260;

struct KepConfig {
    int masterPort = -1;
    int listenPortSwitch = -1;
    int webPort = -1;
    bool publicFlag = false;
    std::string masterAddress = kDefaultMasterAddress;
    std::string serverUrl;
    std::string gameName;
    std::string serverName = kDefaultServerName;
    bool nameGiven = false;  // "/name" named the server; the kept name is not used
    bool verbose = false;
};

// Cuts the line (at most kCommandLineMax characters) at spaces and commas and tests every token
// against every switch.
KepConfig ParseCommandLine(std::string_view line, const std::string& builtInMaster = kDefaultMasterAddress);

}  // namespace kep
