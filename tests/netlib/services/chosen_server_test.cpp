// The master settings file and its fetch, and the exports that report the chosen server.

#include "services/chosen_server.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>

#include "library_settings.h"
#include "library_state.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/socket_blocking.h"
#include "services/master_settings.h"
#include "test_support.h"

namespace {

// Gives each test a local HTTP peer and an empty configuration folder, so fetches stay on loopback
// and settings written by one test can't reach the next.
class MasterSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // exec puts the interpreter in the shell's place, so no shell is left between the test and
        // the peer.
        std::string command = "exec python3 " + test_support::SourceDir() +
                              "/tests/platform/net/http_peer.py " + peerDir_.Path();
        peer_ = popen(command.c_str(), "r");
        ASSERT_NE(peer_, nullptr);
        // Blocks until the peer has printed its two numbers; the port is needed to build each
        // fetch address.
        ASSERT_EQ(std::fscanf(peer_, "%d %d", &port_, &pid_), 2);
        std::filesystem::remove_all(
            std::filesystem::path(platform::path::Resolve(qfnet::MasterSettingsFile())).parent_path());
        // The loaded mark outlives a fixture, so it is cleared both before and after a test.
        qfnet::ForgetMasterSettingsLoaded();
    }
    void TearDown() override {
        qfnet::ForgetMasterSettingsLoaded();
        // The signal has to come first, because pclose waits for the peer to end.
        if (pid_ > 0) kill(pid_, SIGTERM);
        if (peer_ != nullptr) pclose(peer_);
    }
    // Runs one fetch of the path to its end; whether it failed.
    bool FetchFrom(const std::string& path) {
        qfnet::WriteNetSettingText(qfnet::kMasterSettingsUrlKey,
                                   "http://127.0.0.1:" + std::to_string(port_) + path);
        std::mutex m;
        std::condition_variable cv;
        bool done = false, failed = false;
        qfnet::MasterSettingsFetch fetch;
        // The callback may run before the wait below begins; done, set under the lock, keeps that
        // wake-up from being lost.
        EXPECT_TRUE(fetch.Start([&](bool f) {
            std::lock_guard<std::mutex> lock(m);
            failed = f;
            done = true;
            cv.notify_all();
        }));
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return done; });
        return failed;
    }

    test_support::TempDir peerDir_;
    test_support::TempDir config_;
    // Must stay below config_, whose path it reads while the members are initialised in order.
    test_support::ScopedEnv env_{"XDG_CONFIG_HOME", config_.Path()};
    FILE* peer_ = nullptr;
    int port_ = 0;
    int pid_ = 0;
};

TEST_F(MasterSettingsTest, OnlyAGoodFetchReplacesTheSettingsFile) {
    // The product id names the section: an empty suffix reads [Mvn], and "G1" reads [Mvn-G1].
    qfnet::Lib().productId = "Mvn";
    platform::fs::WriteAllAtomic(qfnet::MasterSettingsFile(),
                                 "[Mvn]\r\nmaster=old.test\r\n[Mvn-G1]\r\nx=1\r\n");
    // Starts filled to show that a refused read also empties the buffer.
    char out[64] = "junk";
    EXPECT_EQ(QFNGetMasterINIString("", "master", out, sizeof out), 0) << "nothing before the first load";
    EXPECT_STREQ(out, "");

    // After either failed fetch the old list must still be readable, so a bad reply can't have
    // overwritten the file.
    EXPECT_TRUE(FetchFrom("/404"));
    EXPECT_TRUE(FetchFrom("/short"));
    EXPECT_EQ(qfnet::MasterListFromSettings(), "old.test");

    // The peer's /ok body is not an INI file, which is the point: the file was replaced.
    EXPECT_FALSE(FetchFrom("/ok"));
    EXPECT_EQ(*platform::fs::ReadAll(qfnet::MasterSettingsFile()), "hello");

    platform::fs::WriteAllAtomic(qfnet::MasterSettingsFile(),
                                 "[Mvn]\r\nmaster=old.test\r\n[Mvn-G1]\r\nx=1\r\n");
    // Sets the mark by hand, since this content was written directly and not fetched. The result 8
    // is the length of "old.test" without its terminator.
    qfnet::MarkMasterSettingsLoaded();
    EXPECT_EQ(QFNGetMasterINIString("", "master", out, sizeof out), 8);
    EXPECT_STREQ(out, "old.test");
    EXPECT_EQ(QFNGetMasterINIString("G1", "x", out, sizeof out), 1);
    EXPECT_STREQ(out, "1");
    qfnet::Lib() = qfnet::LibraryState{};
}

// Commas, blanks, tabs and line ends all separate entries, and runs of them add no empty ones. A
// missing or unreadable port becomes 23999.
TEST(MasterList, EntriesAndPorts) {
    auto list = qfnet::ParseMasterList("a.test, b.test:24100\tc.test\r\n\r\nd.test:x  ,");
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0], std::make_pair(std::string("a.test"), std::uint16_t(23999)));
    EXPECT_EQ(list[1], std::make_pair(std::string("b.test"), std::uint16_t(24100)));
    EXPECT_EQ(list[3], std::make_pair(std::string("d.test"), std::uint16_t(23999)));
    EXPECT_TRUE(qfnet::ParseMasterList(" ,\r\n").empty());
}

TEST(ChosenServer, InfoByNetworkTypeAndGameInformation) {
    auto& lib = qfnet::Lib();
    lib = qfnet::LibraryState{};
    // The preset values show what a call leaves alone: without a network, info stays "kept" while
    // population drops from 9 to 0.
    char address[64], name[64], info[64] = "kept", rules[64];
    std::int32_t population = 9;
    lib.networkType = kNetworkNone;
    EXPECT_EQ(QFNGetServerInfo(address, name, info, rules, &population, 64), 0);
    EXPECT_STREQ(name, "Solo Game");
    EXPECT_STREQ(info, "kept");
    EXPECT_EQ(population, 0);
    lib.networkType = kNetworkSerial;
    QFNGetServerInfo(address, name, info, rules, &population, 64);
    EXPECT_STREQ(name, "Modem Connection");

    platform::BlockingSocket server;
    // Port 0 lets the system pick a free one, which GetSockName then reports for the chosen
    // server's address.
    ASSERT_TRUE(server.Create(platform::SocketKind::kDatagram, 0, "127.0.0.1"));
    platform::SocketAddress bound;
    ASSERT_TRUE(server.GetSockName(bound));
    qfnet::Chosen() = {
        "127.0.0.1:" + std::to_string(bound.port), "Evergreen Hall", "evergreen", "ABCD", 0, 4};
    lib.networkType = kNetworkTcp;
    lib.storedRules = "noPK";
    EXPECT_EQ(QFNSendGameInfoString("world=evergreen"), 0) << "not connected through the browser";
    lib.browserConnected = true;
    // A size of 8 leaves room for seven characters and the terminator, so "Evergreen Hall" becomes
    // "Evergre". The rules come from the library state, not from the chosen server.
    EXPECT_EQ(QFNGetServerInfo(address, name, info, rules, &population, 8), 1);
    EXPECT_STREQ(name, "Evergre");
    EXPECT_STREQ(info, "evergre");
    EXPECT_STREQ(rules, "noPK");
    EXPECT_EQ(population, 4);

    // The datagram is 'G', the 15 characters of the text and a closing zero byte: 17 in all.
    EXPECT_EQ(QFNSendGameInfoString("world=evergreen"), 17);
    char got[64] = {};
    platform::SocketAddress from;
    EXPECT_EQ(server.ReceiveFrom(got, sizeof got, from), 17);
    EXPECT_EQ(std::string(got, 17), std::string("Gworld=evergreen\0", 17));

    qfnet::Chosen().timeDelta = 100;
    // The delta is subtracted from the local clock; the tolerance of 2 allows for a second turning
    // over between the two readings.
    EXPECT_NEAR(QFNGetServerTime(), std::time(nullptr) - 100, 2);
    QFNCloseNetwork(0);
    EXPECT_EQ(QFNSendGameInfoString("x"), 0);
    // Library state and chosen server are shared by the whole process, so both are put back for
    // later tests.
    lib = qfnet::LibraryState{};
    qfnet::Chosen() = {};
}

}  // namespace
