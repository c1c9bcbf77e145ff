// The fetch export against the scripted HTTP peer: callback codes, files, the request head and
// the proxy.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "qfnet_exports.h"
#include "services/proxy_settings.h"
#include "test_support.h"

namespace {

// Runs the fetch export against a Python HTTP peer started as a child process, and checks the
// proxy and read-only helpers beside it. Fetch hands Callback to the export and blocks on a
// condition variable until code 2 arrives; g_calls links that free function to the fixture's
// record. The peer leaves the request it received in a file named last, which lets the tests
// compare the head byte for byte.
constexpr const char* kAccept = "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n";

// What Callback has reported, guarded by mutex because the reports may come from another thread
// than the waiting test. A doneA of -1 means that no fetch has finished since the last wait.
struct Calls {
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<std::pair<int, int>> progress;  // (a, b)
    int doneA = -1;
    std::int32_t* cancelSeen = nullptr;
};

// The callback's user value is a 32-bit integer and can't carry a pointer, so the record is
// reached through this global. SetUp sets it and TearDown clears it.
Calls* g_calls = nullptr;

void Callback(std::int32_t code, std::int32_t a, std::int32_t b, std::int32_t user, std::int32_t* cancel) {
    Calls& calls = *g_calls;
    std::lock_guard<std::mutex> lock(calls.mutex);
    EXPECT_EQ(user, 77);
    // Kept so that a test can check that the export passes on the caller's own cancel flag and not
    // a copy.
    calls.cancelSeen = cancel;
    if (code == 1) {
        calls.progress.emplace_back(a, b);
        // The stalled reply is cancelled once its first bytes are in.
        if (cancel != nullptr) std::atomic_ref<std::int32_t>(*cancel).store(1);
    } else if (code == 2) {
        calls.doneA = a;
        calls.cv.notify_all();
    }
}

class HttpFetchTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string command = "exec python3 " + test_support::SourceDir() +
                              "/tests/platform/net/http_peer.py " + peerDir_.Path();
        peer_ = popen(command.c_str(), "r");
        ASSERT_NE(peer_, nullptr);
        // Blocks until the peer has printed its port and process id, so no test builds an address
        // before the port is known.
        ASSERT_EQ(std::fscanf(peer_, "%d %d", &port_, &pid_), 2);
        g_calls = &calls_;
    }
    void TearDown() override {
        g_calls = nullptr;
        // pclose waits for the child to end, so the signal has to go first. The check on pid_
        // matters because kill with 0 would signal the test's own process group.
        if (pid_ > 0) kill(pid_, SIGTERM);
        if (peer_ != nullptr) pclose(peer_);
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Starts a fetch and waits for code 2; its a.
    int Fetch(const std::string& url, const std::string& file, int headerFlag,
              std::int32_t* cancel = nullptr) {
        // The export takes the file name as a writable char pointer, so it gets a zero-terminated
        // copy that lives until the fetch is over.
        std::vector<char> name(file.begin(), file.end());
        name.push_back('\0');
        EXPECT_EQ(QFNGetHTTP(url.c_str(), name.data(), 0, headerFlag, cancel, Callback, 77), 0);
        std::unique_lock<std::mutex> lock(calls_.mutex);
        // The predicate also covers a fetch that finishes before the wait begins.
        calls_.cv.wait(lock, [&] { return calls_.doneA >= 0; });
        int a = calls_.doneA;
        // Reset under the lock, or the next Fetch would return at once with this result.
        calls_.doneA = -1;
        return a;
    }
    std::string LastRequest() const { return test_support::ReadWholeFile(peerDir_ / "last"); }

    test_support::TempDir peerDir_;
    test_support::TempDir work_;
    test_support::TempDir config_;
    // Declared after config_, whose path it needs, and destroyed before it.
    test_support::ScopedEnv configEnv_{"XDG_CONFIG_HOME", config_.Path()};
    Calls calls_;
    FILE* peer_ = nullptr;
    int port_ = 0;
    int pid_ = 0;
};

// A return of 1 means refused, where Fetch expects 0 for a started transfer. The scheme is matched
// without regard to case, and a line break in the address is refused because it would end the
// request line early.
TEST_F(HttpFetchTest, RefusedAddressesStartNothing) {
    char file[] = "x";
    EXPECT_EQ(QFNGetHTTP("ftp://h/x", file, 0, 1, nullptr, Callback, 77), 1);
    EXPECT_EQ(QFNGetHTTP("https://h/x", file, 0, 1, nullptr, Callback, 77), 1);
    EXPECT_EQ(QFNGetHTTP("HTTPS://h/x", file, 0, 1, nullptr, Callback, 77), 1);
    EXPECT_EQ(QFNGetHTTP("http://h/a\r\nb", file, 0, 1, nullptr, Callback, 77), 1);
    EXPECT_EQ(QFNGetHTTP("http://h/x", file, 100, 1, nullptr, Callback, 77), 1);
    EXPECT_EQ(QFNGetHTTP(nullptr, file, 0, 1, nullptr, Callback, 77), 1);
}

TEST_F(HttpFetchTest, FetchesIntoTheFileWithTheExactHead) {
    const std::string file = work_ / "got.txt";
    EXPECT_EQ(Fetch(Url("/ok"), file, 1), 0);
    EXPECT_EQ(test_support::ReadWholeFile(file), "hello");
    ASSERT_FALSE(calls_.progress.empty());
    // The five bytes of "hello" out of a Content-Length of 5.
    EXPECT_EQ(calls_.progress.back(), std::make_pair(5, 5));
    EXPECT_EQ(LastRequest(), "GET /ok HTTP/1.0\r\nUser-Agent: QuillFen\r\nHost: 127.0.0.1:" +
                                 std::to_string(port_) + "\r\n" + kAccept + "\r\n");

    calls_.progress.clear();
    EXPECT_EQ(Fetch(Url("/nolen"), file, 1), 0);
    // Without a Content-Length the total is unknown, and 1000000 is reported in its place.
    EXPECT_EQ(calls_.progress.back().second, 1000000);

    // Without the header flag the file is the whole reply.
    EXPECT_EQ(Fetch(Url("/ok"), file, 0), 0);
    EXPECT_EQ(test_support::ReadWholeFile(file), "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello");
}

TEST_F(HttpFetchTest, FailuresKeepTheOldFileAndCancelStops) {
    const std::string file = work_ / "keep.ini";
    test_support::WriteWholeFile(file, "old");
    // The status is checked even with the header flag at 0, so an error reply doesn't replace the
    // file.
    EXPECT_EQ(Fetch(Url("/404"), file, 0), 1);
    EXPECT_EQ(Fetch(Url("/short"), file, 1), 1);
    EXPECT_EQ(Fetch(Url("/empty"), file, 1), 1) << "a fetch needs at least one byte";
    EXPECT_EQ(Fetch("http://127.0.0.1:1/x", file, 1), 1);
    std::int32_t cancel = 0;
    // Callback sets the flag at the first progress report, which ends a reply that would otherwise
    // stall.
    EXPECT_EQ(Fetch(Url("/stall"), file, 1, &cancel), 1);
    EXPECT_EQ(calls_.cancelSeen, &cancel);
    EXPECT_EQ(test_support::ReadWholeFile(file), "old");
}

// The peer plays the proxy. The target's .invalid name can't resolve, so success shows that the
// fetch went to the proxy, with the full address in the request line and port 8080 kept in Host.
TEST_F(HttpFetchTest, ProxyCarriesTheAddressAndItsPort) {
    qfnet::WriteProxySettings({true, "127.0.0.1", port_, true});
    const std::string file = work_ / "proxied.txt";
    EXPECT_EQ(Fetch("http://far.example.invalid:8080/ok", file, 1), 0);
    EXPECT_EQ(test_support::ReadWholeFile(file), "hello");
    EXPECT_EQ(LastRequest(),
              std::string("GET http://far.example.invalid:8080/ok HTTP/1.0\r\nUser-Agent: QuillFen\r\n"
                          "Host: far.example.invalid:8080\r\n") +
                  kAccept + "\r\n");
}

TEST_F(HttpFetchTest, CheckForProxyRewritesTheAddress) {
    char prefix[kProxyPrefixSize] = "junk";
    QFNProxyAddress address{(10u << 24) | (1u << 16) | (2u << 8) | 3u, 8080};
    EXPECT_EQ(QFNCheckForProxy(&address, prefix), 0);
    EXPECT_STREQ(prefix, "");
    EXPECT_EQ(address.port, 8080);

    qfnet::WriteProxySettings({true, "192.168.7.9", 3128, true});
    // With a proxy the original target moves into the prefix and the structure then holds the
    // proxy's own address and port.
    EXPECT_EQ(QFNCheckForProxy(&address, prefix), 1);
    EXPECT_STREQ(prefix, "http://10.1.2.3:8080");
    EXPECT_EQ(address.ipv4, (192u << 24) | (168u << 16) | (7u << 8) | 9u);
    EXPECT_EQ(address.port, 3128);

    QFNProxyAddress plain{(10u << 24) | 5u, 80};
    EXPECT_EQ(QFNCheckForProxy(&plain, prefix), 1);
    // Port 80 is the HTTP default and is left out of the prefix.
    EXPECT_STREQ(prefix, "http://10.0.0.5");

    qfnet::WriteProxySettings({true, "not an address", 3128, true});
    QFNProxyAddress direct{1, 80};
    // A proxy address that can't be parsed counts as no proxy, and the target is left alone.
    EXPECT_EQ(QFNCheckForProxy(&direct, prefix), 0);
    EXPECT_EQ(direct.ipv4, 1u);
}

TEST_F(HttpFetchTest, ReadOnlyTargetIsMadeWritable) {
    const std::string file = work_ / "ro.txt";
    EXPECT_EQ(QFNWasFileReadOnly(file.c_str()), 0);
    test_support::WriteWholeFile(file, "x");
    chmod(file.c_str(), 0444);
    // The call returns 0 here as it does for a missing file; the effect to check is the owner's
    // write bit, 0200, which it turns back on.
    EXPECT_EQ(QFNWasFileReadOnly(file.c_str()), 0);
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_NE(st.st_mode & 0200, 0u);
}

}  // namespace
