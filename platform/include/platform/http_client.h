#pragma once
// One HTTP client for the whole game: a fetch runs on a worker thread of its own, judges the status
// line, follows a bounded number of redirects and writes files through a partial file of its own,
// then a rename.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

constexpr int kHttpConnectTimeoutSeconds = 20;
constexpr int kHttpIdleTimeoutSeconds = 60;
constexpr int kHttpMaxRedirects = 5;
constexpr std::int64_t kHttpMaxHeadBytes = 64 * 1024;
constexpr std::int64_t kHttpDefaultMaxBodyBytes = std::int64_t{2} << 30;
constexpr int kHttpDefaultPort = 80;

enum class HttpError {
    kNone,
    kBadAddress,  // not http:// or https://, control bytes, empty host
    kConnect,     // look-up or connection failed, or the connect time-out passed
    kTimedOut,    // nothing arrived for the idle time-out
    kTransfer,    // the link broke or the reply was malformed
    kStatus,      // a complete reply whose status is not 2xx
    kRedirect,    // too many redirects, or a target that is not http(s)
    kTooLarge,    // the head or the body passed its cap
    kShortBody,   // fewer (or more) bytes than "Content-Length" announced, or none when one was required
    kFile,        // the target file could not be written or renamed
    kCancelled,
};

struct HttpProxy {
    std::string host;  // empty: no proxy (the environment's proxy settings are never used)
    int port = 0;
};

struct HttpRequest {
    std::string url;
    std::string method = "GET";
    std::string body;  // sent as is for POST
    // "Name: value", sent in this order after the request line. A bare "Host:" is filled with the
    // current hop's host (and ":port" unless it is the scheme's). No other line is added.
    std::vector<std::string> headerLines;
    bool http10 = true;
    // True: the head is read and stripped and redirects are followed. False: the whole reply, head
    // included, is stored; the status is judged all the same.
    bool stripHeader = true;
    // True: a reply without a single body byte fails (a target file keeps what it held).
    bool requireBody = false;
    std::string filePath;  // a Windows path (see path.h); empty: the body goes to HttpResult::body
    HttpProxy proxy;
    std::string caFile;  // https: trust these certificates instead of the system's (empty: the system's)
    // True: every hop must be plain http; a redirect elsewhere fails.
    bool plainHttpOnly = false;
    int connectTimeoutSeconds = kHttpConnectTimeoutSeconds;
    int idleTimeoutSeconds = kHttpIdleTimeoutSeconds;
    int maxRedirects = kHttpMaxRedirects;
    std::int64_t maxBodyBytes = kHttpDefaultMaxBodyBytes;
    std::int64_t maxHeadBytes = kHttpMaxHeadBytes;
};

struct HttpResult {
    bool ok = false;  // 2xx, complete, not cancelled, file in place
    HttpError error = HttpError::kNone;
    int status = 0;  // the last status line's code, 0 when none was read
    std::int64_t bodyBytes = 0;
    std::string finalUrl;
    std::string body;  // memory form only
    std::string message;
};

// Progress: bytes stored so far and the announced length (-1 when none was announced).
using HttpProgress = std::function<void(std::int64_t received, std::int64_t announced)>;
using HttpDone = std::function<void(const HttpResult& result)>;
// Polled during the transfer (about once a second while idle); true stops the fetch.
using HttpCancelled = std::function<bool()>;

// Checks and normalises an address: scheme http or https in any case, no control bytes, blanks and
// bytes of 128 or more in the path percent-encoded. Empty when refused.
std::string NormaliseHttpUrl(const std::string& url);

// Runs one request on the calling thread. cancel may be null; progress may be empty.
HttpResult RunHttpRequest(const HttpRequest& request, const HttpCancelled& cancelled = {},
                          const HttpProgress& progress = {});

// A fetch on a worker thread of its own. Progress and done are called on that thread: callers
// post what they learn to their own thread. Destroying the object cancels and joins the worker.
class HttpFetch {
public:
    HttpFetch();
    ~HttpFetch();
    HttpFetch(const HttpFetch&) = delete;
    HttpFetch& operator=(const HttpFetch&) = delete;

    // False when the address is refused or a fetch is already running; done is then not called.
    bool Start(HttpRequest request, HttpDone done, HttpProgress progress = {}, HttpCancelled cancelled = {});
    void Cancel();
    bool Finished() const;
    // Blocks until the worker has ended (done has returned).
    void Join();

private:
    struct Worker;
    std::unique_ptr<Worker> worker_;
};

}  // namespace platform
