// The settings fetch against a small web server of the test: the request as sent, the version
// notices, a new master, and replies that must change nothing.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "admin_support.h"

namespace kep_test {
namespace {

// Answers every request with one scripted reply (or none, holding the connection open).
class WebServer {
public:
    // The port is left at 0, so the system picks a free one, and getsockname reads it back for
    // Url(). The thread starts last, when every member is constructed and the socket listens; a
    // connection made before the first accept waits in the queue.
    explicit WebServer(std::string reply, bool stall = false) : reply_(std::move(reply)), stall_(stall) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fd_, 4);
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    // The socket is closed only after the thread has ended, since Serve polls and accepts on it
    // until then. Setting stop_ also releases a connection that is being stalled.
    ~WebServer() {
        stop_ = true;
        thread_.join();
        close(fd_);
    }
    int Port() const { return port_; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/quilFen.ini"; }
    // Returns a copy under the lock, because Serve writes from its own thread. Empty until a first
    // request has been read, which tests use to wait for one.
    std::string Request() {
        std::lock_guard<std::mutex> lock(mutex_);
        return request_;
    }

private:
    void Serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            // The short timeout lets the loop notice stop_ within about 50 ms when nobody
            // connects.
            if (poll(&p, 1, 50) <= 0) continue;
            int c = accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            std::string got;
            char buffer[4096];
            // A request may arrive in pieces, so reading goes on to the blank line that ends its
            // headers. A caller that closes, or is silent for 2 s, ends it early, and what came so
            // far is still recorded.
            while (got.find("\r\n\r\n") == std::string::npos) {
                pollfd q{c, POLLIN, 0};
                if (poll(&q, 1, 2000) <= 0) break;
                ssize_t n = recv(c, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                got.append(buffer, std::size_t(n));
            }
            {
                // Recorded before the reply goes out, so a caller that has its answer is already
                // visible in Request(), and so is one that is being stalled.
                std::lock_guard<std::mutex> lock(mutex_);
                request_ = got;
            }
            while (stall_ && !stop_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // The caller may have gone by now, as after a stall. MSG_NOSIGNAL makes that an error
            // result instead of a SIGPIPE that would end the whole test program.
            send(c, reply_.data(), reply_.size(), MSG_NOSIGNAL);
            close(c);
        }
    }
    std::string reply_;
    bool stall_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::string request_;
};

std::string Ok(const std::string& body) {
    return "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Asks for less than the 1.24 the server reports as its own version, so these settings alone raise
// no notice.
constexpr char kOldSettings[] = "[KEP]\nminVersion=1.00\n";

// A public server of game "evergreen" whose settings come from web.
std::unique_ptr<KepProcess> Start(const WebServer& web, const UdpPeer& master) {
    // The old settings file lies beside the configuration, so a test can tell whether the fetched
    // one replaced it.
    return std::make_unique<KepProcess>(
        PublicArgs(master, {"/game=evergreen"}),
        std::vector<KepProcess::File>{
            {"config/Quill Fen/Kep.ini", "[Settings]\nsettingsUrl=" + web.Url() + "\n"},
            {"quilFen.ini", kOldSettings}});
}

// minVersion equals the server's own 1.24 and currVersion is above it, so the server reports an
// upgrade but keeps running. The new master is named only in the fetched file; a check-in reaching
// it proves the file was used.
TEST(SettingsFetchTest, RequestIsExactAndANewMasterGetsTheNextCheckIn) {
    UdpPeer master("127.0.0.1");
    UdpPeer newMaster("127.0.0.1");
    WebServer web(Ok("[evergreen]\nmaster=127.0.0.1:" + std::to_string(newMaster.Port()) +
                     "\n[KEP]\nminVersion=1.24\ncurrVersion=1.30\n"));
    auto kep = Start(web, master);
    ASSERT_GT(kep->Port(), 0) << kep->Output();
    EXPECT_NE(newMaster.Receive(), "") << kep->Output();
    EXPECT_EQ(web.Request(),
              "GET /quilFen.ini HTTP/1.0\r\nUser-Agent: QuillFenKEP\r\nHost: 127.0.0.1:" +
                  std::to_string(web.Port()) +
                  "\r\nAccept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n\r\n");
    std::string out = kep->Output();
    EXPECT_NE(out.find("Got master server: 127.0.0.1:" + std::to_string(newMaster.Port())),
              std::string::npos);
    std::size_t notice = out.find(
        "Program Out of Date - Upgrade Available: This version of KEP (1.24) is out of "
        "date and a newer version is available.");
    EXPECT_NE(notice, std::string::npos) << out;
    // The search starts just past the first notice, so it finds only a second one.
    EXPECT_EQ(out.find("Program Out of Date", notice + 1), std::string::npos) << "once";
    EXPECT_NE(FileText(*kep, "quilFen.ini").find("currVersion=1.30"), std::string::npos);
    EXPECT_EQ(kep->Stop(), 0);
}

// One step above the server's 1.24 is enough to end it. Exit status 3 sets this apart from the 0
// of an ordinary stop.
TEST(SettingsFetchTest, AnUnsupportedVersionEndsTheServer) {
    UdpPeer master("127.0.0.1");
    WebServer web(Ok("[KEP]\nminVersion=1.25\ncurrVersion=1.30\n"));
    auto kep = Start(web, master);
    EXPECT_EQ(kep->WaitForExit(), 3) << kep->Output();
    std::string out = kep->Output();
    EXPECT_NE(
        out.find("Program Out of Date - Must Upgrade: This version of KEP (1.24) is no longer supported."),
        std::string::npos)
        << out;
    EXPECT_NE(out.find("Closing the server: this version of KEP is no longer supported."), std::string::npos);
}

TEST(SettingsFetchTest, FailedOrForeignRepliesChangeNothing) {
    // An error status, a body that breaks off far short of the 500 bytes promised, and a complete
    // page without a [KEP] line. Each carries minVersion=1.25, the value that ends the server in
    // the test above, so wrongly accepting one is hard to miss.
    const std::string replies[] = {
        "HTTP/1.0 404 Not Found\r\nContent-Length: 29\r\n\r\n[KEP]\nminVersion=1.25\nxxxxxx",
        "HTTP/1.0 200 OK\r\nContent-Length: 500\r\n\r\n[KEP]\nminVersion=1.25\n",
        Ok("<html>[other]\nminVersion=1.25\n</html>"),
    };
    for (const std::string& reply : replies) {
        SCOPED_TRACE(reply.substr(0, 20));
        UdpPeer master("127.0.0.1");
        WebServer web(reply);
        auto kep = Start(web, master);
        ASSERT_GT(kep->Port(), 0) << kep->Output();
        // Waits until the fetch has come to its end. Checked earlier, an unchanged file and a
        // running server would prove nothing.
        EXPECT_TRUE(kep->WaitFor("Http callback: cmd: 2")) << kep->Output();
        EXPECT_EQ(kep->WaitForExit(500), -1) << "still running";
        EXPECT_EQ(FileText(*kep, "quilFen.ini"), kOldSettings);
        EXPECT_EQ(kep->Output().find("Got master server"), std::string::npos);
        EXPECT_NE(master.Receive(), "") << "the check-in held for the fetch goes to the old master";
        EXPECT_EQ(kep->Stop(), 0);
    }
}

// The game is named but no configuration file is given, so there is no fetch for the first
// check-in to wait for.
TEST(SettingsFetchTest, WithoutASettingsAddressAGameServerFetchesNothingAndChecksIn) {
    UdpPeer master("127.0.0.1");
    KepProcess kep(PublicArgs(master, {"/game=evergreen"}));
    ASSERT_GT(kep.Port(), 0) << kep.Output();
    EXPECT_NE(master.Receive(), "") << "the check-in";
    EXPECT_TRUE(kep.WaitFor("No settings file to fetch ([Settings] settingsUrl is not set)")) << kep.Output();
    EXPECT_EQ(kep.Output().find("Fetching master server address"), std::string::npos) << kep.Output();
    EXPECT_EQ(kep.Stop(), 0);
}

TEST(SettingsFetchTest, SigtermDuringAStalledFetchEndsTheServer) {
    UdpPeer master("127.0.0.1");
    WebServer web("", true);
    auto kep = Start(web, master);
    ASSERT_GT(kep->Port(), 0) << kep->Output();
    // Waits up to 20 s for the request to arrive, so that the stop below really falls in the
    // middle of a fetch.
    for (int i = 0; i < 2000 && web.Request().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_NE(web.Request(), "");
    EXPECT_EQ(master.Receive(1500), "")
        << "the first check-in waits for the fetch that may name another master";
    // The web server is still holding the connection open here, so a clean exit shows that
    // stopping does not wait for the reply.
    EXPECT_EQ(kep->Stop(), 0) << kep->Output();
}

}  // namespace
}  // namespace kep_test
