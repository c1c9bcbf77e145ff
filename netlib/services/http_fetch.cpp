// The library's fetch export on the platform's HTTP client: one worker per fetch, the caller's
// callback on that worker, the proxy from the library's settings.

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/files.h"
#include "platform/http_client.h"
#include "qfnet_exports.h"
#include "services/fetch_request.h"
#include "services/proxy_settings.h"
#include "trace.h"

namespace {

// Passed to the progress callback as the total when the server announced no length.
constexpr std::int32_t kNoLengthAnnounced = 1000000;
constexpr std::int32_t kHttpStarted = 0;
constexpr std::string_view kPlainScheme = "http://";
constexpr std::int32_t kHttpBadAddress = 1;
constexpr std::int32_t kHttpNoMemory = 2;
constexpr std::int32_t kHttpNoThread = 3;
constexpr int kPlainHttpPort = 80;

// Running fetches; finished ones are dropped when the next starts, the rest cancelled and joined
// when the library goes.
struct FetchList {
    std::mutex mutex;
    std::list<std::unique_ptr<platform::HttpFetch>> fetches;
    ~FetchList() {
        // Joined outside the lock: a callback that starts another fetch must not wait on it.
        std::list<std::unique_ptr<platform::HttpFetch>> running;
        {
            std::lock_guard<std::mutex> lock(mutex);
            running.swap(fetches);
        }
        // All are cancelled before the first is destroyed, so they wind down side by side instead
        // of one after another.
        for (auto& f : running) f->Cancel();
        running.clear();
    }
};

// Built on first use; its destructor then ends the running fetches at exit.
FetchList& Fetches() {
    static FetchList list;
    return list;
}

// Only the upper end is limited: 5000000000 becomes 2147483647. A negative announced length is
// replaced before it gets here.
std::int32_t Clamp32(std::int64_t v) {
    return v > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(v);
}

std::string Dotted(std::uint32_t ipv4) {
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", ipv4 >> 24, (ipv4 >> 16) & 255, (ipv4 >> 8) & 255,
                  ipv4 & 255);
    return text;
}

bool ParseDotted(const std::string& text, std::uint32_t& out) {
    unsigned a, b, c, d;
    char tail;
    if (std::sscanf(text.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &tail) != 4) return false;
    if (a > 255 || b > 255 || c > 255 || d > 255) return false;
    out = (a << 24) | (b << 16) | (c << 8) | d;
    return true;
}

}  // namespace

// Clears the read-only flag as a side effect. It answers 1 only when the flag could not be
// removed; a null path, a missing file, a writable file and a file just made writable all give 0.
extern "C" std::int32_t QFNWasFileReadOnly(const char* path) {
    if (path == nullptr || !platform::fs::Exists(path) || !platform::fs::IsReadOnly(path)) return 0;
    return platform::fs::SetReadOnly(path, false) ? 0 : 1;
}

extern "C" std::int32_t QFNCheckForProxy(QFNProxyAddress* address, char* prefixOut) {
    if (prefixOut != nullptr) prefixOut[0] = '\0';
    qfnet::ProxySettings settings = qfnet::ReadProxySettings();
    if (!settings.useProxy || address == nullptr) return 0;
    std::uint32_t proxy = 0;
    if (!ParseDotted(settings.ip, proxy) || settings.port <= 0 || settings.port > 65535) {
        qfnet::Trace("proxy \"%s\" port %d is not usable; going direct", settings.ip.c_str(), settings.port);
        return 0;
    }
    // Must come before the address is overwritten, as it is built from the original server.
    std::string prefix = "http://" + Dotted(address->ipv4);
    if (address->port != kPlainHttpPort) prefix += ":" + std::to_string(address->port);
    if (prefixOut != nullptr) std::memcpy(prefixOut, prefix.c_str(), prefix.size() + 1);
    address->ipv4 = proxy;
    address->port = settings.port;
    return 1;
}

// Returns once the fetch is started; the outcome comes through the callback. Code 1 reports
// progress with bytes received and the total, code 2 the end with 0 for success or 1 for failure.
// A cancelFlag that is not null must stay valid until the fetch has ended, because the worker
// keeps using it.
extern "C" std::int32_t QFNGetHTTP(const char* address, char* fileOrBuffer, std::int32_t bufferSize,
                                   std::int32_t headerFlag, std::int32_t* cancelFlag, HttpCallback callback,
                                   std::int32_t userValue) {
    // Every caller fetches into a file; the buffer form is not offered.
    if (address == nullptr || fileOrBuffer == nullptr || bufferSize > 0) return kHttpBadAddress;
    // Plain http only: the fetches of worlds and lists speak nothing else.
    const std::string_view scheme(address, std::min<std::size_t>(std::strlen(address), kPlainScheme.size()));
    // Only the address is lowered, since the scheme constant is already lower case. An address
    // shorter than the scheme fails on length.
    if (!std::equal(scheme.begin(), scheme.end(), kPlainScheme.begin(), kPlainScheme.end(),
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; }))
        return kHttpBadAddress;
    if (platform::NormaliseHttpUrl(address).empty()) return kHttpBadAddress;
    platform::HttpRequest request;
    try {
        request.url = address;
        request.filePath = fileOrBuffer;
        request.headerLines.assign(std::begin(qfnet::kFetchRequestHead), std::end(qfnet::kFetchRequestHead));
    } catch (const std::bad_alloc&) {
        return kHttpNoMemory;
    }
    request.stripHeader = headerFlag != 0;
    request.plainHttpOnly = true;
    // A fetch succeeds only with at least one byte (the head counts when it is kept): an empty
    // body must not empty the file.
    request.requireBody = request.stripHeader;
    qfnet::ProxySettings proxy = qfnet::ReadProxySettings();
    std::uint32_t proxyIp = 0;
    // Proxy settings that do not parse or have a port out of range are passed over, and the fetch
    // goes direct.
    if (proxy.useProxy && ParseDotted(proxy.ip, proxyIp) && proxy.port > 0 && proxy.port <= 65535) {
        request.proxy = {proxy.ip, proxy.port};
    }
    // Called for its side effect, so that an existing target can be overwritten; its answer is not
    // used.
    QFNWasFileReadOnly(fileOrBuffer);

    // The three lambdas capture by value because they run after this call has returned.
    auto done = [callback, userValue, cancelFlag](const platform::HttpResult& result) {
        if (!result.ok) {
            qfnet::Trace("fetch %s: failed (status %d) %s", result.finalUrl.c_str(), result.status,
                         result.message.c_str());
        }
        if (callback != nullptr) callback(2, result.ok ? 0 : 1, 0, userValue, cancelFlag);
    };
    auto progress = [callback, userValue, cancelFlag](std::int64_t received, std::int64_t announced) {
        if (callback != nullptr) {
            callback(1, Clamp32(received), announced < 0 ? kNoLengthAnnounced : Clamp32(announced), userValue,
                     cancelFlag);
        }
    };
    // The flag is the caller's plain integer, set from another thread, hence the atomic view of
    // it. Without a flag this way of cancelling is off.
    auto cancelled = [cancelFlag] {
        return cancelFlag != nullptr && std::atomic_ref<std::int32_t>(*cancelFlag).load() != 0;
    };
    FetchList& list = Fetches();
    // Held until the new fetch is in the list, so dropping the finished ones and adding this one
    // are a single step for other callers.
    std::lock_guard<std::mutex> lock(list.mutex);
    list.fetches.remove_if([](const std::unique_ptr<platform::HttpFetch>& f) { return f->Finished(); });
    try {
        auto fetch = std::make_unique<platform::HttpFetch>();
        // A fetch that does not start never enters the list and is freed on return.
        if (!fetch->Start(std::move(request), done, progress, cancelled)) return kHttpBadAddress;
        list.fetches.push_back(std::move(fetch));
    } catch (const std::system_error&) {
        return kHttpNoThread;
    } catch (const std::bad_alloc&) {
        return kHttpNoMemory;
    }
    return kHttpStarted;
}
