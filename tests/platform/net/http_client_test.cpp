// The HTTP client against a scripted Python peer: statuses, lengths, redirects, caps, time-outs,
// cancelling, the proxy form and the exact request bytes.

#include "platform/http_client.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

using platform::HttpError;
using platform::HttpRequest;
using platform::HttpResult;

// Gives each test its own Python peer process and temporary folder. The folder is passed to the
// peer on its command line, and LastRequest reads the file "last" there to see the bytes the peer
// received.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The exec replaces the shell that popen starts, so python3 itself is the process pclose
        // later waits for.
        std::string command =
            "exec python3 " + test_support::SourceDir() + "/tests/platform/net/http_peer.py " + dir_.Path();
        peer_ = popen(command.c_str(), "r");
        ASSERT_NE(peer_, nullptr);
        // This read blocks until the peer has printed its port and process id, so no request goes
        // out before the port is known. A peer that dies early ends the stream, fewer than two
        // numbers are read, and the test body is skipped while TearDown still runs.
        ASSERT_EQ(std::fscanf(peer_, "%d %d", &port_, &pid_), 2);
    }
    void TearDown() override {
        // The id stays 0 when SetUp failed early, and kill(0, ...) would signal the test's whole
        // process group. The signal has to come before pclose, which waits for the peer to exit
        // and would hang on one still serving.
        if (pid_ > 0) kill(pid_, SIGTERM);
        if (peer_ != nullptr) pclose(peer_);
    }
    // The path is appended as it stands, with no encoding, so a test can pass spaces or line
    // breaks through to the client's own address check.
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    HttpResult Get(const std::string& path, bool strip = true) {
        HttpRequest request;
        request.url = Url(path);
        request.stripHeader = strip;
        return platform::RunHttpRequest(request);
    }
    std::string LastRequest() const { return test_support::ReadWholeFile(dir_ / "last"); }
    // The names in a folder: a fetch leaves no partial file behind.
    static std::vector<std::string> NamesIn(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no fixed order, so the names are sorted to compare reliably with
        // a literal list.
        std::sort(names.begin(), names.end());
        return names;
    }

    test_support::TempDir dir_;
    FILE* peer_ = nullptr;
    int port_ = 0;
    int pid_ = 0;
};

TEST_F(HttpClientTest, JudgesStatusAndLength) {
    struct Case {
        const char* path;
        bool ok;
        // Error and status are judged separately: /short has a good status, 200, and still fails
        // with kShortBody.
        HttpError error;
        int status;
        // Null leaves the body unchecked. The 404 and 300 rows do give one, because an error
        // status still hands over the page that came with it.
        const char* body;
    } cases[] = {
        {"/ok", true, HttpError::kNone, 200, "hello"},
        {"/http11", true, HttpError::kNone, 200, "eleven"},
        {"/nolen", true, HttpError::kNone, 200, "no length here"},
        {"/404", false, HttpError::kStatus, 404, "missing page"},
        {"/short", false, HttpError::kShortBody, 200, nullptr},
        // libcurl refuses these lengths and a single giant head line before our own checks.
        {"/badlen", false, HttpError::kTransfer, 200, nullptr},
        {"/neglen", false, HttpError::kTransfer, 200, nullptr},
        {"/twolen", false, HttpError::kShortBody, 200, nullptr},
        {"/noversion", false, HttpError::kTransfer, 0, nullptr},
        {"/bighead", false, HttpError::kTransfer, 200, nullptr},
        {"/bigheadlines", false, HttpError::kTooLarge, 200, nullptr},
        {"/300", false, HttpError::kStatus, 300, "choices"},
        {"/ftp", false, HttpError::kRedirect, 302, nullptr},
        {"/nolocation", false, HttpError::kRedirect, 302, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        HttpResult r = Get(c.path);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.error, c.error) << r.message;
        EXPECT_EQ(r.status, c.status);
        if (c.body != nullptr) {
            EXPECT_EQ(r.body, c.body);
        }
    }
}

TEST_F(HttpClientTest, FollowsEachRedirectCodeAndForm) {
    // Five codes times four address forms make twenty fetches, all of which must end at /ok with
    // that final address reported.
    for (const char* code : {"301", "302", "303", "307", "308"}) {
        for (const char* kind : {"abs", "rel", "blank", "root"}) {
            SCOPED_TRACE(std::string(code) + " " + kind);
            HttpResult r = Get(std::string("/redir/") + code + "/" + kind);
            EXPECT_TRUE(r.ok) << r.message;
            EXPECT_EQ(r.body, "hello");
            EXPECT_EQ(r.finalUrl, Url("/ok"));
        }
    }
    // The hop cap is pinned from both sides: /hops/5 still arrives, while /hops/6 fails with
    // kRedirect.
    HttpResult five = Get("/hops/5");
    EXPECT_TRUE(five.ok);
    EXPECT_EQ(five.body, "arrived");
    HttpResult six = Get("/hops/6");
    EXPECT_FALSE(six.ok);
    EXPECT_EQ(six.error, HttpError::kRedirect);
}

TEST_F(HttpClientTest, WithoutHeaderStripTheWholeReplyIsStoredAndStillJudged) {
    HttpResult ok = Get("/ok", false);
    EXPECT_TRUE(ok.ok);
    // The head is kept byte for byte, blank line included, and Content-Length 5 counts just the
    // "hello" after it.
    EXPECT_EQ(ok.body, "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello");
    HttpResult missing = Get("/404", false);
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.status, 404);
    // With the header kept, a redirect is not followed: the result holds the 302 itself and the
    // body of that reply.
    HttpResult moved = Get("/redir/302/abs", false);
    EXPECT_FALSE(moved.ok);
    EXPECT_EQ(moved.status, 302);
    EXPECT_NE(moved.body.find("redirect body"), std::string::npos);
}

TEST_F(HttpClientTest, SendsExactlyTheGivenRequestHead) {
    HttpRequest request;
    request.url = Url("/ok");
    // "Host:" with nothing after it asks the client to fill in the address and port, while the
    // other lines go out unchanged and in this order. The whole head is compared below, so a
    // header added on the way would fail the test.
    request.headerLines = {"User-Agent: QuillFen", "Host:", "Accept: image/gif, */*"};
    ASSERT_TRUE(platform::RunHttpRequest(request).ok);
    EXPECT_EQ(LastRequest(), "GET /ok HTTP/1.0\r\nUser-Agent: QuillFen\r\nHost: 127.0.0.1:" +
                                 std::to_string(port_) + "\r\nAccept: image/gif, */*\r\n\r\n");
}

TEST_F(HttpClientTest, PostSendsItsBody) {
    HttpRequest request;
    request.url = Url("/post");
    request.method = "POST";
    request.body = "a=1&b=2";
    HttpResult r = platform::RunHttpRequest(request);
    EXPECT_TRUE(r.ok);
    // The peer answers with the body it was sent, so this one comparison covers the way out and
    // the way back.
    EXPECT_EQ(r.body, "got a=1&b=2");
}

TEST_F(HttpClientTest, AddressesAreCheckedAndEncoded) {
    // The scheme is lowered, the space becomes %20 and the byte E9 becomes %E9, while host, port
    // and slashes stay as they are.
    EXPECT_EQ(platform::NormaliseHttpUrl("HTTP://h:8080/a b/\xE9"), "http://h:8080/a%20b/%E9");
    EXPECT_EQ(platform::NormaliseHttpUrl("https://h"), "https://h");
    // An address that cannot be used gives an empty string. A line break must be refused and not
    // passed on, since it would end the request line and start a header of its own.
    EXPECT_EQ(platform::NormaliseHttpUrl("http://h/a\r\nX-Evil: 1"), "");
    EXPECT_EQ(platform::NormaliseHttpUrl("http://h\x01/a"), "");
    EXPECT_EQ(platform::NormaliseHttpUrl("ftp://h/a"), "");
    EXPECT_EQ(platform::NormaliseHttpUrl("http:///a"), "");
    HttpResult r = Get("/o k");
    EXPECT_EQ(r.status, 404);
    // Searching backwards from position 0 can match just at the very start, so a result of 0 means
    // the request begins with this text.
    EXPECT_EQ(LastRequest().rfind("GET /o%20k HTTP/1.0\r\n", 0), 0u);
    HttpRequest bad;
    bad.url = Url("/ok\r\nX: y");
    EXPECT_EQ(platform::RunHttpRequest(bad).error, HttpError::kBadAddress);
}

TEST_F(HttpClientTest, ProxyGetsTheAbsoluteAddressWithItsPort) {
    HttpRequest request;
    // Names under .invalid are reserved and do not resolve, so success shows that the client
    // connected to the proxy and left the far name to it. The scripted peer plays that proxy.
    request.url = "http://far.example.invalid:8080/ok";
    request.headerLines = {"User-Agent: QuillFen", "Host:"};
    request.proxy = {"127.0.0.1", port_};
    HttpResult r = platform::RunHttpRequest(request);
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(LastRequest(),
              "GET http://far.example.invalid:8080/ok HTTP/1.0\r\nUser-Agent: QuillFen\r\n"
              "Host: far.example.invalid:8080\r\n\r\n");
}

TEST_F(HttpClientTest, FileFormKeepsTheOldFileOnFailure) {
    const std::string folder = dir_ / "out";
    std::filesystem::create_directory(folder);
    const std::string target = folder + "/settings.ini";
    test_support::WriteWholeFile(target, "old");
    HttpRequest request;
    request.filePath = target;
    // The three paths fail in different ways: by status, by a body cut short and by too many
    // redirects. After each, the old text must stand and no second name may be left in the folder.
    for (const char* path : {"/404", "/short", "/hops/6"}) {
        request.url = Url(path);
        EXPECT_FALSE(platform::RunHttpRequest(request).ok) << path;
        EXPECT_EQ(test_support::ReadWholeFile(target), "old");
        EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"settings.ini"});
    }
    // The same request object now succeeds through a redirect, so the file must hold the final
    // page and not the text of the 302 reply.
    request.url = Url("/redir/302/abs");
    HttpResult r = platform::RunHttpRequest(request);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(test_support::ReadWholeFile(target), "hello");
    EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"settings.ini"});
}

// A cancelled fetch may still be ending while the player fetches the same file again: its late
// bytes and its clean-up must not reach the new file.
TEST_F(HttpClientTest, AFetchStillEndingNeverTouchesTheNextFetchOfItsFile) {
    const std::string folder = dir_ / "out";
    std::filesystem::create_directory(folder);
    const std::string target = folder + "/fetched.bin";
    platform::HttpFetch stalled;
    HttpRequest slow;
    slow.url = Url("/stall");
    slow.filePath = target;
    // Atomic because the progress callback counts up while this thread reads the number in a loop.
    std::atomic<int> progressCalls{0};
    // Waiting for the first progress call makes sure the stalled fetch is under way, so the two
    // fetches really overlap on one target.
    ASSERT_TRUE(stalled.Start(slow, {}, [&](std::int64_t, std::int64_t) { ++progressCalls; }));
    while (progressCalls.load() == 0) std::this_thread::yield();

    HttpRequest again;
    again.url = Url("/redir/302/abs");
    again.filePath = target;
    EXPECT_TRUE(platform::RunHttpRequest(again).ok);
    // Cancel comes before Join, or Join would sit waiting on the stalled server. The checks follow
    // Join so that the cancelled fetch has already done its clean-up when the folder is read.
    stalled.Cancel();
    stalled.Join();
    EXPECT_EQ(test_support::ReadWholeFile(target), "hello");
    EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"fetched.bin"});
}

TEST_F(HttpClientTest, NothingWrittenWhereTheFileCannotBeMade) {
    HttpRequest request;
    request.url = Url("/ok");
    // The parent folders do not exist, so the fetch has to fail with kFile although /ok itself
    // would succeed.
    request.filePath = dir_ / "no/such/folder/x";
    EXPECT_EQ(platform::RunHttpRequest(request).error, HttpError::kFile);
}

TEST_F(HttpClientTest, StalledServerTimesOut) {
    HttpRequest request;
    request.url = Url("/stall");
    // One second keeps the test short. The limit concerns a server gone quiet, and must be
    // reported as kTimedOut, apart from the kCancelled that the other /stall tests expect.
    request.idleTimeoutSeconds = 1;
    HttpResult r = platform::RunHttpRequest(request);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, HttpError::kTimedOut);
}

TEST_F(HttpClientTest, RefusedConnectionFails) {
    HttpRequest request;
    // Relies on nothing listening on port 1 of the loopback address, so the connection is refused
    // at once.
    request.url = "http://127.0.0.1:1/ok";
    EXPECT_EQ(platform::RunHttpRequest(request).error, HttpError::kConnect);
}

TEST_F(HttpClientTest, WorkerReportsOnceAndCancelStopsIt) {
    // These outlive the inner block on purpose: the callbacks hold references to them, and the
    // fetch object is gone before they are.
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    HttpResult got;
    std::atomic<int> progressCalls{0};
    {
        platform::HttpFetch fetch;
        HttpRequest request;
        request.url = Url("/stall");
        ASSERT_TRUE(fetch.Start(
            request,
            [&](const HttpResult& r) {
                std::lock_guard<std::mutex> lock(m);
                got = r;
                done = true;
                cv.notify_all();
            },
            [&](std::int64_t, std::int64_t announced) {
                // A size of -1 means the server announced no length.
                EXPECT_EQ(announced, -1);
                ++progressCalls;
            }));
        // A fetch that is still running refuses a second Start, so one object carries one request
        // at a time.
        EXPECT_FALSE(fetch.Start(request, {}));
        while (progressCalls.load() == 0) std::this_thread::yield();
        fetch.Cancel();
        fetch.Join();
        EXPECT_TRUE(fetch.Finished());
    }
    // Read without the lock, since the fetch has been joined and its object destroyed by now. The
    // bytes that came before the cancel are kept, hence "first" in the body.
    EXPECT_TRUE(done);
    EXPECT_EQ(got.error, HttpError::kCancelled);
    EXPECT_EQ(got.body, "first");

    platform::HttpFetch refused;
    HttpRequest bad;
    bad.url = "gopher://x/";
    // An unusable address is refused by Start itself, through its return value.
    EXPECT_FALSE(refused.Start(bad, {}));
}

TEST_F(HttpClientTest, CallerCancelPredicateStopsTheFetch) {
    HttpRequest request;
    request.url = Url("/stall");
    // True from the outset, so the predicate stops the fetch without waiting for the stalled
    // server to time out.
    std::atomic<bool> flag{true};
    HttpResult r = platform::RunHttpRequest(request, [&] { return flag.load(); });
    EXPECT_EQ(r.error, HttpError::kCancelled);
}

}  // namespace

namespace {

// Starts its own peer outside the fixture, because this one is also given a certificate and key on
// its command line.
TEST(HttpsClient, SpeaksTlsAndChecksTheCertificate) {
    test_support::TempDir dir;
    const std::string cert = dir / "cert.pem";
    const std::string key = dir / "key.pem";
    // The certificate is self-signed and names the address as an IP entry, matching the host in
    // the URL. With -nodes the key has no passphrase, so nothing stops to ask for one.
    std::string make =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 -addext "
        "subjectAltName=IP:127.0.0.1 -keyout " +
        key + " -out " + cert + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0);
    std::string command = "exec python3 " + test_support::SourceDir() + "/tests/platform/net/http_peer.py " +
                          dir.Path() + " " + cert + " " + key;
    FILE* peer = popen(command.c_str(), "r");
    ASSERT_NE(peer, nullptr);
    int port = 0, pid = 0;
    ASSERT_EQ(std::fscanf(peer, "%d %d", &port, &pid), 2);
    HttpRequest request;
    request.url = "https://127.0.0.1:" + std::to_string(port) + "/ok";
    // Unknown to the system's trust store: refused.
    HttpResult untrusted = platform::RunHttpRequest(request);
    EXPECT_FALSE(untrusted.ok);
    EXPECT_EQ(untrusted.error, HttpError::kTransfer);
    // The trusted file is the one change between the two requests, so the success below ties the
    // earlier refusal to the certificate check.
    request.caFile = cert;
    HttpResult trusted = platform::RunHttpRequest(request);
    EXPECT_TRUE(trusted.ok) << trusted.message;
    EXPECT_EQ(trusted.body, "hello");
    kill(pid, SIGTERM);
    pclose(peer);
}

}  // namespace
