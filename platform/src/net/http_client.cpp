// One HTTP request over libcurl: every hop judged by its status line, redirects followed by hand so
// their count, codes and targets stay under our rules, bodies written to a partial file of their own
// first.

#include "platform/http_client.h"

#include <curl/curl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "platform/files.h"
#include "system/lazy_library.h"

namespace platform {

namespace {

// Carries out an HTTP request on the calling thread and reports the outcome in an HttpResult.
// RunHttpRequest loops over the redirects with one curl handle and a fresh Hop for each request,
// and RunHop sets the options and performs it. During the transfer libcurl calls OnHeader, OnBody
// and OnTick with that Hop; they stop it through their return value, and the first two leave the
// cause in a flag that RunHop reads before curl's own code. A body meant for a file goes to a part
// file, which replaces the target after the whole chain has succeeded.
LazyLibrary& CurlLibrary() {
    static LazyLibrary library(PLATFORM_CURL_SONAME);
    return library;
}

// Declares an object under the curl function's own name, so calls in this namespace go through the
// loaded library. decltype uses the real function for its type alone, which needs no link to
// libcurl.
#define PLATFORM_CURL_FUNCTION(name) const LazyFunction<decltype(&::name)> name{CurlLibrary, #name};
PLATFORM_CURL_FUNCTION(curl_global_init)
PLATFORM_CURL_FUNCTION(curl_url)
PLATFORM_CURL_FUNCTION(curl_url_set)
PLATFORM_CURL_FUNCTION(curl_url_get)
PLATFORM_CURL_FUNCTION(curl_url_cleanup)
PLATFORM_CURL_FUNCTION(curl_free)
PLATFORM_CURL_FUNCTION(curl_slist_append)
PLATFORM_CURL_FUNCTION(curl_slist_free_all)
PLATFORM_CURL_FUNCTION(curl_easy_init)
PLATFORM_CURL_FUNCTION(curl_easy_reset)
PLATFORM_CURL_FUNCTION(curl_easy_setopt)
PLATFORM_CURL_FUNCTION(curl_easy_getinfo)
PLATFORM_CURL_FUNCTION(curl_easy_perform)
PLATFORM_CURL_FUNCTION(curl_easy_cleanup)
#undef PLATFORM_CURL_FUNCTION

}  // namespace

namespace {

// Each fetch writes its own partial file: two fetches of one target (a cancelled one still
// finishing, and the next) must never write into, or delete, each other's bytes.
std::string PartPathFor(const std::string& target) {
    // The process id keeps processes apart and the counter keeps the fetches of one process apart,
    // as in "a.zip.4120-0.part".
    static std::atomic<unsigned> next{0};
    return target + "." + std::to_string(::getpid()) + "-" + std::to_string(next.fetch_add(1)) + ".part";
}

// Together with the idle timeout this ends a transfer that stays below one byte per second for
// that long; a slow but moving one goes on.
constexpr long kIdleSpeedFloorBytesPerSecond = 1;

void GlobalInitOnce() {
    static std::once_flag once;
    // Requests may start on several threads at once, and libcurl's global setup has to be finished
    // before any of them uses a handle.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Other 3xx replies, such as 304, are not followed and end as kStatus.
bool IsFollowedRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::string Trimmed(const std::string& text) {
    size_t a = text.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    size_t b = text.find_last_not_of(" \t\r\n");
    return text.substr(a, b - a + 1);
}

// Compares just the beginning, in ASCII and without regard to case. Names are passed with their
// colon, so a longer header name does not match.
bool HeaderNameIs(const std::string& line, const char* name) {
    size_t n = std::char_traits<char>::length(name);
    if (line.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = line[i];
        char d = name[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (d >= 'A' && d <= 'Z') d = static_cast<char>(d - 'A' + 'a');
        if (c != d) return false;
    }
    return true;
}

// The "Host" value of an address: host, and ":port" unless it is the scheme's own.
std::string HostHeaderValue(const std::string& url) {
    std::string value;
    CURLU* u = curl_url();
    if (u == nullptr) return value;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        // A part the address lacks leaves its pointer null, and curl_free accepts null.
        char* host = nullptr;
        char* port = nullptr;
        char* scheme = nullptr;
        curl_url_get(u, CURLUPART_HOST, &host, 0);
        curl_url_get(u, CURLUPART_PORT, &port, 0);
        curl_url_get(u, CURLUPART_SCHEME, &scheme, 0);
        if (host != nullptr) value = host;
        if (port != nullptr && scheme != nullptr) {
            std::string own = std::string(scheme) == "https" ? "443" : "80";
            if (own != port) value += std::string(":") + port;
        }
        curl_free(host);
        curl_free(port);
        curl_free(scheme);
    }
    curl_url_cleanup(u);
    return value;
}

// The state of one request, shared with the callbacks. Its pointers are borrowed from
// RunHttpRequest, and a new Hop for each redirect keeps counts and flags from carrying over.
struct Hop {
    const HttpRequest* request = nullptr;
    const HttpCancelled* cancelled = nullptr;
    const HttpProgress* progress = nullptr;
    HttpResult* result = nullptr;
    std::FILE* file = nullptr;
    std::int64_t headBytes = 0;
    // -1 means that no length was announced, which differs from an announced 0.
    std::int64_t announced = -1;
    bool badLength = false;
    bool headTooLarge = false;
    bool bodyTooLarge = false;
    bool writeFailed = false;
    int status = 0;

    // The body of a redirect is dropped under the same condition that makes RunHop follow it, so
    // it does not count against the body limit.
    bool Discarding() const { return request->stripHeader && IsFollowedRedirect(status); }

    bool Store(const char* data, size_t size) {
        if (file != nullptr) {
            // A short count means the disk did not take the data. The flag lets RunHop tell this
            // from other stops.
            if (std::fwrite(data, 1, size, file) != size) {
                writeFailed = true;
                return false;
            }
        } else {
            result->body.append(data, size);
        }
        return true;
    }
};

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    Hop& hop = *static_cast<Hop*>(user);
    size_t n = size * count;
    // Not reset at a new status line, so the limit covers interim replies and the final head
    // together.
    hop.headBytes += static_cast<std::int64_t>(n);
    if (hop.headBytes > hop.request->maxHeadBytes) {
        hop.headTooLarge = true;
        return 0;
    }
    std::string line(data, n);
    if (HeaderNameIs(line, "HTTP/")) {
        // A new status line (an interim 1xx reply came first): its head starts afresh.
        size_t blank = line.find(' ');
        // In "HTTP/1.1 200 OK" the number starts behind the first blank, and atoi stops at the
        // next one.
        hop.status = blank == std::string::npos ? 0 : std::atoi(line.c_str() + blank + 1);
        hop.announced = -1;
        hop.badLength = false;
    } else if (HeaderNameIs(line, "Content-Length:")) {
        std::string value = Trimmed(line.substr(15));
        // At most 18 digits fit in 64 bits whatever they are, so stoll cannot throw for size.
        bool digits = !value.empty() && value.size() <= 18 &&
                      value.find_first_not_of("0123456789") == std::string::npos;
        std::int64_t length = digits ? std::stoll(value) : -1;
        // A repeated length is accepted if it is the same; two different ones leave the end of the
        // body in doubt.
        if (!digits || (hop.announced >= 0 && hop.announced != length)) {
            hop.badLength = true;
        } else {
            hop.announced = length;
        }
    }
    // When the caller wants the head kept, it is stored ahead of the body but not counted in
    // bodyBytes.
    if (!hop.request->stripHeader && !hop.Store(data, n)) return 0;
    return n;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    Hop& hop = *static_cast<Hop*>(user);
    size_t n = size * count;
    // Taking fewer bytes than were offered makes libcurl stop; RunHop then reports kShortBody from
    // the flag.
    if (hop.badLength) return 0;
    // Reporting the bytes as taken lets the redirect's reply end normally.
    if (hop.Discarding()) return n;
    // Tested before storing: with a limit of 100 and 90 bytes held, a block of 20 is refused
    // whole.
    if (hop.result->bodyBytes + static_cast<std::int64_t>(n) > hop.request->maxBodyBytes) {
        hop.bodyTooLarge = true;
        return 0;
    }
    if (!hop.Store(data, n)) return 0;
    hop.result->bodyBytes += static_cast<std::int64_t>(n);
    if (*hop.progress) (*hop.progress)(hop.result->bodyBytes, hop.announced);
    return n;
}

int OnTick(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    Hop& hop = *static_cast<Hop*>(user);
    // Nonzero makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which MapCurlError turns into
    // kCancelled. An empty function means the request cannot be cancelled.
    return (*hop.cancelled && (*hop.cancelled)()) ? 1 : 0;
}

curl_slist* BuildHeaders(const HttpRequest& request, const std::string& url) {
    // libcurl always puts its "Host" line first; ours goes where the caller put it, so libcurl's is
    // removed and ours rides on the line before it. The host passed the address check: no CR LF.
    std::vector<std::string> lines;
    bool sawAccept = false;
    bool sawHost = false;
    for (const std::string& line : request.headerLines) {
        if (HeaderNameIs(line, "Host:")) {
            std::string host = "Host: " + HostHeaderValue(url);
            // With no line before it to ride on, "Host" becomes an entry of its own.
            if (lines.empty()) {
                lines.push_back(host);
            } else {
                // "Accept: x" followed by "Host:" becomes one entry, "Accept: x", CR LF, "Host:
                // h", so the order on the wire is the caller's.
                lines.back() += "\r\n" + host;
            }
            sawHost = true;
        } else {
            if (HeaderNameIs(line, "Accept:")) sawAccept = true;
            lines.push_back(line);
        }
    }
    curl_slist* list = nullptr;
    if (sawHost) list = curl_slist_append(list, "Host:");
    for (const std::string& line : lines) list = curl_slist_append(list, line.c_str());
    // libcurl's own extra lines are not ours to send.
    if (!sawAccept) list = curl_slist_append(list, "Accept:");
    list = curl_slist_append(list, "Proxy-Connection:");
    // A name without a value removes the header. Without "Expect", a large POST does not wait for
    // an interim 100 reply.
    list = curl_slist_append(list, "Expect:");
    // The list belongs to the caller, which frees it after the transfer.
    return list;
}

HttpError MapCurlError(CURLcode code, CURL* curl) {
    switch (code) {
        case CURLE_OK:
            return HttpError::kNone;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
            return HttpError::kConnect;
        case CURLE_OPERATION_TIMEDOUT: {
            // libcurl has one code for both timeouts. A connect time of 0 means the connection was
            // not made, so that case counts as kConnect.
            double connected = 0;
            curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME, &connected);
            return connected > 0 ? HttpError::kTimedOut : HttpError::kConnect;
        }
        case CURLE_PARTIAL_FILE:
            return HttpError::kShortBody;
        case CURLE_ABORTED_BY_CALLBACK:
            return HttpError::kCancelled;
        case CURLE_FILESIZE_EXCEEDED:
            return HttpError::kTooLarge;
        case CURLE_URL_MALFORMAT:
            return HttpError::kBadAddress;
        default:
            return HttpError::kTransfer;
    }
}

// One request and reply. Returns true when a redirect is to be followed (target in *next).
bool RunHop(CURL* curl, const HttpRequest& request, const std::string& url, const std::string& method,
            Hop& hop, std::string* next) {
    HttpResult& result = *hop.result;
    // Clears what the previous hop set, such as its POST body, but keeps open connections for
    // reuse.
    curl_easy_reset(curl);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, request.plainHttpOnly ? "http" : "http,https");
    // Keeps libcurl from using signals for timeouts, which does not suit requests on worker
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION,
                     request.http10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(request.connectTimeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, kIdleSpeedFloorBytesPerSecond);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(request.idleTimeoutSeconds));
    // Refuses an announced length over the limit early; OnBody counts the bytes for replies that
    // announce none.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes));
    std::string proxy;
    if (!request.proxy.host.empty()) {
        proxy = "http://" + request.proxy.host + ":" + std::to_string(request.proxy.port);
    }
    // An empty proxy also keeps the environment's proxy variables out.
    curl_easy_setopt(curl, CURLOPT_PROXY, proxy.c_str());
    if (!request.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, request.caFile.c_str());
    curl_slist* headers = BuildHeaders(request, url);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (method == "POST") {
        // libcurl does not copy this data, so request.body must stay unchanged until the transfer
        // ends. The explicit size lets it contain zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    } else if (method != "GET") {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &hop);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &hop);
    // OnTick is not called while progress is switched off, and cancelling depends on it.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnTick);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &hop);
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);

    CURLcode code = curl_easy_perform(curl);
    // libcurl reads the list during the transfer, so it cannot be freed any earlier.
    curl_slist_free_all(headers);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    result.status = static_cast<int>(status);
    result.message = errorText;

    // The flags come before curl's code because a callback that refuses data shows up there as a
    // mere write error.
    if (hop.headTooLarge || hop.bodyTooLarge) {
        result.error = HttpError::kTooLarge;
    } else if (hop.badLength) {
        result.error = HttpError::kShortBody;
    } else if (hop.writeFailed) {
        result.error = HttpError::kFile;
    } else if (code != CURLE_OK) {
        result.error = MapCurlError(code, curl);
    } else if (request.stripHeader && IsFollowedRedirect(result.status)) {
        char* target = nullptr;
        // Gives the Location as an absolute address. The string belongs to the handle, so it is
        // not freed here, and it stays null when the reply named no target.
        curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &target);
        std::string normal = target == nullptr ? std::string() : NormaliseHttpUrl(target);
        if (normal.empty()) {
            result.error = HttpError::kRedirect;
            result.message = "redirect without a usable http target";
        } else {
            *next = normal;
            return true;
        }
    } else if (result.status < 200 || result.status > 299) {
        result.error = HttpError::kStatus;
    } else if (hop.announced >= 0 && hop.announced != result.bodyBytes) {
        // Catches a reply whose length does not match, say 60 bytes where 100 were announced.
        result.error = HttpError::kShortBody;
    } else if (request.requireBody && result.bodyBytes == 0) {
        result.error = HttpError::kShortBody;
        result.message = "the reply had no body";
    }
    return false;
}

}  // namespace

HttpResult RunHttpRequest(const HttpRequest& request, const HttpCancelled& cancelled,
                          const HttpProgress& progress) {
    HttpResult result;
    if (!CurlLibrary().Loaded()) {
        result.error = HttpError::kTransfer;
        result.message = "the web transfer library cannot be loaded";
        return result;
    }
    GlobalInitOnce();
    std::string url = NormaliseHttpUrl(request.url);
    if (url.empty()) {
        result.error = HttpError::kBadAddress;
        return result;
    }
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        result.error = HttpError::kTransfer;
        return result;
    }
    const std::string partPath = request.filePath.empty() ? std::string() : PartPathFor(request.filePath);
    std::string method = request.method;
    // hops counts the redirects already followed. A maxRedirects of 0 refuses the first one, and 5
    // allows up to six requests.
    for (int hops = 0;; ++hops) {
        Hop hop;
        hop.request = &request;
        hop.cancelled = &cancelled;
        hop.progress = &progress;
        hop.result = &result;
        // What an earlier hop stored is not part of the answer.
        result.body.clear();
        result.bodyBytes = 0;
        result.finalUrl = url;
        if (!partPath.empty()) {
            // Mode "wb" empties the part file for each hop, for the same reason.
            hop.file = fs::Open(partPath, "wb");
            if (hop.file == nullptr) {
                result.error = HttpError::kFile;
                break;
            }
        }
        std::string next;
        bool follow = RunHop(curl, request, url, method, hop, &next);
        // Closing writes out buffered data and can fail on a full disk, so it is checked before
        // the file is put in place. An error found earlier is kept.
        if (hop.file != nullptr && std::fclose(hop.file) != 0 && result.error == HttpError::kNone) {
            result.error = HttpError::kFile;
            follow = false;
        }
        if (!follow) break;
        if (hops + 1 > request.maxRedirects) {
            result.error = HttpError::kRedirect;
            result.message = "too many redirects";
            break;
        }
        // A 303 asks for a GET, and a POST answered by 301 or 302 becomes one too. 307 and 308
        // repeat the method and the body.
        if (result.status == 303 || ((result.status == 301 || result.status == 302) && method == "POST")) {
            method = "GET";
        }
        url = next;
    }
    curl_easy_cleanup(curl);
    // A cancel that comes after the last byte still counts, so the target file is not replaced.
    if (result.error == HttpError::kNone && cancelled && cancelled()) result.error = HttpError::kCancelled;
    result.ok = result.error == HttpError::kNone;
    if (!partPath.empty()) {
        if (result.ok && !fs::Replace(partPath, request.filePath)) {
            result.ok = false;
            result.error = HttpError::kFile;
            result.message = "cannot put the fetched file in place";
        }
        // Reached after a failed transfer and after a failed replace, so no part file is left
        // behind on purpose.
        if (!result.ok) fs::Delete(partPath);
    }
    return result;
}

}  // namespace platform
