#pragma once
// The master settings file: fetched over HTTP into temp\quilFen2.ini and put over temp\quilFen.ini
// only when the fetch succeeded; it names the master servers and carries the client's policy keys.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {
class HttpFetch;
}

namespace qfnet {

inline constexpr char kMasterSettingsUrl[] = "http://www.quillfen.example/kep/quilFen.ini";
inline constexpr char kMasterSettingsUrlKey[] = "MasterSettingsUrl";
inline constexpr char kLastMasterServerKey[] = "LastMasterServer";
inline constexpr char kKepMasterServerKey[] = "KepMaster_Server";
inline constexpr char kStreamKey[] = "Stream";
inline constexpr char kMasterKey[] = "master";
inline constexpr std::uint16_t kMasterPort = 23999;
inline constexpr std::uint32_t kSettingsReuseMs = 3600000;
inline constexpr std::uint32_t kSettingsWaitMs = 10000;

std::string MasterSettingsFile();         // temp\quilFen.ini under the program folder
std::string MasterSettingsFetchedFile();  // temp\quilFen2.ini
bool MasterSettingsLoaded();
void MarkMasterSettingsLoaded();
// Back to before the first load (a library started afresh, a test's start).
void ForgetMasterSettingsLoaded();
// The "master" key of the product's section, empty when there is none.
std::string MasterListFromSettings();
// "host" or "host:port" entries separated by blanks, commas, tabs or line ends.
std::vector<std::pair<std::string, std::uint16_t>> ParseMasterList(const std::string& text);

// One fetch of the settings file. When it ends and was not cancelled, finished is called on the
// fetch's thread with false (fetched and in place) or true (failed; the old file stays); the
// browser posts its settings-loaded message from there.
class MasterSettingsFetch {
public:
    MasterSettingsFetch();
    ~MasterSettingsFetch();
    bool Start(std::function<void(bool failed)> finished);
    void Cancel();
    bool Running() const;

private:
    std::unique_ptr<platform::HttpFetch> fetch_;
    std::int32_t cancel_ = 0;
};

}  // namespace qfnet
