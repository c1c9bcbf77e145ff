// The worker thread of one fetch: its own cancel flag, joined when the owner goes.

#include <atomic>
#include <thread>

#include "platform/http_client.h"

namespace platform {

// The thread works through a raw pointer to this object, so it must be joined before the object is
// freed.
struct HttpFetch::Worker {
    std::atomic<bool> cancel{false};
    std::atomic<bool> finished{false};
    std::thread thread;
};

HttpFetch::HttpFetch() = default;

HttpFetch::~HttpFetch() {
    Cancel();
    Join();
}

bool HttpFetch::Start(HttpRequest request, HttpDone done, HttpProgress progress, HttpCancelled cancelled) {
    if (worker_ && !worker_->finished.load()) return false;
    // The old thread has set finished but may still be exiting, and replacing a Worker whose
    // thread is joinable would terminate the program.
    Join();
    if (NormaliseHttpUrl(request.url).empty()) return false;
    worker_ = std::make_unique<Worker>();
    Worker* worker = worker_.get();
    worker->thread = std::thread([worker, request = std::move(request), done = std::move(done),
                                  progress = std::move(progress), cancelled = std::move(cancelled)] {
        // Either the owner's flag or the caller's own check can stop the request.
        HttpCancelled stop = [worker, &cancelled] {
            return worker->cancel.load() || (cancelled && cancelled());
        };
        HttpResult result = RunHttpRequest(request, stop, progress);
        if (done) done(result);
        // Set after done returns, so a Start made from inside done is refused and the thread never
        // joins itself.
        worker->finished.store(true);
    });
    return true;
}

void HttpFetch::Cancel() {
    if (worker_) worker_->cancel.store(true);
}

bool HttpFetch::Finished() const {
    return !worker_ || worker_->finished.load();
}

void HttpFetch::Join() {
    if (worker_ && worker_->thread.joinable()) worker_->thread.join();
}

}  // namespace platform
