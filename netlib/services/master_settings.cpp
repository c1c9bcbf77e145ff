/*
 * Fetches the master settings file over HTTP and answers lookups from the local copy. A download
 * goes to a second file in the temp folder and is copied over the settings file only after a good
 * reply, so a failed fetch leaves the earlier settings readable. Fetching does not set the loaded
 * flag; that is a separate call, and until it is made QFNGetMasterINIString answers with nothing.
 * The master list is read without that check.
 */
#include "services/master_settings.h"

#include <atomic>
#include <cstring>

#include "library_settings.h"
#include "library_state.h"
#include "platform/files.h"
#include "platform/http_client.h"
#include "platform/path.h"
#include "platform/profile.h"
#include "qfnet_exports.h"
#include "services/fetch_request.h"
#include "services/proxy_settings.h"
#include "trace.h"

namespace qfnet {

namespace {

constexpr char kTempFolder[] = "temp";
constexpr char kSettingsName[] = "quilFen.ini";
constexpr char kFetchedName[] = "quilFen2.ini";

bool g_loaded = false;

std::string TempFolder() {
    return platform::path::Join(platform::fs::ExecutableFolder(), kTempFolder);
}

// Product id "abc" with suffix "beta" reads section "abc-beta"; a null or empty suffix reads
// "abc".
std::string Section(const char* suffix) {
    std::string section = Lib().productId;
    if (suffix != nullptr && *suffix != '\0') section += std::string("-") + suffix;
    return section;
}

}  // namespace

std::string MasterSettingsFile() {
    return platform::path::Join(TempFolder(), kSettingsName);
}
std::string MasterSettingsFetchedFile() {
    return platform::path::Join(TempFolder(), kFetchedName);
}
bool MasterSettingsLoaded() {
    return g_loaded;
}
void MarkMasterSettingsLoaded() {
    g_loaded = true;
}
void ForgetMasterSettingsLoaded() {
    g_loaded = false;
}

// Does not look at g_loaded, so a settings file left by an earlier run can still supply the list.
// A missing key gives an empty string.
std::string MasterListFromSettings() {
    return platform::profile::GetString(Section(nullptr), kMasterKey, "", MasterSettingsFile());
}

// "one:7000, two" gives "one" with port 7000 and "two" with kMasterPort. The comma and the space
// after it leave an empty entry between them, which is skipped.
std::vector<std::pair<std::string, std::uint16_t>> ParseMasterList(const std::string& text) {
    std::vector<std::pair<std::string, std::uint16_t>> out;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = text.find_first_of(" ,\t\r\n", i);
        if (end == std::string::npos) end = text.size();
        std::string entry = text.substr(i, end - i);
        i = end + 1;
        if (entry.empty()) continue;
        std::size_t colon = entry.find(':');
        std::uint16_t port = kMasterPort;
        if (colon != std::string::npos) {
            long p = std::strtol(entry.c_str() + colon + 1, nullptr, 10);
            // Text that is no number reads as 0, so it keeps the default port, as does a number
            // out of range.
            if (p > 0 && p <= 65535) port = std::uint16_t(p);
            entry.resize(colon);
        }
        // An entry such as ":7000" has no host left and is dropped.
        if (!entry.empty()) out.emplace_back(entry, port);
    }
    return out;
}

MasterSettingsFetch::MasterSettingsFetch() = default;
MasterSettingsFetch::~MasterSettingsFetch() {
    Cancel();
}

// The callback's argument is true on failure. A false return means that a fetch is already
// running, that one of the two files stays read-only, or that the request could not be started.
bool MasterSettingsFetch::Start(std::function<void(bool failed)> finished) {
    if (Running()) return false;
    platform::fs::CreateFolderChain(TempFolder());
    if (QFNWasFileReadOnly(MasterSettingsFile().c_str()) ||
        QFNWasFileReadOnly(MasterSettingsFetchedFile().c_str()))
        return false;
    platform::HttpRequest request;
    request.url = ReadNetSettingText(kMasterSettingsUrlKey, kMasterSettingsUrl);
    request.filePath = MasterSettingsFetchedFile();
    request.headerLines.assign(std::begin(qfnet::kFetchRequestHead), std::end(qfnet::kFetchRequestHead));
    ProxySettings proxy = ReadProxySettings();
    if (proxy.useProxy && !proxy.ip.empty()) request.proxy = {proxy.ip, proxy.port};
    // Cancel leaves the flag at 1, so it must be cleared before a new fetch, or the new reply
    // would be ignored.
    cancel_ = 0;
    std::int32_t* cancel = &cancel_;
    fetch_ = std::make_unique<platform::HttpFetch>();
    auto done = [finished = std::move(finished), cancel](const platform::HttpResult& result) {
        // A cancelled fetch neither touches the settings file nor calls finished.
        if (std::atomic_ref<std::int32_t>(*cancel).load() != 0) return;
        // Only a complete, good reply may replace the settings the player already has.
        bool ok = result.ok && platform::fs::Copy(MasterSettingsFetchedFile(), MasterSettingsFile(), false);
        if (finished) finished(!ok);
    };
    if (!fetch_->Start(std::move(request), done)) {
        fetch_.reset();
        return false;
    }
    return true;
}

// The flag is raised first, so that a completion arriving during the cancel sees it and gives up.
// The destructor comes through here too, because the completion holds a pointer to cancel_.
void MasterSettingsFetch::Cancel() {
    std::atomic_ref<std::int32_t>(cancel_).store(1);
    if (fetch_) fetch_->Cancel();
    fetch_.reset();
}

// A finished fetch object is kept until the next Start or Cancel, so having one does not mean it
// is running.
bool MasterSettingsFetch::Running() const {
    return fetch_ && !fetch_->Finished();
}

}  // namespace qfnet

extern "C" std::int32_t QFNGetMasterINIString(const char* suffix, const char* key, char* out,
                                              std::int32_t size) {
    // Emptied before the checks, so a refused call still leaves a valid empty string.
    if (out != nullptr && size > 0) out[0] = '\0';
    if (!qfnet::g_loaded || key == nullptr || out == nullptr || size <= 0) return 0;
    return std::int32_t(platform::profile::GetString(qfnet::Section(suffix), key, "", out, std::size_t(size),
                                                     qfnet::MasterSettingsFile()));
}
