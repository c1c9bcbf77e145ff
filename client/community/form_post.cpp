/*
 * Posts forms in the background, one thread per form. StartFormPost copies the request and starts
 * FormPostThread, which splits the address, has PostForm send the form and store the reply, and
 * posts the result to the window. A thread then moves its own entry from the active list to the
 * finished one, where the next start, WaitForFormPosts or the program's end joins it. The lists,
 * the running count and the map of file locks share one mutex.
 */
#include "community/form_post.h"

#include <condition_variable>
#include <cstdio>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/files.h"
#include "platform/http_client.h"
#include "platform/window.h"
#include "qfnet_exports.h"

namespace {

constexpr char kHttpScheme[] = "http://";
constexpr std::size_t kHttpSchemeChars = sizeof kHttpScheme - 1;
constexpr int kMaxPort = 65535;

struct FormPostRequest {
    std::string url;
    platform::WindowHandle window = platform::kNoWindow;
    std::uint32_t message = 0;
    std::intptr_t tag = 0;
    std::string file;
    std::string body;
};

// The running workers, joined when they are done or when the program ends; and one lock per
// reply file, so two posts to one file never write it at the same time.
struct FormPostWorkers {
    std::mutex mutex;
    std::condition_variable idle;
    std::list<std::thread> active;
    std::list<std::thread> finished;
    int running = 0;
    std::map<std::string, std::shared_ptr<std::mutex>> fileLocks;

    // Waits for all workers first, because destroying a std::thread that has not been joined ends
    // the program.
    ~FormPostWorkers() {
        std::unique_lock<std::mutex> lock(mutex);
        idle.wait(lock, [this] { return running == 0; });
        for (std::thread& t : finished) t.join();
    }
    // Letter case and slash direction are evened out so that spellings of one file share a lock:
    // "Guild/A.txt" becomes "guild\a.txt". The entry stays in the map, so later posts find the
    // same lock.
    std::shared_ptr<std::mutex> LockFor(const std::string& file) {
        std::string key;
        for (char c : file) key += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : (c == '/' ? '\\' : c);
        std::lock_guard<std::mutex> lock(mutex);
        auto& slot = fileLocks[key];
        if (!slot) slot = std::make_shared<std::mutex>();
        return slot;
    }
};

FormPostWorkers& Workers() {
    static FormPostWorkers workers;
    return workers;
}

// Only the text is lowered, so the prefix must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char a = text[i], b = prefix[i];
        if (a >= 'A' && a <= 'Z') a = char(a - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

// The highest byte comes first. Sixteen characters hold four groups of three digits, three dots
// and the ending zero.
std::string Dotted(std::uint32_t ipv4) {
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", ipv4 >> 24, (ipv4 >> 16) & 255, (ipv4 >> 8) & 255,
                  ipv4 & 255);
    return text;
}

void FormPostThread(std::unique_ptr<FormPostRequest> block, std::list<std::thread>::iterator self) {
    FormPostRequest request = std::move(*block);
    block.reset();
    std::string host, path;
    int port = kFormPostDefaultPort;
    int result = kFormPostNotStarted;
    if (ParseHttpUrl(request.url, host, path, port, kFormPostDefaultPort) == 1) {
        std::shared_ptr<std::mutex> fileLock = Workers().LockFor(request.file);
        // Held for the whole exchange, not just the write, so posts to one file run one after
        // another.
        std::lock_guard<std::mutex> one(*fileLock);
        result = PostForm(host, port, path, request.file, request.body) ? kFormPostStored : kFormPostFailed;
    }
    request.body.clear();
    // The result is posted before the running count drops, so once WaitForFormPosts returns, every
    // result has been posted.
    if (request.window != platform::kNoWindow)
        platform::Window::PostMessageTo(request.window, request.message, std::uintptr_t(result), request.tag);
    FormPostWorkers& workers = Workers();
    std::lock_guard<std::mutex> lock(workers.mutex);
    --workers.running;
    // Finished threads are kept to be joined by the next start or at the end.
    workers.finished.splice(workers.finished.end(), workers.active, self);
    workers.idle.notify_all();
}

}  // namespace

FormPostLimits& TheFormPostLimits() {
    static FormPostLimits limits;
    return limits;
}

int ParseHttpUrl(std::string_view url, std::string& host, std::string& path, int& port, int defaultPort) {
    port = defaultPort;
    if (!StartsWithNoCase(url, kHttpScheme)) {
        host.clear();
        path = std::string(url);
        return 0;
    }
    std::string_view rest = url.substr(kHttpSchemeChars);
    std::size_t slash = rest.find('/');
    host = std::string(rest.substr(0, slash));
    path = slash == std::string_view::npos ? std::string() : std::string(rest.substr(slash));
    std::size_t colon = host.find(':');
    if (colon != std::string::npos) {
        port = std::atoi(host.c_str() + colon + 1);
        host.resize(colon);
    }
    return 1;
}

int PostForm(const std::string& host, int port, const std::string& path, const std::string& outputFile,
             const std::string& body) {
    // Stops what ParseHttpUrl lets through, such as an empty host or a port outside 1 to 65535,
    // before any connection is made.
    if (host.empty() || port <= 0 || port > kMaxPort) return 0;
    platform::HttpRequest request;
    request.method = "POST";
    request.url = std::string(kHttpScheme) + host + ":" + std::to_string(port) + (path.empty() ? "/" : path);
    request.body = body;
    request.headerLines = {
        "Accept: text/plain",
        "User-Agent: mvnPost",
        "Host:",
        "Content-type: application/x-www-form-urlencoded",
        "Content-length: " + std::to_string(body.size()),
    };
    // The library's proxy setting, shared with its own fetches.
    QFNProxyAddress proxy{0, port};
    char prefix[kProxyPrefixSize] = {};
    // The proxy is used only when the library answers 1; otherwise the request goes directly to
    // the host.
    if (QFNCheckForProxy(&proxy, prefix) == 1) request.proxy = {Dotted(proxy.ipv4), proxy.port};
    request.connectTimeoutSeconds = TheFormPostLimits().connectSeconds;
    request.idleTimeoutSeconds = TheFormPostLimits().idleSeconds;
    request.maxBodyBytes = kFormReplyMaxBytes;
    // A form is posted to its script alone: a redirect is a failed post, never a second request.
    request.maxRedirects = 0;
    platform::HttpResult reply = platform::RunHttpRequest(request);
    // Only a good reply with a body replaces the old file.
    if (!reply.ok || reply.body.empty()) return 0;
    // The reply counts as stored only if the file was written, so a disk failure is reported like
    // a failed post.
    return platform::fs::WriteAllAtomic(outputFile, reply.body) ? 1 : 0;
}

int StartFormPost(std::string_view url, std::string_view body, platform::WindowHandle window,
                  std::uint32_t message, std::string_view outputFile, std::intptr_t tag) {
    // A refused post still sends its message, so a window waiting for the outcome always hears
    // one.
    auto refuse = [&] {
        if (window != platform::kNoWindow)
            platform::Window::PostMessageTo(window, message, std::uintptr_t(kFormPostNotStarted), tag);
        return 0;
    };
    if (url.size() > kFormPostUrlChars || outputFile.size() > kFormPostFileChars) return refuse();
    auto block = std::make_unique<FormPostRequest>();
    block->url = std::string(url);
    block->window = window;
    block->message = message;
    block->tag = tag;
    block->file = std::string(outputFile);
    block->body = std::string(body);
    FormPostWorkers& workers = Workers();
    // Held until the new thread object is in its list entry. The worker needs this mutex to move
    // that entry, so it cannot do so before the assignment is complete.
    std::lock_guard<std::mutex> lock(workers.mutex);
    // Joining under the lock cannot deadlock: a thread enters this list while holding the mutex as
    // its last step and does not take it again.
    for (std::thread& t : workers.finished) t.join();
    workers.finished.clear();
    // The thread stays in active until it is done; its entry then moves to finished.
    try {
        // The entry is made before the thread so that the worker can be given its own position;
        // list iterators stay valid when other entries change.
        workers.active.emplace_back();
        auto self = std::prev(workers.active.end());
        ++workers.running;
        *self = std::thread([b = std::move(block), self]() mutable { FormPostThread(std::move(b), self); });
    } catch (const std::system_error&) {
        // Takes back the count and the entry, or a later wait would never end. The lock is still
        // held, so the last entry is the one just added.
        --workers.running;
        workers.active.pop_back();
        return refuse();
    }
    return 1;
}

// Also waits for posts started during the wait, since it needs the running count to reach 0.
void WaitForFormPosts() {
    FormPostWorkers& workers = Workers();
    std::unique_lock<std::mutex> lock(workers.mutex);
    workers.idle.wait(lock, [&] { return workers.running == 0; });
    for (std::thread& t : workers.finished) t.join();
    workers.finished.clear();
}
