#pragma once
// The one HTTP fetch of the server: the maker's settings file with the master-server address and
// the version notices. It runs on a worker thread of its own; everything it learns reaches the
// window's thread as posted messages (log lines, and kMsgSettingsFetched when it is done).

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/http_client.h"
#include "platform/types.h"

namespace kep {

inline constexpr const char kSettingsFile[] = "quilFen.ini";
inline constexpr const char kSettingsPartSuffix[] = ".part";
inline constexpr const char kSettingsUrlKey[] = "settingsUrl";
// None until the administrator names one: no address of someone else's is fetched by default.
inline constexpr const char kDefaultSettingsUrl[] = "";
inline constexpr const char kMakerUrlKey[] = "makerUrl";
inline constexpr const char kDefaultMakerUrl[] = "http://www.quillfen.example/";
inline constexpr const char kFetchUserAgent[] = "QuillFenKEP";
inline constexpr std::int64_t kSettingsMaxBytes = 256 * 1024;
inline constexpr std::size_t kPostedLogLineMax = 1000;

enum StartFetchResult { kFetchStarted = 0, kFetchBadUrl = 1, kFetchNoBlock = 2, kFetchNoThread = 3 };

class SettingsFetch {
public:
    ~SettingsFetch() { Stop(); }
    // Fetches url (head stripped) into path by way of path + ".part"; progress and the end go to
    // window as posted messages.
    int StartHttpFetch(const std::string& url, const std::string& path, platform::WindowHandle window);
    // Cancels a running fetch and waits for its worker.
    void Stop();
    bool Running() const { return fetch_ && !fetch_->Finished(); }
    // The worker's log lines so far, oldest first (the window takes them on kMsgPostedLogLine).
    std::vector<std::string> TakeLogLines();

private:
    // Lines from the worker wait here under the mutex; the window is only woken by a post.
    struct LineQueue {
        std::mutex mutex;
        std::deque<std::string> lines;
        void Add(platform::WindowHandle window, const std::string& text);
    };
    std::shared_ptr<LineQueue> lines_ = std::make_shared<LineQueue>();
    std::unique_ptr<platform::HttpFetch> fetch_;
};

}  // namespace kep
