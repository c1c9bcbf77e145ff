// The settings fetch: starting it, its worker's callbacks and what the window does with the file.
#include "settings_fetch.h"

#include <cstdlib>

#include "kep_server.h"
#include "key_value.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/settings.h"
#include "platform/window.h"

namespace kep {

namespace {
constexpr const char kAccept[] = "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*";
// Compared as a plain number and not part by part, so "1.3" in the settings file counts as newer
// than 1.24, while "1.100" reads as 1.1 and counts as older.
constexpr double kProgramVersionNumber = 1.24;
// Both defaults lie below kProgramVersionNumber, so a settings file without version keys raises no
// notice.
constexpr const char kDefaultMinVersion[] = "1.07";
constexpr const char kDefaultCurrVersion[] = "1.09";
constexpr const char kSettingsSection[] = "KEP";
// The fetch error numbers the server has always logged: 0 success, 1 host not found, 3 file not
// written, 4 no data (or cancelled), 2,000,000 and up a failed connection.
int FetchErrorNumber(const platform::HttpResult& result) {
    constexpr int kConnectFailed = 2000000;
    switch (result.error) {
        case platform::HttpError::kNone:
            return 0;
        case platform::HttpError::kBadAddress:
            return 1;
        case platform::HttpError::kFile:
            return 3;
        case platform::HttpError::kConnect:
            return kConnectFailed;
        // A cancelled fetch lands here, as does an HttpError without a case of its own.
        default:
            return 4;
    }
}

}  // namespace

void SettingsFetch::LineQueue::Add(platform::WindowHandle window, const std::string& text) {
    // A slow window must not make the queue grow without end.
    constexpr std::size_t kQueuedLinesMax = 1000;
    // Whether to wake the window is decided under the lock, together with the insertion. A queue
    // that already holds lines has had its post, and TakeLogLines will empty it whole, so one
    // message serves a whole batch.
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // When the queue is full the new line is dropped and the older ones stay.
        if (lines.size() >= kQueuedLinesMax) return;
        wake = lines.empty();
        lines.push_back(text.substr(0, kPostedLogLineMax));
    }
    // Posted after the lock is released, so the window's thread does not wake up just to wait for
    // the mutex.
    if (wake) platform::Window::PostMessageTo(window, kMsgPostedLogLine, 0, 0);
}

// Copying and clearing happen under one lock, so a line belongs either to this batch or to the
// next. Leaving the queue empty is also what makes the next Add post again.
std::vector<std::string> SettingsFetch::TakeLogLines() {
    std::lock_guard<std::mutex> lock(lines_->mutex);
    std::vector<std::string> out(lines_->lines.begin(), lines_->lines.end());
    lines_->lines.clear();
    return out;
}

// Returns a StartFetchResult. A started fetch reports its end through kMsgSettingsFetched, while
// any other result means that no such message will come from this call. A bad URL is turned down
// before Stop, so a fetch already running is left alone.
int SettingsFetch::StartHttpFetch(const std::string& url, const std::string& path,
                                  platform::WindowHandle window) {
    // Only plain http: the settings file never came any other way.
    if (!StartsWithNoCase(url, "http://")) return kFetchBadUrl;
    platform::HttpRequest request;
    request.url = url;
    request.headerLines = {std::string("User-Agent: ") + kFetchUserAgent, "Host:", kAccept};
    request.http10 = true;
    request.stripHeader = true;
    // The download goes to a side file, so the settings file in use stays untouched until
    // OnSettingsFetched has checked the new one.
    request.filePath = path + kSettingsPartSuffix;
    request.maxBodyBytes = kSettingsMaxBytes;
    // The callbacks run on the worker and hold the queue by shared pointer instead of reaching
    // through this object, so the queue lives as long as either side needs it.
    std::shared_ptr<LineQueue> lines = lines_;
    auto progress = [window, lines](std::int64_t received, std::int64_t announced) {
        lines->Add(window, Format("Http callback: cmd: %d, arg1: %lld, arg2: %lld, err:%d", 1,
                                  (long long)received, (long long)announced, 0));
    };
    auto done = [window, lines](const platform::HttpResult& result) {
        bool failed = !result.ok;
        lines->Add(window, Format("Http callback: cmd: %d, arg1: %d, arg2: %d, err:%d", 2, failed ? 1 : 0, 0,
                                  FetchErrorNumber(result)));
        // A cancelled fetch leaves its log line but posts no end message, so Stop does not set off
        // the handling of a failed fetch.
        if (result.error == platform::HttpError::kCancelled) return;
        platform::Window::PostMessageTo(window, kMsgSettingsFetched, failed ? 1 : 0, 0);
    };
    // An earlier worker must have ended before its HttpFetch is replaced; otherwise two of them
    // could write to the same part file.
    Stop();
    fetch_ = std::make_unique<platform::HttpFetch>();
    if (!fetch_->Start(std::move(request), done, progress)) {
        // Without this, Running would ask a fetch that did not start whether it has finished.
        fetch_.reset();
        return kFetchNoThread;
    }
    return kFetchStarted;
}

// Cancel has to come before Join, or the caller would wait for the whole transfer. The call blocks
// until the worker has ended and does nothing when there is no fetch, so the destructor can call
// it at any time.
void SettingsFetch::Stop() {
    if (!fetch_) return;
    fetch_->Cancel();
    fetch_->Join();
    fetch_.reset();
}

// Each way out either leaves a fetch running, whose end OnSettingsFetched handles, or sets
// checkInStamp_ to 0. A new early return must do the same, or the check-in would stay held for an
// answer that does not come.
void KepServer::StartSettingsFetch() {
    std::string url =
        platform::Settings("Quill Fen", "Kep").GetString("Settings", kSettingsUrlKey, kDefaultSettingsUrl);
    if (url.empty()) {
        log_.LogLine(
            Format("No settings file to fetch ([Settings] %s is not set); the master server address "
                   "stays as it was.",
                   kSettingsUrlKey));
        checkInStamp_ = 0;  // nothing to wait for
        return;
    }
    titleExtra_ = "Fetching master server address from web site (Check For Web Proxy)...";
    log_.LogLine(titleExtra_);
    MarkChanged();
    int started = settingsFetch_.StartHttpFetch(url, folder_ + "/" + kSettingsFile, window_);
    if (started != kFetchStarted) {
        titleExtra_.clear();
        checkInStamp_ = 0;  // no answer will come to wait for
        log_.LogLine(Format("Unable to fetch the settings file %s (%d)", url.c_str(), started));
    }
}

// The part file is checked first, then moved into place, and the values are read from the file in
// its final place. The caller gets a notice that is filled in only when this program's version is
// behind the file's numbers.
SettingsNotice KepServer::OnSettingsFetched(bool failed) {
    SettingsNotice notice;
    const std::string file = folder_ + "/" + kSettingsFile;
    const std::string part = file + kSettingsPartSuffix;
    titleExtra_.clear();
    MarkChanged();
    // Whatever came of it, the check-in held for the fetch goes out now.
    checkInStamp_ = 0;
    if (failed) {
        log_.LogLine("Unable to fetch the settings file; the master server address stays as it was.");
        return notice;
    }
    // Only a settings file that is one keeps its place: a page of something else changes nothing.
    bool hasSection = false;
    for (const std::string& section : platform::profile::SectionNames(part))
        hasSection = hasSection || EqualsNoCase(section, kSettingsSection);
    // Replace runs only when the section was found, because the first test short-circuits. The
    // part file is deleted in either case so that it does not lie around.
    if (!hasSection || !platform::fs::Replace(part, file)) {
        platform::fs::Delete(part);
        log_.LogLine("The fetched settings file has no [KEP] section; nothing changed.");
        return notice;
    }
    // The master address is looked up in the section named after the game, not in [KEP]; a missing
    // entry gives empty text and leaves the configured address alone.
    std::string master = platform::profile::GetString(config_.gameName, "master", "", file);
    // Text without a number reads as 0, which is below the program's version and so raises no
    // notice.
    double minVersion = std::strtod(
        platform::profile::GetString(kSettingsSection, "minVersion", kDefaultMinVersion, file).c_str(),
        nullptr);
    double currVersion = std::strtod(
        platform::profile::GetString(kSettingsSection, "currVersion", kDefaultCurrVersion, file).c_str(),
        nullptr);
    log_.LogLine(Format("Game: %s", config_.gameName.c_str()));
    std::string maker =
        platform::Settings("Quill Fen", "Kep").GetString("Settings", kMakerUrlKey, kDefaultMakerUrl);
    // Tested before currVersion, and it returns before the master address is taken over. A
    // minVersion of 1.30 ends here; a minVersion of 1.07 with a currVersion of 1.30 gives the
    // milder notice below and still takes the address. A value of exactly 1.24 passes both tests.
    if (minVersion > kProgramVersionNumber) {
        notice.kind = SettingsNotice::kMustUpgrade;
        notice.caption = "Program Out of Date - Must Upgrade";
        notice.text = Format(
                          "This version of KEP (%1.2f) is no longer supported.\r\nPlease upgrade to version "
                          "%1.2f.  \r\n\r\n",
                          kProgramVersionNumber, currVersion) +
                      "You can find KEP at " + maker;
        return notice;
    }
    if (currVersion > kProgramVersionNumber) {
        notice.kind = SettingsNotice::kUpgradeAvailable;
        notice.caption = "Program Out of Date - Upgrade Available";
        notice.text =
            Format(
                "This version of KEP (%1.2f) is out of date and a newer version is available.\r\nPlease "
                "upgrade to KEP %1.2f as soon as possible.  \r\n\r\n",
                kProgramVersionNumber, currVersion) +
            "You can find KEP at " + maker;
    }
    if (!master.empty()) {
        config_.masterAddress = master;
        log_.LogLine(Format("Got master server: %s", master.c_str()));
    }
    MarkChanged();
    return notice;
}

void KepServer::StopSettingsFetch() {
    settingsFetch_.Stop();
}

void KepServer::LogFetchLines() {
    // The lines are taken out of the queue first and logged afterwards, so the worker does not
    // wait for the log while it adds more.
    for (const std::string& line : settingsFetch_.TakeLogLines()) log_.LogLine(line);
}

}  // namespace kep
